#include "platform/files/staged_file.h"

#include "platform/files/files_error.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace files
{

namespace
{

std::function<void(const QString &)> &beforeInstall()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// Whether the folder open at `folder` has a default ACL, which gives its
// new files their rights in place of the umask.
bool hasDefaultAcl(int folder)
{
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(folder);
    return ::getxattr(path.constData(), "system.posix_acl_default", nullptr, 0) > 0;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

void StagedFile::setBeforeInstall(std::function<void(const QString &path)> hook)
{
    beforeInstall() = std::move(hook);
}

StagedFile::StagedFile(const QString &target, const QString &suffix, bool makeFolder) : m_target(target)
{
    PlaceOf place = placeOf(target, makeFolder);
    m_folder = std::move(place.folder);
    m_targetName = place.name;
    m_fd = m_folder.createTemporary(m_targetName, suffix, &m_name);
    // Held while it lives: the next program that finds it unlocked knows
    // that its maker stopped.
    ::flock(fd(), LOCK_EX | LOCK_NB);
}

StagedFile::~StagedFile()
{
    try {
        removeTemporary();
    } catch (const Error &) {
        // What cannot be looked at now stays, under its temporary name.
    }
}

QString StagedFile::path() const
{
    return m_folder.realPath() + QLatin1Char('/') + m_name;
}

bool StagedFile::install(Replace replace)
{
    if (m_name.isEmpty())
        throw Error(Error::Kind::System, QStringLiteral("O ficheiro %1 já foi gravado.").arg(m_target), EINVAL);
    const QString shown = QDir::toNativeSeparators(m_folder.filePath(m_targetName));
    // A rename that reaches the disk before the bytes would leave an empty
    // file under the name after a crash. Media that cannot flush (EINVAL)
    // have nothing to wait for.
    if (::fsync(fd()) != 0 && errno != EINVAL && errno != ENOTSUP)
        throw Error::fromErrno(QStringLiteral("Não foi possível gravar o ficheiro %1").arg(shown), errno);
    // The file replaced keeps its permissions only when it is the user's
    // own, and then no wider than what the system gave the new file: a
    // colleague's file at the name hands on nothing. Where a default ACL
    // gave the new file its rights, a mode set now would take some away.
    const std::optional<struct stat> old = m_folder.statAt(m_targetName);
    struct stat made;
    if (old && S_ISREG(old->st_mode) && old->st_uid == ::geteuid() && ::fstat(fd(), &made) == 0 &&
        !hasDefaultAcl(m_folder.fd()) && ::fchmod(fd(), old->st_mode & made.st_mode & 0777) != 0)
        throw Error::fromErrno(QStringLiteral("Não foi possível dar as permissões ao ficheiro %1").arg(shown), errno);

    if (beforeInstall())
        beforeInstall()(m_folder.filePath(m_name));
    struct stat ours;
    const std::optional<struct stat> staged = m_folder.statAt(m_name);
    if (::fstat(fd(), &ours) != 0 || !staged || !sameFile(*staged, ours))
        throw Error(Error::Kind::System,
                    QStringLiteral("O ficheiro provisório %1 foi trocado por outro antes de ser gravado como %2: "
                                   "nada foi alterado.")
                        .arg(QDir::toNativeSeparators(m_folder.filePath(m_name)), shown),
                    EEXIST);
    if (replace == Replace::Never) {
        if (!m_folder.renameUnlessTaken(m_name, m_targetName))
            return false;
    } else {
        m_folder.rename(m_name, m_targetName);
    }
    // What a library left beside the temporary name goes with that name.
    removeSideFiles();
    m_name.clear();
    m_fd.reset();
    return true;
}

void StagedFile::removeLeftovers(const Folder &folder, const QString &targetName,
                                 const std::function<bool(const QString &path)> &inUse, QStringList *links)
{
    // "<name>.XXXXXX" and one of the suffixes the program stages with,
    // then maybe a side file's "-...".
    const QRegularExpression staged(QStringLiteral("^(%1\\.[A-Za-z0-9]{6}\\.(?:tmp|reposicao|novo))(-.*)?$")
                                        .arg(QRegularExpression::escape(targetName)));
    for (const QString &entry : folder.entries()) {
        const QRegularExpressionMatch m = staged.match(entry);
        if (!m.hasMatch())
            continue;
        const QString primary = m.captured(1);
        const std::optional<struct stat> st = folder.statAt(primary);
        bool held = false;
        if (st && S_ISREG(st->st_mode)) {
            try {
                UniqueFd fd = folder.openFile(primary, O_RDONLY | O_NONBLOCK);
                held = ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0;
            } catch (const Error &) {
                held = true; // what cannot be looked at is left alone
            }
        }
        if (!held && inUse && (!st || !S_ISLNK(st->st_mode)))
            held = inUse(folder.filePath(primary));
        if (!held)
            folder.removeTree(entry, links);
    }
}

void StagedFile::removeTemporary()
{
    if (m_name.isEmpty())
        return;
    // Only the file made here, or a link left in its place, is removed.
    struct stat ours;
    const std::optional<struct stat> staged = m_folder.statAt(m_name);
    if (staged && (S_ISLNK(staged->st_mode) || (::fstat(fd(), &ours) == 0 && sameFile(*staged, ours))))
        m_folder.remove(m_name);
    removeSideFiles();
    m_name.clear();
    m_fd.reset();
}

void StagedFile::removeSideFiles() const
{
    for (const QString &suffix : m_sideSuffixes)
        m_folder.remove(m_name + suffix);
}

} // namespace files
