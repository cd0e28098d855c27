#pragma once

#include "platform/db/schema.h"

#include <QList>
#include <QString>

// The declared table of that name in a list (names compared without
// regard to case, as the engine does), or null.
const db::TableDef *findTable(const QList<db::TableDef> &tables, const QString &name);

// A copy of a declaration under another table name; its indexes are
// renamed as db::createIndexSql would name them under that name, so the
// copy can sit in the same file as the original.
db::TableDef renamedTable(const db::TableDef &table, const QString &newName);

// Builders of field and index declarations, in the words of the schema
// tables.
namespace schema_builders
{
db::FieldDef text(const char *name, int width);
db::FieldDef memo(const char *name);
db::FieldDef int16(const char *name);
db::FieldDef int32(const char *name);
db::FieldDef int64(const char *name);
db::FieldDef boolean(const char *name);
db::FieldDef date(const char *name);
db::FieldDef money(const char *name);

db::IndexDef index(const char *name, QStringList fields, bool caseInsensitive = false, bool unique = false);
// The primary index: unique, and its fields may not be empty.
db::IndexDef primaryIndex(const char *name, QStringList fields, bool caseInsensitive = false);
} // namespace schema_builders
