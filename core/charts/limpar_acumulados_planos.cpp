#include "core/charts/limpar_acumulados_planos.h"

#include "core/charts/chart_rows.h"
#include "core/charts/step_progress.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/ui/progress.h"

#include <array>

bool LimparAcumuladosPlanos(db::Database &db, ui::Progress *progress)
{
    std::array<QList<qint64>, 3> rows;
    qint64 total = 0;
    for (Chart chart : AllCharts) {
        rows[int(chart) - 1] = chartRowIdsInCodeOrder(db, chart);
        total += rows[int(chart) - 1].size();
    }
    StepProgress steps(progress, total);
    if (progress)
        progress->processEvents();
    for (Chart chart : AllCharts) {
        db::Statement clear(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = :row")
                                    .arg(QLatin1String(chartInfo(chart).table),
                                         balanceColumnList(chart, QStringLiteral("%1 = 0"), QStringLiteral(", "))));
        const int row = clear.parameterIndex("row");
        for (qint64 rowId : rows[int(chart) - 1]) {
            clear.bind(row, rowId).exec();
            steps.advance();
        }
    }
    steps.finish();
    return true;
}
