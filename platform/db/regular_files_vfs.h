#pragma once

#include <QString>

namespace db
{

// Makes SQLite open only regular files: the system's own file layer, with
// a look at each name before it is opened. The books' folders are shared
// with the office, and a FIFO or a device that someone put at a database's
// name or at its journal's ("-journal", "-wal") would make SQLite wait for
// ever on its first read; such a name is refused instead, and a journal
// there is not taken for one left by a stopped program. Installed as
// SQLite's default once, before the first connection is opened.
void useRegularFilesOnly();

// The name the last refusal on this thread was about, taken (empty when
// there was none): for the message of the error SQLite reports.
QString takeRefusedName();

} // namespace db
