#include "platform/files/private_temp.h"

#include "platform/files/files_error.h"
#include "platform/files/folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files
{

namespace
{

const QString kRunPrefix = QStringLiteral("run-");
const QString kKept = QStringLiteral("kept");
const QString kLockFile = QStringLiteral(".lock");

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The user's login name as it may stand in a file name, else the user's
// number.
QString userName()
{
    const uid_t uid = ::geteuid();
    QString name;
    if (const passwd *p = ::getpwuid(uid))
        name = QString::fromLocal8Bit(p->pw_name);
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('.') && c != QLatin1Char('_') &&
            c != QLatin1Char('-'))
            return QString::number(uid);
    return name.isEmpty() ? QString::number(uid) : name;
}

// True when the folder open at `fd` is one only this user can open: a
// real folder (the descriptor was opened without following links), ours,
// mode 0700.
bool isPrivate(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

bool openPrivate(const QString &path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = isPrivate(fd);
    ::close(fd);
    return ok;
}

// A new folder of mode 0700 whatever the umask, from a template ending in
// "XXXXXX"; empty when it cannot be made.
QString makeUniqueFolder(const QString &pattern)
{
    QByteArray name = encoded(pattern);
    if (!::mkdtemp(name.data()))
        return QString();
    ::chmod(name.constData(), 0700);
    return QFile::decodeName(name);
}

// Whether a running copy holds `path` (its run folder, or the lock file
// it takes while it makes one) locked. A link is never followed to look.
bool lockedByARun(const QString &path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// Holds a lock file with flock() until it goes; a lock held by a running
// program ends with it, however it ends.
class FolderLock
{
public:
    explicit FolderLock(const QString &file)
    {
        m_fd = ::open(encoded(file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace

PrivateTempFolder::PrivateTempFolder(const QString &root, const QString &program)
{
    const QString name = program + QLatin1Char('-') + userName();
    removeStoppedFallbacks(root, name);
    if (!openFolder(root, name))
        return;
    // While a copy makes and locks its run folder, no other copy removes
    // the run folders it finds unlocked.
    const FolderLock creating(m_folder + QLatin1Char('/') + kLockFile);
    removeStoppedRuns();
    const QString run = makeUniqueFolder(m_folder + QLatin1Char('/') + kRunPrefix + QStringLiteral("XXXXXX"));
    if (run.isEmpty()) {
        m_error = QStringLiteral("Não foi possível criar uma pasta em %1: %2")
                      .arg(QDir::toNativeSeparators(m_folder), systemError());
        return;
    }
    m_runLock = ::open(encoded(run).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_runLock < 0 || ::flock(m_runLock, LOCK_EX | LOCK_NB) != 0) {
        m_error =
            QStringLiteral("Não foi possível usar a pasta %1: %2").arg(QDir::toNativeSeparators(run), systemError());
        if (m_runLock >= 0)
            ::close(m_runLock);
        m_runLock = -1;
        removeLeftover(run);
        return;
    }
    m_run = run;
}

bool PrivateTempFolder::openFolder(const QString &root, const QString &name)
{
    const QString folder = QDir(root).absoluteFilePath(name);
    if (::mkdir(encoded(folder).constData(), 0700) == 0) {
        ::chmod(encoded(folder).constData(), 0700);
        m_folder = folder;
    } else if (errno == EEXIST && openPrivate(folder)) {
        m_folder = folder;
    } else {
        // The name is taken by something that is not ours alone: it is
        // not touched, and this run has a folder of its own.
        m_folder = makeUniqueFolder(folder + QStringLiteral("-XXXXXX"));
        m_ownFolder = true;
    }
    if (m_folder.isEmpty() || !openPrivate(m_folder)) {
        m_error = QStringLiteral("Não foi possível criar uma pasta temporária privada em %1: %2")
                      .arg(QDir::toNativeSeparators(root), systemError());
        m_folder.clear();
        return false;
    }
    return true;
}

void PrivateTempFolder::removeStoppedFallbacks(const QString &root, const QString &name)
{
    // "<name>-XXXXXX": a folder a run made when "<name>" was taken.
    const QRegularExpression fallback(QStringLiteral("^%1-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(name)));
    QDir folder(root);
    for (const QString &entry : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!fallback.match(entry).hasMatch())
            continue;
        const QString path = folder.filePath(entry);
        const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // Only a folder of this user's own, private, untouched for a while
        // (a run that is starting has not locked anything in it yet), where
        // no run holds its lock file or its own folder.
        bool stopped = isPrivate(fd) && ::fstat(fd, &st) == 0 && st.st_mtime < ::time(nullptr) - 60;
        ::close(fd);
        if (stopped)
            for (const QString &inner : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                if ((inner == kLockFile || inner.startsWith(kRunPrefix)) && lockedByARun(path + '/' + inner))
                    stopped = false;
        if (stopped)
            removeLeftover(path);
    }
}

void PrivateTempFolder::removeStoppedRuns()
{
    const QByteArray folder = encoded(m_folder);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    std::vector<QString> runs;
    while (const dirent *e = ::readdir(dir)) {
        const QString entry = QFile::decodeName(e->d_name);
        if (entry.startsWith(kRunPrefix))
            runs.push_back(entry);
    }
    ::closedir(dir);
    for (const QString &entry : runs) {
        const QString run = m_folder + QLatin1Char('/') + entry;
        // A running copy holds its folder locked; a link is no folder of
        // ours and is removed as a link.
        if (!lockedByARun(run))
            removeLeftover(run);
    }
}

PrivateTempFolder::~PrivateTempFolder()
{
    if (!m_run.isEmpty()) {
        const QString kept = m_run + QLatin1Char('/') + kKept;
        // Kept files that are there keep their run folder for the next
        // start; all else goes now.
        if (::rmdir(encoded(kept).constData()) == 0 || errno == ENOENT) {
            removeLeftover(m_run);
        } else {
            const QDir run(m_run);
            for (const QString &entry :
                 run.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                if (entry != kKept)
                    removeLeftover(run.filePath(entry));
        }
    }
    if (m_runLock >= 0)
        ::close(m_runLock);
    if (m_ownFolder && !m_folder.isEmpty()) {
        ::unlink(encoded(m_folder + QLatin1Char('/') + kLockFile).constData());
        ::rmdir(encoded(m_folder).constData());
    }
}

QString PrivateTempFolder::keptPath() const
{
    if (m_run.isEmpty())
        return QString();
    const QString kept = m_run + QLatin1Char('/') + kKept;
    if (::mkdir(encoded(kept).constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return openPrivate(kept) || (::chmod(encoded(kept).constData(), 0700) == 0 && openPrivate(kept)) ? kept : QString();
}

namespace
{

std::mutex folderMutex;

std::unique_ptr<PrivateTempFolder> &runningFolder()
{
    static std::unique_ptr<PrivateTempFolder> folder;
    return folder;
}

PrivateTempFolder &opened(const QString &program)
{
    std::unique_ptr<PrivateTempFolder> &folder = runningFolder();
    if (!folder)
        folder = std::make_unique<PrivateTempFolder>(QDir::tempPath(), program);
    return *folder;
}

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("programa") : name;
}

} // namespace

void openPrivateTempFolder(const QString &program)
{
    const std::lock_guard guard(folderMutex);
    opened(program);
}

void closePrivateTempFolder()
{
    const std::lock_guard guard(folderMutex);
    runningFolder().reset();
}

namespace
{

// The private folder of this run, or why there is none: the work that
// needs one is refused, never done in the shared temporary folder.
const PrivateTempFolder &usable()
{
    const PrivateTempFolder &folder = opened(applicationName());
    if (!folder.isValid())
        throw Error(Error::Kind::System,
                    QStringLiteral("%1. O programa guarda os ficheiros temporários numa pasta só sua e não faz "
                                   "este trabalho sem ela. Verifique a pasta temporária do sistema (%2).")
                        .arg(folder.errorString(), QDir::toNativeSeparators(QDir::tempPath())),
                    ENOENT);
    return folder;
}

} // namespace

QString privateTempPath()
{
    const std::lock_guard guard(folderMutex);
    return usable().path();
}

QString keptTempPath()
{
    const std::lock_guard guard(folderMutex);
    const PrivateTempFolder &folder = usable();
    const QString kept = folder.keptPath();
    if (kept.isEmpty())
        throw Error::fromErrno(QStringLiteral("Não foi possível criar uma pasta temporária privada em %1")
                                   .arg(QDir::toNativeSeparators(folder.path())),
                               errno ? errno : EACCES);
    return kept;
}

} // namespace files
