/*
 * Prints the reconciliation of one bank account from two journal lines written for the purpose,
 * one reconciled and one not. The lines reach the report through a cursor and the totals as text
 * already formatted. Variables and pages are read while the preview is up, and what the printing
 * leaves behind is checked after it returns.
 */
#include "report_fixture.h"

#include "ledger/banks/frame_bancos.h"
#include "platform/db/cursor.h"
#include "platform/report/exports.h"
#include "reports/dialogs/impressao_bancos.h"
#include "reports/runner/report_runner.h"
#include "support/exported_bytes.h"

namespace
{

using BankReconciliationPrint = ReportFixture;

} // namespace

// The names contain apostrophes on purpose, so that a quote inside a report variable has to come
// through unchanged.
TEST_F(BankReconciliationPrint, TheLinesAndTotalsReachTheLayoutAndTheDataSetGoesAfterwards)
{
    // nint serves as the document number, the day and part of the description. The amount comes in
    // cents and is stored a hundred times larger: 5001 becomes 500100 and prints as "50,01".
    const auto linha = [&](qint64 nint, bool debito, qint64 centimos, QVariant conciliada, QVariant data) {
        firma.insert(QStringLiteral("PLA_MOV"), {{QStringLiteral("MovCon"), QStringLiteral("4311")},
                                                 {QStringLiteral("MovMes"), 2},
                                                 {QStringLiteral("MovDia"), int(nint)},
                                                 {QStringLiteral("MovNint"), nint},
                                                 {QStringLiteral("MovDes"), QStringLiteral("Doc %1").arg(nint)},
                                                 {QStringLiteral("MovDeb"), debito},
                                                 {QStringLiteral("MovValor"), centimos * 100},
                                                 {QStringLiteral("MovBanConciliado"), conciliada},
                                                 {QStringLiteral("MovBanDataCon"), data}});
    };
    linha(1, true, 123456, true, QDate(2024, 2, 29));
    // An empty QVariant for the mark and the date gives a line that was never reconciled, as
    // opposed to one marked false.
    linha(2, false, 5001, QVariant(), QVariant());
    db::Cursor linhas(firma);
    linhas.setTable(QStringLiteral("PLA_MOV"));
    // Ordered by month and day, so the reconciled line comes first.
    linhas.setIndexFields({QStringLiteral("MovMes"), QStringLiteral("MovDia")});
    linhas.open();

    ContextoMapa contexto;
    contexto.firma = 7;
    contexto.nomeFirma = QStringLiteral("Sapataria O'Neill, Lda");
    contexto.pastaPrograma = pasta.path();
    ImpressaoBanco impressao;
    // Only a pointer to the cursor is handed over, so it must stay open and alive until the
    // printing returns.
    impressao.linhas = &linhas;
    impressao.conta = QStringLiteral("4311");
    impressao.descricao = QStringLiteral("Banco O'Porto");
    // The posted balance is the debit less the credit, 1.234,56 - 50,01 = 1.184,55; the reconciled
    // one holds the first line alone. Both are plain text here, so these strings must be kept in
    // step with the lines above.
    impressao.valorLancado = QStringLiteral("1.184,55");
    impressao.valorConciliado = QStringLiteral("1.234,56");

    QString csv;
    // Has to be queued before the printing call, which does not return until the preview has been
    // answered.
    respostas->dialogs.push_back([&](QDialog &) {
        EXPECT_EQ(frxReport1().variables().value(QStringLiteral("Descritivo da Conta")).toDisplay(),
                  QStringLiteral("Banco O'Porto"));
        EXPECT_EQ(frxReport1().variables().value(QStringLiteral("Valor Conciliado")).toDisplay(),
                  QStringLiteral("1.234,56"));
        csv = QString::fromUtf8(exportedBytes(frxReport1().prepared(), report::ExportFormat::Csv));
        // Its column titles print whole.
        const QStringList cortados = titulosCortados(frxReport1().prepared());
        EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
        return 0;
    });
    ImprimirBancosDetalhe(contexto, impressao);
    // Checked before the contents, so a refusal to print shows its own message and not a list of
    // missing texts.
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    ASSERT_EQ(respostas->shownDialogs.size(), 1u);
    // Covers the heading, both lines and the totals: the date and "Sim" come from the reconciled
    // line, "50,01" from the other.
    for (const char *texto : {"Conta 4311 - Banco O'Porto", "1.234,56", "29/02/2024", "Sim", "50,01", "1.184,55"})
        EXPECT_TRUE(csv.contains(QString::fromUtf8(texto))) << texto << "\n" << csv.toStdString();
    EXPECT_EQ(NomeMapa, QStringLiteral("BancosDetalhe"));
    // The frame's cursor is not left in the report's data sets.
    EXPECT_FALSE(frxReport1().dataSetNames().contains(QStringLiteral("frxBancoDetalhe"), Qt::CaseInsensitive));
}
