// The presence lock seen by another program: the helper db_hold opens the
// file in a second process and keeps it open until told to stop.
#include "db_test_files.h"
#include "support/other_program.h"

#include "platform/db/database.h"

#include <QFileInfo>

using db::Database;
using db::Error;
using db::OpenMode;

TEST(PresenceBetweenPrograms, ExclusiveIsRefusedWhileAnotherProgramHasTheFileOpen)
{
    DbFiles files;
    const QString path = files.create("c.abs");
    OtherProgram other;
    ASSERT_EQ(other.start(path, "shared"), "open");

    Database database;
    EXPECT_EQ(errorKindOf([&] { database.open(path, OpenMode::Exclusive); }), Error::Kind::ExclusiveRefused);
    EXPECT_NO_THROW(database.open(path, OpenMode::Shared));
    database.close();

    other.stop();
    EXPECT_NO_THROW(database.open(path, OpenMode::Exclusive));
}

TEST(PresenceBetweenPrograms, SharedIsRefusedWhileAnotherProgramHoldsTheFileExclusively)
{
    DbFiles files;
    const QString path = files.create("c.abs");
    OtherProgram other;
    ASSERT_EQ(other.start(path, "exclusive"), "open");

    Database database;
    for (OpenMode mode : {OpenMode::Shared, OpenMode::ReadOnly, OpenMode::Exclusive})
        EXPECT_EQ(errorKindOf([&] { database.open(path, mode); }), Error::Kind::ExclusiveRefused);

    other.stop();
    EXPECT_NO_THROW(database.open(path, OpenMode::Shared));
}

TEST(PresenceBetweenPrograms, AnotherProgramIsRefusedWhileThisOneHoldsTheFile)
{
    DbFiles files;
    const QString path = files.create("c.abs");
    const QString refusedLine = QStringLiteral("refused %1").arg(int(Error::Kind::ExclusiveRefused));
    {
        Database database;
        database.open(path, OpenMode::Exclusive);
        OtherProgram other;
        EXPECT_EQ(other.start(path, "shared"), refusedLine);
    }
    {
        // Two shared openings here: the other program's exclusive opening
        // must still be refused after one of them closes.
        Database first, second;
        first.open(path, OpenMode::Shared);
        second.open(path, OpenMode::Shared);
        first.close();
        OtherProgram other;
        EXPECT_EQ(other.start(path, "exclusive"), refusedLine);
    }
    OtherProgram other;
    EXPECT_EQ(other.start(path, "exclusive"), "open");
}

TEST(PresenceBetweenPrograms, DeletingIsRefusedWhileAnotherProgramHasTheFileOpen)
{
    DbFiles files;
    const QString path = files.create("d.abs");
    OtherProgram other;
    ASSERT_EQ(other.start(path, "readonly"), "open");
    EXPECT_TRUE(db::PresenceLock::inUse(path));
    EXPECT_EQ(errorKindOf([&] { db::deleteDatabaseFile(path); }), Error::Kind::ExclusiveRefused);
    EXPECT_TRUE(QFileInfo::exists(path));
    other.stop();
    EXPECT_FALSE(db::PresenceLock::inUse(path));
    db::deleteDatabaseFile(path);
    EXPECT_TRUE(files.entries().isEmpty()) << files.entries().join(", ").toStdString();
}

TEST(PresenceBetweenPrograms, AWriteTransactionOfAnotherProgramIsAFileLock)
{
    DbFiles files;
    const QString path = files.create("w.abs");
    {
        Database database;
        database.open(path);
        database.exec("CREATE TABLE t (a)");
    }
    OtherProgram other;
    ASSERT_EQ(other.start(path, "shared", true), "open");
    Database database;
    database.setBusyTimeout(50);
    database.open(path, OpenMode::Shared);
    EXPECT_EQ(errorKindOf([&] { database.exec("INSERT INTO t VALUES (1)"); }), Error::Kind::FileLocked);
    other.stop();
    EXPECT_EQ(database.exec("INSERT INTO t VALUES (1)"), 1);
}
