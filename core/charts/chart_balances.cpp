#include "core/charts/chart_balances.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"

#include <QStringList>

#include <stdexcept>

namespace
{

QString balancesSql(Chart chart)
{
    const ChartInfo &c = chartInfo(chart);
    QStringList columns;
    for (int p = 0; p < PeriodColumns; ++p)
        columns << balanceColumn(chart, true, p) << balanceColumn(chart, false, p);
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :code COLLATE BINARY")
        .arg(columns.join(QStringLiteral(", ")), QLatin1String(c.table), QLatin1String(c.codeField));
}

Money sumOf(db::Database &db, Chart chart, const QString &code, bool debit, int first, int last)
{
    const std::optional<ChartBalances> balances = readChartBalances(db, chart, code);
    if (!balances)
        return sumPeriods({}, first, last);
    return sumPeriods(debit ? balances->debit : balances->credit, first, last);
}

bool hasValuesOf(db::Database &db, Chart chart, const QString &code)
{
    const std::optional<ChartBalances> balances = readChartBalances(db, chart, code);
    return balances && hasValues(*balances);
}

} // namespace

std::optional<ChartBalances> readChartBalances(db::Database &db, Chart chart, const QString &code)
{
    db::Statement select(db, balancesSql(chart));
    select.bind("code", code);
    if (!select.step())
        return std::nullopt;
    ChartBalances balances;
    for (int p = 0; p < PeriodColumns; ++p) {
        // NULL reads as a zero count.
        balances.debit[p] = select.asMoney(2 * p);
        balances.credit[p] = select.asMoney(2 * p + 1);
    }
    return balances;
}

Money sumPeriods(const std::array<Money, PeriodColumns> &columns, int first, int last)
{
    if (last < first)
        return Money();
    if (first < 0 || last >= PeriodColumns)
        throw std::out_of_range("period outside 0..15");
    Money sum;
    for (int p = first; p <= last; ++p)
        sum += columns[p];
    return sum;
}

bool hasValues(const ChartBalances &balances)
{
    return !sumPeriods(balances.debit, 0, PeriodColumns - 1).isZero() ||
           !sumPeriods(balances.credit, 0, PeriodColumns - 1).isZero();
}

Money SumPlaGerDebits(const ChartBalances &account, int first, int last)
{
    return sumPeriods(account.debit, first, last);
}
Money SumPlaGerCredits(const ChartBalances &account, int first, int last)
{
    return sumPeriods(account.credit, first, last);
}
Money SumPlaAnaDebits(const ChartBalances &account, int first, int last)
{
    return sumPeriods(account.debit, first, last);
}
Money SumPlaAnaCredits(const ChartBalances &account, int first, int last)
{
    return sumPeriods(account.credit, first, last);
}
Money SumPlaCusDebits(const ChartBalances &account, int first, int last)
{
    return sumPeriods(account.debit, first, last);
}
Money SumPlaCusCredits(const ChartBalances &account, int first, int last)
{
    return sumPeriods(account.credit, first, last);
}

Money SumPlaGerDebits(db::Database &db, const QString &code, int first, int last)
{
    return sumOf(db, Chart::Geral, code, true, first, last);
}
Money SumPlaGerCredits(db::Database &db, const QString &code, int first, int last)
{
    return sumOf(db, Chart::Geral, code, false, first, last);
}
Money SumPlaAnaDebits(db::Database &db, const QString &code, int first, int last)
{
    return sumOf(db, Chart::Analitico, code, true, first, last);
}
Money SumPlaAnaCredits(db::Database &db, const QString &code, int first, int last)
{
    return sumOf(db, Chart::Analitico, code, false, first, last);
}
Money SumPlaCusDebits(db::Database &db, const QString &code, int first, int last)
{
    return sumOf(db, Chart::Custos, code, true, first, last);
}
Money SumPlaCusCredits(db::Database &db, const QString &code, int first, int last)
{
    return sumOf(db, Chart::Custos, code, false, first, last);
}

bool PlaGerHasValues(const ChartBalances &account)
{
    return hasValues(account);
}
bool PlaAnaHasValues(const ChartBalances &account)
{
    return hasValues(account);
}
bool PlaCusHasValues(const ChartBalances &account)
{
    return hasValues(account);
}

bool PlaGerHasValues(db::Database &db, const QString &code)
{
    return hasValuesOf(db, Chart::Geral, code);
}
bool PlaAnaHasValues(db::Database &db, const QString &code)
{
    return hasValuesOf(db, Chart::Analitico, code);
}
bool PlaCusHasValues(db::Database &db, const QString &code)
{
    return hasValuesOf(db, Chart::Custos, code);
}
