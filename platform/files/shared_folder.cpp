/*
 * Wraps Folder::make so that a refusal to create an absent folder tells the user what to ask the
 * administrator for.
 */
#include "platform/files/shared_folder.h"

#include "platform/files/files_error.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace files
{

Folder makeSharedFolder(const QString &path)
{
    try {
        return Folder::make(path);
    } catch (const Error &e) {
        // Other failures pass unchanged: a full disk (ENOSPC), or EACCES on a folder that exists,
        // would be misdescribed by the advice to create it. The new error keeps the code, so
        // callers can still test it.
        const bool notAllowed = e.code() == EACCES || e.code() == EPERM || e.code() == EROFS;
        if (e.kind() != Error::Kind::System || !notAllowed || QFileInfo::exists(path))
            throw;
        throw Error(Error::Kind::System,
                    QStringLiteral("A pasta %1 não existe e o programa não a pode criar.\n%2\n\nPeça a quem administra "
                                   "o programa que crie a pasta %1, com escrita para o grupo dos utilizadores do "
                                   "programa.")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), e.message()),
                    e.code());
    }
}

} // namespace files
