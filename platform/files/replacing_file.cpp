/*
 * Writes files so that a name changes only once its new content is complete. ReplacingFile puts
 * QFile's buffering on top of a StagedFile's descriptor: open() creates the staged file, commit()
 * installs it, and cancelling or destroying drops it. The copy functions write to a StagedFile's
 * descriptor directly and report failure by throwing, where ReplacingFile returns false.
 */
#include "platform/files/replacing_file.h"

#include "platform/files/files_error.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace files
{

ReplacingFile::ReplacingFile(const QString &path) : m_target(QFileInfo(path).absoluteFilePath())
{
}

ReplacingFile::~ReplacingFile()
{
    cancelWriting();
}

bool ReplacingFile::open(OpenMode mode)
{
    if (isOpen() || m_staged) {
        setErrorString(QStringLiteral("O ficheiro já está aberto."));
        return false;
    }
    try {
        m_staged.emplace(m_target);
    } catch (const Error &e) {
        setErrorString(e.message());
        return false;
    }
    setFileName(m_staged->folder().filePath(m_staged->targetName()));
    // The descriptor stays the staged file's: it is closed after the
    // rename, where its permissions and identity are checked.
    if (!QFile::open(m_staged->fd(), (mode & ~QIODevice::ReadOnly) | QIODevice::WriteOnly,
                     QFileDevice::DontCloseHandle)) {
        m_staged.reset();
        return false;
    }
    return true;
}

bool ReplacingFile::commit()
{
    if (!isOpen() || !m_staged) {
        setErrorString(QStringLiteral("O ficheiro não está aberto."));
        return false;
    }
    QString reason;
    // The error is taken before close(), which can clear it; a failed write that went unnoticed
    // here would let a truncated file be installed.
    if (!flush() || error() != QFileDevice::NoError)
        reason = errorString();
    QFile::close();
    if (reason.isEmpty() && error() != QFileDevice::NoError)
        reason = errorString();
    if (reason.isEmpty()) {
        try {
            m_staged->install();
        } catch (const Error &e) {
            reason = e.message();
        }
    }
    // After a successful install the staged name is already empty and this removes nothing; after
    // a failure it removes the temporary file.
    m_staged.reset();
    if (!reason.isEmpty()) {
        setErrorString(reason);
        return false;
    }
    return true;
}

void ReplacingFile::cancelWriting()
{
    if (isOpen())
        QFile::close();
    m_staged.reset();
}

void copyInto(const QString &source, int fd)
{
    const UniqueFd in = openFile(source, O_RDONLY);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in.get(), block.data(), size_t(block.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Error::fromErrno(
                QStringLiteral("Não foi possível ler o ficheiro %1").arg(QDir::toNativeSeparators(source)), errno);
        if (got == 0)
            return;
        // A write may take less than asked: if 4096 bytes of a 1048576-byte block go, the next
        // call starts at 4096 with 1044480 left.
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::write(fd, block.constData() + done, size_t(got - done));
            if (n < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes sets no errno, so it is reported as a full disk instead of
            // looping forever.
            if (n <= 0)
                throw Error::fromErrno(
                    QStringLiteral("Não foi possível gravar a cópia de %1").arg(QDir::toNativeSeparators(source)),
                    n < 0 ? errno : ENOSPC);
            done += n;
        }
    }
}

void copyFile(const QString &source, const QString &target)
{
    StagedFile staged(target);
    copyInto(source, staged.fd());
    staged.install();
}

void placeFile(const QString &source, const QString &target)
{
    copyFile(source, target);
    // Reached only once the copy is installed, so a failed copy keeps the source.
    removeFile(source);
}

} // namespace files
