#pragma once

#include "core/charts/chart.h"

#include <QList>
#include <QString>

namespace db
{
class Database;
}

// Row ids of a chart's accounts in code order (binary), for passes that
// visit every account one at a time.
QList<qint64> chartRowIdsInCodeOrder(db::Database &db, Chart chart);

// "PLADEB0, PLACRE0, PLADEB1, ..., PLACRE15": the 32 balance columns of a
// chart in their stored order, each formatted with `pattern` ("%1 = 0").
QString balanceColumnList(Chart chart, const QString &pattern, const QString &separator);
