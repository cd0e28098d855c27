#include "ledger/balance_engine/rebuild_balances.h"

#include "core/charts/chart.h"
#include "core/charts/chart_rows.h"
#include "core/charts/limpar_acumulados_planos.h"
#include "core/charts/roll_up.h"
#include "core/charts/step_progress.h"
#include "ledger/balance_engine/balance_engine.h"
#include "ledger/balance_engine/chart_posting.h"
#include "ledger/balance_engine/journal_line.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"

#include <QHash>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

QString journalSql(const char *order = JournalOrder)
{
    return QStringLiteral("SELECT rowid, %1 FROM PLA_MOV ORDER BY %2")
        .arg(QLatin1String(JournalLineColumns), QLatin1String(order));
}

// The journal as the file stores it: a sequential read, no index lookups.
QString tableOrderSql()
{
    return QStringLiteral("SELECT rowid, %1 FROM PLA_MOV").arg(QLatin1String(JournalLineColumns));
}

qint64 journalLineCount(db::Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toLongLong();
}

bool validPeriod(int period)
{
    return period >= 0 && period < PeriodColumns;
}

// One chart held in memory for the fast rebuild: every account with its
// type and 32 running sums, and, per code met in the journal, what a line
// on that code does. The plans are dropped whenever an account is opened,
// so that each plan always describes the chart as it now stands.
class MemoryChart
{
public:
    MemoryChart(db::Database &db, Chart chart, int rollUpLimit)
        : m_db(db), m_chart(chart), m_rollUpLimit(rollUpLimit), m_widths(chartWidths(chart)),
          m_insert(db, insertAccountSql(chart))
    {
        const ChartInfo &c = chartInfo(chart);
        db::Statement select(db,
                             QStringLiteral("SELECT rowid, %2, %3 FROM %1")
                                 .arg(QLatin1String(c.table), QLatin1String(c.codeField), QLatin1String(c.typeField)));
        while (select.step())
            add(select.asInteger(0), select.asString(1), select.asString(2));
    }

    std::optional<QString> typeOf(const QString &code) const
    {
        const auto it = m_index.constFind(code);
        if (it == m_index.cend())
            return std::nullopt;
        return m_accounts[*it].type;
    }

    void open(const QString &code, const QString &type, const QString &description)
    {
        m_insert.bind(1, type).bind(2, code).bind(3, description.left(m_widths.description)).exec();
        add(m_db.lastInsertId(), code, type);
        m_plans.clear();
    }

    void post(const QString &code, bool debit, int period, qint64 amount, const QString &autoDesc,
              QList<PostingEvent> &events)
    {
        auto it = m_plans.constFind(code);
        if (it == m_plans.cend()) {
            // First line on this code since the chart last changed: the
            // engine's own steps, on the accounts in memory.
            const bool accepted = acceptsAmount(*this, m_chart, code, autoDesc, m_widths.code, events);
            it = m_plans.insert(code, accepted ? postingPlan(code) : Plan{events.constLast().kind, {}});
            if (!accepted)
                return;
        } else if (it->refusal) {
            // The chart is unchanged since the plan was made: nothing is
            // opened again, the refusal alone repeats.
            events.append({*it->refusal, m_chart, code});
            return;
        }
        const int column = period * 2 + (debit ? 0 : 1);
        for (int account : it->targets)
            m_accounts[account].sums[column] += amount;
    }

    // The account whose running sum would leave the range of money with
    // `amount` added, as the engine finds it before it writes anything:
    // the line's account or an accumulating ancestor; nullopt when all fit
    // or when the chart refuses the line anyway.
    std::optional<QString> overflowingAccount(const QString &code, bool debit, int period, qint64 amount) const
    {
        const int column = period * 2 + (debit ? 0 : 1);
        auto fits = [&](int account) { return Money::fits(Money::Wide(m_accounts[account].sums[column]) + amount); };
        // Most lines meet a plan made for an earlier line on their code.
        if (const auto plan = m_plans.constFind(code); plan != m_plans.cend()) {
            if (!plan->refusal)
                for (int account : plan->targets)
                    if (!fits(account))
                        return m_accounts[account].code;
            return std::nullopt;
        }
        const std::optional<QString> type = typeOf(code);
        if (type ? *type != MovementType : code.size() > m_widths.code)
            return std::nullopt;
        if (type && !fits(m_index.value(code)))
            return code;
        for (QString p = ParentAccount(code, m_rollUpLimit); !p.isEmpty(); p = ParentAccount(p, m_rollUpLimit)) {
            const auto it = m_index.constFind(p);
            if (it != m_index.cend() && m_accounts[*it].type != MovementType && !fits(*it))
                return p;
        }
        return std::nullopt;
    }

    // Adds a line that the engine would post without a word: its account
    // (the code as the file stores it, UTF-8) exists and takes movements,
    // its ledger account exists, and no sum it reaches leaves the range of
    // money. False, with nothing added, for any other line. The code is
    // looked up as stored, without making a text of it, once it has been
    // met: this is the whole work of a rebuild per line.
    bool postQuietly(QByteArrayView storedCode, bool debit, int period, qint64 amount)
    {
        const std::string_view key(storedCode.data(), std::size_t(storedCode.size()));
        auto it = m_quietPlans.find(key);
        if (it == m_quietPlans.end()) {
            const QString code = QString::fromUtf8(storedCode);
            const auto account = m_index.constFind(code);
            std::optional<std::vector<int>> targets;
            if (account != m_index.cend() && m_accounts[*account].type == MovementType &&
                (code.size() <= 2 || m_index.contains(code.left(2))))
                targets = postingPlan(code).targets;
            it = m_quietPlans.emplace(std::string(key), std::move(targets)).first;
        }
        if (!it->second)
            return false;
        const int column = period * 2 + (debit ? 0 : 1);
        for (int account : *it->second)
            if (!Money::fits(Money::Wide(m_accounts[account].sums[column]) + amount))
                return false;
        for (int account : *it->second)
            m_accounts[account].sums[column] += amount;
        return true;
    }

    // Back to no sums and no plans, as read.
    void reset()
    {
        for (Account &account : m_accounts)
            account.sums.fill(0);
        m_plans.clear();
        m_quietPlans.clear();
    }

    qint64 accountCount() const { return qint64(m_accounts.size()); }

    void write(StepProgress &steps)
    {
        const ChartInfo &c = chartInfo(m_chart);
        db::Statement update(m_db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = :row")
                                       .arg(QLatin1String(c.table), balanceColumnList(m_chart, QStringLiteral("%1 = ?"),
                                                                                      QStringLiteral(", "))));
        const int row = update.parameterIndex("row");
        for (const Account &account : m_accounts) {
            for (int i = 0; i < 2 * PeriodColumns; ++i)
                update.bindInteger(i + 1, account.sums[i]);
            update.bind(row, account.rowId).exec();
            steps.advance();
        }
    }

private:
    struct Account {
        qint64 rowId;
        QString code;
        QString type;
        std::array<qint64, 2 * PeriodColumns> sums{};
    };
    struct Plan {
        std::optional<PostingEventKind> refusal; // Missing or NotMovement
        std::vector<int> targets;                // the account, then its accumulating ancestors
    };

    void add(qint64 rowId, const QString &code, const QString &type)
    {
        m_index.insert(code, int(m_accounts.size()));
        m_accounts.push_back({rowId, code, type, {}});
    }

    Plan postingPlan(const QString &code) const
    {
        Plan plan;
        plan.targets.push_back(m_index.value(code));
        for (QString p = ParentAccount(code, m_rollUpLimit); !p.isEmpty(); p = ParentAccount(p, m_rollUpLimit)) {
            const auto it = m_index.constFind(p);
            if (it != m_index.cend() && m_accounts[*it].type != MovementType)
                plan.targets.push_back(*it);
        }
        return plan;
    }

    struct StoredCodeHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view code) const { return std::hash<std::string_view>{}(code); }
    };

    db::Database &m_db;
    Chart m_chart;
    int m_rollUpLimit;
    ChartWidths m_widths;
    db::Statement m_insert;
    std::vector<Account> m_accounts;
    QHash<QString, int> m_index;
    QHash<QString, Plan> m_plans;
    // The quiet pass's plans, by the code as stored: the accounts a line
    // reaches, or none when the line is not quiet. The chart does not
    // change during that pass.
    std::unordered_map<std::string, std::optional<std::vector<int>>, StoredCodeHash, std::equal_to<>> m_quietPlans;
};

} // namespace

bool RebuildBalances(db::Database &db, int rollUpLimit, const LineEventsHandler &onEvents, ui::Progress *clearing,
                     ui::Progress *posting)
{
    db::Transaction transaction(db);
    LimparAcumuladosPlanos(db, clearing);

    BalanceEngine engine(db, rollUpLimit);
    StepProgress steps(posting, journalLineCount(db));
    if (posting)
        posting->processEvents();
    db::Statement lines(db, journalSql());
    while (lines.step()) {
        const PostingResult result =
            engine.IntegrarMovimento(journalLineFrom(lines, 1), false, true, true, AutoOpenedDescription);
        steps.advance();
        if (!result.isClean() && onEvents && !onEvents(lines.asInteger(0), result)) {
            lines.reset();
            transaction.commit(); // the lines posted so far stay posted
            return false;
        }
    }
    steps.finish();
    transaction.commit();
    return true;
}

bool FastRebuildBalances(db::Database &db, int rollUpLimit, const LineEventsHandler &onEvents, ui::Progress *clearing,
                         ui::Progress *posting)
{
    return FastRebuildBalancesInOrder(db, JournalOrder, rollUpLimit, onEvents, clearing, posting);
}

bool FastRebuildBalancesInOrder(db::Database &db, const char *order, int rollUpLimit, const LineEventsHandler &onEvents,
                                ui::Progress *clearing, ui::Progress *posting)
{
    db::Transaction transaction(db);
    const int limit = clampRollUpLimit(rollUpLimit);
    std::array<std::unique_ptr<MemoryChart>, 3> charts;
    for (Chart chart : AllCharts)
        charts[int(chart) - 1] = std::make_unique<MemoryChart>(db, chart, limit);

    // Sums do not depend on the order of the lines; what does is only what
    // the engine would report (accounts opened, refusals, a sum leaving
    // the range, where a pass stops). So the journal is first read as it
    // lies in the file, which is several times faster on a big year than
    // walking an index: when every line posts without a word (and no
    // amount is negative, so no running sum can leave the range in one
    // order and not in another), those sums are the result. Otherwise the
    // sums are dropped and the lines met again in `order`.
    const qint64 total = journalLineCount(db);
    bool quiet = true;
    {
        StepProgress steps(posting, total);
        if (posting)
            posting->processEvents();
        // The columns of JournalLineColumns after the row id, read as
        // journalLineFrom reads them but without making texts of the codes.
        db::Statement lines(db, tableOrderSql());
        while (quiet && lines.step()) {
            const int period = lines.isNull(4) ? -1 : int(lines.asInteger(4));
            const bool debit = lines.asBool(5);
            const qint64 amount = lines.asMoney(6).raw();
            quiet = validPeriod(period) && amount >= 0;
            for (int i = 0; i < 3 && quiet; ++i) {
                const QByteArrayView code = lines.asUtf8(1 + i);
                if (!code.isEmpty())
                    quiet = charts[i]->postQuietly(code, debit, period, amount);
            }
            steps.advance();
        }
        if (quiet)
            steps.finish();
    }
    if (!quiet)
        for (const auto &chart : charts)
            chart->reset();

    bool complete = true;
    if (!quiet) {
        StepProgress steps(posting, total);
        if (posting)
            posting->processEvents();
        db::Statement lines(db, journalSql(order));
        PostingResult result;
        while (lines.step()) {
            const JournalLine line = journalLineFrom(lines, 1);
            result.events.clear();
            if (!validPeriod(line.MovMes)) {
                result.events.append({PostingEventKind::InvalidPeriod, Chart::Geral, QString::number(line.MovMes)});
            } else {
                const qint64 amount = line.MovValor.raw();
                const QString *codes[] = {&line.MovCon, &line.MovAna, &line.MovCus};
                // As the engine does: a sum that cannot take the amount
                // refuses the whole line before anything is opened.
                for (int i = 0; i < 3 && result.isClean(); ++i)
                    if (!codes[i]->isEmpty())
                        if (const auto at = charts[i]->overflowingAccount(*codes[i], line.MovDeb, line.MovMes, amount))
                            result.events.append({PostingEventKind::Overflow, AllCharts[i], *at});
                const bool refused = !result.isClean();
                for (int i = 0; i < 3 && !refused; ++i)
                    if (!codes[i]->isEmpty())
                        charts[i]->post(*codes[i], line.MovDeb, line.MovMes, amount, AutoOpenedDescription,
                                        result.events);
            }
            steps.advance();
            if (!result.isClean() && onEvents && !onEvents(lines.asInteger(0), result)) {
                // What was posted up to here is written, as the line by
                // line rebuild would have left it.
                complete = false;
                break;
            }
        }
        steps.finish();
    }

    qint64 accounts = 0;
    for (const auto &chart : charts)
        accounts += chart->accountCount();
    StepProgress steps(clearing, accounts);
    for (const auto &chart : charts)
        chart->write(steps);
    steps.finish();
    transaction.commit();
    return complete;
}
