/*
 * Fills empty balance columns with 0 in each chart table. The row ids are read first, then each
 * row is tested and updated only when one of its balance columns is empty, so complete rows are
 * not written.
 */
#include "core/charts/verificar_planos.h"

#include "core/charts/chart_rows.h"
#include "core/charts/step_progress.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

void VerificarPlanos(db::Database &db, ui::Progress *progress)
{
    const AllChartRowIds rows = allChartRowIdsInCodeOrder(db);
    StepProgress steps(progress, rows.total);
    for (Chart chart : AllCharts) {
        const QString table = QLatin1String(chartInfo(chart).table);
        // One condition covers the row: the column tests are joined by OR, so a single empty
        // balance gives true.
        db::Statement hasEmpty(
            db, QStringLiteral("SELECT %2 FROM %1 WHERE rowid = :row")
                    .arg(table, balanceColumnList(chart, QStringLiteral("%1 IS NULL"), QStringLiteral(" OR "))));
        // Only the empty columns change; the others keep their values.
        db::Statement fill(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = :row")
                                   .arg(table, balanceColumnList(chart, QStringLiteral("%1 = COALESCE(%1, 0)"),
                                                                 QStringLiteral(", "))));
        const int checkRow = hasEmpty.parameterIndex("row");
        const int fillRow = fill.parameterIndex("row");
        for (qint64 rowId : rows.of(chart)) {
            hasEmpty.bind(checkRow, rowId);
            // A row id that no longer finds a row counts as having nothing to fill.
            const bool empty = hasEmpty.step() && hasEmpty.asBool(0);
            // Reset before the update, so that the read is finished and the statement can take the
            // next row id.
            hasEmpty.reset();
            if (empty)
                fill.bind(fillRow, rowId).exec();
            steps.advance();
        }
    }
    steps.finish();
}
