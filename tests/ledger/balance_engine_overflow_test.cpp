// A balance that cannot take a line's amount: the engine refuses the whole
// line with an event of its own, before anything is written, and both
// rebuilds meet the same refusal.
#include "balance_engine_fixture.h"

#include "core/charts/limpar_acumulados_planos.h"
#include "core/schema/company_schema.h"
#include "ledger/balance_engine/balance_engine.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "platform/db/error.h"
#include "support/money_storage.h"

#include <limits>

namespace
{

constexpr qint64 Max = std::numeric_limits<qint64>::max();
constexpr qint64 Min = std::numeric_limits<qint64>::min();

struct Preset {
    const char *key; // "G:211:PLADEB3"
    QVariant value;  // an integer, or a double for a REAL left by an older program
};

struct OverflowCase {
    const char *name;
    std::vector<Preset> presets;
    JournalLine line;
    bool reverse = false;
    bool withAna = true;
    QStringList events;
    QStringList changes; // empty when the line is refused
};

JournalLine line(const char *con, int mes, bool deb, qint64 raw, const char *ana = "", const char *cus = "")
{
    return {QString::fromUtf8(con), QString::fromUtf8(ana), QString::fromUtf8(cus), mes, deb, Money::fromRaw(raw)};
}

QString n(qint64 value)
{
    return QString::number(value);
}

class OverflowTest : public ::testing::Test
{
protected:
    OverflowTest()
    {
        for (auto [code, type] : {std::pair{"2", "C"}, {"21", "R"}, {"211", "M"}, {"212", "M"}})
            file.addAccount(Chart::Geral, code, type);
        for (auto [code, type] : {std::pair{"9", "C"}, {"91", "M"}})
            file.addAccount(Chart::Analitico, code, type);
        for (auto [code, type] : {std::pair{"C", "C"}, {"C1", "M"}})
            file.addAccount(Chart::Custos, code, type);
    }

    void preset(const Preset &p)
    {
        const QStringList parts = QString::fromLatin1(p.key).split(QLatin1Char(':'));
        const Chart chart = parts[0] == QLatin1String("G")   ? Chart::Geral
                            : parts[0] == QLatin1String("A") ? Chart::Analitico
                                                             : Chart::Custos;
        const ChartInfo &c = chartInfo(chart);
        file.db.exec(QStringLiteral("UPDATE %1 SET %2 = :value WHERE %3 = :code")
                         .arg(QLatin1String(c.table), parts[2], QLatin1String(c.codeField)),
                     {{QStringLiteral("value"), p.value}, {QStringLiteral("code"), parts[1]}});
    }

    CompanyFile file;
};

TEST_F(OverflowTest, ABalanceThatCannotTakeTheAmountRefusesTheWholeLineBeforeAnythingIsWritten)
{
    const QString general = QStringLiteral(" -> O saldo da conta ultrapassaria o valor máximo permitido");
    const QString analytic = QStringLiteral(" -> O saldo da conta analítica ultrapassaria o valor máximo permitido");
    const QString costs = QStringLiteral(" -> O saldo do Centro de Custo ultrapassaria o valor máximo permitido");
    const OverflowCase cases[] = {
        {"the account's own balance",
         {{"G:211:PLADEB3", Max - 99}},
         line("211", 3, true, 100),
         false,
         true,
         {"211" + general},
         {}},
        {"reaching the maximum exactly is accepted",
         {{"G:211:PLADEB3", Max - 100}, {"G:21:PLADEB3", Max - 100}},
         line("211", 3, true, 100),
         false,
         true,
         {},
         {"G:211:PLADEB3=" + n(Max), "G:21:PLADEB3=" + n(Max), "G:2:PLADEB3=100"}},
        {"an accumulating ancestor is named",
         {{"G:2:PLACRE5", Max}},
         line("212", 5, false, 1),
         false,
         true,
         {"2" + general},
         {}},
        {"taking a line back below the minimum",
         {{"G:211:PLADEB3", Min + 50}},
         line("211", 3, true, 100),
         true,
         true,
         {"211" + general},
         {}},
        {"the analytic chart refuses the general chart and the opening of a cost centre too",
         {{"A:91:ANADEB3", Max}},
         line("211", 3, true, 1, "91", "C7"),
         false,
         true,
         {"91" + analytic},
         {}},
        {"a cost centre", {{"C:C:CUSDEB0", Max}}, line("211", 0, true, 1, "", "C1"), false, true, {"C" + costs}, {}},
        {"a REAL left by an older program's overflow",
         {{"G:211:PLADEB3", 1e19}},
         line("211", 3, true, 1),
         false,
         true,
         {"211" + general},
         {}},
        {"a line the chart refuses anyway keeps its own event",
         {{"G:21:PLADEB3", Max}},
         line("21", 3, true, 1),
         false,
         true,
         {"21 -> A conta não é de movimento"},
         {}},
        {"a chart that is not posted is not looked at",
         {{"A:91:ANADEB3", Max}},
         line("211", 3, true, 1, "91"),
         false,
         false,
         {},
         {"G:211:PLADEB3=1", "G:21:PLADEB3=1", "G:2:PLADEB3=1"}},
    };
    for (const OverflowCase &c : cases) {
        SCOPED_TRACE(c.name);
        db::Transaction transaction(file.db);
        for (const Preset &p : c.presets)
            preset(p);
        const ChartSnapshot before = file.snapshot();
        BalanceEngine engine(file.db);

        const PostingResult result =
            engine.IntegrarMovimento(c.line, c.reverse, c.withAna, true, AutoOpenedDescription);

        QStringList texts;
        for (const PostingEvent &e : result.events)
            texts << e.text();
        EXPECT_EQ(texts, c.events);
        EXPECT_EQ(result.hasFailure(), !c.events.isEmpty());
        QStringList expected = c.changes;
        expected.sort();
        EXPECT_EQ(changesBetween(before, file.snapshot()), expected);
        transaction.rollback();
    }
}

TEST_F(OverflowTest, BothRebuildsRefuseTheLineThatWouldOverflowAndStoreOnlyIntegers)
{
    // Ten lines of the largest amount a line can hold, as a file written
    // before postings were checked may keep them.
    const Money largest = *Money::parse(QStringLiteral("99.999.999.999.999,9999"));
    for (int i = 0; i < 10; ++i)
        file.addLine({QStringLiteral("211"), QString(), QString(), 3, true, largest}, i + 1);
    file.db.exec(QStringLiteral("UPDATE PLA_GER SET PLADEB3 = 1e19"));
    file.db.registerSchema(companyTables());
    ASSERT_FALSE(DinheiroMalGuardado(file.db, companyTables()).isEmpty());

    std::optional<ChartSnapshot> first;
    for (auto rebuild : {&RebuildBalances, &FastRebuildBalances}) {
        db::Transaction transaction(file.db);
        QStringList reported;
        const auto onEvents = [&](qint64 rowId, const PostingResult &result) {
            reported << n(rowId) + QStringLiteral(": ") + result.lastText();
            EXPECT_EQ(result.events.constLast().kind, PostingEventKind::Overflow);
            return true;
        };
        EXPECT_TRUE(rebuild(file.db, DefaultRollUpLimit, onEvents, nullptr, nullptr));
        EXPECT_EQ(reported, QStringList{"10: 211 -> O saldo da conta ultrapassaria o valor máximo permitido"});
        const ChartSnapshot after = file.snapshot();
        for (const char *code : {"G:211", "G:21", "G:2"})
            EXPECT_EQ(after.value(QString::fromLatin1(code)).columns.value(6), n(9 * largest.raw())) << code;
        EXPECT_EQ(DinheiroMalGuardado(file.db, companyTables()), QStringList());
        if (first) {
            EXPECT_TRUE(after == *first);
        }
        first = after;
        transaction.rollback();
    }
}

TEST_F(OverflowTest, AClearingOrRebuildThatFailsPartWayLeavesTheBalancesAsTheyWere)
{
    // The cost-centre chart is written last and refuses every change: the
    // charts written before it go back, alone or inside a caller's
    // transaction, whose own earlier work stays.
    file.addLine(line("211", 3, true, 50000, "91", "C1"), 1);
    file.db.exec(QStringLiteral("UPDATE PLA_GER SET PLADEB3 = 7"));
    file.db.exec(QStringLiteral(
        "CREATE TEMP TRIGGER recusa BEFORE UPDATE ON PLA_CUS BEGIN SELECT RAISE(ABORT, 'recusada'); END"));
    const ChartSnapshot before = file.snapshot();
    const std::pair<const char *, std::function<void()>> passes[] = {
        {"clearing", [&] { LimparAcumuladosPlanos(file.db, nullptr); }},
        {"rebuild", [&] { RebuildBalances(file.db, DefaultRollUpLimit, {}); }},
        {"fast rebuild", [&] { FastRebuildBalances(file.db, DefaultRollUpLimit, {}); }},
    };
    for (const auto &[name, pass] : passes) {
        SCOPED_TRACE(name);
        EXPECT_THROW(pass(), db::Error);
        EXPECT_FALSE(file.db.inTransaction());
        EXPECT_TRUE(file.snapshot() == before);

        db::Transaction caller(file.db);
        file.db.exec(QStringLiteral("UPDATE PLA_ANA SET ANADEB1 = 5"));
        EXPECT_THROW(pass(), db::Error);
        EXPECT_TRUE(file.db.inTransaction());
        EXPECT_EQ(file.db.scalar(QStringLiteral("SELECT MIN(ANADEB1) FROM PLA_ANA")).toLongLong(), 5);
        EXPECT_EQ(file.db.scalar(QStringLiteral("SELECT MAX(PLADEB3) FROM PLA_GER")).toLongLong(), 7);
        caller.rollback();
    }
}

} // namespace
