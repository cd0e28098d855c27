#include "core/charts/chart_lookups.h"

#include "core/schema/company_schema.h"
#include "core/schema/schema_tables.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"

namespace
{

bool codeExists(db::Database &db, Chart chart, const QString &code)
{
    const ChartInfo &c = chartInfo(chart);
    db::Statement select(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :code COLLATE BINARY")
                                 .arg(QLatin1String(c.table), QLatin1String(c.codeField)));
    select.bind("code", code);
    return select.step();
}

} // namespace

QString FirstSubAccount(db::Database &db, Chart chart, const QString &code)
{
    const ChartInfo &c = chartInfo(chart);
    db::Statement select(db, QStringLiteral("SELECT %2 FROM %1 WHERE %2 > :code COLLATE BINARY "
                                            "ORDER BY %2 COLLATE BINARY LIMIT 1")
                                 .arg(QLatin1String(c.table), QLatin1String(c.codeField)));
    select.bind("code", code);
    if (!select.step())
        return QString();
    // Descendants follow their ancestor directly in binary order, so the
    // next code either begins with this one or none does.
    const QString next = select.asString(0);
    return next.size() > code.size() && next.startsWith(code) ? next : QString();
}

QString ExistingParentAccount(db::Database &db, Chart chart, const QString &code)
{
    QString parent = code;
    while (parent.size() > 1) {
        parent = parent.size() >= 7 ? parent.left(6) : parent.left(parent.size() - 1);
        if (codeExists(db, chart, parent))
            return parent;
    }
    return QString();
}

QString AccountFieldValue(db::Database &db, Chart chart, const QString &field, const QString &code)
{
    const ChartInfo &c = chartInfo(chart);
    const db::TableDef *table = findTable(companyTables(), QLatin1String(c.table));
    const db::FieldDef *def = table ? table->field(field) : nullptr;
    if (!def)
        throw db::Error(db::Error::Kind::Other,
                        QStringLiteral("O campo \"%1\" não existe na tabela %2.").arg(field, QLatin1String(c.table)));
    db::Statement select(db, QStringLiteral("SELECT \"%3\" FROM %1 WHERE %2 = :code COLLATE BINARY")
                                 .arg(QLatin1String(c.table), QLatin1String(c.codeField), def->name));
    select.bind("code", code);
    if (!select.step() || select.isNull(0))
        return QString();
    if (def->type == db::FieldType::Money)
        return select.asMoney(0).toString(2, false);
    return select.asString(0);
}
