// The one way the program reaches files in shared folders: links on the
// way are followed only when root, the user or the folder's owner made
// them, and what is reached is then used through descriptors.
#include "platform/files/files_error.h"
#include "platform/files/folder.h"
#include "platform/files/replacing_file.h"
#include "platform/files/staged_file.h"

#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/planted_link.h"
#include "support/scoped_umask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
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

TEST_F(FolderTest, ALinkOfTheUserOrOfTheFoldersOwnerIsFollowed)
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
    // A link of the user who owns the folder that holds it, in that
    // user's folder.
    QTemporaryDir colleagues;
    ASSERT_EQ(::chown(QFile::encodeName(colleagues.path()).constData(), kColleague, kColleague), 0);
    ASSERT_TRUE(plantLink(own.filePath("999"), colleagues.filePath("999")));
    EXPECT_NO_THROW(files::Folder::open(colleagues.filePath("999")));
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

TEST_F(FolderTest, ANewFileTakesTheUmasksModeAndAReplacedOneKeepsItsOwn)
{
    const QString target = at("Backups/999/SNC_Firma999_2010.zip");
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        const ScopedUmask umask(mask);
        QFile::remove(target);
        files::copyFile(victim(), target);
        EXPECT_EQ(modeOf(target), mode_t(0666 & ~mask));
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        files::copyFile(victim(), target);
        EXPECT_EQ(modeOf(target), mode_t(0640));
        // A link at the name tells nothing of the file to come.
        QFile::remove(target);
        ASSERT_TRUE(QFile::link(victim(), target));
        files::copyFile(victim(), target);
        EXPECT_EQ(modeOf(target), mode_t(0666 & ~mask));
        expectVictimUntouched();
    }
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
