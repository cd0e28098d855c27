#include "platform/files/folder.h"

#include "platform/files/files_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace files
{

Error Error::fromErrno(const QString &what, int code)
{
    return Error(Kind::System, what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code)), code);
}

namespace
{

// What a name that is not a regular file is, for the message.
QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("um FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("um dispositivo");
    if (S_ISSOCK(mode))
        return QStringLiteral("um socket");
    if (S_ISDIR(mode))
        return QStringLiteral("uma pasta");
    return QStringLiteral("algo que não é um ficheiro");
}

} // namespace

Error Error::notAFile(const QString &path, unsigned mode)
{
    return Error(Kind::NotAFile,
                 QStringLiteral("%1 não é um ficheiro comum mas %2, e o programa não o usa. "
                                "Peça a quem administra a pasta que o verifique.")
                     .arg(QDir::toNativeSeparators(path), kindOf(mode)),
                 EINVAL);
}

namespace
{

// More links than this on one path is a loop, as the system counts.
constexpr int kMostLinks = 40;
// Deeper than any folder the program makes: a deeper tree was not made by
// it and is left as it is.
constexpr int kMostDepth = 32;

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString folderOf(const QString &shown)
{
    const qsizetype slash = shown.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : shown.left(slash);
}

Error untrustedLink(const QString &shown)
{
    return Error(Error::Kind::UntrustedLink,
                 QStringLiteral("A ligação simbólica %1 pertence a outro utilizador e o programa não a segue. "
                                "Peça a quem administra a pasta que a verifique.")
                     .arg(shownPath(shown)));
}

uid_t &ownerOfInstallation()
{
    static uid_t owner = 0;
    return owner;
}

// A link may be followed when it belongs to root, to this user, or to the
// installation's owner: nobody else is trusted to point the program's
// folders elsewhere, whichever folder holds the link.
bool isTrusted(const struct stat &link)
{
    return link.st_uid == 0 || link.st_uid == ::geteuid() || link.st_uid == ownerOfInstallation();
}

QByteArray readLink(int folder, const QByteArray &name, const QString &shown)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlinkat(folder, name.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            throw Error::fromErrno(QStringLiteral("Não foi possível ler a ligação %1").arg(shownPath(shown)), errno);
        if (n < target.size()) {
            target.truncate(n);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// The names in the folder `dir` reads, "." and ".." left out.
std::vector<QByteArray> namesIn(DIR *dir)
{
    std::vector<QByteArray> names;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray entry(e->d_name);
        if (entry != "." && entry != "..")
            names.push_back(entry);
    }
    return names;
}

UniqueFd reopen(int folder, int flags)
{
    return UniqueFd(::openat(folder, ".", flags | O_DIRECTORY | O_CLOEXEC));
}

void checkName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        throw Error(Error::Kind::System, QStringLiteral("O nome \"%1\" não nomeia um ficheiro.").arg(name), EINVAL);
}

// Goes down a path from a folder one name at a time, following only
// trusted links, counting the links met on the whole way.
class Walk
{
public:
    explicit Walk(bool make) : m_make(make) {}

    // The folder at `path` from the folder `from` (or from the root when
    // `path` is absolute); `shown` is where `from` is, for messages.
    UniqueFd down(int from, const QByteArray &path, QString shown)
    {
        UniqueFd current =
            path.startsWith('/') ? UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)) : reopen(from, O_PATH);
        if (path.startsWith('/'))
            shown = QStringLiteral("/");
        if (!current.isValid())
            throw Error::fromErrno(QStringLiteral("Não foi possível abrir a pasta %1").arg(shownPath(shown)), errno);
        for (const QByteArray &name : path.split('/')) {
            if (name.isEmpty() || name == ".")
                continue;
            shown = joined(shown, QFile::decodeName(name));
            current = step(current.get(), name, shown);
        }
        return current;
    }

    // The file or link `name` of `folder` when it is a trusted link: the
    // folder that holds its target and the target's name there.
    std::pair<UniqueFd, QByteArray> target(int folder, const QByteArray &name, const QString &shown)
    {
        struct stat st;
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            throw Error::fromErrno(QStringLiteral("Não foi possível abrir o ficheiro %1").arg(shownPath(shown)), errno);
        if (!S_ISLNK(st.st_mode))
            throw Error::fromErrno(QStringLiteral("Não foi possível abrir o ficheiro %1").arg(shownPath(shown)), ELOOP);
        const QByteArray link = followed(folder, name, st, shown);
        const qsizetype slash = link.lastIndexOf('/');
        const QByteArray last = link.mid(slash + 1);
        if (last.isEmpty() || last == "." || last == "..")
            throw Error::fromErrno(QStringLiteral("Não foi possível abrir o ficheiro %1").arg(shownPath(shown)),
                                   EISDIR);
        const QByteArray path = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : link.left(slash);
        return {down(folder, path, folderOf(shown)), last};
    }

private:
    UniqueFd step(int folder, const QByteArray &name, const QString &shown)
    {
        if (name == "..") {
            UniqueFd up(::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!up.isValid())
                throw Error::fromErrno(QStringLiteral("Não foi possível abrir a pasta %1").arg(shownPath(shown)),
                                       errno);
            return up;
        }
        // A name that changes between the looks below is looked at again,
        // a few times.
        for (int attempt = 0;; ++attempt) {
            UniqueFd next(::openat(folder, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (next.isValid())
                return next;
            const int error = errno;
            struct stat st;
            if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT && m_make && attempt < 3) {
                    if (::mkdirat(folder, name.constData(), 0777) == 0 || errno == EEXIST)
                        continue;
                    throw Error::fromErrno(QStringLiteral("Não foi possível criar a pasta %1").arg(shownPath(shown)),
                                           errno);
                }
                throw Error::fromErrno(QStringLiteral("Não foi possível abrir a pasta %1").arg(shownPath(shown)),
                                       error);
            }
            if (S_ISLNK(st.st_mode))
                return down(folder, followed(folder, name, st, shown), folderOf(shown));
            if (!S_ISDIR(st.st_mode) || attempt >= 3)
                throw Error::fromErrno(QStringLiteral("Não foi possível abrir a pasta %1").arg(shownPath(shown)),
                                       S_ISDIR(st.st_mode) ? error : ENOTDIR);
        }
    }

    // The target of a link that may be followed.
    QByteArray followed(int folder, const QByteArray &name, const struct stat &st, const QString &shown)
    {
        if (!isTrusted(st))
            throw untrustedLink(shown);
        if (++m_links > kMostLinks)
            throw Error::fromErrno(QStringLiteral("Não foi possível abrir %1").arg(shownPath(shown)), ELOOP);
        return readLink(folder, name, shown);
    }

    bool m_make;
    int m_links = 0;
};

UniqueFd openAt(int folder, const QString &folderShown, const QString &name, int flags, mode_t mode, Walk &walk)
{
    const QByteArray n = encoded(name);
    const QString shown = joined(folderShown, name);
    struct stat st;
    // Refuses what stands at the name when it is neither a file nor a link.
    const auto refuseOtherThanAFile = [&] {
        if (::fstatat(folder, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) &&
            !S_ISLNK(st.st_mode))
            throw Error::notAFile(shown, st.st_mode);
    };
    // What stands at the name is looked at first: a FIFO or a device is
    // not opened at all (opening one may wait, or set something off).
    refuseOtherThanAFile();
    // Without blocking, for what is put at the name after that look.
    UniqueFd fd(::openat(folder, n.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode));
    if (fd.isValid()) {
        if (::fstat(fd.get(), &st) != 0)
            throw Error::fromErrno(QStringLiteral("Não foi possível abrir o ficheiro %1").arg(shownPath(shown)), errno);
        if (!S_ISREG(st.st_mode))
            throw Error::notAFile(shown, st.st_mode);
        const int status = ::fcntl(fd.get(), F_GETFL);
        if (!(flags & O_NONBLOCK) && (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0))
            throw Error::fromErrno(QStringLiteral("Não foi possível abrir o ficheiro %1").arg(shownPath(shown)), errno);
        return fd;
    }
    const int error = errno;
    if (error != ELOOP) {
        // A FIFO without a reader or a device without its hardware, put
        // there after the look above.
        refuseOtherThanAFile();
        throw Error::fromErrno(QStringLiteral("Não foi possível abrir o ficheiro %1").arg(shownPath(shown)), error);
    }
    auto [targetFolder, targetName] = walk.target(folder, n, shown);
    return openAt(targetFolder.get(), folderOf(shown), QFile::decodeName(targetName), flags, mode, walk);
}

// Removes the entry `name` of the folder open at `folder`; `shown` is its
// path for the list of links. Every step works on descriptors of folders
// opened without following links, so a folder swapped for a link while
// it is emptied is not followed either: the link's name is only unlinked.
bool removeAt(int folder, const QByteArray &name, const QString &shown, QStringList *links, int depth)
{
    struct stat st;
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISLNK(st.st_mode)) {
        if (links)
            *links << shown;
        return ::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT;
    }
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT;
    if (depth >= kMostDepth)
        return false;

    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool all = true;
    for (const QByteArray &entry : namesIn(dir))
        all = removeAt(::dirfd(dir), entry, joined(shown, QFile::decodeName(entry)), links, depth + 1) && all;
    ::closedir(dir);
    return all && (::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

} // namespace

void setInstallationOwner(uid_t owner)
{
    ownerOfInstallation() = owner;
}

Folder Folder::open(const QString &path)
{
    return reach(path, false);
}

Folder Folder::make(const QString &path)
{
    return reach(path, true);
}

Folder Folder::reach(const QString &path, bool make)
{
    if (path.isEmpty())
        throw Error(Error::Kind::System, QStringLiteral("Não foi indicada nenhuma pasta."), EINVAL);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    Walk walk(make);
    return Folder(walk.down(-1, encoded(absolute), QStringLiteral("/")), absolute);
}

QString Folder::filePath(const QString &name) const
{
    return joined(m_path, name);
}

QString Folder::realPath() const
{
    QByteArray path(4096, Qt::Uninitialized);
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd());
    const ssize_t n = ::readlink(link.constData(), path.data(), size_t(path.size()));
    if (n <= 0 || n >= path.size() || path.at(0) != '/')
        throw Error::fromErrno(QStringLiteral("Não foi possível saber o caminho da pasta %1").arg(shownPath(m_path)),
                               n < 0 ? errno : ENAMETOOLONG);
    path.truncate(n);
    return QFile::decodeName(path);
}

std::optional<struct stat> Folder::statAt(const QString &name) const
{
    checkName(name);
    struct stat st;
    if (::fstatat(fd(), encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return st;
    if (errno != ENOENT && errno != ENOTDIR)
        throw Error::fromErrno(QStringLiteral("Não foi possível ver o ficheiro %1").arg(shownPath(filePath(name))),
                               errno);
    return std::nullopt;
}

Folder Folder::folder(const QString &name, bool make) const
{
    Walk walk(make);
    return Folder(walk.down(fd(), encoded(name), m_path), filePath(name));
}

QStringList Folder::entries() const
{
    UniqueFd readable = reopen(fd(), O_RDONLY);
    DIR *dir = readable.isValid() ? ::fdopendir(readable.get()) : nullptr;
    if (!dir)
        throw Error::fromErrno(QStringLiteral("Não foi possível ler a pasta %1").arg(shownPath(m_path)), errno);
    readable.release();
    QStringList names;
    for (const QByteArray &entry : namesIn(dir))
        names << QFile::decodeName(entry);
    ::closedir(dir);
    return names;
}

UniqueFd Folder::openFile(const QString &name, int flags, mode_t mode) const
{
    checkName(name);
    Walk walk(false);
    return openAt(fd(), m_path, name, flags, mode, walk);
}

UniqueFd Folder::createTemporary(const QString &stem, const QString &suffix, QString *name) const
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString candidate = stem + QLatin1Char('.');
        for (int i = 0; i < 6; ++i)
            candidate += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        candidate += suffix;
        checkName(candidate);
        // O_EXCL makes a new file or fails: it never opens a link nor a
        // file that someone else put at that name.
        UniqueFd file(
            ::openat(fd(), encoded(candidate).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.isValid()) {
            *name = candidate;
            return file;
        }
        if (errno != EEXIST)
            throw Error::fromErrno(
                QStringLiteral("Não foi possível criar um ficheiro na pasta %1").arg(shownPath(m_path)), errno);
    }
    throw Error::fromErrno(QStringLiteral("Não foi possível criar um ficheiro na pasta %1").arg(shownPath(m_path)),
                           EEXIST);
}

void Folder::rename(const QString &from, const QString &to) const
{
    rename(from, *this, to);
}

void Folder::rename(const QString &from, const Folder &folder, const QString &to) const
{
    checkName(from);
    checkName(to);
    if (::renameat(fd(), encoded(from).constData(), folder.fd(), encoded(to).constData()) != 0)
        throw Error::fromErrno(
            QStringLiteral("Não foi possível gravar o ficheiro %1").arg(shownPath(folder.filePath(to))), errno);
}

bool Folder::renameUnlessTaken(const QString &from, const QString &to) const
{
    checkName(from);
    checkName(to);
    if (::renameat2(fd(), encoded(from).constData(), fd(), encoded(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        throw Error::fromErrno(QStringLiteral("Não foi possível gravar o ficheiro %1").arg(shownPath(filePath(to))),
                               errno);
    // A file system without RENAME_NOREPLACE: a second name and then the
    // first one removed, which fails when the name is taken.
    if (::linkat(fd(), encoded(from).constData(), fd(), encoded(to).constData(), 0) != 0) {
        if (errno == EEXIST)
            return false;
        throw Error::fromErrno(QStringLiteral("Não foi possível gravar o ficheiro %1").arg(shownPath(filePath(to))),
                               errno);
    }
    ::unlinkat(fd(), encoded(from).constData(), 0);
    return true;
}

bool Folder::link(const QString &from, const Folder &folder, const QString &to) const
{
    checkName(from);
    checkName(to);
    return ::linkat(fd(), encoded(from).constData(), folder.fd(), encoded(to).constData(), 0) == 0;
}

bool Folder::remove(const QString &name) const
{
    checkName(name);
    return ::unlinkat(fd(), encoded(name).constData(), 0) == 0 || errno == ENOENT;
}

bool Folder::removeTree(const QString &name, QStringList *links) const
{
    checkName(name);
    return removeAt(fd(), encoded(name), filePath(name), links, 0);
}

PlaceOf placeOf(const QString &path, bool makeFolder)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        throw Error(Error::Kind::System, QStringLiteral("O caminho \"%1\" não nomeia um ficheiro.").arg(path), EINVAL);
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    return {makeFolder ? Folder::make(folder) : Folder::open(folder), name};
}

UniqueFd openFile(const QString &path, int flags, mode_t mode)
{
    const PlaceOf place = placeOf(path);
    return place.folder.openFile(place.name, flags, mode);
}

QString linkFreePath(const QString &path)
{
    PlaceOf place = placeOf(path);
    Walk walk(false);
    for (;;) {
        const std::optional<struct stat> st = place.folder.statAt(place.name);
        if (!st || !S_ISLNK(st->st_mode))
            return joined(place.folder.realPath(), place.name);
        auto [folder, name] = walk.target(place.folder.fd(), encoded(place.name), place.folder.filePath(place.name));
        place = {Folder(std::move(folder), folderOf(place.folder.filePath(place.name))), QFile::decodeName(name)};
    }
}

bool removeFile(const QString &path)
{
    try {
        const PlaceOf place = placeOf(path);
        return place.folder.remove(place.name);
    } catch (const Error &e) {
        return e.code() == ENOENT;
    }
}

bool removeLeftover(const QString &path, QStringList *links)
{
    try {
        const PlaceOf place = placeOf(path);
        return place.folder.removeTree(place.name, links);
    } catch (const Error &e) {
        return e.code() == ENOENT;
    }
}

} // namespace files
