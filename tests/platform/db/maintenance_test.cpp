#include "db_test_files.h"

#include "platform/db/database.h"

#include <QFile>
#include <QFileInfo>

using db::Database;
using db::Error;
using db::OpenMode;

namespace
{

class Maintenance : public testing::Test
{
protected:
    void SetUp() override
    {
        path = files.create("m.abs");
        database.open(path);
        database.execScript("CREATE TABLE t (id INTEGER PRIMARY KEY, s TEXT);"
                            "CREATE INDEX ixS ON t (s);"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                            "INSERT INTO t (s) SELECT printf('linha %08d %s', i, hex(randomblob(20))) FROM n;");
    }
    int rows(Database &d) { return d.scalar("SELECT count(*) FROM t").toInt(); }

    DbFiles files;
    QString path;
    Database database;
};

} // namespace

TEST_F(Maintenance, ASnapshotIsACompleteCopyThatReplacesTheTargetOnlyWhenDone)
{
    const QString target = files.path("copy.abs");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous contents");
    }
    qint64 lastDone = -1, lastTotal = 0;
    EXPECT_TRUE(database.snapshotTo(target, [&](qint64 done, qint64 total) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
        return true;
    }));
    EXPECT_GT(lastTotal, 0);
    EXPECT_EQ(lastDone, lastTotal);
    Database copy;
    copy.open(target, OpenMode::ReadOnly);
    EXPECT_EQ(rows(copy), 20000);
    EXPECT_EQ(copy.integrityCheck(), QStringList());
    copy.close();

    // A cancelled snapshot leaves the earlier one as it was and no
    // temporary file behind.
    database.exec("DELETE FROM t WHERE id > 10");
    const QStringList before = files.entries();
    EXPECT_FALSE(database.snapshotTo(target, [](qint64 done, qint64) { return done == 0; }));
    EXPECT_EQ(files.entries(), before);
    copy.open(target, OpenMode::ReadOnly);
    EXPECT_EQ(rows(copy), 20000);
}

TEST_F(Maintenance, ASnapshotNeverReplacesAFileThatIsOpen)
{
    const QString target = files.create("open.abs");
    Database other;
    other.open(target);
    EXPECT_EQ(errorKindOf([&] { database.snapshotTo(target); }), Error::Kind::ExclusiveRefused);
    EXPECT_EQ(errorKindOf([&] { database.snapshotTo(path); }), Error::Kind::ExclusiveRefused);
    other.close();
    EXPECT_TRUE(database.snapshotTo(target));
    other.open(target);
    EXPECT_EQ(rows(other), 20000);
}

TEST_F(Maintenance, CompactionShrinksTheFileAndCanBeCancelled)
{
    database.exec("DELETE FROM t WHERE id % 4 <> 0");
    const qint64 sizeBefore = QFileInfo(path).size();

    EXPECT_FALSE(database.vacuum([](qint64 done, qint64) { return done < 1; }));
    EXPECT_EQ(QFileInfo(path).size(), sizeBefore);
    EXPECT_EQ(rows(database), 5000);

    qint64 calls = 0, lastDone = -1, lastTotal = 0;
    EXPECT_TRUE(database.vacuum([&](qint64 done, qint64 total) {
        ++calls;
        EXPECT_LE(done, total);
        lastDone = done;
        lastTotal = total;
        return true;
    }));
    EXPECT_GT(calls, 2);
    EXPECT_EQ(lastDone, lastTotal);
    EXPECT_LT(QFileInfo(path).size(), sizeBefore / 2);
    EXPECT_EQ(rows(database), 5000);
    EXPECT_EQ(database.integrityCheck(), QStringList());
}

TEST_F(Maintenance, IntegrityCheckReportsDamage)
{
    EXPECT_EQ(database.integrityCheck(), QStringList());
    database.close();
    {
        // Scribble over pages in the middle of the file, leaving the header.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(8192, '\x5a'));
    }
    database.open(path);
    bool reported = false;
    try {
        reported = !database.integrityCheck().isEmpty();
    } catch (const Error &e) {
        reported = e.kind() == Error::Kind::NotADatabase;
    }
    EXPECT_TRUE(reported);
}

TEST_F(Maintenance, DeletingAFileTakesItsSideFilesAndIsRefusedWhileOpen)
{
    EXPECT_EQ(errorKindOf([&] { db::deleteDatabaseFile(path); }), Error::Kind::ExclusiveRefused);
    database.close();
    QFile journal(path + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.close();
    db::deleteDatabaseFile(path);
    EXPECT_TRUE(files.entries().isEmpty()) << files.entries().join(", ").toStdString();
    EXPECT_EQ(errorKindOf([&] { db::deleteDatabaseFile(path); }), Error::Kind::NotFound);
}
