/*
 * Judges an installation by the owner and write rights of its entries, and hands back one line of
 * text per problem, with a command that mends it. The owner is read first from the folder holding
 * the real executable, since every later judgement compares against it. Single paths are walked
 * from the root down and the system folder is walked recursively, both ending in the same check of
 * one entry. That check adds to the shared list of problems and remembers which entries and link
 * targets it has met, so each run starts by emptying all three.
 */
#include "platform/files/installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace files
{

namespace
{

// Deeper than any folder of System/: a deeper tree is not looked into.
constexpr int kMostDepth = 16;

QString userName(uid_t uid)
{
    // The passwd record lives in storage that the next lookup may overwrite, so the name is copied
    // into a QString at once. An id without an account is shown as its number.
    if (const passwd *p = ::getpwuid(uid))
        return QString::fromLocal8Bit(p->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    if (const group *g = ::getgrgid(gid))
        return QString::fromLocal8Bit(g->gr_name);
    return QString::number(gid);
}

// The entries of a POSIX access ACL as the kernel keeps it in its
// extended attribute: a version, then (tag, rights, id) each.
struct AclEntry {
    quint16 tag;
    quint16 perm;
    quint32 id;
};
// A tag and a right can have the same value (0x02 here), so each constant is compared only with
// its own field, `tag` or `perm`.
constexpr quint16 kAclUser = 0x02, kAclGroupObj = 0x04, kAclGroup = 0x08, kAclMask = 0x10;
constexpr quint16 kAclWrite = 0x02;

std::vector<AclEntry> accessAcl(const QByteArray &path)
{
    std::vector<AclEntry> entries;
    char buffer[4096];
    // The "l" form reads the entry itself and not a link's target. A negative result, as for a
    // file with no ACL, gives an empty list, and writableBy() then goes by the mode bits.
    const ssize_t n = ::lgetxattr(path.constData(), "system.posix_acl_access", buffer, sizeof buffer);
    if (n < 4)
        return entries;
    // Four bytes of version, then eight per entry: 28 bytes hold three entries, at 4, 12 and 20. A
    // tail shorter than an entry is left out.
    for (ssize_t at = 4; at + 8 <= n; at += 8) {
        AclEntry e;
        std::memcpy(&e.tag, buffer + at, 2);
        std::memcpy(&e.perm, buffer + at + 2, 2);
        std::memcpy(&e.id, buffer + at + 4, 4);
        entries.push_back(e);
    }
    return entries;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool groupHasOtherMembers(gid_t gid, uid_t owner)
{
    // Root never counts as another member, since it can write everything anyway. In the list
    // below, a name with no account does count.
    const auto other = [owner](uid_t uid) { return uid != owner && uid != 0; };
    if (const group *g = ::getgrgid(gid))
        for (char **member = g->gr_mem; member && *member; ++member)
            if (const passwd *p = ::getpwnam(*member); !p || other(p->pw_uid))
                return true;
    // A user's primary group is in the passwd record and need not be repeated in the group's
    // member list, so the accounts are walked too. The result is kept in a flag so that endpwent()
    // runs on either outcome.
    bool found = false;
    ::setpwent();
    while (const passwd *p = ::getpwent())
        if (p->pw_gid == gid && other(p->pw_uid)) {
            found = true;
            break;
        }
    ::endpwent();
    return found;
}

// An empty function falls back to the system's own groups, so m_groupHasOthers can be called
// without a test.
InstallationCheck::InstallationCheck(GroupHasOthers groupHasOthers)
    : m_groupHasOthers(groupHasOthers ? std::move(groupHasOthers) : GroupHasOthers(groupHasOtherMembers))
{
}

QStringList InstallationCheck::problems(const QString &executable, const QString &systemFolder)
{
    m_problems.clear();
    m_seen.clear();
    m_checked.clear();
    // Links are resolved first, so the owner comes from the folder where the program really is and
    // not from one holding a link to it. A path that doesn't exist resolves to an empty string.
    const QString program = QFileInfo(executable).canonicalFilePath();
    if (program.isEmpty())
        return {QStringLiteral("Não foi possível encontrar o programa %1.").arg(shown(executable))};
    struct stat st;
    const QString folder = QFileInfo(program).path();
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return {QStringLiteral("Não foi possível ver a pasta %1: %2")
                    .arg(shown(folder), QString::fromLocal8Bit(std::strerror(errno)))};
    // Must be set before the first check: checkEntry() and writableBy() both compare with it.
    m_owner = st.st_uid;
    checkPath(folder, true);
    checkEntry(program, true);
    if (!systemFolder.isEmpty()) {
        const QString system = QFileInfo(systemFolder).canonicalFilePath();
        if (!system.isEmpty()) {
            checkPath(system, true);
            checkTree(system, 0);
        }
    }
    return m_problems;
}

// The folders from the root down to `path`, then `path` itself: the
// folders above may be others' only as the system's temporary folder is.
void InstallationCheck::checkPath(const QString &path, bool isOwn)
{
    const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    checkEntry(at, isOwn && names.isEmpty());
    // For "/opt/app" the entries checked are "/", "/opt" and "/opt/app", and only the last can
    // count as the installation's own.
    for (qsizetype i = 0; i < names.size(); ++i) {
        at = at == QLatin1String("/") ? at + names[i] : at + QLatin1Char('/') + names[i];
        checkEntry(at, isOwn && i == names.size() - 1);
    }
}

void InstallationCheck::checkTree(const QString &folder, int depth)
{
    if (depth >= kMostDepth)
        return;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    // The names are gathered and the folder closed before going deeper, so the recursion holds no
    // descriptors open.
    QStringList names;
    while (const dirent *e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << QFile::decodeName(e->d_name);
    ::closedir(dir);
    for (const QString &name : std::as_const(names)) {
        const QString path = folder + QLatin1Char('/') + name;
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        checkEntry(path, true);
        if (S_ISLNK(st.st_mode)) {
            // What the owner pointed at is held to the same rule.
            const QString target = QFileInfo(path).canonicalFilePath();
            // Each target is followed once, which ends links that lead back to a folder above
            // them.
            if (!target.isEmpty() && !m_seen.contains(target)) {
                m_seen << target;
                checkPath(target, true);
                if (QFileInfo(target).isDir())
                    checkTree(target, depth + 1);
            }
        } else if (S_ISDIR(st.st_mode)) {
            checkTree(path, depth + 1);
        }
    }
}

void InstallationCheck::checkEntry(const QString &path, bool isOwn)
{
    // A folder met again on another way is told once, by the stricter rule.
    if (const auto it = m_checked.constFind(path); it != m_checked.cend() && (*it || !isOwn))
        return;
    // With true stored, the entry is not looked at again. With false, a later call with true still
    // goes through, as for a folder first met on the way to another.
    m_checked.insert(path, isOwn);
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    const bool folder = S_ISDIR(st.st_mode);
    const QString what = (folder ? QStringLiteral("A pasta %1") : QStringLiteral("O ficheiro %1")).arg(shown(path));
    const QString change = folder ? QStringLiteral("alterá-la") : QStringLiteral("alterá-lo");
    const QString owners = m_owner == 0 ? QStringLiteral("só o root pode")
                                        : QStringLiteral("só %1 e o root podem").arg(userName(m_owner));
    if (st.st_uid != 0 && st.st_uid != m_owner) {
        // All values go in one arg() call, so a "%1" inside a path is not taken for a placeholder.
        m_problems << QStringLiteral("%1 pertence a %2, e %3 %4: chown %5 %6")
                          .arg(what, userName(st.st_uid), owners, change, userName(m_owner), shown(path));
        return;
    }
    // A folder above with mode 1777 has a writer here but passes through its sticky bit; the same
    // folder as the installation's own is reported.
    const Writer others = writableBy(path, st);
    if (others.who.isEmpty())
        return;
    // A folder above that others may write, sticky: only the owner of an
    // entry can rename or remove it there, and the entry on the way is
    // root's or the owner's (looked at next).
    if (!isOwn && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX))
        return;
    m_problems << QStringLiteral("%1 pode ser %2 %3, e %4 %5: %6")
                      .arg(what, folder ? QStringLiteral("alterada") : QStringLiteral("alterado"),
                           others.who, owners, change, others.command);
}

InstallationCheck::Writer InstallationCheck::writableBy(const QString &path, const struct stat &st) const
{
    // A link's own mode bits grant nothing on Linux and usually read as 0777, so they would look
    // like a right for everybody.
    if (S_ISLNK(st.st_mode))
        return {};
    const QString target = shown(path);
    const auto group = [](gid_t gid, const QString &command) {
        return Writer{QStringLiteral("pelo grupo %1").arg(groupName(gid)), command};
    };
    const QString noGroupWrite = QStringLiteral("chmod g-w %1").arg(target);
    if (st.st_mode & S_IWOTH)
        return {QStringLiteral("por todos os utilizadores"), QStringLiteral("chmod o-w %1").arg(target)};
    // Where there is an ACL, the group bits of the mode show its mask and not the group's own
    // right, so they are used only without one.
    const std::vector<AclEntry> acl = accessAcl(QFile::encodeName(path));
    if (acl.empty()) {
        if ((st.st_mode & S_IWGRP) && m_groupHasOthers(st.st_gid, m_owner))
            return group(st.st_gid, noGroupWrite);
        return {};
    }
    // With an ACL, the mask bounds the rights of its named users and
    // groups and of the file's group.
    for (const AclEntry &e : acl)
        if (e.tag == kAclMask && !(e.perm & kAclWrite))
            return {};
    // The first entry that gives another user write access is returned, with the command for that
    // entry alone.
    for (const AclEntry &e : acl) {
        if (!(e.perm & kAclWrite))
            continue;
        if (e.tag == kAclUser && e.id != 0 && e.id != m_owner)
            return {QStringLiteral("pelo utilizador %1").arg(userName(e.id)),
                    QStringLiteral("setfacl -x u:%1 %2").arg(userName(e.id), target)};
        if (e.tag == kAclGroup && m_groupHasOthers(e.id, m_owner))
            return group(e.id, QStringLiteral("setfacl -x g:%1 %2").arg(groupName(e.id), target));
        if (e.tag == kAclGroupObj && m_groupHasOthers(st.st_gid, m_owner))
            return group(st.st_gid, noGroupWrite);
    }
    return {};
}

} // namespace files
