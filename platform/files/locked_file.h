#pragma once

#include "platform/files/unique_fd.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace files
{

// A small file that every copy of the program reads and changes, such as
// the settings file: read under a shared lock on the file (flock), so
// that a reader never sees a half-written file, and changed under an
// exclusive lock held from the reading to the writing, so that two copies
// never lose each other's change.
//
// The file is opened by the shared folders' rule (see Folder): a link of
// a colleague or a FIFO at its name is refused, named. The user's own
// file, in a folder the user can write, is replaced by a StagedFile
// renamed over it. Another user's file that the user may write (a file
// its administrator made writable by the group), or one in a folder the
// user may not write, is written in place: from the start to the new
// end, then cut to that length and flushed to the disk, keeping its
// inode, owner and mode. A write that fails on the way puts the old bytes back; only a
// crash in the middle of it can leave the file part new.
class LockedFile
{
public:
    enum class Access { Read, Change };

    // Opens the file at `path` and locks it, waiting at most `wait` for
    // another program that holds it. A missing file (or folder) is no
    // error: exists() is false and read() empty. Throws files::Error.
    LockedFile(const QString &path, Access access, std::chrono::milliseconds wait = std::chrono::seconds(5));

    bool exists() const { return m_fd.isValid(); }
    // The file's bytes, whole. Throws files::Error.
    QByteArray read() const;
    // With Access::Change: puts `bytes` in place of the file's content.
    // False when the file was missing and another program made it
    // meanwhile: the change is to be made again on what that one wrote.
    // Throws files::Error, with the file as it was.
    bool write(const QByteArray &bytes);

private:
    void writeInPlace(const QByteArray &bytes);

    QString m_path;
    Access m_access;
    UniqueFd m_fd;
    bool m_writable = false; // opened for writing: it can be written in place
};

} // namespace files
