#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

namespace files
{

// Whether the program's own files can be changed by nobody but the
// installation's owner (the owner of the program's folder) and root.
//
// Whoever can write the executable, its folder, `System/` or a folder
// above them can make the program run what he wants in the session of
// whoever opens it: replace the executable, plant a plugin that Qt
// loads, change a layout or a report query. So the program runs only
// when none of them is writable by another user: not owned by another
// user, not writable by all, and writable by its group only when nobody
// but the owner is in that group (an ACL's named users and groups count
// as its group does). A folder above may be writable by others only when
// it is sticky, as the system's temporary folder is, and the entry in it
// is root's or the owner's (the rule OpenSSH's StrictModes applies to a
// home folder). `System/` is looked at whole, to its last file.
//
// Only then is a file of `System/` safe to read by its name: its reader
// need not walk the path as files in the shared folders are walked.
class InstallationCheck
{
public:
    // Whether `gid` has a member other than `owner` (and root): the
    // system's groups by default; a test hands its own.
    using GroupHasOthers = std::function<bool(gid_t gid, uid_t owner)>;

    explicit InstallationCheck(GroupHasOthers groupHasOthers = {});

    // The installation's owner: the owner of the folder that holds
    // `executable`. Empty list: the executable, its folder, the folders
    // above and `systemFolder` (when there is one) pass. Otherwise one
    // line per thing another user can change, with what to change.
    QStringList problems(const QString &executable, const QString &systemFolder);

    // The owner found by the last problems().
    uid_t owner() const { return m_owner; }

private:
    void checkPath(const QString &path, bool isOwn);
    void checkTree(const QString &folder, int depth);
    void checkEntry(const QString &path, bool isOwn);
    // Who besides the owner and root may write a file ("pelo grupo X"),
    // and the command that takes that right away; empty when nobody.
    struct Writer {
        QString who;
        QString command;
    };
    Writer writableBy(const QString &path, const struct stat &st) const;

    GroupHasOthers m_groupHasOthers;
    uid_t m_owner = 0;
    QStringList m_problems;
    QStringList m_seen;               // the targets of links followed
    QHash<QString, bool> m_checked;   // the entries looked at: part of the installation?
};

// The system's answer: members listed in the group file, and users whose
// own group it is.
bool groupHasOtherMembers(gid_t gid, uid_t owner);

} // namespace files
