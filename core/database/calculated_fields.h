#pragma once

#include "core/charts/chart.h"
#include "platform/types/money.h"

#include <QList>
#include <QVariant>

namespace db
{
class CursorBase;
}

// The calculated fields of a chart row: the sums of its sixteen debit and
// sixteen credit columns.
struct TotaisDaConta {
    Money TotalDebitos;
    Money TotalCreditos;
};

// The sum of one side's sixteen columns of `chart` in `row`, a row of
// `cursor` as readRowAt gives it; a missing column or value counts as 0.
Money SomaDosPeriodos(const db::CursorBase &cursor, const QList<QVariant> &row, Chart chart, bool debito);

// Both totals of `cursor`'s current row (zero when there is no row).
TotaisDaConta TotaisDaLinha(const db::CursorBase &cursor, Chart chart);
