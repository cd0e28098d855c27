#pragma once

struct sqlite3;

namespace db
{

// Registers on a connection the collation CaseInsensitiveCollation
// ("PTCI", see schema.h) and the SQL function PTUPPER(text), the Unicode
// upper case of a text (NULL stays NULL), for case-insensitive filters:
// SQLite's own upper() folds only ASCII letters. Throws db::Error.
void registerTextFunctions(sqlite3 *connection);

} // namespace db
