// The financial statements computed from the shipped definition tables:
// the accounting identities on a year of random documents for the
// Portuguese and the Angolan charts, the lines of each statement on a
// small set of known postings, and the print through the report runner.
#include "momentos_progresso.h"
#include "statements_fixture.h"

#include "platform/report/exports.h"
#include "reports/statements/demonstracoes_celulas.h"
#include "reports/statements/demonstracoes_tabela.h"
#include "reports/statements/form_mapa_bal_a04.h"
#include "reports/statements/form_mapa_bal_con.h"
#include "reports/statements/form_mapa_dem_nat.h"
#include "support/exported_bytes.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <tuple>

// The rows are checked against each other and not against fixed amounts, since the postings are
// random: assets against capital and liabilities, and the result of the balance sheet against that
// of the income statements.
TEST_F(StatementsTest, TheShippedRowsKeepTheAccountingIdentitiesOnBothCharts)
{
    // Rows are found by their description, so these texts must match the shipped tables to the
    // letter. The two charts word them differently, and the Angolan income statement even has its
    // result in the plural.
    struct Caso {
        bool angola;
        const char *totalActivo, *totalPassivo, *resultadoBalanco, *resultadoDemNat;
    } casos[] = {
        {false, "Total do activo", "Total do capital próprio e do passivo", "Resultado líquido do período",
         "Resultado líquido do período"},
        {true, "Total do activo", "Total do capital próprio e passivo", "Resultado líquido do exercício",
         "Resultados líquidos do exercício"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.angola ? "Angola" : "Portugal");
        if (c.angola)
            firmaAngolana({true, true, true}, 3);
        abrirAnterior(c.angola);
        contasDaFirma(firma, c.angola);
        contasDaFirma(anterior, c.angola);
        anoAleatorio(firma, 2024, 400);
        anoAleatorio(anterior, 2023, 150);

        // The second set puts the previous year's plan in the place of the current one. Its first
        // column can then be compared with the second column of the statements made from both
        // years.
        const PlanosDemonstracao doisAnos = planos(true);
        PlanosDemonstracao soAnterior;
        soAnterior.actual = PlanoValores::Ler(anterior);
        // Period 13 stands before the year-end transfers and 14 includes them. The identities must
        // hold at both.
        for (int mes : {13, 14}) {
            SCOPED_TRACE(mes);
            const auto balanco = CalcularBalCon(comum, doisAnos, mes);
            const auto demNat = CalcularDemNat(comum, doisAnos, mes);
            const auto activo = linha(balanco, QString::fromUtf8(c.totalActivo));
            const auto passivo = linha(balanco, QString::fromUtf8(c.totalPassivo));
            const auto resultado = linha(balanco, QString::fromUtf8(c.resultadoBalanco));
            // Without this check, two empty totals would agree as 0 = 0 and the next line would
            // prove nothing. The pairs compared below hold both years, so one comparison covers
            // the two columns.
            EXPECT_NE(activo.first, Money());
            EXPECT_EQ(activo, passivo);
            EXPECT_EQ(resultado, linha(demNat, QString::fromUtf8(c.resultadoDemNat)));
            if (!c.angola) {
                // The statement by function and the two annexes are checked for the Portuguese
                // chart alone. All three must reach the result that the statement by nature gives.
                EXPECT_EQ(resultado,
                          linha(CalcularDemFun(comum, doisAnos, mes), QStringLiteral("Resultado líquido do período")));
                // The annexes of the declaration leave out what the year-end
                // transfers put in 811 and 818.
                const Money naturezas = linha(demNat, QStringLiteral("Resultado antes de impostos")).first +
                                        linha(demNat, QStringLiteral("Imposto sobre o rendimento do período")).first;
                // The index is the cell's number less 100, so 47 is cell 147 of the annex. The
                // amount expected is the result before tax plus the tax line, which is already
                // negative when it is a cost: 240000 and -20000 would give 220000.
                EXPECT_EQ(CalcularDemA03(doisAnos.actual, LerTabDemA03(comum), mes)[47], naturezas);
                EXPECT_EQ(CalcularDemI05(doisAnos.actual, LerTabDemI05(comum), mes)[24], naturezas);
            }

            // The previous year's column is the previous year's own statement.
            const auto balancoAnterior = CalcularBalCon(comum, soAnterior, mes);
            const auto demNatAnterior = CalcularDemNat(comum, soAnterior, mes);
            // The loop below reads both statements by position, so a different number of rows has
            // to stop the test here.
            ASSERT_EQ(balanco.size(), balancoAnterior.size());
            for (size_t i = 0; i < balanco.size(); ++i)
                EXPECT_EQ(balanco[i].valor2, balancoAnterior[i].valor1) << balanco[i].textos.last().toStdString();
            for (size_t i = 0; i < demNat.size(); ++i)
                EXPECT_EQ(demNat[i].valor2, demNatAnterior[i].valor1) << demNat[i].textos.last().toStdString();
            // Without a previous year the column is empty.
            for (const LinhaDemonstracao &l : CalcularBalCon(comum, planos(false), mes))
                EXPECT_EQ(l.valor2, Money());
        }
    }
}

// The amounts are small enough to follow by hand from the postings to each line. A failure here
// shows which line is wrong, where the random years only show that a total does not agree.
TEST_F(StatementsTest, EachStatementsLinesOnKnownPostings)
{
    contasDaFirma(firma, false);
    // Capital paid into the bank, goods bought on credit and sold, wages,
    // a depreciation, the tax on the result, and a supplier paid.
    const struct {
        // Period 0 is the opening and 13 the adjustments after December. Amounts are in cents and
        // unsigned; `debito` gives the side.
        const char *conta;
        int mes;
        bool debito;
        qint64 centimos;
    } lancamentos[] = {
        {"121", 0, true, 5000000}, {"511", 0, false, 5000000}, // opening
        {"311", 1, true, 200000},  {"2211", 1, false, 246000},  {"24321", 1, true, 46000}, {"2111", 2, true, 615000},
        {"711", 2, false, 500000}, {"24331", 2, false, 115000}, {"611", 2, true, 150000},  {"311", 2, false, 150000},
        {"631", 3, true, 80000},   {"121", 3, false, 80000},    {"642", 12, true, 30000},  {"438", 12, false, 30000},
        {"8121", 13, true, 20000}, {"2413", 13, false, 20000},  {"2211", 4, true, 246000}, {"121", 4, false, 246000},
    };
    // Each line gets a document number of its own, so single documents do not balance. The set as
    // a whole does, with 6387000 on either side, and that is what the balance sheet needs.
    qint64 documento = 0;
    for (const auto &l : lancamentos)
        lancar(l.conta, l.mes, l.debito, l.centimos, ++documento);

    // The plan is read after the postings, because it holds the balances as they are at this
    // moment. Later postings need a new reading.
    const PlanosDemonstracao p = planos(false);
    // 500000 of sales less goods sold, wages, depreciation and tax leaves 220000 cents.
    const Money resultado = euros(500000 - 150000 - 80000 - 30000 - 20000);
    // The amounts are in cents, while raw() counts hundredths of a cent, hence the division by 100
    // in the result rows. Stock is 200000 bought less 150000 sold, and customers owe the sale with
    // its VAT, 500000 + 115000.
    const struct {
        const char *mapa;
        const char *descricao;
        qint64 centimos;
    } esperadas[] = {
        {"BalCon", "Inventários", 50000},
        {"BalCon", "Clientes", 615000},
        {"BalCon", "Activos fixos tangíveis", -30000},
        {"BalCon", "Caixa e depósitos bancários", 5000000 - 80000 - 246000},
        {"BalCon", "Capital realizado", 5000000},
        {"BalCon", "Resultado líquido do período", resultado.raw() / 100},
        {"BalCon", "Estado e outros entes públicos", 46000}, // the VAT deducted is an asset ...
        {"DemNat", "Vendas e serviços prestados", 500000},
        {"DemNat", "Custo das mercadorias vendidas e das matérias consumidas", -150000},
        {"DemNat", "Gastos com o pessoal", -80000},
        {"DemNat", "Gastos/reversões de depreciação e de amortização", -30000},
        {"DemNat", "Resultado antes de impostos", 240000},
        {"DemNat", "Imposto sobre o rendimento do período", -20000},
        {"DemFun", "Resultado bruto", 350000},
        {"DemFun", "Resultado líquido do período", resultado.raw() / 100},
    };
    // The balance sheet is taken at 14 and the income statements at 13. Nothing is posted in
    // period 14 yet, so the result is the same in them all.
    const auto balanco = CalcularBalCon(comum, p, 14);
    const auto demNat = CalcularDemNat(comum, p, 13);
    const auto demFun = CalcularDemFun(comum, p, 13);
    for (const auto &e : esperadas) {
        SCOPED_TRACE(e.descricao);
        const auto &linhas = QLatin1String(e.mapa) == QLatin1String("BalCon")   ? balanco
                             : QLatin1String(e.mapa) == QLatin1String("DemNat") ? demNat
                                                                                : demFun;
        EXPECT_EQ(linha(linhas, QString::fromUtf8(e.descricao)).first, euros(e.centimos));
    }
    // ... and the tax owed a liability: a creditor is never netted against a
    // debtor.
    Money estadoPassivo = Money::fromRaw(-1);
    // The same description stands on both sides of the balance sheet, so the row is picked by its
    // "P" as well. The starting value of -1 cannot come from these postings: if no row matches,
    // the comparison below fails.
    for (const LinhaDemonstracao &l : balanco)
        if (l.textos.first() == QLatin1String("P") &&
            l.textos.last() == QStringLiteral("Estado e outros entes públicos"))
            estadoPassivo = l.valor1;
    EXPECT_EQ(estadoPassivo, euros(115000 + 20000));

    // The cells of the declaration's annexes.
    const CelulasMapa a03 = CalcularDemA03(p.actual, LerTabDemA03(comum), 13);
    // Cells are indexed by their number less 100. Cell 112 gathers the costs, 150000 + 80000 +
    // 30000 = 260000, and cell 122 is the result after tax: 500000 - 260000 - 20000 = 220000.
    EXPECT_EQ(a03[24], euros(500000));
    EXPECT_EQ(a03[1], euros(150000));
    EXPECT_EQ(a03[112 - 100], euros(150000 + 80000 + 30000));
    EXPECT_EQ(a03[122 - 100], resultado);
    EXPECT_EQ(a03[123 - 100], a03[142 - 100]);
    const CelulasMapa i05 = CalcularDemI05(p.actual, LerTabDemI05(comum), 13);
    // The other annex numbers its cells differently: the sales are in 4, the costs of 260000 in 22
    // and the result in 24.
    EXPECT_EQ(i05[4], euros(500000));
    EXPECT_EQ(i05[22], euros(150000 + 80000 + 30000));
    EXPECT_EQ(i05[24], resultado);

    // Annex A's balance sheet: gross and depreciation columns, the year's
    // result as the balance sheet reads it, and the options on a result
    // row that names 818 alone, as the tables of earlier versions do: its
    // debit balance (a loss after the year-end transfers) is negative
    // without an option too.
    lancar("818", 14, true, 50000, 100);
    lancar("811", 14, false, 50000, 100);
    // The plan is read again because `p` dates from before these two postings. They cancel out
    // within 81, so the shipped row still gives 220000.
    for (const LinhaDemonstracao &l : CalcularBalA04(comum, PlanoValores::Ler(firma), 14, {})) {
        if (l.textos.first() == QLatin1String("A0289")) {
            EXPECT_EQ(l.valor1, resultado);
        }
    }
    // From here on the row reads 818 alone, whose debit of 50000 is no longer offset by 811. The
    // change stays in the table for the rest of the test.
    comum.exec(QStringLiteral("UPDATE TabBalA04 SET A4_contasSC_AB = '818' WHERE A4_Quadro = 'A0289'"));
    const struct {
        // The last two cases differ in the final option alone: with it the loss stays at -50000,
        // without it the cell is 0. Both count one warning, while the default options give -50000
        // and no warning.
        OpcoesBalA04 opcoes;
        qint64 resultado; // A0289
        int avisos;
    } opcoes[] = {
        {{}, -50000, 0},
        {{false, true, true, true}, -50000, 1},
        {{false, true, true, false}, 0, 1},
    };
    for (const auto &o : opcoes) {
        // Starting at -1 tells a count of zero that was really written from one that was left
        // untouched.
        int avisos = -1;
        const auto a04 = CalcularBalA04(comum, PlanoValores::Ler(firma), 14, o.opcoes, &avisos);
        EXPECT_EQ(avisos, o.avisos);
        for (const LinhaDemonstracao &l : a04) {
            if (l.textos.first() == QLatin1String("A0289")) {
                EXPECT_EQ(l.valor1, euros(o.resultado));
            }
            // Only depreciation was posted, so the gross column is zero. The 30000 credited to 438
            // comes out positive in the second column, while the balance sheet above shows it as
            // -30000 in its single amount.
            if (l.textos.first() == QLatin1String("A0214")) { // other tangible assets and their depreciation
                EXPECT_EQ(std::pair(l.valor1, l.valor2), std::pair(Money(), euros(30000)));
            }
        }
    }
}

// The shipped rows are replaced by a few that all name accounts with a balance. A row that shows
// zero or is missing then owes it to its letter, not to an empty account.
TEST_F(StatementsTest, RowsByTheirTotalLetter)
{
    comum.exec(QStringLiteral("DELETE FROM TabBalCon"));
    comum.exec(QStringLiteral("DELETE FROM TabDemFun"));
    const struct {
        // `contas` fills the debit list of the current year and `contasAnterior` the credit list
        // of the previous one. `diferente` says that the row has previous-year lists of its own;
        // when it is false, the current lists serve both years.
        int ordem;
        const char *total, *descricao, *contas, *contasAnterior;
        bool diferente;
    } balanco[] = {
        {10, "T", "ACTIVO", "2111", "", false},
        {20, "C", "Clientes D'Ouro", "2111", "", false},
        {30, "G", "Grupo", "2111", "", false},
        {40, "C", "Vendas no ano anterior", "2111", "711", true},
    };
    // The values are bound, so the apostrophe in "Clientes D'Ouro" reaches the table as part of
    // the text and does not end an SQL string.
    for (const auto &b : balanco)
        comum.exec(QStringLiteral("INSERT INTO TabBalCon (BC_Ordem, BC_Total, BC_Descritivo, "
                                  "BC_ContasSD, "
                                  "BC_ContasSC_1, BC_Diferente_1) VALUES (:o, :t, :d, :c, :ca, :di)"),
                   {{QStringLiteral("o"), b.ordem},
                    {QStringLiteral("t"), QString::fromLatin1(b.total)},
                    {QStringLiteral("d"), QString::fromUtf8(b.descricao)},
                    {QStringLiteral("c"), QString::fromLatin1(b.contas)},
                    {QStringLiteral("ca"), QString::fromLatin1(b.contasAnterior)},
                    {QStringLiteral("di"), b.diferente}});
    // The two years get different amounts, 12300 here and 700 below, so that swapped columns would
    // show.
    lancar("2111", 1, true, 12300, 1);
    lancar("711", 1, false, 12300, 1);
    abrirAnterior(false);
    {
        // The previous year is a separate database, so its balances are posted by an engine of its
        // own: 700 to the customer's debit and 700 to the sales' credit.
        BalanceEngine motor(anterior);
        for (bool deb : {true, false})
            ASSERT_FALSE(motor
                             .IntegrarMovimento(
                                 {deb ? QStringLiteral("2111") : QStringLiteral("711"), {}, {}, 5, deb, euros(700)},
                                 false, false, false, AutoOpenedDescription)
                             .hasFailure());
    }
    // Period 14 takes in the postings of both years, made in periods 1 and 5.
    const auto linhas = CalcularBalCon(comum, planos(true), 14);
    ASSERT_EQ(linhas.size(), 3u); // the "G" row is left out
    EXPECT_EQ(linhas[0].ordem, 10);
    // The heading names 2111 too, which has a balance in both years, yet both of its columns must
    // stay at zero.
    EXPECT_EQ(std::pair(linhas[0].valor1, linhas[0].valor2), std::pair(Money(), Money())); // lists not read
    EXPECT_EQ(linhas[1].textos.last(), QStringLiteral("Clientes D'Ouro"));
    // The row has no previous-year lists of its own, so 2111 is read in both years: 12300 and 700.
    EXPECT_EQ(std::pair(linhas[1].valor1, linhas[1].valor2), std::pair(euros(12300), euros(700)));
    // The row's own previous-year lists: the sales' credit balance.
    EXPECT_EQ(std::pair(linhas[2].valor1, linhas[2].valor2), std::pair(euros(12300), euros(700)));

    // The income statement by function leaves "T" rows out and copies
    // every other letter with zeros.
    for (const auto &[ordem, total] : {std::pair{10, "T"}, std::pair{20, "A"}, std::pair{30, "C"}})
        comum.exec(QStringLiteral("INSERT INTO TabDemFun (DF_Ordem, DF_Total, "
                                  "DF_Descritivo, DF_ContasSC) "
                                  "VALUES (:o, :t, 'x', '711')"),
                   {{QStringLiteral("o"), ordem}, {QStringLiteral("t"), QString::fromLatin1(total)}});
    // The three rows all name 711. The "T" row is dropped, so index 0 is the "A" row with zeros
    // and index 1 the "C" row with the sales, a credit balance shown as positive.
    const auto funcoes = CalcularDemFun(comum, planos(true), 13);
    ASSERT_EQ(funcoes.size(), 2u);
    EXPECT_EQ(funcoes[0].valor1, Money());
    EXPECT_EQ(std::pair(funcoes[1].valor1, funcoes[1].valor2), std::pair(euros(12300), euros(700)));

    // An empty definition table is refused, naming it, not printed empty.
    comum.exec(QStringLiteral("DELETE FROM TabDemNat"));
    // The failure inside the block is reached only if nothing is thrown. An exception of another
    // type is not caught here and fails the test as well.
    try {
        CalcularDemNat(comum, planos(false), 13);
        ADD_FAILURE() << "an empty table was computed";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("TabDemNat"))) << e.message().toStdString();
    }
}

// The five rows name the same account and differ only in their letter, so any difference between
// their amounts comes from how the letter is read.
TEST_F(StatementsTest, CashFlowRowsReadTheOpeningTheFlowsOrBoth)
{
    contasDaFirma(firma, false);
    comum.exec(QStringLiteral("DELETE FROM TabFluxos"));
    // The letter is bound to both the type and the description, which is why :t appears twice in
    // the statement.
    for (const auto &[ordem, total] :
         {std::pair{10, "T"}, std::pair{20, "A"}, std::pair{30, "F"}, std::pair{40, "C"}, std::pair{50, "G"}})
        comum.exec(QStringLiteral("INSERT INTO TabFluxos (FC_Ordem, FC_Total, "
                                  "FC_Descritivo, FC_ContasSD) "
                                  "VALUES (:o, :t, :t, '121')"),
                   {{QStringLiteral("o"), ordem}, {QStringLiteral("t"), QString::fromLatin1(total)}});
    // The bank: an opening, a payment in March and a receipt at the closing.
    lancar("121", 0, true, 100000, 1);
    // Each movement of the bank has its counterpart in the same document and period, so the books
    // balance at every cut-off tested below.
    lancar("511", 0, false, 100000, 1);
    lancar("2211", 3, true, 30000, 2);
    lancar("121", 3, false, 30000, 2);
    lancar("121", 14, true, 5000, 3);
    lancar("511", 14, false, 5000, 3);
    // The previous year: an opening and a sale paid in May.
    abrirAnterior(false);
    contasDaFirma(anterior, false);
    {
        // The previous year's bank opens at 70000 and takes in 20000 in period 5, amounts that
        // cannot be mistaken for those of the current year.
        BalanceEngine motor(anterior);
        for (const auto &[conta, mes, debito, centimos] :
             {std::tuple{"121", 0, true, 70000}, std::tuple{"511", 0, false, 70000}, std::tuple{"121", 5, true, 20000},
              std::tuple{"711", 5, false, 20000}})
            ASSERT_FALSE(motor
                             .IntegrarMovimento({QLatin1String(conta), {}, {}, mes, debito, euros(centimos)}, false,
                                                false, false, AutoOpenedDescription)
                             .hasFailure());
    }
    // "A" is the opening, "F" the movements from period 1 up to `mes`, and "C" the two together.
    // At 14 the flow is -30000 + 5000 = -25000, and 100000 - 25000 = 75000. The previous year is
    // cut at the same period: at 0 its flow is 0 and its balance still 70000.
    const struct {
        int mes;
        qint64 abertura, fluxo, saldo;                         // the year: "A", "F", "C"
        qint64 aberturaAnterior, fluxoAnterior, saldoAnterior; // the previous year
    } casos[] = {
        {0, 100000, 0, 100000, 70000, 0, 70000},
        {13, 100000, -30000, 70000, 70000, 20000, 90000},
        {14, 100000, -25000, 75000, 70000, 20000, 90000},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mes);
        const auto linhas = CalcularFluxos(comum, planos(true), c.mes);
        // This differs from the balance sheet, which leaves the "G" row out. The size is asserted
        // first because the rows are then read by position.
        ASSERT_EQ(linhas.size(), 5u); // every row is in the statement
        const std::pair<Money, Money> zero;
        EXPECT_EQ(std::pair(linhas[0].valor1, linhas[0].valor2),
                  zero); // "T": a heading
        EXPECT_EQ(std::pair(linhas[1].valor1, linhas[1].valor2),
                  std::pair(euros(c.abertura), euros(c.aberturaAnterior)));
        EXPECT_EQ(std::pair(linhas[2].valor1, linhas[2].valor2), std::pair(euros(c.fluxo), euros(c.fluxoAnterior)));
        EXPECT_EQ(std::pair(linhas[3].valor1, linhas[3].valor2), std::pair(euros(c.saldo), euros(c.saldoAnterior)));
        EXPECT_EQ(std::pair(linhas[4].valor1, linhas[4].valor2),
                  zero); // any other letter
    }
}

// A single sale of 100000 feeds all the rows, so an amount counted twice would show up as 200000.
TEST_F(StatementsTest, CellStatementsWorkOutTheirSubtotals)
{
    lancar("711", 1, false, 100000, 1);
    lancar("2111", 1, true, 100000, 1);
    // The plan can serve both annexes because nothing more is posted after this point.
    const PlanoValores plano = PlanoValores::Ler(firma);
    // Rows feeding a computed cell, the A0122 row, an empty code and a
    // code without a cell number change nothing.
    const std::vector<LinhaCelula> a03 = {
        {QStringLiteral("A0124"), QString(), {QString(), QStringLiteral("711"), QString(), QString()}},
        {QStringLiteral("A0133"), QString(), {QString(), QStringLiteral("711"), QString(), QString()}},
        {QStringLiteral("A0122"), QString(), {QString(), QStringLiteral("711"), QString(), QString()}},
        {QString(), QString(), {QString(), QStringLiteral("711"), QString(), QString()}},
        {QStringLiteral("A01xx"), QString(), {QString(), QStringLiteral("711"), QString(), QString()}},
    };
    // 711 stands in the second of the four lists, the one that takes its credit balance as a
    // positive amount. Cell 24 gets it from its own row. Cell 22 is worked out and must still hold
    // the sale once, although the A0122 row names 711 too.
    const CelulasMapa c = CalcularDemA03(plano, a03, 13);
    EXPECT_EQ(c[24], euros(100000));
    EXPECT_EQ(c[33], euros(100000));
    EXPECT_EQ(c[22], euros(100000));
    EXPECT_EQ(c[23], c[42]);
    // Only the code with no number in it is reported. The empty code and the rows for worked-out
    // cells are passed over without a complaint.
    EXPECT_EQ(QuadrosInvalidos(a03, 3, true), QStringList{QStringLiteral("A01xx")});

    CelulasMapa m(kCelulasDemonstracao);
    m[40] = euros(1000), m[33] = euros(600), m[17] = euros(300), m[12] = euros(100);
    EXPECT_EQ((m[40] - m[33]) - (m[17] - m[12]), euros(200));

    const std::vector<LinhaCelula> i05 = {
        {QStringLiteral("I101"), QString(), {QString(), QStringLiteral("711"), QString(), QString()}},
        {QStringLiteral("I124"), QString(), {QString(), QStringLiteral("711"), QString(), QString()}},
        {QStringLiteral("I104"), QString(), {QString(), QStringLiteral("711"), QString(), QString()}},
    };
    // The rows for cells 1, 4 and 24 all name the same sale, yet cells 4, 12 and 24 must each show
    // it once.
    const CelulasMapa i = CalcularDemI05(plano, i05, 13);
    EXPECT_EQ(i[4], euros(100000));
    EXPECT_EQ(i[12], euros(100000));
    EXPECT_EQ(i[24], euros(100000));
}

// One dialog is used for three prints: with no previous year, with one, and with no definition
// rows. It must therefore read its sources anew at each click.
TEST_F(StatementsTest, TheBalanceSheetPrintsWithThePreviousYearBeside)
{
    contasDaFirma(firma, false);
    lancar("2111", 1, true, 123456, 1);
    lancar("711", 1, false, 123456, 1);

    TFormMapaBalCon dialogo;
    FontesDemonstracao f = fontes();
    // The recorder is attached to the context before the sources are handed to the dialog, so that
    // the first print is already noted.
    const auto momentos = AnotarMomentosDoProgresso(f.contexto);
    bool comAnterior = false;
    // An empty optional tells the dialog that there is no previous year. The flag is captured by
    // reference, so changing it later alters what the next print finds without setting the sources
    // again.
    f.planoAnoAnterior = [&]() -> std::optional<PlanoValores> {
        if (!comAnterior)
            return std::nullopt;
        return PlanoValores::Ler(anterior);
    };
    dialogo.DefinirFontes(f);
    // Period 14 is what puts "(Encerramento)" in the title checked below.
    dialogo.SpinEditMesFim1->setValue(14);

    // The handler is queued before the click because the click itself opens the dialog. The
    // report's variables and text are copied out while that dialog is up, and the checks run on
    // the copies once the click has returned.
    auto imprimir = [&] {
        QString texto;
        std::map<QString, report::Value> variaveis;
        respostas->dialogs.push_back([&](QDialog &) {
            for (const auto &e : frxReport1().variables().entries())
                variaveis[e.name] = e.value;
            texto = QString::fromUtf8(exportedBytes(frxReport1().prepared(), report::ExportFormat::Text));
            return 0;
        });
        dialogo.btnImprimir->click();
        // The list of messages is not cleared between prints, so this also holds for the first
        // print when the second is made.
        EXPECT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
        EXPECT_EQ(variaveis[QStringLiteral("Titulo do Mapa")].asText(), QStringLiteral("ANO DE 2024 (Encerramento)"));
        EXPECT_EQ(variaveis[QStringLiteral("Tipo do Mapa")].asText(), QStringLiteral("Individual"));
        return texto;
    };

    // The company's first year: the previous year's column is empty.
    const QString primeiro = imprimir();
    // Its query runs under the report query's progress window.
    EXPECT_EQ(*momentos, std::vector<int>{kMomentoDaConsultaMs});
    // 123456 cents are printed in the Portuguese style, with a point for thousands and a comma for
    // decimals. The year 2023 is printed even though there is no plan for it.
    EXPECT_TRUE(primeiro.contains(QStringLiteral("Clientes"))) << primeiro.toStdString();
    EXPECT_TRUE(primeiro.contains(QStringLiteral("1.234,56")));
    EXPECT_TRUE(primeiro.contains(QStringLiteral("2023")));

    abrirAnterior(false);
    contasDaFirma(anterior, false);
    {
        // The amount differs from the current year's, so finding 987,65 in the text shows that the
        // previous year was really read.
        BalanceEngine motor(anterior);
        for (bool deb : {true, false})
            ASSERT_FALSE(motor
                             .IntegrarMovimento(
                                 {deb ? QStringLiteral("2111") : QStringLiteral("711"), {}, {}, 5, deb, euros(98765)},
                                 false, false, false, AutoOpenedDescription)
                             .hasFailure());
    }
    // The flag is turned on only now, after `anterior` has been opened and posted, because the
    // source reads that database as soon as the flag is set.
    comAnterior = true;
    const QString segundo = imprimir();
    EXPECT_TRUE(segundo.contains(QStringLiteral("1.234,56")));
    EXPECT_TRUE(segundo.contains(QStringLiteral("987,65"))) << segundo.toStdString();

    // Without definition rows the user is told, and nothing is printed.
    comum.exec(QStringLiteral("DELETE FROM TabBalCon"));
    // No handler is queued this time, as no report dialog is expected. The earlier prints left no
    // messages, so the single one counted below comes from this click, and it must name the empty
    // table.
    dialogo.btnImprimir->click();
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_TRUE(respostas->lastMessage().contains(QStringLiteral("TabBalCon")));
}
