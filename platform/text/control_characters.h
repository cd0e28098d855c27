#pragma once

#include <QString>

namespace text
{

// The text with every control character (U+0000-U+001F, U+007F-U+009F)
// replaced by a blank: a value written as a field of a line-oriented file
// stays one field on one line, and the file reads back line by line.
QString blankControls(const QString &text);

} // namespace text
