#pragma once

#include <QString>

namespace report
{

// The program's private temporary folder (files::privateTempPath), where a
// report keeps its pages and rows and makes its files before they are put
// in place. Throws report::Error with the message for the user when there
// is none: the work is refused, never done in the system's shared folder.
QString privateTempFolder();
// The folder for files handed to another program, which may read them
// after this one ends (files::keptTempPath); throws the same way.
QString keptTempFolder();

} // namespace report
