#include "platform/text/leftovers.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace text
{

namespace
{

// Deeper than any folder the program makes: a deeper tree was not made by
// it and is left as it is.
constexpr int kMostDepth = 32;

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
    std::vector<QByteArray> entries;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray entry(e->d_name);
        if (entry != "." && entry != "..")
            entries.push_back(entry);
    }
    bool all = true;
    for (const QByteArray &entry : entries)
        all =
            removeAt(::dirfd(dir), entry, shown + QLatin1Char('/') + QFile::decodeName(entry), links, depth + 1) && all;
    ::closedir(dir);
    return all && (::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

} // namespace

bool removeLeftover(const QString &path, QStringList *links)
{
    const QFileInfo info(path);
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno == ENOENT;
    const bool removed = removeAt(folder, QFile::encodeName(info.fileName()), info.absoluteFilePath(), links, 0);
    ::close(folder);
    return removed;
}

} // namespace text
