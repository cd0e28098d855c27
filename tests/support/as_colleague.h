#pragma once

#include "support/planted_link.h"

#include <QFile>
#include <QProcess>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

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

