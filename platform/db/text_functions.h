#pragma once

#include <QStringList>

struct sqlite3;

namespace db
{

// Registers on a connection the collation CaseInsensitiveCollation
// ("PTCI", see schema.h) and the SQL function PTUPPER(text), the Unicode
// upper case of a text (NULL stays NULL), for case-insensitive filters:
// SQLite's own upper() folds only ASCII letters. Throws db::Error.
void registerTextFunctions(sqlite3 *connection);

// The names registered above ("PTCI", "PTUPPER"). No file may use them in
// its schema (an index, a view, a trigger, a CHECK): another SQLite tool
// could then neither check nor read it.
QStringList programSqlNames();

} // namespace db
