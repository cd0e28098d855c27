// A company-year that holds amounts in fractions of a cent, as earlier
// builds wrote them: the exports that write two decimals name those lines
// and write nothing.
#include "exchange_fixture.h"

#include "exchange/fraccoes_centimo.h"
#include "exchange/movimentos/form_exportar_mov.h"
#include "exchange/saft/form_exportar_saft.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace
{

// Checks that amounts finer than a cent are found and that they stop both exports. The fixture
// adds to the common exchange one a helper that posts raw journal lines. The first test asks the
// finder for those lines and for the text built from them; the second drives the two export
// dialogs and compares the message each gives. The second test also changes the amounts inside its
// loop, so a pass has to put them back before the next case starts.
class FraccoesCentimoTest : public ExchangeTest
{
protected:
    // A line with its amount in ten-thousandths, written as it stands.
    void linha(int mes, qint64 nint, const QString &conta, bool debito, qint64 raw)
    {
        // fromRaw takes the ten-thousandths unrounded: 50050 is 5,005 and 100100 is 10,01.
        // Journal, day and description are the same on every line, so tests tell lines apart by
        // period, number, account, side and amount.
        firma().insert(QStringLiteral("PLA_MOV"),
                       {{QStringLiteral("MovDiario"), 1},
                        {QStringLiteral("MovMes"), mes},
                        {QStringLiteral("MovDia"), 5},
                        {QStringLiteral("MovNint"), nint},
                        {QStringLiteral("MovCon"), conta},
                        {QStringLiteral("MovDeb"), debito},
                        {QStringLiteral("MovValor"), QVariant::fromValue(Money::fromRaw(raw))},
                        {QStringLiteral("MovDes"), QStringLiteral("Factura")}});
    }
};

TEST_F(FraccoesCentimoTest, TheFinderListsEveryLineWithADigitBeyondTheCents)
{
    // A line is listed when its raw amount is not a multiple of 100: 100100 is one and stays out,
    // 50050 leaves 50 and goes in. The periods are inserted as 3, 1, 0, 14, 2, 5, while the
    // expected list runs by period and number.
    linha(3, 27, QStringLiteral("6221"), true, 100100);   // 10,01
    linha(3, 27, QStringLiteral("2211"), false, 50050);   // 5,005
    linha(3, 27, QStringLiteral("2211"), false, 50050);   // 5,005
    linha(1, 4, QStringLiteral("711"), true, 12300);      // 1,23 (a field of four decimals holding 1,2300)
    // The remainder of -1 by 100 is -1 in C++, so a check for a remainder above zero would miss
    // this line.
    linha(0, 1, QString(), false, -1);                    // -0,0001, in the opening period, without an account
    linha(14, 2, QStringLiteral("6221"), true, 0);        // 0
    linha(2, 9, QStringLiteral("6221"), true, 123456789); // 12.345,6789
    // A REAL left by a hand edit counts as the program reads it.
    linha(5, 1, QStringLiteral("6221"), true, 0);
    linha(5, 2, QStringLiteral("6222"), true, 0);
    // Set by SQL because linha stores only Money values. 70050.0 reads as 7,005 and is listed;
    // 70000.0 is 7,00 and is not.
    firma().exec(QStringLiteral("UPDATE PLA_MOV SET MovValor = 70050.0 WHERE MovMes = 5 AND MovNint = 1"));
    firma().exec(QStringLiteral("UPDATE PLA_MOV SET MovValor = 70000.0 WHERE MovMes = 5 AND MovNint = 2"));

    // The two equal lines of document 27 stay two entries: duplicates are not merged, since each
    // one has to be corrected.
    const std::vector<LinhaFraccaoCentimo> esperadas = {
        {{0, 1}, QString(), Money::fromRaw(-1)},
        {{2, 9}, QStringLiteral("6221"), Money::fromRaw(123456789)},
        {{3, 27}, QStringLiteral("2211"), Money::fromRaw(50050)},
        {{3, 27}, QStringLiteral("2211"), Money::fromRaw(50050)},
        {{5, 1}, QStringLiteral("6221"), Money::fromRaw(70050)},
    };
    const std::vector<LinhaFraccaoCentimo> linhas = LinhasComFraccoesDeCentimo(firma());
    EXPECT_TRUE(linhas == esperadas);
    // The 5 in the first sentence counts lines, not documents. Amounts carry no trailing zeros,
    // 5,005 and not 5,0050, and an empty account is shown by a text of its own.
    EXPECT_EQ(TextoFraccoesDeCentimo(linhas),
              QStringLiteral("O ano tem 5 linhas de movimentos com valores em fracções de cêntimo (mais de duas casas "
                             "decimais), gravados por uma versão anterior do programa. O ficheiro só leva duas casas "
                             "decimais e os seus totais não bateriam certo, por isso não foi gravado.\r\n\r\n"
                             "Corrija estas linhas para cêntimos inteiros e exporte de novo:\r\n"
                             "\r\n   Período 0, Nº 1, Conta (sem conta): -0,0001"
                             "\r\n   Período 2, Nº 9, Conta 6221: 12.345,6789"
                             "\r\n   Período 3, Nº 27, Conta 2211: 5,005"
                             "\r\n   Período 3, Nº 27, Conta 2211: 5,005"
                             "\r\n   Período 5, Nº 1, Conta 6221: 7,005"));

    // A long list names the first twenty and counts the rest.
    std::vector<LinhaFraccaoCentimo> muitas(23, esperadas[2]);
    EXPECT_TRUE(TextoFraccoesDeCentimo(muitas).endsWith(
        QStringLiteral("Conta 2211: 5,005\r\n   Período 3, Nº 27, Conta 2211: 5,005\r\n   ... e mais 3.")));
    // Each named line holds this text once and the introduction and closing line do not, so the
    // matches count the lines named.
    EXPECT_EQ(TextoFraccoesDeCentimo(muitas).count(QStringLiteral("Período 3")), 20);
}

TEST_F(FraccoesCentimoTest, BothExportsRefuseAndWriteNothing)
{
    // 10,01 debit against 5,005 + 5,005 credit: written with two decimals
    // the credits would be 10,02.
    linha(3, 27, QStringLiteral("6221"), true, 100100);
    linha(3, 27, QStringLiteral("2211"), false, 50050);
    linha(3, 27, QStringLiteral("2211"), false, 50050);
    // Document 28 is in whole cents, 2,00 on each side. It must not appear in the message, yet it
    // is not exported either: the lines of document 27 hold back the whole file.
    linha(3, 28, QStringLiteral("6221"), true, 20000);
    linha(3, 28, QStringLiteral("2211"), false, 20000);
    comum().exec(QStringLiteral("UPDATE Firmas SET FirContrib = 501234560 WHERE FirNumero = 1"));
    // The part after each dialog's own heading; both exports must give the same explanation and
    // list.
    const QString lista = QStringLiteral(
        "\r\n\r\nMensagem de erro:\r\n\r\n"
        "O ano tem 2 linhas de movimentos com valores em fracções de cêntimo (mais de duas casas decimais), "
        "gravados por uma versão anterior do programa. O ficheiro só leva duas casas decimais e os seus totais não "
        "bateriam certo, por isso não foi gravado.\r\n\r\n"
        "Corrija estas linhas para cêntimos inteiros e exporte de novo:\r\n"
        "\r\n   Período 3, Nº 27, Conta 2211: 5,005"
        "\r\n   Período 3, Nº 27, Conta 2211: 5,005");

    struct Caso {
        const char *nome;
        // Only the name; the loop places it in the emptied folder and hands exportar the full
        // path.
        QString ficheiro;
        QString cabecalho;
        // Shows the dialog on the file and presses "Exportar".
        std::function<std::unique_ptr<QDialog>(const QString &)> exportar;
    };
    const Caso casos[] = {
        {"SAF-T", QStringLiteral("SAF-T-PT.xml"), QStringLiteral("Não foi possível exportar para o SAF-T PT"),
         [](const QString &ficheiro) {
             auto d = std::make_unique<TFormExportarSaft>();
             d->FormShow();
             d->EditFileName->setText(ficheiro);
             d->btnGravar->click();
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"movement file", QStringLiteral("MOV_001_2024.asc"), QStringLiteral("Não foi possível exportar os Movimentos"),
         [](const QString &ficheiro) {
             auto d = std::make_unique<TFormExportarMov>();
             d->FormShow();
             // This dialog has separate fields for folder and file name, where the SAF-T one takes
             // the whole path.
             d->EditPasta->setText(QFileInfo(ficheiro).path());
             d->EditFicheiro->setText(QFileInfo(ficheiro).fileName());
             d->btnGravar->click();
             return std::unique_ptr<QDialog>(std::move(d));
         }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString saida = pasta.filePath(QStringLiteral("saida"));
        // removeRecursively also succeeds on a folder that does not exist, as on the first pass.
        // On the second it takes away the SAF-T file, which would otherwise fail the check for an
        // empty folder.
        ASSERT_TRUE(QDir(saida).removeRecursively() && QDir().mkpath(saida));
        const QString ficheiro = QDir(saida).filePath(caso.ficheiro);
        respostas->clear();
        const auto dialogo = caso.exportar(ficheiro);
        // An assertion that stops the test, because the next lines index messages[0].
        ASSERT_EQ(respostas->messages.size(), 1u);
        EXPECT_EQ(respostas->messages[0].type, ui::MessageType::Error);
        EXPECT_EQ(respostas->messages[0].text, caso.cabecalho + lista);
        // Hidden files are listed too, so a partial file left under a dotted name would also fail
        // here.
        EXPECT_EQ(QDir(saida).entryList(QDir::Files | QDir::Hidden), QStringList());

        // Once the amounts are whole cents the file is written.
        firma().exec(QStringLiteral("UPDATE PLA_MOV SET MovValor = 50000 WHERE MovValor = 50050 AND rowid = "
                                    "(SELECT MIN(rowid) FROM PLA_MOV WHERE MovValor = 50050)"));
        // The update before this one changed only the line with the lowest rowid, to 5,00. This
        // one makes the other 5,01, and 5,00 + 5,01 equals the debit of 10,01. Run first, it would
        // turn both into 5,01 and unbalance the document.
        firma().exec(QStringLiteral("UPDATE PLA_MOV SET MovValor = 50100 WHERE MovValor = 50050"));
        respostas->clear();
        caso.exportar(ficheiro);
        EXPECT_EQ(QDir(saida).entryList(QDir::Files | QDir::Hidden), QStringList{caso.ficheiro});
        // Brings both lines back to 5,005 so that the next case is refused as well. No other line
        // holds 50000 or 50100, so only these two match.
        firma().exec(QStringLiteral("UPDATE PLA_MOV SET MovValor = 50050 WHERE MovValor IN (50000, 50100)"));
    }
}

} // namespace
