#include "core/schema/schema_tables.h"

const db::TableDef *findTable(const QList<db::TableDef> &tables, const QString &name)
{
    for (const auto &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

db::TableDef renamedTable(const db::TableDef &table, const QString &newName)
{
    db::TableDef copy = table;
    copy.name = newName;
    for (auto &ix : copy.indexes)
        ix.name = db::indexNameAs(table, ix.name, newName);
    return copy;
}

namespace schema_builders
{

using db::FieldDef;
using db::FieldType;

static FieldDef field(const char *name, FieldType type)
{
    FieldDef f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    return f;
}

FieldDef text(const char *name, int width)
{
    FieldDef f = field(name, FieldType::Text);
    f.width = width;
    return f;
}

FieldDef memo(const char *name)
{
    return field(name, FieldType::Memo);
}

static FieldDef integer(const char *name, int bits)
{
    FieldDef f = field(name, FieldType::Integer);
    f.bits = bits;
    return f;
}

FieldDef int16(const char *name)
{
    return integer(name, 16);
}

FieldDef int32(const char *name)
{
    return integer(name, 32);
}

FieldDef int64(const char *name)
{
    return integer(name, 64);
}

FieldDef boolean(const char *name)
{
    return field(name, FieldType::Boolean);
}

FieldDef date(const char *name)
{
    return field(name, FieldType::Date);
}

FieldDef money(const char *name)
{
    return field(name, FieldType::Money);
}

db::IndexDef index(const char *name, QStringList fields, bool caseInsensitive, bool unique)
{
    db::IndexDef ix;
    ix.name = QString::fromUtf8(name);
    ix.fields = std::move(fields);
    ix.caseInsensitive = caseInsensitive;
    ix.unique = unique;
    return ix;
}

db::IndexDef primaryIndex(const char *name, QStringList fields, bool caseInsensitive)
{
    db::IndexDef ix = index(name, std::move(fields), caseInsensitive, true);
    ix.primary = true;
    return ix;
}

} // namespace schema_builders
