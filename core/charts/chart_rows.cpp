#include "core/charts/chart_rows.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"

#include <QStringList>

QList<qint64> chartRowIdsInCodeOrder(db::Database &db, Chart chart)
{
    const ChartInfo &c = chartInfo(chart);
    db::Statement select(db, QStringLiteral("SELECT rowid FROM %1 ORDER BY %2 COLLATE BINARY")
                                 .arg(QLatin1String(c.table), QLatin1String(c.codeField)));
    QList<qint64> rows;
    while (select.step())
        rows << select.asInteger(0);
    return rows;
}

QString balanceColumnList(Chart chart, const QString &pattern, const QString &separator)
{
    QStringList parts;
    for (int p = 0; p < PeriodColumns; ++p)
        for (bool debit : {true, false})
            parts << pattern.arg(balanceColumn(chart, debit, p));
    return parts.join(separator);
}

AllChartRowIds allChartRowIdsInCodeOrder(db::Database &db)
{
    AllChartRowIds all;
    for (Chart chart : AllCharts) {
        all.rows[int(chart) - 1] = chartRowIdsInCodeOrder(db, chart);
        all.total += all.of(chart).size();
    }
    return all;
}
