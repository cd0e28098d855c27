#pragma once

#include "core/charts/chart.h"

#include <QList>
#include <QString>

#include <array>

namespace db
{
class Database;
}

// Row ids of a chart's accounts in code order (binary), for passes that
// visit every account one at a time.
QList<qint64> chartRowIdsInCodeOrder(db::Database &db, Chart chart);

// The row ids of all three charts, each in code order, and their total:
// what a pass over every account needs to move its progress bar.
struct AllChartRowIds {
    std::array<QList<qint64>, 3> rows;
    qint64 total = 0;
    const QList<qint64> &of(Chart chart) const { return rows[int(chart) - 1]; }
};
AllChartRowIds allChartRowIdsInCodeOrder(db::Database &db);

// "PLADEB0, PLACRE0, PLADEB1, ..., PLACRE15": the 32 balance columns of a
// chart in their stored order, each formatted with `pattern` ("%1 = 0").
QString balanceColumnList(Chart chart, const QString &pattern, const QString &separator);
