#pragma once

#include <QString>

// Small pieces of SQL text that the database layer composes itself.
// Values never go into SQL text; only names of tables, columns and
// indexes do, and always quoted.
namespace db
{

// "name" with inner double quotes doubled.
QString quoteIdentifier(const QString &name);

// The stored "CREATE TABLE x (...)" text of a table with its name
// replaced. Throws db::Error when the text is not a CREATE TABLE.
QString renameInCreateTable(const QString &createSql, const QString &newTable);

// The stored "CREATE [UNIQUE] INDEX i ON t (...)" text with the index and
// table names replaced. Throws db::Error when the text is not a CREATE
// INDEX.
QString renameInCreateIndex(const QString &createSql, const QString &newIndex, const QString &newTable);

} // namespace db
