/*
 * Tries the wanted folder, then Documents, testing each on the disk at the moment of the call, and
 * falls back on the home folder untested.
 */
#include "platform/files/user_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace files
{

namespace
{

bool canWriteIn(const QString &folder)
{
    // Creating a file takes both write and search permission on its folder; AT_EACCESS tests them
    // for the effective user.
    return !folder.isEmpty() && QFileInfo(folder).isDir() &&
           ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

QString folderToSaveIn(const QString &wanted)
{
    if (canWriteIn(wanted))
        return wanted;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (canWriteIn(documents))
        return documents;
    return QDir::homePath();
}

} // namespace files
