#pragma once

#include <QString>

namespace files
{

// The folder a dialog proposes for a file the user saves: `wanted` when it
// is a folder the user can write, else the user's Documents folder when
// there is one he can write, else his home folder. Never a folder he
// cannot write, such as the program's (a save dialog given a folder that
// is not there opens in the current folder, which is the program's).
QString folderToSaveIn(const QString &wanted = QString());

} // namespace files
