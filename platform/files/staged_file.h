#pragma once

#include "platform/files/folder.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace files
{

// A file made under a temporary name beside the file it is to become, and
// put at that name in one rename: a reader sees the old file or the new
// one, never a part of it, and a failure leaves the old one as it was.
//
// The temporary file is created anew (never a link nor a file someone
// else put there) in its folder, reached by Folder's rule, and held open:
// its permissions are set and its bytes flushed through the descriptor,
// and before the rename the temporary name must still hold that very
// file. A name swapped meanwhile for a link or another file makes the
// rename fail; nothing outside is touched. Whatever stands at the target's
// name is replaced, a link itself and never what it points to.
//
// A new file gets the permissions the system gives it (the umask, or the
// folder's default ACL); a file that replaces a regular file of the
// user's own keeps that file's, no wider than the new file's, and one
// that replaces another user's file is a new file.
class StagedFile
{
public:
    // Creates "<target's name>.XXXXXX<suffix>" beside `target`, making
    // the folder when `makeFolder`. Throws files::Error.
    explicit StagedFile(const QString &target, const QString &suffix = QStringLiteral(".tmp"), bool makeFolder = false);
    // Unless installed, the temporary file goes, with its side files.
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    int fd() const { return m_fd.get(); }
    const Folder &folder() const { return m_folder; }
    // The target's path as given, and its name in the folder.
    const QString &target() const { return m_target; }
    const QString &targetName() const { return m_targetName; }
    // The temporary file's path without links, for a library that opens
    // it by name and refuses links (SQLite with SQLITE_OPEN_NOFOLLOW).
    QString path() const;
    // Files that a library leaves beside the temporary one ("-journal"),
    // removed with it.
    void alsoRemove(const QString &suffix) { m_sideSuffixes << suffix; }

    enum class Replace { Always, Never };
    // Flushes the file to the disk, gives it its permissions and renames
    // it over the target. With Replace::Never a target that exists is
    // left alone and false is returned (the temporary file stays until
    // this object goes). Throws files::Error.
    bool install(Replace replace = Replace::Always);

    // Called with the temporary file's path just before it is checked and
    // renamed: where a test stands in for another user swapping it.
    static void setBeforeInstall(std::function<void(const QString &path)> hook);

    // Removes what a program that stopped while staging `targetName` left
    // in `folder`: temporary files "<targetName>.XXXXXX<suffix>", with the
    // suffixes the program stages with (".tmp", ".reposicao", ".novo"),
    // and the files beside them ("...-journal"), unless a running program still
    // holds the temporary file (a staged file is locked while it lives) or
    // `inUse` says it is in use. Nothing is followed: a link is removed as
    // a link and its path appended to `links`.
    static void removeLeftovers(const Folder &folder, const QString &targetName,
                                const std::function<bool(const QString &path)> &inUse = {},
                                QStringList *links = nullptr);

private:
    void removeTemporary();
    void removeSideFiles() const;

    Folder m_folder;
    QString m_target;
    QString m_targetName;
    QString m_name; // the temporary name; empty once installed
    UniqueFd m_fd;
    QStringList m_sideSuffixes;
};

} // namespace files
