// The one way the program reaches files in shared folders: links on the
// way are followed only when root, the user or the installation's owner
// made them, only regular files are opened, and what is reached is then
// used through descriptors.
#include "platform/files/files_error.h"
#include "platform/files/folder.h"
#include "platform/files/reading_file.h"
#include "platform/files/replacing_file.h"
#include "platform/files/staged_file.h"

#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/planted_link.h"
#include "support/fifo_wait.h"
#include "support/scoped_umask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <functional>
#include <vector>

namespace
{

// A shared folder, and the user's own folder with a private file, which
// links planted in the shared one point into.
class FolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(shared.path()).mkpath(QStringLiteral("Backups/999")));
        ASSERT_TRUE(QDir(own.path()).mkdir(QStringLiteral("999")));
        writeBytes(victim(), "private");
        writeBytes(at("Backups/999/MOV_999_2010.asc"), "the last export");
        ASSERT_TRUE(QFile::setPermissions(victim(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    QString at(const QString &name) const { return shared.filePath(name); }
    QString victim() const { return own.filePath(QStringLiteral("999/MOV_999_2010.asc")); }
    void expectVictimUntouched() const
    {
        EXPECT_EQ(fileBytes(victim()), QByteArray("private"));
        EXPECT_EQ(modeOf(victim()), mode_t(0600));
        EXPECT_EQ(
            QDir(own.filePath(QStringLiteral("999"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("MOV_999_2010.asc")});
    }

    QTemporaryDir shared;
    QTemporaryDir own;
};

// Gives the folder a default ACL by which the files made in it are
// readable and writable by its group (setfacl -d -m g::rw). False where
// the file system keeps no ACL.
bool setDefaultGroupWrite(const QString &folder)
{
    // The kernel's form of an ACL: a version, then tag, rights, id.
    const quint16 userObj = 0x01, groupObj = 0x04, mask = 0x10, other = 0x20;
    const std::pair<quint16, quint16> entries[] = {{userObj, 6}, {groupObj, 6}, {mask, 6}, {other, 4}};
    QByteArray acl;
    const quint32 version = 2;
    acl.append(reinterpret_cast<const char *>(&version), 4);
    for (const auto &[tag, perm] : entries) {
        const quint32 id = 0xFFFFFFFF;
        acl.append(reinterpret_cast<const char *>(&tag), 2);
        acl.append(reinterpret_cast<const char *>(&perm), 2);
        acl.append(reinterpret_cast<const char *>(&id), 4);
    }
    return ::setxattr(QFile::encodeName(folder).constData(), "system.posix_acl_default", acl.constData(),
                      size_t(acl.size()), 0) == 0;
}

// What each operation of the module does with a path that goes through a
// link planted by a colleague.
struct Operation {
    const char *name;
    std::function<void(const QString &path)> run;
};

std::vector<Operation> operations(const QString &source)
{
    return {
        {"open the folder", [](const QString &path) { files::Folder::open(QFileInfo(path).path()); }},
        {"make the folder", [](const QString &path) { files::Folder::make(QFileInfo(path).path() + "/Antigos"); }},
        {"read the file", [](const QString &path) { files::openFile(path, O_RDONLY); }},
        {"open the lock", [](const QString &path) { files::openFile(path, O_RDWR | O_CREAT); }},
        {"path for a library", [](const QString &path) { files::linkFreePath(path); }},
        {"write the file",
         [](const QString &path) {
             files::ReplacingFile f(path);
             if (!f.open(QIODevice::WriteOnly))
                 throw files::Error(files::Error::Kind::System, f.errorString());
             f.write("export");
             if (!f.commit())
                 throw files::Error(files::Error::Kind::System, f.errorString());
         }},
        {"copy into place", [source](const QString &path) { files::copyFile(source, path); }},
    };
}

TEST_F(FolderTest, ALinkAColleaguePlantedOnTheWayIsRefusedNamingItAndNothingOutsideChanges)
{
    if (!canPlantForeignLinks())
        GTEST_SKIP() << "only the superuser can make a link that belongs to another user";
    writeBytes(at("source.txt"), "source");
    struct Planted {
        const char *where;
        QString link;   // the link, in the shared folder
        QString target; // what it points to
        QString path;   // the path the program uses
    };
    const Planted planted[] = {
        {"the file's folder", at("Backups/999"), own.filePath("999"), at("Backups/999/MOV_999_2010.asc")},
        {"a folder above it", at("Backups"), own.path(), at("Backups/999/MOV_999_2010.asc")},
        {"the file itself", at("Backups/999/MOV_999_2010.asc"), victim(), at("Backups/999/MOV_999_2010.asc")},
    };
    for (const Planted &p : planted) {
        for (const Operation &op : operations(at("source.txt"))) {
            // A link at the file's own name is replaced by what is written,
            // never written through: that case is told below.
            const bool writes = QLatin1String(op.name) == QLatin1String("write the file") ||
                                QLatin1String(op.name) == QLatin1String("copy into place");
            if (p.link == p.path && (writes || QLatin1String(op.name).contains(QLatin1String("folder"))))
                continue;
            SCOPED_TRACE(std::string(p.where) + ": " + op.name);
            const QString kept = p.link + QStringLiteral(".kept");
            ASSERT_TRUE(QFile::rename(p.link, kept));
            ASSERT_TRUE(plantLink(p.target, p.link));
            try {
                op.run(p.path);
                ADD_FAILURE() << "not refused";
            } catch (const files::Error &e) {
                EXPECT_TRUE(e.message().contains(p.link)) << e.message().toStdString();
            }
            expectVictimUntouched();
            ASSERT_TRUE(QFile::remove(p.link));
            ASSERT_TRUE(QFile::rename(kept, p.link));
        }
    }
}

TEST_F(FolderTest, ALinkOfTheUserOrOfTheInstallationsOwnerIsFollowedAndNoOneElses)
{
    // The office's administrator points the backups at another disk.
    ASSERT_TRUE(QDir(at("Backups")).removeRecursively());
    ASSERT_TRUE(QFile::link(own.path(), at("Backups")));
    files::ReplacingFile f(at("Backups/999/MOV_999_2010.asc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
    f.write("export");
    ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
    EXPECT_EQ(fileBytes(victim()), QByteArray("export"));
    EXPECT_EQ(files::linkFreePath(at("Backups/999/MOV_999_2010.asc")), QFileInfo(victim()).canonicalFilePath());

    if (!canPlantForeignLinks())
        return;
    // A colleague's link in a folder of his own, made in the shared one:
    // owning the folder earns him nothing.
    const QString colleagues = at("Backups/888");
    ASSERT_TRUE(QDir().mkdir(colleagues));
    ASSERT_EQ(::chown(QFile::encodeName(colleagues).constData(), kColleague, kColleague), 0);
    ASSERT_TRUE(plantLink(own.filePath("999"), colleagues + QStringLiteral("/Antigos")));
    struct Case {
        const char *who;
        uid_t installationOwner;
        bool followed;
    };
    const Case cases[] = {
        {"the colleague, owner of the folder", 0, false},
        {"the installation's owner", kColleague, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        files::setInstallationOwner(c.installationOwner);
        try {
            files::Folder::open(colleagues + QStringLiteral("/Antigos"));
            EXPECT_TRUE(c.followed);
        } catch (const files::Error &e) {
            EXPECT_FALSE(c.followed) << e.message().toStdString();
            EXPECT_EQ(e.kind(), files::Error::Kind::UntrustedLink);
            EXPECT_TRUE(e.message().contains(colleagues + QStringLiteral("/Antigos"))) << e.message().toStdString();
        }
    }
    files::setInstallationOwner(0);
}

// A FIFO, a device or a folder where a file is expected is refused at
// once, named, whether it stands at the name or at the end of a link the
// program follows: nothing waits for a writer that never comes.
TEST_F(FolderTest, WhatIsNotARegularFileIsRefusedAtOnceNamingIt)
{
    const QString fifo = at("Backups/999/fifo");
    ASSERT_TRUE(makeFifo(fifo));
    ASSERT_TRUE(QFile::link(fifo, at("Backups/999/link-to-fifo")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("Backups/999/link-to-device")));
    const char *const names[] = {"fifo", "link-to-fifo", "link-to-device", "../999"};
    const std::pair<const char *, std::function<void(const QString &)>> opens[] = {
        {"read", [](const QString &path) { files::openFile(path, O_RDONLY); }},
        {"write", [](const QString &path) { files::openFile(path, O_WRONLY); }},
        {"lock", [](const QString &path) { files::openFile(path, O_RDWR | O_CREAT); }},
        {"reading file",
         [](const QString &path) {
             files::ReadingFile file(path);
             if (!file.open(QIODevice::ReadOnly))
                 throw files::Error(files::Error::Kind::NotAFile, file.errorString());
         }},
    };
    for (const char *name : names) {
        for (const auto &[how, open] : opens) {
            SCOPED_TRACE(std::string(name) + ", " + how);
            const QString path = at("Backups/999/") + QLatin1String(name);
            QString refusal;
            expectNoWaitOn(fifo, [&] {
                try {
                    open(path);
                } catch (const files::Error &e) {
                    refusal = e.message();
                }
            });
            EXPECT_TRUE(refusal.contains(QStringLiteral("não é um ficheiro comum"))) << refusal.toStdString();
        }
    }
}

// A file read through the module keeps the path it was given, for messages.
TEST_F(FolderTest, AReadingFileReadsARegularFileByItsName)
{
    files::ReadingFile file(at("Backups/999/MOV_999_2010.asc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.errorString().toStdString();
    EXPECT_EQ(file.path(), at("Backups/999/MOV_999_2010.asc"));
    EXPECT_EQ(file.readAll(), QByteArray("the last export"));
}

TEST_F(FolderTest, TheProgramsDeleteRefusesANameThatIsNoEntry)
{
    writeBytes(at("Backups/999/a.zip"), "a");
    for (const QString &path : {QString(), at("Backups/999/."), at("Backups/999/.."), at("Backups/999/")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(files::removeLeftover(path));
        EXPECT_FALSE(files::removeFile(path));
    }
    EXPECT_EQ(fileBytes(at("Backups/999/a.zip")), QByteArray("a"));
    EXPECT_TRUE(files::removeLeftover(at("Backups/999")));
    EXPECT_FALSE(QFileInfo::exists(at("Backups/999")));
}

// A file staged beside its target: swapped for something else before it
// is put in place, nothing is put in place.
TEST_F(FolderTest, AStagedFileSwappedBeforeItIsInstalledChangesNothing)
{
    const QString target = at("Backups/999/SNC_Firma999_2010.zip");
    writeBytes(target, "the old copy");
    struct Swap {
        const char *name;
        std::function<void(const QString &staged)> swap;
    };
    const Swap swaps[] = {
        {"a link to an outside file",
         [&](const QString &staged) {
             QFile::remove(staged);
             ASSERT_TRUE(QFile::link(victim(), staged));
         }},
        {"another file",
         [&](const QString &staged) {
             QFile::remove(staged);
             writeBytes(staged, "planted");
         }},
    };
    for (const Swap &s : swaps) {
        SCOPED_TRACE(s.name);
        files::StagedFile::setBeforeInstall(s.swap);
        try {
            files::StagedFile staged(target);
            ASSERT_EQ(::write(staged.fd(), "new", 3), 3);
            EXPECT_THROW(staged.install(), files::Error);
        } catch (...) {
            files::StagedFile::setBeforeInstall({});
            throw;
        }
        files::StagedFile::setBeforeInstall({});
        EXPECT_EQ(fileBytes(target), QByteArray("the old copy"));
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        expectVictimUntouched();
    }
}

// A new file, or one that replaces a colleague's, gets what the umask
// gives; only the user's own file keeps its mode, and no wider than the
// umask allows.
TEST_F(FolderTest, ANewFileTakesTheUmasksModeAndOnlyTheUsersOwnReplacedFileKeepsItsOwn)
{
    const QString target = at("Backups/999/SNC_Firma999_2010.zip");
    struct Case {
        const char *there;
        mode_t mode;    // of the file at the name, when there is one
        bool colleague; // owned by a colleague
    };
    const Case cases[] = {
        {"nothing", 0, false},
        {"the user's own 0640 file", 0640, false},
        {"the user's own 0666 file", 0666, false},
        {"a colleague's 0666 file", 0666, true},
        {"a link to the user's 0600 file", 0, false},
    };
    for (const mode_t mask : {mode_t(022), mode_t(002), mode_t(077)}) {
        const ScopedUmask umask(mask);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(mask) + ", " + c.there);
            if (c.colleague && !canPlantForeignLinks())
                continue;
            QFile::remove(target);
            if (c.mode) {
                writeBytes(target, "there");
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.mode), 0);
                if (c.colleague) {
                    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), kColleague, kColleague), 0);
                }
            } else if (QLatin1String(c.there).startsWith(QLatin1String("a link"))) {
                ASSERT_TRUE(QFile::link(victim(), target));
            }
            files::copyFile(victim(), target);
            const mode_t fresh = 0666 & ~mask;
            EXPECT_EQ(modeOf(target), c.mode && !c.colleague ? c.mode & fresh : fresh);
            EXPECT_EQ(QFileInfo(target).ownerId(), ::geteuid());
            expectVictimUntouched();
        }
    }
}

// Where the folder's default ACL gives the group the right to write, a
// file replaced keeps that right: the owner's old mode takes none away.
TEST_F(FolderTest, AFileReplacedInAFolderWithADefaultAclKeepsWhatTheAclGives)
{
    const QString folder = at("Backups/999");
    if (!setDefaultGroupWrite(folder))
        GTEST_SKIP() << "the file system keeps no ACL";
    const QString target = folder + QStringLiteral("/SNC_Firma999_2010.zip");
    const ScopedUmask umask(077);
    files::copyFile(victim(), target);
    EXPECT_EQ(modeOf(target) & 0060, mode_t(0060)) << modeOf(target);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    files::copyFile(victim(), target);
    EXPECT_EQ(modeOf(target) & 0060, mode_t(0060)) << modeOf(target);
}

TEST_F(FolderTest, WhatAStoppedStagingLeftGoesUnlessItsMakerStillHoldsIt)
{
    const files::Folder folder = files::Folder::open(at("Backups/999"));
    const QString name = QStringLiteral("SNC_Firma999_2010.zip");
    for (const char *left : {".AbCd12.tmp", ".AbCd12.tmp-journal", ".Zz99Yy.novo", ".Qq11Ww.reposicao-lock"})
        writeBytes(folder.filePath(name + QLatin1String(left)), "left");
    ASSERT_TRUE(QFile::link(victim(), folder.filePath(name + QStringLiteral(".Ll00Kk.tmp"))));
    writeBytes(folder.filePath(name + QStringLiteral(".backup")), "the user's");
    writeBytes(folder.filePath(QStringLiteral("MOV_999_2010.asc.AbCd12.tmp")), "another file's");
    files::StagedFile working(folder.filePath(name));

    QStringList links;
    files::StagedFile::removeLeftovers(folder, name, {}, &links);

    EXPECT_EQ(links, QStringList{folder.filePath(name + QStringLiteral(".Ll00Kk.tmp"))});
    QStringList left = folder.entries();
    QStringList kept{QStringLiteral("MOV_999_2010.asc"), QStringLiteral("MOV_999_2010.asc.AbCd12.tmp"),
                     name + QStringLiteral(".backup"), QFileInfo(working.path()).fileName()};
    left.sort();
    kept.sort();
    EXPECT_EQ(left, kept);
    expectVictimUntouched();
}

} // namespace
