#pragma once

#include "platform/files/staged_file.h"

#include <QFile>
#include <QString>

#include <optional>

namespace files
{

// A file written through QFile under a temporary name in its folder and
// put at its name by commit(), in one rename (see StagedFile: the folder
// is reached by Folder's rule, nothing is ever written through a link,
// and the permissions are a new file's or the user's own replaced file's).
// QSaveFile follows a link at its name and replaces the file the link
// points to, so it is not used for files in shared folders.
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
    // cannot be created (a link on the way that is not followed included).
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
    QString m_target;
    std::optional<StagedFile> m_staged;
};

// Writes the bytes of the file `source` (opened by Folder's rule) to the
// descriptor `fd`, from where it stands. Throws files::Error.
void copyInto(const QString &source, int fd);
// Copies the file `source` to `target` through a StagedFile: the way a
// file that a library had to make by name (in the private temporary
// folder) is put in a shared folder. Throws files::Error.
void copyFile(const QString &source, const QString &target);
// The same, then removes `source`.
void placeFile(const QString &source, const QString &target);

} // namespace files
