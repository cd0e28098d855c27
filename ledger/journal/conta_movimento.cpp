#include "ledger/journal/conta_movimento.h"

#include "platform/db/database.h"

bool ContaDeMovimento(db::Database &firma, Chart chart, const QString &codigo)
{
    const ChartInfo &c = chartInfo(chart);
    // Table and field names come from the chart's fixed descriptor; the
    // code is bound.
    const QVariant tipo =
        firma.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :codigo LIMIT 1")
                         .arg(QLatin1String(c.typeField), QLatin1String(c.table), QLatin1String(c.codeField)),
                     {{QStringLiteral(":codigo"), codigo}});
    return tipo.isValid() && tipo.toString() == QLatin1String("M");
}
