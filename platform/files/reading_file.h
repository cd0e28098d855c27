#pragma once

#include <QFile>
#include <QString>

namespace files
{

// A file read through QFile and opened by the shared folders' rule (see
// Folder): a link on the way is followed only when trusted, and only a
// regular file is opened, without waiting on a FIFO or a device. The way
// the program reads a file in a shared folder or one a dialog named.
class ReadingFile : public QFile
{
public:
    explicit ReadingFile(const QString &path);
    ReadingFile(const ReadingFile &) = delete;
    ReadingFile &operator=(const ReadingFile &) = delete;

    // The path given, absolute (QFile forgets its name once it is
    // opened on a descriptor).
    const QString &path() const { return m_path; }

    // Opens the file for reading (`mode` holds ReadOnly, maybe Text or
    // Unbuffered). False, with errorString() holding the message for the
    // user, when it cannot be opened by the rule.
    bool open(OpenMode mode) override;

private:
    QString m_path;
};

} // namespace files
