#include "ledger/balance_engine/chart_posting.h"

#include "core/schema/company_schema.h"
#include "core/schema/schema_tables.h"

ChartWidths chartWidths(Chart chart)
{
    const ChartInfo &c = chartInfo(chart);
    const db::TableDef *table = findTable(companyTables(), QLatin1String(c.table));
    return {table->textWidth(QLatin1String(c.codeField)), table->textWidth(QLatin1String(c.descField))};
}

QString findAccountTypeSql(Chart chart)
{
    const ChartInfo &c = chartInfo(chart);
    return QStringLiteral("SELECT %3 FROM %1 WHERE %2 = :code COLLATE BINARY")
        .arg(QLatin1String(c.table), QLatin1String(c.codeField), QLatin1String(c.typeField));
}

QString insertAccountSql(Chart chart)
{
    const ChartInfo &c = chartInfo(chart);
    return QStringLiteral("INSERT INTO %1 (%3, %2, %4) VALUES (:type, :code, :description)")
        .arg(QLatin1String(c.table), QLatin1String(c.codeField), QLatin1String(c.typeField),
             QLatin1String(c.descField));
}
