#include "platform/files/locked_file.h"

#include "platform/files/files_error.h"
#include "platform/files/folder.h"
#include "platform/files/staged_file.h"

#include <QDir>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files
{

namespace
{

// A file renamed over again and again while it is being locked: looked at
// this many times before giving up.
constexpr int kMostAttempts = 20;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The file at `path`, opened by the shared folders' rule; an invalid
// descriptor when it or its folder is missing.
UniqueFd openIfThere(const QString &path, int flags)
{
    try {
        return openFile(path, flags);
    } catch (const Error &e) {
        if (e.kind() == Error::Kind::System && e.code() == ENOENT)
            return UniqueFd();
        throw;
    }
}

// Whether `path` still names the file open at `fd`: a copy that renamed a
// new file over it while this one waited for the lock has left the lock
// on a file nobody reads any more.
bool stillNamed(const QString &path, int fd)
{
    const UniqueFd now = openIfThere(path, O_RDONLY);
    struct stat held;
    struct stat named;
    return now.isValid() && ::fstat(fd, &held) == 0 && ::fstat(now.get(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

void lock(int fd, int operation, const QString &path, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return;
        const int error = errno;
        if (error == EINTR)
            continue;
        // A file system that cannot lock (some network mounts): the file
        // is read and written as without the lock, a rename still being
        // whole or nothing.
        if (error == ENOLCK || error == EOPNOTSUPP || error == EBADF)
            return;
        if (error != EWOULDBLOCK)
            throw Error::fromErrno(QStringLiteral("Não foi possível reservar o ficheiro %1").arg(shown(path)), error);
        if (std::chrono::steady_clock::now() >= deadline)
            throw Error(Error::Kind::System,
                        QStringLiteral("O ficheiro %1 está reservado por outro programa há demasiado tempo. Feche os "
                                       "outros programas que o usem e tente de novo.")
                            .arg(shown(path)),
                        EWOULDBLOCK);
        QThread::msleep(10);
    }
}

// Writes all of `bytes` at `offset`; false with errno set when it cannot.
bool writeAt(int fd, const QByteArray &bytes, off_t offset)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

LockedFile::LockedFile(const QString &path, Access access, std::chrono::milliseconds wait)
    : m_path(path), m_access(access)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (int attempt = 0;; ++attempt) {
        UniqueFd fd;
        m_writable = false;
        if (access == Access::Change) {
            try {
                fd = openIfThere(path, O_RDWR);
                m_writable = fd.isValid();
            } catch (const Error &e) {
                // A file this user may not write can still be replaced
                // where its folder can be written.
                if (e.kind() != Error::Kind::System || (e.code() != EACCES && e.code() != EPERM && e.code() != EROFS))
                    throw;
            }
        }
        if (!m_writable)
            fd = openIfThere(path, O_RDONLY);
        if (!fd.isValid())
            return;
        lock(fd.get(), access == Access::Change ? LOCK_EX : LOCK_SH, path, deadline);
        if (stillNamed(path, fd.get())) {
            m_fd = std::move(fd);
            return;
        }
        if (attempt >= kMostAttempts)
            throw Error(Error::Kind::System,
                        QStringLiteral("O ficheiro %1 está sempre a ser substituído por outro programa. Tente de "
                                       "novo daqui a pouco.")
                            .arg(shown(path)),
                        EAGAIN);
    }
}

QByteArray LockedFile::read() const
{
    QByteArray bytes;
    if (!exists())
        return bytes;
    char block[16384];
    for (;;) {
        const ssize_t n = ::pread(m_fd.get(), block, sizeof block, off_t(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Error::fromErrno(QStringLiteral("Não foi possível ler o ficheiro %1").arg(shown(m_path)), errno);
        if (n == 0)
            return bytes;
        bytes.append(block, n);
    }
}

bool LockedFile::write(const QByteArray &bytes)
{
    if (m_access != Access::Change)
        throw Error(Error::Kind::System, QStringLiteral("O ficheiro %1 foi aberto só para leitura.").arg(shown(m_path)),
                    EBADF);
    // Another user's file that this user may write (the administrator's,
    // shared with the group) keeps its owner, group and mode: it is written
    // in place even where the folder could take a new file.
    struct stat st;
    if (m_writable && ::fstat(m_fd.get(), &st) == 0 && st.st_uid != ::geteuid()) {
        writeInPlace(bytes);
        return true;
    }
    std::optional<StagedFile> staged;
    try {
        staged.emplace(m_path);
    } catch (const Error &e) {
        // A folder this user may not write: the file itself may be.
        if (!m_writable || e.kind() != Error::Kind::System || (e.code() != EACCES && e.code() != EPERM))
            throw;
    }
    if (!staged) {
        writeInPlace(bytes);
        return true;
    }
    if (!writeAt(staged->fd(), bytes, 0))
        throw Error::fromErrno(QStringLiteral("Não foi possível gravar o ficheiro %1").arg(shown(m_path)), errno);
    return staged->install(exists() ? StagedFile::Replace::Always : StagedFile::Replace::Never);
}

void LockedFile::writeInPlace(const QByteArray &bytes)
{
    const int fd = m_fd.get();
    const QByteArray old = read();
    const auto failed = [&](int error) {
        // The old bytes back, as far as the disk lets them.
        writeAt(fd, old, 0);
        if (::ftruncate(fd, off_t(old.size())) == 0)
            ::fsync(fd);
        return Error::fromErrno(QStringLiteral("Não foi possível gravar o ficheiro %1").arg(shown(m_path)), error);
    };
    // The room for a longer content first: a full disk or a size limit
    // then stops the write before any byte of the file has changed.
    if (bytes.size() > old.size() && ::fallocate(fd, 0, 0, off_t(bytes.size())) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        throw failed(errno);
    if (!writeAt(fd, bytes, 0))
        throw failed(errno);
    if (::ftruncate(fd, off_t(bytes.size())) != 0)
        throw failed(errno);
    // Media that cannot flush (EINVAL) have nothing to wait for.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        throw Error::fromErrno(QStringLiteral("Não foi possível gravar o ficheiro %1").arg(shown(m_path)), errno);
}

} // namespace files
