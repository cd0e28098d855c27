// "Imprimir Notas" of a statement: what the memo says reaches the paper
// whole, its lines wrapped inside the margins the reports are printed
// with, on as many pages as it takes.
#include "statements_fixture.h"

#include "reports/statements/form_mapa_fluxos.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/pdf_words.h"
#include "support/scoped_umask.h"

#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

#include <functional>

namespace
{

// The text without its blanks and line breaks.
QString semEspacos(QString texto)
{
    texto.remove(QRegularExpression(QStringLiteral("\\s+")));
    return texto;
}

class NotasImpressas : public StatementsTest
{
protected:
    // "Imprimir Notas" with the print dialog sent to the PDF `pdf`.
    void imprimirPara(TFormMapaFluxos &dialogo, const QString &pdf)
    {
        respostas->dialogs.push_back([&](QDialog &d) {
            auto *impressao = qobject_cast<QPrintDialog *>(&d);
            if (!impressao) {
                ADD_FAILURE() << d.metaObject()->className();
                return int(QDialog::Rejected);
            }
            impressao->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
        dialogo.btnImprimirNotas->click();
    }

    // "Imprimir Notas" to a PDF: its text.
    QString imprimir(TFormMapaFluxos &dialogo)
    {
        const QString pdf = pasta.filePath(QStringLiteral("Notas.pdf"));
        QFile::remove(pdf);
        imprimirPara(dialogo, pdf);
        lidas = pdfWords(pdf);
        return pdfText(pdf);
    }

    // Every line of the memo, and its title, are in the printed text; every
    // word lies inside the report margins of the settings (10 mm).
    void esperarInteiras(const TFormMapaFluxos &dialogo, const QString &impresso)
    {
        const QString lido = semEspacos(impresso);
        EXPECT_TRUE(lido.startsWith(semEspacos(QStringLiteral("Análise da Tabela de Fluxos de Caixa"))));
        for (const QString &linha : dialogo.AdvMemo1->toPlainText().split(QLatin1Char('\n')))
            EXPECT_TRUE(lido.contains(semEspacos(linha))) << linha.toStdString() << "\n--\n" << impresso.toStdString();
        const double margem = 10 / 25.4 * 72 - 0.5;
        ASSERT_FALSE(lidas.words.empty());
        for (const PdfWords::Word &palavra : lidas.words) {
            const QSizeF tamanho = lidas.pages.at(std::size_t(palavra.page));
            const QRectF dentro(margem, margem, tamanho.width() - 2 * margem, tamanho.height() - 2 * margem);
            const QRectF &caixa = palavra.box;
            EXPECT_TRUE(dentro.contains(caixa)) << palavra.text.toStdString() << " " << caixa.x() << "," << caixa.y()
                                                << " " << caixa.right() << "," << caixa.bottom();
        }
    }

    PdfWords lidas;
};

} // namespace

TEST_F(NotasImpressas, TheNotesOfAStatementPrintWholeInsideTheMarginsOnAsManyPagesAsTheyTake)
{
    // Documents out of balance: the note that says where to find them is
    // longer than a line of the page.
    contasDaFirma(firma, false);
    lancar("121", 0, true, 100000, 1);
    lancar("511", 0, false, 100000, 1);
    lancar("433", 3, true, 30000, 2);
    lancar("121", 3, false, 29000, 2);
    lancar("111", 5, true, 128456, 3);

    TFormMapaFluxos dialogo;
    dialogo.DefinirFontes(fontes());
    dialogo.SpinEditMesFim1->setValue(13);
    dialogo.FormActivate();
    ASSERT_TRUE(dialogo.AdvMemo1->toPlainText().contains(QStringLiteral("No ecrã de Lançamentos")));
    esperarInteiras(dialogo, imprimir(dialogo));
    EXPECT_EQ(lidas.pages.size(), 1u);

    // Notes of many pages: each line on one of them.
    QStringList muitas;
    for (int i = 1; i <= 150; ++i)
        muitas << QStringLiteral("Nota %1: ").arg(i) +
                      dialogo.AdvMemo1->toPlainText().section(QLatin1Char('\n'), -2, -2);
    dialogo.AdvMemo1->setPlainText(muitas.join(QLatin1Char('\n')));
    esperarInteiras(dialogo, imprimir(dialogo));
    EXPECT_GT(lidas.pages.size(), 1u);
}

// The printed notes give back their words as typed: a search for "fluxos"
// or "financeiros" finds them, whatever glyphs the font could join.
TEST_F(NotasImpressas, ThePrintedNotesGiveBackTheirWordsAsTyped)
{
    contasDaFirma(firma, false);
    TFormMapaFluxos dialogo;
    dialogo.DefinirFontes(fontes());
    dialogo.FormActivate();
    const QStringList linhas{QStringLiteral("A soma dos fluxos das actividades não confere."),
                             QStringLiteral("Activos financeiros, fluxos de financiamento e eficiência."),
                             QStringLiteral("Afluência: ff, fi, fl, ffi, ffl.")};
    dialogo.AdvMemo1->setPlainText(linhas.join(QLatin1Char('\n')));
    const QString impresso = imprimir(dialogo).simplified();
    for (const QString &linha : linhas)
        EXPECT_TRUE(impresso.contains(linha)) << linha.toStdString() << "\n--\n" << impresso.toStdString();
}

// Printed to a file, the notes are drawn aside and put at the file's name
// whole: what stood there is replaced, a link never written through, and
// a new file takes the mode the umask gives.
TEST_F(NotasImpressas, PrintedToAFileTheNotesReplaceWhatStoodAtItsName)
{
    const ScopedUmask mascara(027);
    QTemporaryDir proprio;
    QTemporaryDir destino;
    const QString privado = proprio.filePath(QStringLiteral("privado.pdf"));
    writeBytes(privado, "do utilizador");
    ASSERT_EQ(::chmod(QFile::encodeName(privado).constData(), 0600), 0);
    const QString pdf = destino.filePath(QStringLiteral("Notas.pdf"));
    struct Caso {
        const char *nome;
        std::function<void()> antes;
        mode_t modo;
    };
    const Caso casos[] = {
        {"nothing there", [] {}, 0640},
        {"an old file of the user's, private",
         [&] {
             writeBytes(pdf, "notas antigas");
             ASSERT_EQ(::chmod(QFile::encodeName(pdf).constData(), 0600), 0);
         },
         0600},
        {"a link to another file", [&] { ASSERT_TRUE(QFile::link(privado, pdf)); }, 0640},
    };
    TFormMapaFluxos dialogo;
    dialogo.AdvMemo1->setPlainText(QStringLiteral("Nota impressa para ficheiro"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(pdf);
        c.antes();
        imprimirPara(dialogo, pdf);
        EXPECT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
        EXPECT_FALSE(QFileInfo(pdf).isSymLink());
        EXPECT_TRUE(fileBytes(pdf).startsWith("%PDF"));
        EXPECT_TRUE(semEspacos(pdfText(pdf)).contains(QStringLiteral("Notaimpressaparaficheiro")));
        EXPECT_EQ(modeOf(pdf), c.modo);
        EXPECT_EQ(QDir(destino.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Notas.pdf")});
        EXPECT_EQ(fileBytes(privado), QByteArray("do utilizador"));
    }
}
