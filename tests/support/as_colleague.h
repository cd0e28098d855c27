#pragma once

#include "support/planted_link.h"

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Runs `process` as the colleague, in a group of the same number: a user
// whom the permissions hold, as they do not hold root, who runs the tests.
// Only root can start it so (see canPlantForeignLinks).
inline void runAsColleague(QProcess &process)
{
    process.setChildProcessModifier([] {
        const gid_t group = kColleague;
        if (::setgroups(1, &group) != 0 || ::setgid(kColleague) != 0 || ::setuid(kColleague) != 0)
            ::_exit(126);
    });
}

// Gives `path` to root with the colleague's group as its group and `mode`
// as its permissions, as the administrator of a shared installation gives
// the program's folders to the group of its users. False when it cannot.
inline bool shareWithColleague(const QString &path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), 0, kColleague) == 0 && ::chmod(name.constData(), mode) == 0;
}

// The rest of the scope run with the colleague's effective user and group
// (and only his group): files are reached with his rights, as by a user
// whom the permissions hold. For a few calls of this process; ok() is
// false when it cannot be done (not root).
class ScopedColleague
{
public:
    ScopedColleague()
    {
        m_groups.resize(std::size_t(std::max(::getgroups(0, nullptr), 0)));
        const gid_t group = kColleague;
        m_ok = ::getgroups(int(m_groups.size()), m_groups.data()) >= 0 && ::setgroups(1, &group) == 0 &&
               ::setegid(kColleague) == 0 && ::seteuid(kColleague) == 0;
    }
    ~ScopedColleague()
    {
        if (::seteuid(m_user) == 0 && ::setegid(m_group) == 0)
            ::setgroups(m_groups.size(), m_groups.data());
    }
    ScopedColleague(const ScopedColleague &) = delete;
    ScopedColleague &operator=(const ScopedColleague &) = delete;

    bool ok() const { return m_ok; }

private:
    uid_t m_user = ::geteuid();
    gid_t m_group = ::getegid();
    std::vector<gid_t> m_groups;
    bool m_ok = false;
};
