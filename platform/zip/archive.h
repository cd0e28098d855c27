#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

struct zip;
class QIODevice;

namespace zipfile
{

// A failure reading or writing an archive, with a message for the user.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Progress of an archive operation in bytes of the file inside it: called
// with the work done and the whole; returning false cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Writes an archive holding one file, `sourceFile`, as the entry
// `entryName` (a plain name, no folder), compressed with deflate at the
// highest level, the name stored in the DOS code page (850). The archive
// is made in the private temporary folder and put at `archivePath` only
// when complete (files::placeFile): a failure or a cancel leaves an
// existing archive as it was. False when cancelled; throws
// Error on failure.
bool writeSingleFileArchive(const QString &archivePath, const QString &sourceFile, const QString &entryName,
                            const Progress &progress = {});

// An entry of a new archive: the bytes given, or the file `sourceFile`
// when it is not empty; stored as is, or deflated.
struct NewEntry {
    QString name; // may hold folders ("META-INF/manifest.xml")
    QByteArray bytes;
    QString sourceFile;
    bool stored = false;
};

// Writes a new archive at `archivePath` (replacing a file there) holding
// `entries` in their order, names in UTF-8. Throws Error on failure, and
// then leaves nothing at `archivePath`.
void writeArchive(const QString &archivePath, const QList<NewEntry> &entries);

// One entry of an archive as its directory declares it.
struct Entry {
    QString name;    // as stored: DOS code page, or UTF-8 when flagged so
    qint64 size = 0; // declared size when inflated
    qint64 compressedSize = 0;
    int method = -1; // 0 stored as is, 8 deflate, as the archive says
};

// An archive opened for reading. Opening checks the archive's directory
// against the file (a truncated or damaged archive is refused).
class Reader
{
public:
    // Throws Error when the file is missing or not a sound archive.
    explicit Reader(const QString &path);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    const QList<Entry> &entries() const { return m_entries; }

    // Writes entry `index` to `target`. Refuses with Error an entry that
    // declares more than `maxBytes`, before anything is written; stops
    // with Error, before writing the data beyond, when the data inflates
    // past the entry's declared size, and when it does not match its
    // checksum; false when cancelled. What was written by then is the
    // caller's to drop.
    bool extract(int index, QIODevice &target, qint64 maxBytes, const Progress &progress = {});
    // The same into the file `targetPath`, through files::ReplacingFile:
    // after a stop or a cancel the file is as it was.
    bool extract(int index, const QString &targetPath, qint64 maxBytes, const Progress &progress = {});

private:
    ::zip *m_archive = nullptr;
    QString m_path;
    QList<Entry> m_entries;
};

} // namespace zipfile
