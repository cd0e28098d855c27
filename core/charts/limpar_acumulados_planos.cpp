#include "core/charts/limpar_acumulados_planos.h"

#include "core/charts/chart_rows.h"
#include "core/charts/step_progress.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"

bool LimparAcumuladosPlanos(db::Database &db, ui::Progress *progress)
{
    db::Transaction transaction(db);
    const AllChartRowIds rows = allChartRowIdsInCodeOrder(db);
    StepProgress steps(progress, rows.total);
    if (progress)
        progress->processEvents();
    for (Chart chart : AllCharts) {
        db::Statement clear(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = :row")
                                    .arg(QLatin1String(chartInfo(chart).table),
                                         balanceColumnList(chart, QStringLiteral("%1 = 0"), QStringLiteral(", "))));
        const int row = clear.parameterIndex("row");
        for (qint64 rowId : rows.of(chart)) {
            clear.bind(row, rowId).exec();
            steps.advance();
        }
    }
    steps.finish();
    transaction.commit();
    return true;
}
