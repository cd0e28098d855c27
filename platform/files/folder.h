#pragma once

#include "platform/files/unique_fd.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <sys/stat.h>

namespace files
{

// An open folder, and the one way the program reaches files in the folders
// it shares with other users (the data folder, the backups, the exports).
//
// A folder is reached from a path one name at a time, never following a
// symbolic link on the way unless the link is trusted: it belongs to root,
// to the user running the program, or to the installation's owner (the
// owner of the program's folder, who can change the program anyway). An
// office whose administrator points a folder at another disk keeps
// working; a link that a colleague made is refused wherever it stands,
// in a folder of his own too, with a message that names it. Once open,
// the folder is used through its descriptor: a name on the way swapped
// for a link afterwards changes nothing, and every file is created,
// renamed and removed inside it by its own name alone.
//
// Files are opened without blocking and used only when they are regular
// files: a FIFO, a device or a socket at a name is refused, named, before
// anything waits on it.
//
// Every failure throws files::Error with the message for the user.
class Folder
{
public:
    Folder() = default;
    Folder(Folder &&) noexcept = default;
    Folder &operator=(Folder &&) noexcept = default;

    // The folder at `path`, relative to the current folder or absolute.
    static Folder open(const QString &path);
    // The same, making the folders that are missing on the way (with the
    // permissions the umask gives).
    static Folder make(const QString &path);

    bool isValid() const { return m_fd.isValid(); }
    int fd() const { return m_fd.get(); }
    // The path it was opened by, absolute, for messages.
    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const;
    // The folder's path as the system sees it now, without any link: the
    // name to give a library that opens files by name itself.
    QString realPath() const;

    // What stands at `name` (a single name in this folder), without
    // following a link; empty when nothing does.
    std::optional<struct stat> statAt(const QString &name) const;
    // The folder `name` of this one (names separated by "/" go deeper),
    // reached by the same rule; made when missing if `make`.
    Folder folder(const QString &name, bool make = false) const;
    // Names of the entries, "." and ".." left out.
    QStringList entries() const;

    // Opens `name` with the flags of open(2) (O_RDONLY, O_RDWR, ...,
    // O_CREAT with `mode`). A link at the name is followed only when
    // trusted, and then by the same rule to its end; what is reached must
    // be a regular file (Error::Kind::NotAFile otherwise). The descriptor
    // blocks as usual once it is known to be a file's.
    UniqueFd openFile(const QString &name, int flags, mode_t mode = 0666) const;
    // Creates a new file "<stem>.XXXXXX<suffix>" and gives its name.
    UniqueFd createTemporary(const QString &stem, const QString &suffix, QString *name) const;

    // Renames `from` to `to`, replacing whatever stands there (a link is
    // replaced, never followed).
    void rename(const QString &from, const QString &to) const;
    void rename(const QString &from, const Folder &folder, const QString &to) const;
    // Renames `from` to `to` unless something stands at `to`: false then.
    bool renameUnlessTaken(const QString &from, const QString &to) const;
    // A second name `to` in `folder` for the file `from` (a hard link).
    bool link(const QString &from, const Folder &folder, const QString &to) const;
    // Removes the file or link `name`; true when nothing is left there.
    bool remove(const QString &name) const;
    // Removes `name` with whatever it holds, without following any link:
    // a link is removed as a link, and its path is appended to `links`.
    // True when nothing is left there.
    bool removeTree(const QString &name, QStringList *links = nullptr) const;

private:
    friend QString linkFreePath(const QString &path);
    Folder(UniqueFd fd, QString path) : m_fd(std::move(fd)), m_path(std::move(path)) {}
    static Folder reach(const QString &path, bool make);

    UniqueFd m_fd;
    QString m_path;
};

// The installation's owner, whose links are followed as root's and the
// user's are: set once at the start from the owner of the program's
// folder. Until it is set only root's and the user's links are followed.
void setInstallationOwner(uid_t owner);

// A path split into the folder that holds it, opened, and its own name.
// Refuses a path that names no entry ("", ".", "..", a trailing "/").
struct PlaceOf {
    Folder folder;
    QString name;
};
PlaceOf placeOf(const QString &path, bool makeFolder = false);

// Opens the file at `path` (see Folder::openFile).
UniqueFd openFile(const QString &path, int flags, mode_t mode = 0666);
// The file at `path` as the system names it without links, trusted links
// followed, for a library that opens it by name itself and can be told to
// refuse links (SQLite's SQLITE_OPEN_NOFOLLOW): a link put on the way
// after this is then refused, not followed.
QString linkFreePath(const QString &path);
// Removes the file or link at `path`; true when nothing is left there
// (also when its folder is missing).
bool removeFile(const QString &path);
// Removes `path` with whatever it holds (see Folder::removeTree); true
// when nothing is left there, also when its folder is missing.
bool removeLeftover(const QString &path, QStringList *links = nullptr);

} // namespace files
