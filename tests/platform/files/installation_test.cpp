// The program runs only from an installation that nobody but its owner
// and root can change: its folder, the executable, System/ to its last
// file, and the folders above them, where a folder others may write is
// allowed only when it is sticky.
#include "platform/files/installation.h"

#include "support/file_bytes.h"
#include "support/planted_link.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

// A group with other members than the owner, and one without.
constexpr gid_t kSharedGroup = 4243;
constexpr gid_t kOwnGroup = 4244;

bool groupHasOthers(gid_t gid, uid_t)
{
    return gid == kSharedGroup;
}

// An installation at <temporary>/above/prog: the executable and System/
// with a layout in System/Reports.
class InstallationTest : public ::testing::Test
{
protected:
    void SetUp() override { layOut(); }

    // A new installation in a new temporary folder.
    void layOut()
    {
        baseFolder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(QDir(base().path()).mkpath(QStringLiteral("above/prog/System/Reports")));
        writeBytes(at("prog/PelkoSNC"), "program");
        writeBytes(at("prog/System/Reports/MapaBalCon.fr3"), "layout");
        for (const char *folder : {"above", "above/prog", "above/prog/System", "above/prog/System/Reports"})
            setMode(base().filePath(QLatin1String(folder)), 0755);
        setMode(at("prog/PelkoSNC"), 0755);
        setMode(at("prog/System/Reports/MapaBalCon.fr3"), 0644);
    }

    const QTemporaryDir &base() const { return *baseFolder; }
    QString at(const QString &name) const { return base().filePath(QStringLiteral("above/") + name); }
    static void setMode(const QString &path, mode_t mode)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    }
    static void setGroup(const QString &path, gid_t gid)
    {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid_t(-1), gid), 0) << path.toStdString();
    }
    QStringList problems()
    {
        files::InstallationCheck check(groupHasOthers);
        return check.problems(at("prog/PelkoSNC"), at("prog/System"));
    }

    std::unique_ptr<QTemporaryDir> baseFolder;
};

TEST_F(InstallationTest, AnInstallationOnlyItsOwnerCanChangePasses)
{
    EXPECT_EQ(problems(), QStringList());
    files::InstallationCheck check(groupHasOthers);
    check.problems(at("prog/PelkoSNC"), at("prog/System"));
    EXPECT_EQ(check.owner(), ::geteuid());
}

TEST_F(InstallationTest, WhatOthersCanWriteIsNamedWithWhatToChange)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char *what;
        const char *path;       // the one thing changed, under the temporary folder
        std::function<void()> change;
        const char *command;    // what the message tells to do
        bool needsRoot;
    };
    const Case cases[] = {
        {"the program folder writable by all", "above/prog", [&] { setMode(at("prog"), 0777); }, "chmod o-w", false},
        {"the program folder writable by a group with others in it", "above/prog",
         [&] {
             setGroup(at("prog"), kSharedGroup);
             setMode(at("prog"), 0775);
         },
         "chmod g-w", true},
        {"the executable writable by all", "above/prog/PelkoSNC", [&] { setMode(at("prog/PelkoSNC"), 0757); },
         "chmod o-w", false},
        {"a layout deep in System/", "above/prog/System/Reports/MapaBalCon.fr3",
         [&] { setMode(at("prog/System/Reports/MapaBalCon.fr3"), 0666); }, "chmod o-w", false},
        {"a folder above, writable by all and not sticky", "above",
         [&] { setMode(base().filePath(QStringLiteral("above")), 0777); }, "chmod o-w", false},
        {"a layout that belongs to a colleague", "above/prog/System/Reports/MapaBalCon.fr3",
         [&] { ASSERT_EQ(::chown(QFile::encodeName(at("prog/System/Reports/MapaBalCon.fr3")).constData(), kColleague,
                                 kColleague),
                         0); },
         "chown", true},
        // He could rename the program folder and put one of his there.
        {"a folder above that belongs to a colleague", "above",
         [&] { ASSERT_EQ(::chown(QFile::encodeName(base().filePath(QStringLiteral("above"))).constData(), kColleague,
                                 kColleague),
                         0); },
         "chown", true},
    };
    for (const Case &c : cases) {
        if (c.needsRoot && !root)
            continue;
        SCOPED_TRACE(c.what);
        layOut();
        c.change();
        const QStringList found = problems();
        ASSERT_EQ(found.size(), 1) << found.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(found.first().contains(base().filePath(QLatin1String(c.path)) + QLatin1Char(' ')))
            << found.first().toStdString();
        EXPECT_TRUE(found.first().contains(QLatin1String(c.command))) << found.first().toStdString();
    }
}

TEST_F(InstallationTest, WhatNobodyElseCanUseToChangeItPasses)
{
    struct Case {
        const char *what;
        std::function<void()> change;
        bool needsRoot;
    };
    const Case cases[] = {
        // The system's temporary folder is such a folder.
        {"a folder above writable by all but sticky", [&] { setMode(base().filePath(QStringLiteral("above")), 01777); },
         false},
        {"the program folder writable by the owner's own group",
         [&] {
             setGroup(at("prog"), kOwnGroup);
             setMode(at("prog"), 0775);
         },
         true},
        {"a link in System/ of the owner's to a folder of the owner's",
         [&] {
             ASSERT_TRUE(QDir(base().path()).mkdir(QStringLiteral("outros")));
             setMode(base().filePath(QStringLiteral("outros")), 0755);
             ASSERT_TRUE(QFile::link(base().filePath(QStringLiteral("outros")), at("prog/System/Outros")));
         },
         false},
    };
    for (const Case &c : cases) {
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        SCOPED_TRACE(c.what);
        layOut();
        c.change();
        EXPECT_EQ(problems(), QStringList());
    }
}

// A link in System/ leads the check to its target, held to the same rule.
TEST_F(InstallationTest, ALinkInSystemIsCheckedWhereItLeads)
{
    QTemporaryDir elsewhere;
    writeBytes(elsewhere.filePath(QStringLiteral("Estilo.fs3")), "style");
    setMode(elsewhere.filePath(QStringLiteral("Estilo.fs3")), 0666);
    ASSERT_TRUE(QFile::link(elsewhere.path(), at("prog/System/Styles")));
    const QStringList found = problems();
    ASSERT_EQ(found.size(), 1) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found.first().contains(elsewhere.filePath(QStringLiteral("Estilo.fs3")))) << found.first().toStdString();
}

// An ACL's named user with the right to write can change the program as
// a group would.
TEST_F(InstallationTest, AnAclThatLetsAnotherUserWriteIsNamed)
{
    // The kernel's form: a version, then tag, rights, id for each entry.
    const quint16 userObj = 0x01, user = 0x02, groupObj = 0x04, mask = 0x10, other = 0x20;
    const struct {
        quint16 tag;
        quint16 perm;
        quint32 id;
    } entries[] = {{userObj, 7, 0xFFFFFFFF}, {user, 7, kColleague}, {groupObj, 5, 0xFFFFFFFF},
                   {mask, 7, 0xFFFFFFFF},    {other, 5, 0xFFFFFFFF}};
    QByteArray acl;
    const quint32 version = 2;
    acl.append(reinterpret_cast<const char *>(&version), 4);
    for (const auto &e : entries) {
        acl.append(reinterpret_cast<const char *>(&e.tag), 2);
        acl.append(reinterpret_cast<const char *>(&e.perm), 2);
        acl.append(reinterpret_cast<const char *>(&e.id), 4);
    }
    if (::setxattr(QFile::encodeName(at("prog")).constData(), "system.posix_acl_access", acl.constData(),
                   size_t(acl.size()), 0) != 0)
        GTEST_SKIP() << "the file system keeps no ACL";
    const QStringList found = problems();
    ASSERT_EQ(found.size(), 1) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found.first().contains(QStringLiteral("setfacl -x u:"))) << found.first().toStdString();
}

} // namespace
