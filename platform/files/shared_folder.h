#pragma once

#include "platform/files/folder.h"

#include <QString>

namespace files
{

// A folder that the program's users share beside the program (UserDB/,
// Backups/ and the folders in it, Temp/), reached by Folder's rule and
// made when missing, with the permissions the umask or the default ACL of
// the folder above gives it. When it is missing and cannot be made (the
// program's folder is the administrator's), the files::Error names it and
// says what to do: have whoever administers the program create it,
// writable by the group of the program's users.
Folder makeSharedFolder(const QString &path);

} // namespace files
