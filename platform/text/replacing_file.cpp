#include "platform/text/replacing_file.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace text
{

namespace
{

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// "name.XXXXXX" with six random letters and digits.
QString temporaryName(const QString &target)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = target + QLatin1Char('.');
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name;
}

} // namespace

ReplacingFile::ReplacingFile(const QString &path) : m_target(QFileInfo(path).absoluteFilePath())
{
}

ReplacingFile::~ReplacingFile()
{
    dropTemporary();
}

bool ReplacingFile::open(OpenMode mode)
{
    if (isOpen() || !m_temporary.isEmpty()) {
        setErrorString(QStringLiteral("O ficheiro já está aberto."));
        return false;
    }
    // The permissions of the file replaced: looked at without following a
    // link, whose target's permissions say nothing of the file to come.
    struct stat old;
    const bool replacesFile = ::lstat(QFile::encodeName(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QString name = temporaryName(m_target);
        // O_EXCL creates a new file or fails: it never opens a link nor a
        // file that someone else put at that name.
        fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_temporary = name;
        } else if (errno != EEXIST) {
            setErrorString(systemError(errno));
            return false;
        }
    }
    if (fd < 0) {
        setErrorString(systemError(EEXIST));
        return false;
    }
    if (replacesFile && ::fchmod(fd, old.st_mode & 0777) != 0) {
        const int error = errno;
        ::close(fd);
        dropTemporary();
        setErrorString(systemError(error));
        return false;
    }
    setFileName(m_temporary);
    if (!QFile::open(fd, (mode & ~QIODevice::ReadOnly) | QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        dropTemporary();
        return false;
    }
    return true;
}

bool ReplacingFile::commit()
{
    if (!isOpen() || m_temporary.isEmpty()) {
        setErrorString(QStringLiteral("O ficheiro não está aberto."));
        return false;
    }
    QString reason;
    if (!flush() || error() != QFileDevice::NoError)
        reason = errorString();
    // A rename that reaches the disk before the bytes would leave an empty
    // file under the name after a crash. Media that cannot flush (EINVAL)
    // have nothing to wait for.
    else if (::fsync(handle()) != 0 && errno != EINVAL && errno != ENOTSUP)
        reason = systemError(errno);
    QFile::close();
    if (reason.isEmpty() && error() != QFileDevice::NoError)
        reason = errorString();
    // rename() replaces whatever is at the name, a link itself and not
    // what it points to.
    if (reason.isEmpty() &&
        std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        reason = systemError(errno);
    if (!reason.isEmpty()) {
        dropTemporary();
        setErrorString(reason);
        return false;
    }
    m_temporary.clear();
    return true;
}

void ReplacingFile::cancelWriting()
{
    dropTemporary();
}

void ReplacingFile::dropTemporary()
{
    if (isOpen())
        QFile::close();
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
}

} // namespace text
