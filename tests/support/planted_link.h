#pragma once

#include <QFile>
#include <QString>

#include <unistd.h>

// A colleague: another user of the office, who may write the shared
// folders but whose links the program must not follow.
inline constexpr uid_t kColleague = 4242;

// Whether this process can make files that belong to another user (the
// tests run as root on the build machines); links planted by a colleague
// cannot be made otherwise.
inline bool canPlantForeignLinks()
{
    return ::geteuid() == 0;
}

// A link at `link` to `target`, owned by the colleague as if planted by
// them. False when it cannot be made so.
inline bool plantLink(const QString &target, const QString &link)
{
    return QFile::link(target, link) && ::lchown(QFile::encodeName(link).constData(), kColleague, kColleague) == 0;
}
