#include "platform/db/presence_lock.h"

#include "platform/db/error.h"
#include "platform/files/files_error.h"
#include "platform/files/folder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace db
{

namespace
{

// One lock file descriptor per database file in this process: closing any
// descriptor of a file drops all of the process's POSIX locks on it.
struct Holders {
    int fd = -1;
    int shared = 0;
    bool exclusive = false;
};

std::mutex registryMutex;
std::map<QString, Holders> registry;

// The file's path without links, trusted links followed: the lock file
// is made beside the file itself, never through a link that the program
// does not follow. Throws files::Error.
QString keyOf(const QString &databasePath)
{
    return files::linkFreePath(databasePath);
}

// The lock file, opened by the same rule: a link at its name is followed
// only when trusted.
int openLockFile(const QString &key, int flags)
{
    try {
        return files::openFile(PresenceLock::lockFilePath(key), flags, 0666).release();
    } catch (const files::Error &e) {
        if (e.kind() == files::Error::Kind::UntrustedLink)
            throw;
        errno = e.code();
        return -1;
    }
}

bool lockFd(int fd, bool exclusive)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    int rc;
    do
        rc = ::fcntl(fd, F_SETLK, &fl);
    while (rc == -1 && errno == EINTR);
    return rc == 0;
}

Error refused(const QString &databasePath, bool exclusive)
{
    const QString text = exclusive ? QStringLiteral("O ficheiro está a ser usado por outro utilizador ou programa: %1")
                                   : QStringLiteral("O ficheiro está a ser usado em modo exclusivo por outro "
                                                    "utilizador ou programa: %1");
    return Error(Error::Kind::ExclusiveRefused, text.arg(databasePath), databasePath);
}

} // namespace

QString PresenceLock::lockFilePath(const QString &databasePath)
{
    return databasePath + QStringLiteral("-lock");
}

PresenceLock::PresenceLock(PresenceLock &&other) noexcept
    : m_key(std::move(other.m_key)), m_exclusive(other.m_exclusive)
{
    other.m_key.clear();
}

PresenceLock &PresenceLock::operator=(PresenceLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_key = std::move(other.m_key);
        m_exclusive = other.m_exclusive;
        other.m_key.clear();
    }
    return *this;
}

PresenceLock PresenceLock::acquire(const QString &databasePath, OpenMode mode)
{
    const bool exclusive = mode == OpenMode::Exclusive;
    QString key;
    try {
        key = keyOf(databasePath);
    } catch (const files::Error &e) {
        throw Error(e.code() == ENOENT ? Error::Kind::NotFound : Error::Kind::Other, e.message(), databasePath);
    }
    std::lock_guard guard(registryMutex);

    auto it = registry.find(key);
    if (it != registry.end()) {
        if (exclusive || it->second.exclusive)
            throw refused(databasePath, exclusive);
        ++it->second.shared;
    } else {
        int fd = -1;
        try {
            fd = openLockFile(key, O_RDWR | O_CREAT);
            if (fd < 0 && !exclusive)
                fd = openLockFile(key, O_RDONLY);
        } catch (const files::Error &e) {
            throw Error(Error::Kind::Other, e.message(), databasePath);
        }
        if (fd < 0) {
            const int err = errno;
            if (mode != OpenMode::ReadOnly)
                throw Error(Error::Kind::ReadOnly,
                            QStringLiteral("Não pode modificar um ficheiro só de leitura. (%1: %2)")
                                .arg(lockFilePath(databasePath), QString::fromLocal8Bit(std::strerror(err))),
                            databasePath);
            // Read-only media: nobody can write the file, so nobody can
            // hold it exclusively either.
        } else if (!lockFd(fd, exclusive)) {
            ::close(fd);
            throw refused(databasePath, exclusive);
        }
        Holders h;
        h.fd = fd;
        h.shared = exclusive ? 0 : 1;
        h.exclusive = exclusive;
        registry.emplace(key, h);
    }
    PresenceLock lock;
    lock.m_key = key;
    lock.m_exclusive = exclusive;
    return lock;
}

void PresenceLock::release()
{
    if (m_key.isEmpty())
        return;
    std::lock_guard guard(registryMutex);
    auto it = registry.find(m_key);
    if (it != registry.end()) {
        Holders &h = it->second;
        if (m_exclusive)
            h.exclusive = false;
        else
            --h.shared;
        if (!h.exclusive && h.shared <= 0) {
            if (h.fd >= 0)
                ::close(h.fd);
            registry.erase(it);
        }
    }
    m_key.clear();
}

bool PresenceLock::inUse(const QString &databasePath)
{
    // A file that cannot be reached by the program's rule is no file of
    // its own that anyone holds.
    QString key;
    try {
        key = keyOf(databasePath);
    } catch (const files::Error &) {
        return false;
    }
    std::lock_guard guard(registryMutex);
    if (registry.count(key))
        return true;
    // No descriptor of ours is open on the lock file, so opening and
    // closing one here cannot drop a lock of this process.
    int fd = -1;
    try {
        fd = openLockFile(key, O_RDONLY);
    } catch (const files::Error &) {
        return false;
    }
    if (fd < 0)
        return false;
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace db
