/*
 * Exercises files::ReplacingFile, whose content takes the target's name only when commit()
 * succeeds. The tests put a file, a link or nothing at the name, write to it, and then check the
 * target's content and permissions, the file a planted link points to, and the listings of both
 * folders. The listings matter because a leftover temporary file would show there as a second
 * name.
 */
#include "platform/files/replacing_file.h"

#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/file_size_limit.h"
#include "support/scoped_umask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A shared folder where the file is written, and another folder, the
// user's own, that a link planted in the shared one points into.
class ReplacingFileTest : public ::testing::Test
{
protected:
    QTemporaryDir shared;
    QTemporaryDir own;
    QString target() const { return shared.filePath(QStringLiteral("MOV_999_2010.asc")); }
    QString victim() const { return own.filePath(QStringLiteral("victim.txt")); }

    // The chain stops at the first failure, so after a failed open or a short write commit() is
    // not reached and the file is discarded. The result of commit() counts too, since buffered
    // data may fail only then.
    bool write(const QByteArray &bytes)
    {
        files::ReplacingFile file(target());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    }
};

TEST_F(ReplacingFileTest, WhateverStandsAtTheNameIsReplacedAndNothingIsWrittenThroughALink)
{
    struct Case {
        const char *name;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"a file", [this] { writeBytes(target(), "old export"); }},
        {"a link to a file", [this] { ASSERT_TRUE(QFile::link(victim(), target())); }},
        {"a link to no file",
         [this] {
             QFile::remove(victim());
             ASSERT_TRUE(QFile::link(victim(), target()));
         }},
        {"a link to a folder", [this] { ASSERT_TRUE(QFile::link(own.path(), target())); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's result, because QFile::link() fails when the name is taken.
        // If a link stood there, remove() would delete the link and not its target.
        QFile::remove(target());
        writeBytes(victim(), "the user's own file");
        c.plant();
        // Taken after planting, because the case "a link to no file" deletes the victim. For that
        // case the checks below turn round: writing must not have created the file.
        const bool victimExisted = QFileInfo::exists(victim());

        ASSERT_TRUE(write("new export"));

        const QFileInfo written(target());
        EXPECT_FALSE(written.isSymLink());
        EXPECT_TRUE(written.isFile());
        EXPECT_EQ(fileBytes(target()), QByteArray("new export"));
        EXPECT_EQ(QFileInfo::exists(victim()), victimExisted);
        if (victimExisted) {
            EXPECT_EQ(fileBytes(victim()), QByteArray("the user's own file"));
        }
        EXPECT_EQ(QDir(own.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                  victimExisted ? 1 : 0);
        EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("MOV_999_2010.asc")});
    }
}

TEST_F(ReplacingFileTest, ANewFileHasTheUmasksPermissionsAndAReplacedOneKeepsItsOwnWithinThem)
{
    // A fixed umask makes the expected modes exact: a new file gets 0666 & ~022 = 0644, and a
    // replaced one with 0660 gets 0660 & ~022 = 0640.
    const ScopedUmask mask(022);
    ASSERT_TRUE(write("one"));
    EXPECT_EQ(modeOf(target()), mode_t(0644));

    ASSERT_TRUE(QFile::setPermissions(target(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(write("two"));
    EXPECT_EQ(modeOf(target()), mode_t(0600));
    // The group's right to write, which the umask withholds, is not
    // handed on.
    ASSERT_TRUE(QFile::setPermissions(target(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup));
    ASSERT_TRUE(write("two"));
    EXPECT_EQ(modeOf(target()), mode_t(0640));

    // A link's target says nothing of the file to come.
    writeBytes(victim(), "x");
    // The victim gets 0606. Were its mode taken over, the result would be 0606 & ~022 = 0604; the
    // 0644 expected below is that of a new file.
    ASSERT_TRUE(QFile::setPermissions(victim(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadOther | QFileDevice::WriteOther));
    QFile::remove(target());
    ASSERT_TRUE(QFile::link(victim(), target()));
    ASSERT_TRUE(write("three"));
    EXPECT_EQ(modeOf(target()), mode_t(0644));
}

TEST_F(ReplacingFileTest, AFileNotCommittedLeavesTheNameAsItWasAndNoTemporaryFile)
{
    writeBytes(target(), "old export");
    {
        // Neither commit() nor cancelWriting() is called here, so the destructor has to discard
        // what was written.
        files::ReplacingFile file(target());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }
    {
        files::ReplacingFile file(target());
        // Unbuffered sends the bytes on at once, so the cancel has written data to discard and not
        // just a buffer.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        file.write("half");
        file.cancelWriting();
        EXPECT_FALSE(file.commit());
    }
    {
        files::ReplacingFile file(target());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 100 bytes against a limit of 4 must fail, but the write may at first only fill a buffer.
        // The failure is therefore looked for at commit(), not in the result of write().
        const FileSizeLimit limit(4);
        file.write(QByteArray(100, 'x'));
        EXPECT_FALSE(file.commit());
        EXPECT_FALSE(file.errorString().isEmpty());
    }
    EXPECT_EQ(fileBytes(target()), QByteArray("old export"));
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("MOV_999_2010.asc")});

    // A folder that does not exist is said so.
    files::ReplacingFile nowhere(shared.filePath(QStringLiteral("missing/file.txt")));
    EXPECT_FALSE(nowhere.open(QIODevice::WriteOnly));
    EXPECT_FALSE(nowhere.errorString().isEmpty());
}

} // namespace
