/*
 * Checks that files::removeLeftover deletes a link as a link, deletes a folder with its contents
 * without going through the links inside, and names the links it removed. The tests plant links in
 * one temporary folder that point into a second one, then compare a listing of the second from
 * before and after. A removal that followed a link would show there as a missing name.
 */
#include "platform/files/folder.h"

#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Hidden is needed for names such as ".copia-AbCdEf", and System for dangling links, which QDir
// lists only with that flag. Without them the folder could look empty while leftovers remain.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A shared folder where leftovers are removed, and the user's own folder
// with files, which links planted in the shared one point to.
class LeftoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(own.path()).mkdir(QStringLiteral("sub")));
        writeBytes(own.filePath(QStringLiteral("a.txt")), "a");
        writeBytes(own.filePath(QStringLiteral("sub/b.txt")), "b");
    }
    // entries() does not descend, so "sub" is listed separately; SetUp gives "a.txt", "sub",
    // "b.txt".
    QStringList ownFiles() const { return entries(own.path()) + entries(own.filePath(QStringLiteral("sub"))); }
    QString at(const QString &name) const { return shared.filePath(name); }

    QTemporaryDir shared;
    QTemporaryDir own;
};

TEST_F(LeftoverTest, ALinkWhereALeftoverIsExpectedIsRemovedAsALinkAndNamed)
{
    const QStringList before = ownFiles();
    ASSERT_TRUE(QFile::link(own.path(), at(QStringLiteral(".copia-AbCdEf"))));
    ASSERT_TRUE(QFile::link(own.filePath(QStringLiteral("a.txt")), at(QStringLiteral("x.reposicao"))));
    // "none" is never created, so a check that follows the link finds nothing, yet the entry
    // itself must still go.
    ASSERT_TRUE(QFile::link(own.filePath(QStringLiteral("none")), at(QStringLiteral("dangling"))));

    for (const QString &name :
         {QStringLiteral(".copia-AbCdEf"), QStringLiteral("x.reposicao"), QStringLiteral("dangling")}) {
        SCOPED_TRACE(name.toStdString());
        QStringList links;
        EXPECT_TRUE(files::removeLeftover(at(name), &links));
        EXPECT_EQ(links, QStringList{QFileInfo(at(name)).absoluteFilePath()});
        // exists() would be false for the dangling link even if it were still there; isSymLink()
        // looks at the entry itself.
        EXPECT_FALSE(QFileInfo(at(name)).isSymLink());
    }
    EXPECT_TRUE(entries(shared.path()).isEmpty());
    EXPECT_EQ(ownFiles(), before);
}

TEST_F(LeftoverTest, AFolderGoesWithWhatItHoldsAndTheLinksInItAreNotFollowed)
{
    const QStringList before = ownFiles();
    const QString work = at(QStringLiteral(".copia-123456"));
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/deep/deeper")));
    writeBytes(work + QStringLiteral("/SNC_Firma999_2010.abs"), "snapshot");
    writeBytes(work + QStringLiteral("/deep/deeper/f"), "f");
    ASSERT_TRUE(QFile::link(own.path(), work + QStringLiteral("/deep/into-own")));
    ASSERT_TRUE(QFile::link(own.filePath(QStringLiteral("a.txt")), work + QStringLiteral("/a-link")));

    QStringList links;
    EXPECT_TRUE(files::removeLeftover(work, &links));
    // Sorted so that the test does not depend on the order in which the folder is walked.
    links.sort();
    EXPECT_EQ(links, (QStringList{QFileInfo(work).absoluteFilePath() + QStringLiteral("/a-link"),
                                  QFileInfo(work).absoluteFilePath() + QStringLiteral("/deep/into-own")}));
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(ownFiles(), before);

    // Nothing there is nothing left.
    EXPECT_TRUE(files::removeLeftover(work));
    EXPECT_TRUE(files::removeLeftover(at(QStringLiteral("missing/also-missing"))));
}

} // namespace
