/*
 * Checks how a chart of accounts held in memory turns lists of account codes into one amount, by
 * movements, balances or split balances over a range of periods. The fixture writes twelve
 * accounts to a temporary company-year file, commits them and then reads them into the
 * PlanoValores that the table of cases queries. The last test skips the file: it fills two charts
 * by hand and evaluates one statement row for the year and the year before, so that an overflow in
 * one can be seen to leave the other intact.
 */
#include "reports/statements/demonstracao_tabela.h"
#include "reports/statements/get_valores.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "support/temp_program_folder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace
{

// One account of the fixture chart: its type and the periods it moved
// (period -> amount in units); a period left out is NULL in the file.
struct ContaFixture {
    const char *codigo;
    const char *tipo;
    // The key becomes the number at the end of the column name: period 14 here is PLADEB14 in the
    // file.
    std::map<int, qint64> debitos;
    std::map<int, qint64> creditos;
};

// A small general chart written straight into a company-year file made
// from the installation's template, in no particular order.
class GetValoresTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        const QString ficheiro = pasta.filePath(QStringLiteral("SNC_Firma001_2024.abs"));
        ASSERT_TRUE(QFile::copy(TempProgramFolder::buildSystemFolder() + QStringLiteral("/Data/Std_SNC_Firma000.abs"),
                                ficheiro));
        // QFile::copy gives the copy the template's permissions, so a read-only template would
        // leave a file the inserts below could not write to.
        QFile(ficheiro).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        firma.open(ficheiro);
        db::Transaction escrita(firma);
        firma.exec(QStringLiteral("DELETE FROM PLA_GER"));
        // Account 21 holds the sums of the accounts under it (debits 500 + 40, credits 200 + 40),
        // so a case can tell its own net balance of 300 from their split balances. 311 lies
        // outside class 2 with a large amount, so a walk that ran past the class would show.
        const ContaFixture contas[] = {
            {"311", "M", {{1, 1000}}, {}},
            {"2412", "M", {}, {}},
            {"21", "R", {{1, 500}, {3, 40}}, {{2, 200}, {3, 40}}},
            {"211", "M", {{1, 500}}, {}},
            {"2", "C", {}, {}},
            {"212", "M", {}, {{2, 200}}},
            {"213", "M", {{3, 40}}, {{3, 40}}},
            {"24", "R", {}, {}},
            {"241", "I", {}, {}},
            {"2411", "M", {{0, 7}, {1, 100}, {3, 50}, {14, 11}}, {{2, 30}, {13, 3}}},
            {"221", "M", {}, {{6, 90}}},
            {"3", "C", {}, {}},
        };
        for (const ContaFixture &c : contas) {
            firma.exec(QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES (:t, :c, 'x')"),
                       {{QStringLiteral("t"), c.tipo}, {QStringLiteral("c"), c.codigo}});
            for (const auto &[lado, valores] :
                 {std::pair{QStringLiteral("PLADEB"), c.debitos}, std::pair{QStringLiteral("PLACRE"), c.creditos}})
                for (const auto &[mes, unidades] : valores)
                    firma.exec(QStringLiteral("UPDATE PLA_GER SET %1%2 = :v WHERE PlaCon = :c").arg(lado).arg(mes),
                               {{QStringLiteral("v"), QVariant::fromValue(Money::fromUnits(unidades))},
                                {QStringLiteral("c"), c.codigo}});
        }
        // Columns the engine never wrote are NULL, not 0.
        firma.exec(QStringLiteral("UPDATE PLA_GER SET PLADEB5 = NULL, PLACRE5 = NULL WHERE PlaCon = '2411'"));
        escrita.commit();
        plano = PlanoValores::Ler(firma);
    }

    // Declared before the database so that it is destroyed after it: the folder is removed once
    // the object holding the file open is gone.
    QTemporaryDir pasta;
    db::Database firma;
    PlanoValores plano;
};

struct Caso {
    const char *nome;
    TipoValores tipo;
    int mesIni;
    int mesFim;
    // One code to a line. Lists 1 and 2 are added, 3 and 4 subtracted; movements take debits for
    // the odd lists and credits for the even ones.
    ListasContas listas;
    qint64 esperado; // units
};

TEST_F(GetValoresTest, EvaluatesEachListOnItsSideOverThePeriods)
{
    using enum TipoValores;
    // 2411 has debits of 7, 100, 50 and 11 in periods 0, 1, 3 and 14, and credits of 30 and 3 in
    // periods 2 and 13. Periods 0 to 13 give 157 and 33; going on to 15 makes the debits 168. In
    // class 2, accounts 211 (500) and 2411 (168 - 33 = 135) end in debit, 212 (200) and 221 (90)
    // in credit.
    const Caso casos[] = {
        {"movements, list 1 takes the debits", Movimentos, 1, 3, {"2411", "", "", ""}, 150},
        {"movements, list 2 takes the credits", Movimentos, 1, 3, {"", "2411", "", ""}, 30},
        {"movements, list 3 subtracts the debits", Movimentos, 1, 3, {"", "", "2411", ""}, -150},
        {"movements, list 4 subtracts the credits", Movimentos, 1, 3, {"", "", "", "2411"}, -30},
        {"balance, list 2 is credits minus debits", Saldos, 0, 13, {"", "2411", "", ""}, 33 - 157},
        {"balance, list 1 is debits minus credits", Saldos, 0, 13, {"2411", "", "", ""}, 157 - 33},
        {"balance, list 4 subtracts credits minus debits", Saldos, 0, 15, {"", "", "", "2411"}, 168 - 33},
        {"opening, adjustments and closing are periods", Movimentos, 13, 15, {"2411", "2411", "", ""}, 11 + 3},
        {"split balances, debtors under the line", Relativos, 0, 15, {"21", "", "", ""}, 500},
        {"split balances, creditors under the line", Relativos, 0, 15, {"", "21", "", ""}, 200},
        {"split balances, subtracted", Relativos, 0, 15, {"", "", "21", ""}, -500},
        {"split balances, a parent's own balance would net them", Saldos, 0, 15, {"21", "", "", ""}, 300},
        {"split balances of a settled movement account", Relativos, 0, 15, {"213", "213", "", ""}, 0},
        {"split balances of a whole class stop at the next",
         Relativos,
         0,
         15,
         {"2", "2", "", ""},
         (500 + 135) + (200 + 90)},
        {"split balances over part of the year", Relativos, 1, 1, {"2", "", "", ""}, 500 + 100},
        {"an empty range, movements", Movimentos, 3, 1, {"2411", "2411", "2411", "2411"}, 0},
        {"an empty range, balances", Saldos, 3, 1, {"2411", "2411", "", ""}, 0},
        {"an empty range, split balances", Relativos, 3, 1, {"2", "2", "2", "2"}, 0},
        {"a code listed twice counts twice", Movimentos, 1, 3, {"2411\n2411", "", "", ""}, 300},
        {"lists add up in order", Movimentos, 1, 3, {"2411\n211", "212", "213", "213"}, 150 + 500 + 200 - 40 - 40},
        {"line breaks of every kind", Movimentos, 1, 1, {"2411\r\n211\r311", "", "", ""}, 100 + 500 + 1000},
        {"a trailing blank names no account", Movimentos, 0, 15, {"211 ", " 211", "", ""}, 0},
        {"comments and empty lines add nothing", Movimentos, 0, 15, {"*211\n\n*\n", "", "", ""}, 0},
        {"an unknown code adds nothing", Movimentos, 0, 15, {"9999\n2411", "", "", ""}, 168},
        {"NULL columns read as 0", Movimentos, 0, 15, {"2412", "2412", "", ""}, 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(plano.GetValores(c.tipo, c.mesIni, c.mesFim, c.listas), Money::fromUnits(c.esperado)) << c.nome;
}

// One call goes past the upper limit of 15 and one below 0. A range that merely runs backwards,
// such as 3 to 1, is not refused: it gives 0.
TEST_F(GetValoresTest, PeriodsOutsideTheChartColumnsAreRefused)
{
    EXPECT_THROW(plano.GetValores(TipoValores::Movimentos, 0, 16, {"2411", "", "", ""}), std::out_of_range);
    EXPECT_THROW(plano.GetValores(TipoValores::Relativos, -1, 3, {"2", "", "", ""}), std::out_of_range);
}

} // namespace

// A previous-year amount that overflows the sum prints as 0; the year's
// amount of the same row is still computed.
TEST(ValoresComAnoAnteriorTest, AnOverflowInThePreviousYearGivesZero)
{
    ChartBalances enorme;
    // This is 2^62: one such amount fits, but two make 2^63, one more than the largest raw value.
    enorme.debit[1] = Money::fromRaw(std::numeric_limits<std::int64_t>::max() / 2 + 1);
    ChartBalances pequeno;
    pequeno.debit[1] = Money::fromUnits(7);
    PlanosDemonstracao planos;
    planos.actual.Acrescentar(QStringLiteral("2411"), QStringLiteral("M"), pequeno);
    planos.anterior.emplace();
    planos.anterior->Acrescentar(QStringLiteral("2411"), QStringLiteral("M"), enorme);
    planos.anterior->Acrescentar(QStringLiteral("2412"), QStringLiteral("M"), enorme);

    // The list names both codes, but this year's chart has no 2412; an unknown code adds nothing,
    // which leaves 7.
    const QVariantMap linha{{QStringLiteral("BC_ContasSD"), QStringLiteral("2411\n2412")}};
    const auto [ano, anterior] =
        ValoresComAnoAnterior(planos, QStringLiteral("BC"), TipoValores::Saldos, 14)(linha, DestinoLinha::Calcular);
    EXPECT_EQ(ano, Money::fromUnits(7));
    EXPECT_EQ(anterior, Money());
}
