#pragma once

#include <QFile>
#include <QString>

namespace text
{

// A file written under a temporary name in its folder and put at its name
// by commit(), in one rename: a reader sees the old file or the new one,
// never a part of it, and a failure leaves the old one as it was.
//
// Whatever stands at the name is replaced, a symbolic link included: the
// link itself goes, never the file it points to. QSaveFile follows a link
// at its name and replaces the file the link points to, so a link planted
// in a shared folder (an export folder, the backups) would send the
// program's output over any file the user may write. Nothing here is
// ever written through a link.
//
// The new file gets the permissions of the regular file it replaces, or
// those of any new file (0666 less the umask).
class ReplacingFile : public QFile
{
public:
    explicit ReplacingFile(const QString &path);
    // Without commit() the temporary file goes and the name keeps what it had.
    ~ReplacingFile() override;
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Creates the temporary file beside the target; `mode` is WriteOnly,
    // optionally with Unbuffered. False, with errorString(), when it
    // cannot be created.
    bool open(OpenMode mode) override;
    // Writes what is buffered, flushes it to the disk and renames the
    // temporary file over the name. False, with errorString(), when a
    // write failed on the way or any of that fails: the temporary file is
    // removed and the name keeps what it had.
    bool commit();
    // Drops what was written: the temporary file goes.
    void cancelWriting();

    // The name the file takes on commit().
    const QString &targetName() const { return m_target; }

private:
    void dropTemporary();

    QString m_target;
    QString m_temporary; // empty when none is left to remove
};

} // namespace text
