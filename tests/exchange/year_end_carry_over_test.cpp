/*
 * Checks the carry-over that turns the closing balances of one company year into opening lines, in
 * period 0, of the next year's journal. The tests post entries in the 2024 file, create the 2025
 * file from it, run the transfer and read the result back from the journal, the chart balances and
 * the progress notes. The order matters: accounts put in 2024 before the new year is opened are in
 * the 2025 chart too, while entries posted later are seen only by the next transfer. Repeated
 * runs, a failure half way, a random year on two charts of accounts and the dialog are covered as
 * well.
 */
#include "year_end_fixture.h"

#include "core/main_window/registo_opcoes.h"
#include "exchange/year_end/abertura_novo_ano.h"
#include "exchange/year_end/form_fim_de_ano_saldos.h"
#include "exchange/year_end/saldos_ano_seguinte.h"
#include "exchange/year_end/transferencias_saldos.h"
#include "platform/ui/progress.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{

// Relative to the test folder: file access joins it to `pasta`, while the dialog and the program's
// database component are expected to hold it exactly as written here.
const QString k2025 = QStringLiteral("UserDB/001/SNC_Firma001_2025.abs");

// Keeps the connection to the next year beside the fixture's connection to the closing one.
// `abertura` reads through it, so a test must have opened 2025 before asking for an opening
// balance.
class YearEndCarryOverTest : public YearEndTest
{
protected:
    // Opens 2025 from 2024 and connects it.
    db::Database &abrir2025()
    {
        AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr);
        seguinte.open(pasta.filePath(k2025));
        return seguinte;
    }

    // `nint` is the internal number of the general chart's opening document; the analytic and
    // cost-centre ones take the next two, so 7 gives 7, 8 and 9. The three charts stay ticked
    // unless a test clears them.
    PedidoSaldos pedido(qint64 nint = 1)
    {
        PedidoSaldos p;
        p.nint = nint;
        p.dataLancamento = QDate(2025, 1, 2);
        return p;
    }

    // Writes a movement account with its balances straight into the chart, with no journal line
    // behind them: the debit in period 4 and the credit in period 15. An opening line for such an
    // account therefore shows that the carry-over reads the chart's columns, and over more than
    // one period. Serves the cost centres as well as the analytic chart.
    void saldoAnalitico(Chart chart, const QString &codigo, qint64 debito, qint64 credito)
    {
        const ChartInfo &c = chartInfo(chart);
        firma().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES ('M', :c, 'x', :d, :k)")
                         .arg(QLatin1String(c.table), QLatin1String(c.typeField), QLatin1String(c.codeField),
                              QLatin1String(c.descField), balanceColumn(chart, true, 4),
                              balanceColumn(chart, false, 15)),
                     {{"c", codigo},
                      {"d", qlonglong(Money::fromCents(debito).raw())},
                      {"k", qlonglong(Money::fromCents(credito).raw())}});
    }

    // Debits less credits of period 0 of a next-year account.
    Money abertura(Chart chart, const QString &codigo)
    {
        // A missing account gives minus one cent, a value no test expects, so it can't pass for an
        // account with a zero balance.
        const std::optional<ChartBalances> b = readChartBalances(seguinte, chart, codigo);
        return b ? b->debit[0] - b->credit[0] : Money::fromCents(-1);
    }

    // `abrir2025` returns a reference to this member, so the `novo` of the tests and the reads in
    // `abertura` share one connection.
    db::Database seguinte;
};

// Each entry stands for one case. 2111 nets 10000 - 3000 = 7000 debit, 2112 nets 7000 credit, and
// 2113 nets zero and gets no line. The codes of one character (9 and 1) and the one of nine have
// balances but are absent from the expected lines, while those of two and eight characters (01 and
// 99999999) are carried.
TEST_F(YearEndCarryOverTest, EachMovementAccountWithABalanceGetsItsOpeningLine)
{
    lancar({1, 3, 1, 1, "2111", true, 10000, "a"});
    lancar({1, 4, 1, 2, "2111", false, 3000, "b"});
    lancar({1, 3, 1, 1, "2112", false, 10000, "c"});
    lancar({1, 15, 1, 3, "2112", true, 3000, "d"}); // the sixteenth column counts
    lancar({1, 3, 1, 4, "2113", true, 500, "e"});
    lancar({1, 3, 1, 4, "2113", false, 500, "f"});
    lancar({1, 3, 1, 5, "2114", true, 800, "g"});
    lancar({1, 3, 1, 6, "1411", true, 900, "h"});
    saldoAnalitico(Chart::Analitico, "9", 1000, 0);
    saldoAnalitico(Chart::Analitico, "9100", 2000, 500);
    saldoAnalitico(Chart::Analitico, "99999999", 0, 700);
    saldoAnalitico(Chart::Analitico, "999999999", 100, 0);
    saldoAnalitico(Chart::Custos, "01", 300, 0);
    saldoAnalitico(Chart::Custos, "1", 300, 0);
    firma().exec("INSERT INTO PLA_ANA (AnaTip, AnaCon, AnaDes) VALUES ('R', '91', 'x'), ('R', '99', 'x')");
    // Opened only now, so that 99999999 and 01 are already in the new chart; that is why just the
    // two accounts deleted below count as opened automatically.
    db::Database &novo = abrir2025();
    // 2114 is gone next year, 1411 is an accumulating account there.
    novo.exec("DELETE FROM PLA_GER WHERE PlaCon = '2114'");
    novo.exec("UPDATE PLA_GER SET PlaTip = 'I' WHERE PlaCon = '1411'");
    novo.exec("DELETE FROM PLA_ANA WHERE AnaCon = '9100'");

    ui::RecordedProgress progresso;
    const ResultadoSaldos r = TransferirSaldosAnoSeguinte(firma(), novo, pedido(7), DefaultRollUpLimit, &progresso);
    EXPECT_EQ(r.linhas, 6);
    EXPECT_EQ(r.contasAbertas, 2);
    EXPECT_EQ(r.conflitos, 1);
    EXPECT_EQ(r.errosIntegracao, 0);
    // The whole log is compared, so the order of the steps counts too: accounts are checked chart
    // by chart before any movement is integrated.
    EXPECT_EQ(progresso.notes,
              (QStringList{"Verificação e actualização das contas do Plano Geral ...",
                           " * CONTA EM CONFLITO: Conta 1411 -> Tipo M <> I", " - Conta aberta automaticamente: 2114",
                           "Verificação e actualização das contas do Plano Analítico ...",
                           " - Conta aberta automaticamente: 9100",
                           "Verificação e actualização das contas dos Centros de Custo ...", "",
                           "INTEGRAÇÃO DE MOVIMENTOS NO NOVO ANO ...", " 1. Limpeza de acumulados ...",
                           " 2. Integração de movimentos ...",
                           "Linhas de abertura gravadas: 6; linhas de uma transferência anterior substituídas: 0."}));

    struct Esperada {
        const char *conta;
        int nint;
        bool debito;
        qint64 centimos;
    } esperadas[] = {{"2111", 7, true, 7000}, {"2112", 7, false, 7000},    {"2114", 7, true, 800},
                     {"9100", 8, true, 1500}, {"99999999", 8, false, 700}, {"01", 9, true, 300}};
    // An opening line fills the account column of its own chart only, so joining the three gives
    // its code whichever chart it belongs to. Ordering by rowid checks the order of writing as
    // well.
    db::Statement s(novo, "SELECT COALESCE(MovCon, '') || COALESCE(MovAna, '') || COALESCE(MovCus, ''), MovNint, "
                          "MovDeb, MovTipo, MovValor, MovMes, MovDia, "
                          "MovDes, MovDiario, MovDataLan FROM PLA_MOV ORDER BY rowid");
    for (const Esperada &e : esperadas) {
        ASSERT_TRUE(s.step()) << e.conta;
        EXPECT_EQ(s.asString(0), QLatin1String(e.conta));
        EXPECT_EQ(s.asInteger(1), e.nint) << e.conta;
        EXPECT_EQ(s.asInteger(2) != 0, e.debito) << e.conta;
        EXPECT_EQ(s.asString(3), e.debito ? "1" : "2") << e.conta;
        EXPECT_EQ(s.asMoney(4), Money::fromCents(e.centimos)) << e.conta;
        EXPECT_EQ(s.asInteger(5), 0);
        EXPECT_EQ(s.asInteger(6), 1);
        EXPECT_EQ(s.asString(7), DescricaoAbertura);
        EXPECT_EQ(s.asInteger(8), 30);
        EXPECT_EQ(s.asString(9), "2025-01-02");
    }
    EXPECT_FALSE(s.step());
    EXPECT_EQ(abertura(Chart::Geral, "2111"), Money::fromCents(7000));
    EXPECT_EQ(abertura(Chart::Geral, "2114"), Money::fromCents(800));
    // Debits less credits, so a credit balance reads as negative.
    EXPECT_EQ(abertura(Chart::Analitico, "99999999"), Money::fromCents(-700));
    EXPECT_EQ(abertura(Chart::Custos, "01"), Money::fromCents(300));
}

// Clearing a chart's tick holds back its opening lines, not the check of its accounts: 2114 is
// still opened, as a movement account, though its 800 are not carried.
TEST_F(YearEndCarryOverTest, UntickedChartsOnlyGetTheirMissingAccounts)
{
    lancar({1, 3, 1, 1, "2114", true, 800, "g"});
    db::Database &novo = abrir2025();
    novo.exec("DELETE FROM PLA_GER WHERE PlaCon = '2114'");
    PedidoSaldos p = pedido();
    p.geral = p.analitico = p.custos = false;
    const ResultadoSaldos r = TransferirSaldosAnoSeguinte(firma(), novo, p, DefaultRollUpLimit, nullptr);
    EXPECT_EQ(r.contasAbertas, 1);
    EXPECT_EQ(r.linhas, 0);
    EXPECT_EQ(novo.scalar("SELECT COUNT(*) FROM PLA_MOV").toInt(), 0);
    EXPECT_EQ(novo.scalar("SELECT PlaTip FROM PLA_GER WHERE PlaCon = '2114'").toString(), "M");
}

TEST_F(YearEndCarryOverTest, ASecondRunReplacesOnlyTheLinesOfItsOwnDocuments)
{
    lancar({1, 3, 1, 1, "2111", true, 10000, "a"});
    lancar({1, 3, 1, 1, "2112", false, 10000, "a"});
    db::Database &novo = abrir2025();
    TransferirSaldosAnoSeguinte(firma(), novo, pedido(1), DefaultRollUpLimit, nullptr);
    // Entries of the new year: one of January, and one the user typed in
    // period 0 with the opening's description, day and journal; and a late
    // entry of the old year.
    const auto linha = [&](int mes, qint64 nint, qint64 centimos, const QString &descricao) {
        // Inserted straight into the journal, leaving the chart untouched; the balances checked
        // further down include these lines only because the transfer recalculates them.
        novo.insert("PLA_MOV", {{"MovCon", "2111"},
                                {"MovMes", mes},
                                {"MovDia", 1},
                                {"MovDiario", 30},
                                {"MovNint", nint},
                                {"MovDeb", true},
                                {"MovTipo", "1"},
                                {"MovDesCod", 0},
                                {"MovValor", QVariant::fromValue(Money::fromCents(centimos))},
                                {"MovDes", descricao}});
    };
    // Has the same internal number as the opening document but is in period 1, so a second run
    // with number 1 must leave it alone.
    linha(1, 1, 50, "Janeiro");
    linha(0, 500, 25, DescricaoAbertura);
    // Raises both closing balances from 10000 to 11000, so a rerun has to write new amounts and
    // not just keep the old lines.
    lancar({1, 12, 1, 9, "2111", true, 1000, "tarde"});
    lancar({1, 12, 1, 9, "2112", false, 1000, "tarde"});

    struct Caso {
        qint64 nint;
        int substituidas;
        int noutros; // opening lines left in other documents
        int linhas;  // of the whole journal
    } casos[] = {{1, 2, 1, 4}, {1, 2, 1, 4}, {5, 0, 3, 6}};
    // With number 1 the two earlier lines are replaced and the journal stays at 2 + 2 user lines =
    // 4. With number 5 nothing is replaced: the two lines of document 1 and the user's own make 3
    // in other documents, and the journal grows to 6.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nint);
        ui::RecordedProgress progresso;
        const ResultadoSaldos r =
            TransferirSaldosAnoSeguinte(firma(), novo, pedido(c.nint), DefaultRollUpLimit, &progresso);
        EXPECT_EQ(r.substituidas, c.substituidas);
        EXPECT_EQ(progresso.notes.contains(" - Linhas de abertura anteriores substituídas: 2"), c.substituidas > 0);
        EXPECT_TRUE(progresso.notes.contains(QStringLiteral(" * Linhas \"Abertura - Saldo\" do período 0 noutros "
                                                            "documentos (outro diário ou número interno), que esta "
                                                            "transferência não substitui: %1")
                                                 .arg(c.noutros)));
        EXPECT_EQ(progresso.notes.last(),
                  QStringLiteral("Linhas de abertura gravadas: 2; linhas de uma transferência anterior "
                                 "substituídas: %1.")
                      .arg(c.substituidas));
        EXPECT_EQ(novo.scalar("SELECT COUNT(*) FROM PLA_MOV").toInt(), c.linhas);
        EXPECT_EQ(
            novo.scalar("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 500 AND MovDes = 'Abertura - Saldo'").toInt(), 1);
        const std::optional<ChartBalances> b = readChartBalances(novo, Chart::Geral, "2111");
        EXPECT_EQ(b->debit[1], Money::fromCents(50));
        // The user's line is in the opening period too.
        EXPECT_EQ(abertura(Chart::Geral, "2111"), Money::fromCents(c.nint == 1 ? 11025 : 22025));
    }
}

// The general chart's document is flagged on all its lines or on none. The analytic one holds a
// single debit line of 1500 and is never flagged, since one-sided balances are normal there.
TEST_F(YearEndCarryOverTest, TheOpeningDocumentIsFlaggedInErrorWhenItDoesNotBalance)
{
    lancar({1, 3, 1, 1, "2111", true, 10000, "a"});
    lancar({1, 3, 1, 1, "2112", false, 10000, "a"});
    saldoAnalitico(Chart::Analitico, "9100", 2000, 500);
    db::Database &novo = abrir2025();
    // Gives flagged lines over total lines of a period 0 document, such as "3/3". The comparison
    // yields 0 or 1, so the sum is a count; COALESCE makes an unset flag count as not flagged.
    const auto marcadas = [&](qint64 nint) {
        return novo
            .scalar("SELECT SUM(COALESCE(MovErro, 0) <> 0) || '/' || COUNT(*) FROM PLA_MOV "
                    "WHERE MovMes = 0 AND MovNint = :n",
                    {{"n", nint}})
            .toString();
    };
    TransferirSaldosAnoSeguinte(firma(), novo, pedido(1), DefaultRollUpLimit, nullptr);
    EXPECT_EQ(marcadas(1), "0/2");
    EXPECT_EQ(marcadas(2), "0/1");
    // A document of the closing year that does not balance: nor does the
    // opening.
    lancar({1, 4, 1, 2, "2113", true, 4000, "sem contrapartida"});
    // The rerun replaces document 1 with three lines, 10000 + 4000 debit against 10000 credit, and
    // the mark falls on the two balanced accounts too.
    TransferirSaldosAnoSeguinte(firma(), novo, pedido(1), DefaultRollUpLimit, nullptr);
    EXPECT_EQ(marcadas(1), "3/3");
    EXPECT_EQ(marcadas(2), "0/1");
}

// The failure is made to strike at 2112, after the line of 2111 has been written, so the unchanged
// file shows that the work already done was rolled back.
TEST_F(YearEndCarryOverTest, AFailureLeavesTheNextYearAsItWasAndEngineEventsAreCounted)
{
    lancar({1, 3, 1, 1, "2111", true, 10000, "a"});
    lancar({1, 3, 1, 1, "2112", false, 10000, "a"});
    db::Database &novo = abrir2025();
    // A line of the new year on an account it lacks: the rebuild opens it.
    novo.insert("PLA_MOV", {{"MovCon", "2199"},
                            {"MovMes", 2},
                            {"MovDia", 5},
                            {"MovNint", 1},
                            {"MovDeb", true},
                            {"MovValor", QVariant::fromValue(Money::fromCents(50))}});
    const QByteArray antes = ler(novo.fileName());
    // A temporary trigger belongs to this connection and isn't stored in the file, so it doesn't
    // disturb the byte comparison below.
    novo.exec("CREATE TEMP TRIGGER falha BEFORE INSERT ON main.PLA_MOV WHEN NEW.MovCon = '2112' "
              "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END");
    EXPECT_THROW(TransferirSaldosAnoSeguinte(firma(), novo, pedido(), DefaultRollUpLimit, nullptr), db::Error);
    novo.exec("DROP TRIGGER falha");
    EXPECT_EQ(ler(novo.fileName()), antes);

    ui::RecordedProgress progresso;
    const ResultadoSaldos r = TransferirSaldosAnoSeguinte(firma(), novo, pedido(), DefaultRollUpLimit, &progresso);
    // The one event is account 2199, opened by the rebuild. It doesn't stop the run: the opening
    // lines are still written and the warning closes the log.
    EXPECT_EQ(r.errosIntegracao, 1);
    EXPECT_EQ(progresso.notes.mid(progresso.notes.size() - 2), (QStringList{QString(), TextoErrosIntegracao()}));
    EXPECT_EQ(abertura(Chart::Geral, "2111"), Money::fromCents(10000));
}

// The whole year-end on a random year: transfers, new year, carry-over.
void fimDeAnoCompleto(db::Database &actual, const QList<GrupoTransferencia> &grupos811, bool com818)
{
    PedidoTransferencia p;
    p.grupos = grupos811;
    p.diario = 30;
    p.nint = 990001;
    // The transfers are posted in period 14, which is why the caller then looks at balances over
    // periods 0 to 14.
    p.mes = 14;
    p.dataLancamento = QDate(2024, 12, 31);
    // A fatal assertion in a helper ends only the helper; the calling test goes on after it.
    ASSERT_TRUE(TransferirSaldos(actual, p, DefaultRollUpLimit, nullptr).contasComErro.isEmpty());
    if (com818) {
        // Runs second, under a number of its own, because it works on what the first transfer has
        // left in the accounts.
        p.grupos = {grupo818("818")};
        p.nint = 990002;
        ASSERT_TRUE(TransferirSaldos(actual, p, DefaultRollUpLimit, nullptr).contasComErro.isEmpty());
    }
}

// The parameter chooses the chart of accounts: true for the Angolan one, false for SNC.
class YearEndIdentitiesTest : public YearEndCarryOverTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(YearEndIdentitiesTest, OpeningBalancesOfTheNextYearAreTheClosingBalancesOfThisOne)
{
    const bool angolano = GetParam();
    if (angolano)
        usarPlanoAngolano();
    anoAleatorio(angolano ? 2025 : 2024, 400);
    const QString destino = angolano ? QStringLiteral("8111") : QStringLiteral("811");
    fimDeAnoCompleto(firma(), grupos811(true, destino, true, destino, true, destino), !angolano);
    for (const QString &c : contasDeMovimento("67"))
        ASSERT_TRUE(saldo(c, 0, 14).isZero()) << c.toStdString();

    db::Database &novo = abrir2025();
    const ResultadoSaldos r = TransferirSaldosAnoSeguinte(firma(), novo, pedido(), DefaultRollUpLimit, nullptr);
    EXPECT_EQ(r.errosIntegracao, 0);
    EXPECT_EQ(r.contasAbertas, 0);
    // Twice, to be sure a second run does not double anything.
    TransferirSaldosAnoSeguinte(firma(), novo, pedido(), DefaultRollUpLimit, nullptr);

    // Takes the whole general chart with no filter on type, so the accumulating accounts are
    // compared as well and the roll-up of the opening lines is checked with them.
    db::Statement contas(firma(), "SELECT PlaCon FROM PLA_GER ORDER BY PlaCon");
    int verificadas = 0;
    while (contas.step()) {
        const QString c = contas.asString(0);
        const std::optional<ChartBalances> b = readChartBalances(novo, Chart::Geral, c);
        ASSERT_TRUE(b) << c.toStdString();
        ASSERT_EQ(b->debit[0] - b->credit[0], saldo(c)) << c.toStdString();
        for (int periodo = 1; periodo < PeriodColumns; ++periodo)
            ASSERT_TRUE(b->debit[periodo].isZero() && b->credit[periodo].isZero()) << c.toStdString();
        ++verificadas;
    }
    // Guards against a loop that passes because it had few or no accounts to look at.
    EXPECT_GT(verificadas, 500);
    // The opening document balances.
    EXPECT_EQ(novo.scalar("SELECT SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END) FROM PLA_MOV").toLongLong(),
              0);
    EXPECT_GT(novo.scalar("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 1 AND MovMes = 0").toInt(), 50);
}

// The names replace the default numbering of the parameters, so a failure says which chart it
// concerns.
INSTANTIATE_TEST_SUITE_P(Charts, YearEndIdentitiesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? std::string("Angola") : std::string("SNC");
                         });

TEST_F(YearEndCarryOverTest, DialogCarriesAndMovesTheProgramToTheNextYear)
{
    lancar({1, 3, 1, 1, "2111", true, 10000, "a"});
    lancar({1, 3, 1, 1, "2112", false, 10000, "a"});
    // Called directly, not through `abrir2025`, so the test holds no connection of its own to the
    // 2025 file while the dialog works on it.
    AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr);

    TFormFimDeAnoSaldos dialogo;
    EXPECT_TRUE(OpcaoRegistada("TFormFimDeAnoSaldos"));
    // Cleared before the form is shown, to see that showing it ticks the chart again.
    dialogo.CheckBoxAna->setChecked(false);
    dialogo.FormShow();
    EXPECT_TRUE(dialogo.CheckBoxAna->isChecked());
    EXPECT_TRUE(dialogo.EditAnaIni->isEnabled());
    dialogo.CheckBoxCus->setChecked(false);
    EXPECT_FALSE(dialogo.EditCusIni->isEnabled());
    EXPECT_FALSE(dialogo.EditCusFim->isEnabled());
    EXPECT_EQ(dialogo.FicheiroNovo, k2025);
    // Saving stays disabled until the confirmation box is ticked.
    EXPECT_FALSE(dialogo.btnGravar->isEnabled());
    dialogo.CheckBoxConfirmar->setChecked(true);
    dialogo.btnGravar->click();

    EXPECT_EQ(form->AnoActual, 2025);
    EXPECT_EQ(form->MesActual, 0);
    // The program is moved to the new year by name only: the database component points at the 2025
    // file but is left closed, and so is the connection the dialog used for the transfer.
    EXPECT_FALSE(modulo->DatabaseFirma.Connected());
    EXPECT_EQ(modulo->DatabaseFirma.DatabaseFileName(), k2025);
    EXPECT_FALSE(modulo->DbNovoAno.Connected());
    EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
    EXPECT_EQ(dialogo.btnSair->text(), "&Sair");
    EXPECT_TRUE(dialogo.AdvMemo1->toPlainText().contains("INTEGRAÇÃO DE MOVIMENTOS NO NOVO ANO ..."));
    seguinte.open(pasta.filePath(k2025));
    EXPECT_EQ(abertura(Chart::Geral, "2111"), Money::fromCents(10000));
}

} // namespace
