#include "ledger/balance_engine/balance_engine.h"

#include "core/charts/chart.h"
#include "ledger/balance_engine/chart_posting.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

#include <limits>
#include <optional>

namespace
{

constexpr int MaxAncestors = MaxRollUpLimit;

} // namespace

// The statements of one chart, prepared when first needed: one update per
// balance column for the account, one for an accumulating ancestor, and
// one check that reads whether an account could take the amount. Each
// looks one code up in the chart's index, so a line costs a few seeks
// whatever the roll-up limit.
class BalanceEngine::ChartPoster
{
public:
    ChartPoster(db::Database &db, Chart chart)
        : m_db(db), m_chart(chart), m_widths(chartWidths(chart)), m_find(db, findAccountTypeSql(chart)),
          m_insert(db, insertAccountSql(chart))
    {
    }

    Chart chart() const { return m_chart; }
    int codeWidth() const { return m_widths.code; }

    std::optional<QString> typeOf(const QString &code)
    {
        for (int i = 0; i < m_knownCount; ++i)
            if (m_known[i].code == code)
                return m_known[i].type;
        m_find.bind(1, code);
        std::optional<QString> type;
        if (m_find.step())
            type = m_find.asString(0);
        m_find.reset();
        return type;
    }

    void open(const QString &code, const QString &type, const QString &description)
    {
        m_insert.bind(1, type).bind(2, code).bind(3, description.left(m_widths.description)).exec();
        for (int i = 0; i < m_knownCount; ++i)
            if (m_known[i].code == code)
                m_known[i].type = type;
    }

    // Drops what the last check read: it holds for one line only.
    void forget() { m_knownCount = 0; }

    // The account whose balance column would leave the range of money
    // with `amount` added: the line's account or one of the accumulating
    // ancestors that post() would add to. nullopt when all fit, or when
    // the chart will refuse the line anyway (a missing account that cannot
    // be opened, or one that is not a movement account). Reads only:
    // SQLite would store an integer sum that overflows as a REAL.
    std::optional<QString> overflowingAccount(const QString &code, bool debit, int period, Money amount,
                                              int rollUpLimit)
    {
        const int count = ancestorsOf(code, rollUpLimit);
        db::Statement &check = overflowCheck(debit, period);
        // The bounds a balance must keep to take the amount; computed here,
        // where they cannot overflow.
        constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
        constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
        check.bindInteger(1, amount.isNegative() ? max : max - amount.raw());
        check.bindInteger(2, amount.isNegative() ? min - amount.raw() : min);
        // The codes asked for, the line's own first, with what was found;
        // the posting steps that follow read their types from here.
        m_knownCount = count + 1;
        for (int i = 0; i < m_knownCount; ++i) {
            const QString &asked = i == 0 ? code : m_ancestorCodes[i - 1];
            m_known[i] = {asked, std::nullopt, false};
            check.bind(3, asked);
            if (check.step())
                m_known[i] = {asked, check.asString(0), check.asBool(1)};
            check.reset();
        }

        const std::optional<QString> &type = m_known[0].type;
        const bool posts = type ? *type == MovementType : code.size() <= m_widths.code;
        if (!posts)
            return std::nullopt;
        if (m_known[0].overflows)
            return code;
        // Only the accumulating ancestors take the amount.
        for (int i = 1; i < m_knownCount; ++i)
            if (m_known[i].overflows && m_known[i].type != MovementType)
                return m_known[i].code;
        return std::nullopt;
    }

    void post(const QString &code, bool debit, int period, Money amount, int rollUpLimit)
    {
        db::Statement &account = accountUpdate(debit, period);
        account.bind(1, amount).bind(2, code).exec();

        const int count = ancestorsOf(code, rollUpLimit);
        if (count == 0)
            return;
        db::Statement &ancestor = ancestorUpdate(debit, period);
        ancestor.bind(1, amount).bind(3, MovementType);
        for (int i = 0; i < count; ++i)
            ancestor.bind(2, m_ancestorCodes[i]).exec();
    }

private:
    // Fills m_ancestorCodes with the codes the balance rolls up to, nearest
    // first; their number.
    int ancestorsOf(const QString &code, int rollUpLimit)
    {
        int count = 0;
        for (QString p = ParentAccount(code, rollUpLimit); !p.isEmpty(); p = ParentAccount(p, rollUpLimit))
            m_ancestorCodes[count++] = p;
        return count;
    }

    // One statement per balance column, prepared when first needed.
    using ColumnStatements = std::array<std::unique_ptr<db::Statement>, 2 * PeriodColumns>;
    template <class MakeSql>
    db::Statement &prepared(ColumnStatements &statements, bool debit, int period, MakeSql makeSql)
    {
        auto &slot = statements[period * 2 + (debit ? 0 : 1)];
        if (!slot)
            slot = std::make_unique<db::Statement>(m_db,
                                                   makeSql(chartInfo(m_chart), balanceColumn(m_chart, debit, period)));
        return *slot;
    }

    db::Statement &overflowCheck(bool debit, int period)
    {
        // A REAL left by an earlier overflow compares as the number it
        // holds, so a balance already out of range refuses any amount.
        return prepared(m_overflowChecks, debit, period, [](const ChartInfo &c, const QString &col) {
            return QStringLiteral("SELECT %3, COALESCE(%4, 0) > ?1 OR COALESCE(%4, 0) < ?2 FROM %1 "
                                  "WHERE %2 = ?3 COLLATE BINARY")
                .arg(QLatin1String(c.table), QLatin1String(c.codeField), QLatin1String(c.typeField), col);
        });
    }

    db::Statement &accountUpdate(bool debit, int period)
    {
        // An empty column counts as 0 and ends holding a value.
        return prepared(m_accountUpdates, debit, period, [](const ChartInfo &c, const QString &col) {
            return QStringLiteral("UPDATE %1 SET %3 = COALESCE(%3, 0) + ?1 WHERE %2 = ?2 COLLATE BINARY")
                .arg(QLatin1String(c.table), QLatin1String(c.codeField), col);
        });
    }

    db::Statement &ancestorUpdate(bool debit, int period)
    {
        // Missing ancestors and movement accounts are passed over.
        return prepared(m_ancestorUpdates, debit, period, [](const ChartInfo &c, const QString &col) {
            return QStringLiteral(
                       "UPDATE %1 SET %4 = COALESCE(%4, 0) + ?1 WHERE %2 = ?2 COLLATE BINARY AND %3 IS NOT ?3")
                .arg(QLatin1String(c.table), QLatin1String(c.codeField), QLatin1String(c.typeField), col);
        });
    }

    db::Database &m_db;
    Chart m_chart;
    ChartWidths m_widths;
    db::Statement m_find;
    db::Statement m_insert;
    ColumnStatements m_accountUpdates;
    ColumnStatements m_ancestorUpdates;
    ColumnStatements m_overflowChecks;
    struct Known {
        QString code;
        std::optional<QString> type; // nullopt: no such account
        bool overflows;
    };
    std::array<Known, MaxAncestors + 1> m_known;
    int m_knownCount = 0;
    std::array<QString, MaxAncestors> m_ancestorCodes;
};

BalanceEngine::BalanceEngine(db::Database &db, int rollUpLimit) : m_rollUpLimit(clampRollUpLimit(rollUpLimit))
{
    for (Chart chart : AllCharts)
        m_charts[int(chart) - 1] = std::make_unique<ChartPoster>(db, chart);
}

BalanceEngine::~BalanceEngine() = default;

PostingResult BalanceEngine::IntegrarMovimento(const JournalLine &line, bool reverse, bool withAna, bool withCus,
                                               const QString &autoDesc)
{
    PostingResult result;
    // The period names the column: refuse a bad one before anything,
    // an opened account included, is written.
    if (line.MovMes < 0 || line.MovMes >= PeriodColumns) {
        result.events.append({PostingEventKind::InvalidPeriod, Chart::Geral, QString::number(line.MovMes)});
        return result;
    }
    const Money amount = reverse ? -line.MovValor : line.MovValor;
    const struct {
        Chart chart;
        bool wanted;
        const QString &code;
    } targets[] = {{Chart::Geral, true, line.MovCon},
                   {Chart::Analitico, withAna, line.MovAna},
                   {Chart::Custos, withCus, line.MovCus}};
    // A balance that cannot take the amount refuses the whole line before
    // anything, an opened account included, is written.
    for (const auto &chart : m_charts)
        chart->forget();
    for (const auto &target : targets) {
        if (!target.wanted || target.code.isEmpty())
            continue;
        ChartPoster &poster = *m_charts[int(target.chart) - 1];
        if (const auto at = poster.overflowingAccount(target.code, line.MovDeb, line.MovMes, amount, m_rollUpLimit)) {
            result.events.append({PostingEventKind::Overflow, target.chart, *at});
            return result;
        }
    }
    for (const auto &target : targets) {
        if (!target.wanted || target.code.isEmpty())
            continue;
        ChartPoster &poster = *m_charts[int(target.chart) - 1];
        if (acceptsAmount(poster, target.chart, target.code, autoDesc, poster.codeWidth(), result.events))
            poster.post(target.code, line.MovDeb, line.MovMes, amount, m_rollUpLimit);
    }
    return result;
}
