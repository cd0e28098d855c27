// Random charts and journals: posting line by line keeps every column equal
// to the lines of the account and of its descendants under the roll-up
// rule; taking every line back returns to zero; both rebuilds give the
// columns and the events of posting the journal line by line.
#include "balance_engine_fixture.h"

#include "ledger/balance_engine/balance_engine.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"

#include <QSet>

#include <algorithm>
#include <map>
#include <random>

namespace
{

constexpr int Limit = 7;
constexpr int MaxCodeLength = 10;

struct Account {
    QString code;
    QString type;
};

struct JournalFixture {
    std::array<std::vector<Account>, 3> charts;
    std::vector<JournalLine> lines;
};

class Generator
{
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool chance(int percent) { return below(100) < percent; }

    // A tree of codes under each root: children add one or two characters,
    // so some prefixes are missing; leaves and a few inner accounts are
    // movement accounts. With `ledgerGaps` some two-character ledger
    // accounts are missing too, so posting below them opens them.
    std::vector<Account> chart(const QStringList &roots, const QString &alphabet, bool ledgerGaps)
    {
        std::vector<Account> accounts;
        QSet<QString> seen;
        std::function<void(const QString &)> grow = [&](const QString &code) {
            const bool leaf = code.size() >= 3 && (code.size() + 2 > MaxCodeLength || chance(35));
            QString type = code.size() == 1 ? "C" : code.size() == 2 ? "R" : leaf ? "M" : chance(10) ? "M" : "I";
            accounts.push_back({code, type});
            if (leaf)
                return;
            const int children = 1 + below(3);
            for (int i = 0; i < children; ++i) {
                QString child = code + alphabet.at(below(int(alphabet.size())));
                if (chance(25) && (code.size() >= 2 || ledgerGaps))
                    child += alphabet.at(below(int(alphabet.size())));
                if (!seen.contains(child)) {
                    seen.insert(child);
                    grow(child);
                }
            }
        };
        for (const QString &root : roots) {
            seen.insert(root);
            grow(root);
        }
        return accounts;
    }

    QString pick(const std::vector<Account> &accounts, bool movementOnly)
    {
        for (;;) {
            const Account &a = accounts[std::size_t(below(int(accounts.size())))];
            if (!movementOnly || a.type == "M")
                return a.code;
        }
    }

    Money amount()
    {
        return chance(5) ? Money() : Money::fromRaw(std::uniform_int_distribution<qint64>(1, 500'000'000)(m_random));
    }

    // Amounts of which a few in one column pass the range of money.
    Money huge()
    {
        return Money::fromRaw(
            std::uniform_int_distribution<qint64>(4'000'000'000'000'000'000, 6'000'000'000'000'000'000)(m_random));
    }

    std::mt19937 &random() { return m_random; }

private:
    std::mt19937 m_random;
};

JournalFixture generate(unsigned seed, int lineCount, bool unusual)
{
    Generator g(seed);
    JournalFixture f;
    f.charts[0] = g.chart({"1", "2", "6", "7"}, QStringLiteral("0123456789"), unusual);
    f.charts[1] = g.chart({"9", "8"}, QStringLiteral("0123456789"), unusual);
    f.charts[2] = g.chart({"C", "c"}, QStringLiteral("0123Aa"), unusual);
    for (int i = 0; i < lineCount; ++i) {
        JournalLine line;
        QString *codes[] = {&line.MovCon, &line.MovAna, &line.MovCus};
        for (int c = 0; c < 3; ++c) {
            if (c > 0 && g.chance(30))
                continue;
            if (!unusual || g.chance(80)) {
                *codes[c] = g.pick(f.charts[std::size_t(c)], true);
                continue;
            }
            // Accounts of other types, missing accounts under existing or
            // missing prefixes, two- and one-character codes, codes too long
            // for their column, codes differing only in case.
            const QString base = g.pick(f.charts[std::size_t(c)], false);
            switch (g.below(6)) {
            case 0:
                *codes[c] = base;
                break;
            case 1:
                *codes[c] = base + QString::number(g.below(10));
                break;
            case 2:
                *codes[c] = QStringLiteral("5") + QString::number(g.below(3)) + QString::number(g.below(3));
                break;
            case 3:
                *codes[c] = QString::number(3 + g.below(2)) + (g.chance(50) ? QString() : QStringLiteral("4"));
                break;
            case 4:
                *codes[c] = base.leftJustified(16, u'7');
                break;
            default:
                *codes[c] = base.toLower() == base ? base.toUpper() : base.toLower();
            }
        }
        line.MovMes = unusual && g.chance(2) ? (g.chance(50) ? 16 : -1) : g.below(PeriodColumns);
        line.MovDeb = g.chance(50);
        line.MovValor = unusual && g.chance(2) ? g.huge() : g.amount();
        f.lines.push_back(line);
    }
    return f;
}

void load(CompanyFile &file, const JournalFixture &f, Generator &g)
{
    db::Transaction transaction(file.db);
    for (Chart chart : AllCharts)
        for (const Account &a : f.charts[int(chart) - 1])
            file.addAccount(chart, a.code, a.type);
    for (const JournalLine &line : f.lines)
        file.addLine(line, g.below(50));
    transaction.commit();
}

// The columns every account should hold: its own lines, and for an
// accumulating account the lines of every longer code that begins with it,
// when the account's code is no longer than the limit.
ChartSnapshot expectedBalances(const JournalFixture &f, CompanyFile &file)
{
    ChartSnapshot expected = file.snapshot();
    for (Chart chart : AllCharts) {
        std::map<QString, std::array<qint64, 2 * PeriodColumns>> sums;
        for (const JournalLine &line : f.lines) {
            const QString &code = chart == Chart::Geral       ? line.MovCon
                                  : chart == Chart::Analitico ? line.MovAna
                                                              : line.MovCus;
            if (!code.isEmpty())
                sums[code][std::size_t(line.MovMes * 2 + (line.MovDeb ? 0 : 1))] += line.MovValor.raw();
        }
        for (const Account &a : f.charts[int(chart) - 1]) {
            std::array<qint64, 2 * PeriodColumns> total{};
            for (const auto &[code, columns] : sums) {
                const bool own = code == a.code;
                const bool below =
                    a.type != "M" && code.size() > a.code.size() && code.startsWith(a.code) && a.code.size() <= Limit;
                if (own || below)
                    for (int i = 0; i < 2 * PeriodColumns; ++i)
                        total[std::size_t(i)] += columns[std::size_t(i)];
            }
            QStringList &columns = expected[chartLetter(chart) + QLatin1Char(':') + a.code].columns;
            for (int i = 0; i < 2 * PeriodColumns; ++i)
                columns[i] = QString::number(total[std::size_t(i)]);
        }
    }
    return expected;
}

ChartSnapshot zeroed(ChartSnapshot snapshot)
{
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it)
        it->columns = QStringList(2 * PeriodColumns, QStringLiteral("0"));
    return snapshot;
}

TEST(BalanceProperties, LineByLinePostingSumsEachAccountAndItsDescendantsAndReversalReturnsToZero)
{
    const JournalFixture f = generate(20240101, 3000, false);
    CompanyFile file;
    Generator g(7);
    load(file, f, g);
    const ChartSnapshot expected = expectedBalances(f, file);

    BalanceEngine engine(file.db, Limit);
    {
        db::Transaction transaction(file.db);
        for (const JournalLine &line : f.lines)
            ASSERT_TRUE(engine.IntegrarMovimento(line, false, true, true, AutoOpenedDescription).isClean());
        transaction.commit();
    }
    EXPECT_EQ(file.snapshot(), expected);

    std::vector<JournalLine> shuffled = f.lines;
    std::shuffle(shuffled.begin(), shuffled.end(), g.random());
    {
        db::Transaction transaction(file.db);
        for (const JournalLine &line : shuffled)
            ASSERT_TRUE(engine.IntegrarMovimento(line, true, true, true, AutoOpenedDescription).isClean());
        transaction.commit();
    }
    EXPECT_EQ(file.snapshot(), zeroed(expected));
}

TEST(BalanceProperties, BothRebuildsGiveTheColumnsOfIncrementalPosting)
{
    const JournalFixture f = generate(42, 2000, false);
    CompanyFile file;
    Generator g(11);
    load(file, f, g);
    {
        BalanceEngine engine(file.db, Limit);
        db::Transaction transaction(file.db);
        for (const JournalLine &line : f.lines)
            ASSERT_TRUE(engine.IntegrarMovimento(line, false, true, true, AutoOpenedDescription).isClean());
        transaction.commit();
    }
    const ChartSnapshot incremental = file.snapshot();

    for (auto rebuild : {&RebuildBalances, &FastRebuildBalances}) {
        // Stale balances, empty columns included, are all replaced.
        db::Transaction transaction(file.db);
        file.db.exec(QStringLiteral("UPDATE PLA_GER SET PLADEB1 = 99, PLACRE2 = NULL"));
        file.db.exec(QStringLiteral("UPDATE PLA_CUS SET CUSDEB15 = NULL"));
        EXPECT_TRUE(rebuild(
            file.db, Limit, [](qint64, const PostingResult &) { return true; }, nullptr, nullptr));
        transaction.commit();
        EXPECT_EQ(file.snapshot(), incremental);
    }
}

struct RebuildRun {
    ChartSnapshot charts;
    QStringList events; // "rowid: text; text"
    bool complete = false;
};

RebuildRun rebuildOnce(decltype(&RebuildBalances) rebuild, const JournalFixture &f, int stopAfter)
{
    CompanyFile file;
    Generator g(5);
    load(file, f, g);
    RebuildRun run;
    ui::RecordedProgress clearing, posting;
    db::Transaction transaction(file.db);
    run.complete = rebuild(
        file.db, Limit,
        [&](qint64 rowId, const PostingResult &result) {
            QStringList texts;
            for (const PostingEvent &e : result.events)
                texts << e.text();
            run.events << QString::number(rowId) + QStringLiteral(": ") + texts.join(QStringLiteral("; "));
            return stopAfter < 0 || run.events.size() < stopAfter;
        },
        &clearing, &posting);
    transaction.commit();
    run.charts = file.snapshot();
    EXPECT_EQ(posting.maximum, qint64(f.lines.size()));
    if (run.complete) {
        EXPECT_EQ(posting.position, qint64(f.lines.size()));
    }
    return run;
}

TEST(BalanceProperties, FastRebuildEqualsLineByLinePostingOnAJournalWithUnusualLines)
{
    const JournalFixture f = generate(9001, 3000, true);
    for (int stopAfter : {-1, 40}) {
        const RebuildRun slow = rebuildOnce(&RebuildBalances, f, stopAfter);
        const RebuildRun fast = rebuildOnce(&FastRebuildBalances, f, stopAfter);
        EXPECT_EQ(fast.complete, stopAfter < 0);
        EXPECT_EQ(slow.complete, fast.complete);
        EXPECT_EQ(fast.events, slow.events);
        EXPECT_TRUE(fast.charts == slow.charts) << "stop after " << stopAfter;

        // The journal must really meet every kind of event.
        const QString all = slow.events.join(QLatin1Char('\n'));
        for (const char *text : {"Conta aberta automaticamente", "Conta não existente", "A conta não é de movimento",
                                 "Conta analítica aberta", "Centro de Custo aberto", "O Centro de Custo não é de",
                                 "Período inválido", "ultrapassaria o valor máximo"})
            if (stopAfter < 0) {
                EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
            }
    }
}

} // namespace
