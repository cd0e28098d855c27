#pragma once

#include <QString>

namespace text
{

// Flushes a written file to the disk (fsync) before it is renamed into
// place, so a crash cannot leave a renamed but empty file. False when the
// file cannot be opened or the flush fails.
bool syncFile(const QString &path);

} // namespace text
