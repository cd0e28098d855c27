// The read-only chart routines (period sums, movement tests, lookups), the
// roll-up rule and the chart-wide passes that clear balances and fill
// empty columns.
#include "balance_engine_fixture.h"

#include "core/charts/chart_balances.h"
#include "core/charts/chart_lookups.h"
#include "core/charts/limpar_acumulados_planos.h"
#include "core/charts/roll_up.h"
#include "core/charts/step_progress.h"
#include "core/charts/verificar_planos.h"
#include "platform/db/error.h"
#include "platform/ui/progress.h"

#include <stdexcept>

namespace
{

// A recorder that also counts how often window events were let through.
class CountingProgress final : public ui::Progress
{
public:
    void setRange(qint64, qint64 max) override { maximum = max; }
    void setPosition(qint64 p) override { positions << p; }
    void note(const QString &) override {}
    void processEvents() override { ++eventPasses; }

    qint64 maximum = -1;
    QList<qint64> positions;
    int eventPasses = 0;
};

TEST(RollUp, ParentFollowsTheLimit)
{
    const struct {
        const char *code;
        int limit;
        const char *parent;
    } cases[] = {
        {"2111111111111", 10, "2111111111"},
        {"2111111111", 10, "211111111"},
        {"21", 10, "2"},
        {"2", 10, ""},
        {"", 10, ""},
        {"62211", 3, "622"},
        {"622", 3, "62"},
        {"aB1", 10, "aB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParentAccount(QString::fromLatin1(c.code), c.limit), QString::fromLatin1(c.parent)) << c.code;
}

TEST(RollUp, LimitIsClamped)
{
    EXPECT_EQ(clampRollUpLimit(0), 1);
    EXPECT_EQ(clampRollUpLimit(-3), 1);
    EXPECT_EQ(clampRollUpLimit(10), 10);
    EXPECT_EQ(clampRollUpLimit(99), 15);
}

TEST(StepProgressRule, StepsOfAHundredthAndEventsOnlyAboveTenItems)
{
    const struct {
        qint64 total;
        qint64 step;
        int eventPasses;
    } cases[] = {{0, 1, 0}, {50, 1, 0}, {250, 2, 0}, {1099, 10, 0}, {1100, 11, 100}, {2050, 20, 102}};
    for (const auto &c : cases) {
        CountingProgress progress;
        StepProgress steps(&progress, c.total);
        for (qint64 i = 0; i < c.total; ++i)
            steps.advance();
        steps.finish();
        EXPECT_EQ(steps.step(), c.step) << c.total;
        EXPECT_EQ(progress.eventPasses, c.eventPasses) << c.total;
        EXPECT_EQ(progress.maximum, c.total);
        EXPECT_EQ(progress.positions.size(), 1 + c.total / c.step + 1) << c.total; // start, steps, end
        EXPECT_EQ(progress.positions.constLast(), c.total);
    }
}

class ChartRoutinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction transaction(file.db);
        for (const char *code : {"1", "12", "121", "1211", "12111", "122", "13", "1234567", "123456", "1a", "1B"})
            file.addAccount(Chart::Geral, QString::fromLatin1(code), QStringLiteral("M"),
                            QStringLiteral("Conta ") + QString::fromLatin1(code));
        for (const char *code : {"3", "31", "311"})
            file.addAccount(Chart::Custos, QString::fromLatin1(code), QStringLiteral("M"));
        transaction.commit();
    }

    void setColumn(Chart chart, const char *code, const QString &column, const QVariant &value)
    {
        const ChartInfo &c = chartInfo(chart);
        file.db.exec(QStringLiteral("UPDATE %1 SET %2 = :value WHERE %3 = :code")
                         .arg(QLatin1String(c.table), column, QLatin1String(c.codeField)),
                     {{QStringLiteral("value"), value}, {QStringLiteral("code"), QString::fromLatin1(code)}});
    }

    CompanyFile file;
};

TEST_F(ChartRoutinesTest, PeriodSumsAddTheRangeInclusive)
{
    // Debit of period p holds (p + 1) units; the credit columns stay empty.
    db::Transaction transaction(file.db);
    for (int p = 0; p < PeriodColumns; ++p)
        setColumn(Chart::Geral, "121", balanceColumn(Chart::Geral, true, p), qint64(Money::fromUnits(p + 1).raw()));
    file.db.exec(QStringLiteral("UPDATE PLA_GER SET PLACRE0 = NULL, PLACRE1 = NULL"));
    transaction.commit();

    const struct {
        int first, last;
        std::int64_t units;
    } cases[] = {{0, 0, 1}, {1, 12, 90}, {3, 2, 0}, {0, 15, 136}, {15, 15, 16}, {16, 3, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(SumPlaGerDebits(file.db, QStringLiteral("121"), c.first, c.last), Money::fromUnits(c.units))
            << c.first << ".." << c.last;
        EXPECT_EQ(SumPlaGerCredits(file.db, QStringLiteral("121"), c.first, c.last), Money()) << c.first;
    }
    EXPECT_THROW(SumPlaGerDebits(file.db, QStringLiteral("121"), 0, 16), std::out_of_range);
    EXPECT_THROW(SumPlaGerDebits(file.db, QStringLiteral("121"), -1, 3), std::out_of_range);
    EXPECT_EQ(SumPlaGerDebits(file.db, QStringLiteral("999"), 0, 15), Money());

    const ChartBalances read = *readChartBalances(file.db, Chart::Geral, QStringLiteral("121"));
    EXPECT_EQ(SumPlaGerDebits(read, 1, 12), Money::fromUnits(90));
}

TEST_F(ChartRoutinesTest, MovementTestsCountEveryNonZeroTotal)
{
    file.emptyAllBalances();
    setColumn(Chart::Custos, "31", QStringLiteral("CUSDEB2"), 500);
    setColumn(Chart::Custos, "31", QStringLiteral("CUSCRE9"), 500);
    setColumn(Chart::Custos, "311", QStringLiteral("CUSCRE0"), 0);

    EXPECT_FALSE(PlaCusHasValues(file.db, QStringLiteral("3")));   // all columns empty
    EXPECT_TRUE(PlaCusHasValues(file.db, QStringLiteral("31")));   // balance 0, but movements
    EXPECT_FALSE(PlaCusHasValues(file.db, QStringLiteral("311"))); // a column at 0
    EXPECT_FALSE(PlaCusHasValues(file.db, QStringLiteral("39")));  // no such account
    EXPECT_FALSE(PlaGerHasValues(file.db, QStringLiteral("31")));  // the other chart
}

TEST_F(ChartRoutinesTest, FirstSubAccountIsTheFirstLongerCodeBeginningWithTheCode)
{
    const struct {
        const char *code;
        const char *first;
    } cases[] = {
        {"12", "121"},                        // the child before the grandchild
        {"121", "1211"},                      // an existing code followed by its child
        {"12111", ""},                        // next code does not begin with it
        {"120", ""},                          // missing code without descendants
        {"11", ""},                           // missing code; the next code "12" does not begin with it
        {"1211", "12111"}, {"123", "123456"}, // missing code with descendants: the first of them
        {"1b", ""},                           // codes are case-sensitive: "1B" is not below "1b"
        {"", "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstSubAccount(file.db, Chart::Geral, QString::fromLatin1(c.code)), QString::fromLatin1(c.first))
            << c.code;
}

TEST_F(ChartRoutinesTest, ExistingParentCutsToSixThenDropsOneCharacterAtATime)
{
    const struct {
        const char *code;
        const char *parent;
    } cases[] = {
        {"12345678", "123456"}, // "1234567" exists but is never tried
        {"1234567", "123456"},  {"12119", "1211"}, {"12999", "12"}, {"14", "1"}, {"1", ""}, {"99", ""},
        {"1A1", "1"}, // "1A" differs from "1a"
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExistingParentAccount(file.db, Chart::Geral, QString::fromLatin1(c.code)),
                  QString::fromLatin1(c.parent))
            << c.code;
}

TEST_F(ChartRoutinesTest, AccountFieldValueReadsOnlyDeclaredFields)
{
    setColumn(Chart::Geral, "121", QStringLiteral("PLADEB4"),
              qint64(Money::parse(QStringLiteral("1234,5")).value().raw()));
    EXPECT_EQ(AccountFieldValue(file.db, Chart::Geral, QStringLiteral("PlaDes"), QStringLiteral("121")),
              QStringLiteral("Conta 121"));
    EXPECT_EQ(AccountFieldValue(file.db, Chart::Geral, QStringLiteral("pladeb4"), QStringLiteral("121")),
              QStringLiteral("1234,50"));
    EXPECT_EQ(AccountFieldValue(file.db, Chart::Geral, QStringLiteral("PlaTip"), QStringLiteral("1211")),
              QStringLiteral("M"));
    EXPECT_EQ(AccountFieldValue(file.db, Chart::Geral, QStringLiteral("PlaDes"), QStringLiteral("1A")), QString());
    for (const char *field : {"AnaDes", "PlaDes\" FROM PLA_GER --", "rowid"})
        EXPECT_THROW(AccountFieldValue(file.db, Chart::Geral, QString::fromLatin1(field), QStringLiteral("121")),
                     db::Error)
            << field;
}

TEST_F(ChartRoutinesTest, ClearingSetsEveryColumnOfEveryChartToZero)
{
    file.addAccount(Chart::Analitico, QStringLiteral("91"), QStringLiteral("M"));
    file.db.exec(QStringLiteral("UPDATE PLA_GER SET PLADEB0 = 7, PLACRE15 = NULL"));
    file.db.exec(QStringLiteral("UPDATE PLA_ANA SET ANACRE3 = -9"));
    file.db.exec(QStringLiteral("UPDATE PLA_CUS SET CUSDEB12 = NULL"));
    CountingProgress progress;

    EXPECT_TRUE(LimparAcumuladosPlanos(file.db, &progress));

    const ChartSnapshot after = file.snapshot();
    EXPECT_EQ(after.size(), 15);
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        EXPECT_EQ(it->columns, QStringList(2 * PeriodColumns, QStringLiteral("0"))) << it.key().toStdString();
    EXPECT_EQ(progress.maximum, 15);
    EXPECT_EQ(progress.positions.constLast(), 15);
    EXPECT_EQ(progress.eventPasses, 1); // once before the pass, never at steps of one row
}

TEST_F(ChartRoutinesTest, ClearingEmptyChartsEndsAtAMaximumOfZero)
{
    CompanyFile empty;
    CountingProgress progress;
    EXPECT_TRUE(LimparAcumuladosPlanos(empty.db, &progress));
    EXPECT_EQ(progress.maximum, 0);
    EXPECT_EQ(progress.positions, (QList<qint64>{0, 0}));
}

TEST_F(ChartRoutinesTest, VerifyingFillsOnlyTheEmptyColumns)
{
    file.db.exec(QStringLiteral("UPDATE PLA_GER SET PLADEB0 = 7, PLACRE15 = NULL"));
    file.db.exec(QStringLiteral("UPDATE PLA_CUS SET CUSDEB12 = NULL, CUSCRE12 = 3"));
    ChartSnapshot expected = file.snapshot();
    for (auto it = expected.begin(); it != expected.end(); ++it)
        it->columns.replaceInStrings(QStringLiteral("NULL"), QStringLiteral("0"));
    ui::RecordedProgress progress;

    VerificarPlanos(file.db, &progress);

    EXPECT_EQ(file.snapshot(), expected);
    EXPECT_EQ(progress.maximum, 14);
    EXPECT_EQ(progress.position, 14);
}

TEST(ChartTemplate, VerifyingAndClearingWorkOnTheInstalledCompanyTemplate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SNC_Firma001_2024.abs"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PELKO_PROGRAM_DIR "/System/Data/Std_SNC_Firma000.abs"), path));
    db::Database database;
    database.open(path);
    const qint64 accounts = database.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER")).toLongLong();
    ASSERT_GT(accounts, 0);

    VerificarPlanos(database, nullptr);
    EXPECT_TRUE(LimparAcumuladosPlanos(database, nullptr));

    EXPECT_EQ(
        database.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PLADEB0 = 0 AND PLACRE15 = 0")).toLongLong(),
        accounts);
}

} // namespace
