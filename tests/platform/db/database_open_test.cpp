#include "db_test_files.h"

#include "platform/db/database.h"

#include "support/fifo_wait.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>

using db::Database;
using db::Error;
using db::OpenMode;

TEST(DatabaseOpen, NeverCreatesAMissingFile)
{
    DbFiles files;
    const QString missing = files.path("missing.abs");
    for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive, OpenMode::ReadOnly}) {
        Database database;
        EXPECT_EQ(errorKindOf([&] { database.open(missing, mode); }), Error::Kind::NotFound);
        EXPECT_FALSE(database.isOpen());
    }
    EXPECT_TRUE(files.entries().isEmpty()) << files.entries().join(", ").toStdString();
}

TEST(DatabaseOpen, CreateMakesADatabaseAndNeverOverwrites)
{
    DbFiles files;
    const QString path = files.create("new.abs");
    EXPECT_GT(QFileInfo(path).size(), 0);
    {
        Database database;
        database.open(path);
        database.exec("CREATE TABLE t (a)");
        database.exec("INSERT INTO t VALUES (1)");
    }
    EXPECT_EQ(errorKindOf([&] { Database::create(path); }), Error::Kind::Other);
    Database database;
    database.open(path, OpenMode::ReadOnly);
    EXPECT_EQ(database.scalar("SELECT count(*) FROM t").toInt(), 1);
}

TEST(DatabaseOpen, AFileThatIsNotADatabaseIsToldApart)
{
    DbFiles files;
    const QString path = files.path("text.abs");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Database database;
    EXPECT_EQ(errorKindOf([&] { database.open(path); }), Error::Kind::NotADatabase);
    EXPECT_FALSE(database.isOpen());
}

TEST(DatabaseOpen, ReadOnlyRefusesWritesWithTheReadOnlyText)
{
    DbFiles files;
    const QString path = files.create("ro.abs");
    {
        Database database;
        database.open(path);
        database.exec("CREATE TABLE t (a)");
    }
    Database database;
    database.open(path, OpenMode::ReadOnly);
    try {
        database.exec("INSERT INTO t VALUES (1)");
        FAIL() << "write accepted";
    } catch (const Error &e) {
        EXPECT_EQ(e.kind(), Error::Kind::ReadOnly);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Não pode modificar um ficheiro só de leitura")));
    }
}

TEST(DatabaseOpen, PresenceInsideOneProgram)
{
    struct Case {
        OpenMode first;
        OpenMode second;
        bool allowed;
    };
    const Case cases[] = {
        {OpenMode::Shared, OpenMode::Shared, true},       {OpenMode::Shared, OpenMode::ReadOnly, true},
        {OpenMode::ReadOnly, OpenMode::Shared, true},     {OpenMode::Shared, OpenMode::Exclusive, false},
        {OpenMode::ReadOnly, OpenMode::Exclusive, false}, {OpenMode::Exclusive, OpenMode::Shared, false},
        {OpenMode::Exclusive, OpenMode::ReadOnly, false}, {OpenMode::Exclusive, OpenMode::Exclusive, false},
    };
    DbFiles files;
    const QString path = files.create("p.abs");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.first) << " then " << int(c.second));
        Database first;
        first.open(path, c.first);
        Database second;
        if (c.allowed)
            EXPECT_NO_THROW(second.open(path, c.second));
        else
            EXPECT_EQ(errorKindOf([&] { second.open(path, c.second); }), Error::Kind::ExclusiveRefused);
        second.close();
        first.close();
        // Once the first has gone the second always gets in.
        EXPECT_NO_THROW(second.open(path, c.second));
    }
}

TEST(DatabaseOpen, SamePathSpelledDifferentlyIsTheSameFile)
{
    DbFiles files;
    const QString path = files.create("same.abs");
    Database first;
    first.open(path, OpenMode::Exclusive);
    const QString link = files.path("link.abs");
    ASSERT_TRUE(QFile::link(path, link));
    for (const QString &other : {QFileInfo(path).absolutePath() + "/./same.abs", link}) {
        Database second;
        EXPECT_EQ(errorKindOf([&] { second.open(other, OpenMode::Shared); }), Error::Kind::ExclusiveRefused);
    }
}

TEST(DatabaseOpen, AWalFileIsTurnedBackToTheRollbackJournal)
{
    DbFiles files;
    const QString path = files.create("wal.abs");
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "PRAGMA journal_mode=WAL; CREATE TABLE t (a);", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    Database database;
    database.open(path);
    EXPECT_EQ(database.scalar("PRAGMA journal_mode").toString(), "delete");
}

TEST(DatabaseOpen, EveryOpeningHasAnIdOfItsOwn)
{
    DbFiles files;
    const QString path = files.create("ids.abs");
    Database a, b;
    EXPECT_EQ(a.openingId(), 0u);
    a.open(path);
    b.open(path);
    const quint64 first = a.openingId();
    EXPECT_NE(first, 0u);
    EXPECT_NE(b.openingId(), first);
    a.close();
    EXPECT_EQ(a.openingId(), 0u);
    a.open(path);
    EXPECT_NE(a.openingId(), first);
    EXPECT_NE(a.openingId(), b.openingId());
}

// A FIFO that someone put at a database's name or at its journal's is
// not waited on: the database is refused, or a write needing the journal
// fails naming it, at once; a read goes on, not taking it for a journal
// left to roll back.
TEST(DatabaseOpen, AFifoAtTheDatabaseOrItsJournalIsRefusedAtOnce)
{
    DbFiles files;
    const QString path = files.create("books.abs");
    {
        Database database;
        database.open(path);
        database.exec("CREATE TABLE t (a)");
    }
    const QString journal = path + QStringLiteral("-journal");
    ASSERT_TRUE(makeFifo(journal));
    // The message of what `work` throws.
    const auto refusal = [](const QString &fifo, const std::function<void()> &work) {
        QString said;
        expectNoWaitOn(fifo, [&] {
            try {
                work();
            } catch (const Error &e) {
                said = e.message();
            }
        });
        return said;
    };
    Database database;
    QString said = refusal(journal, [&] {
        database.open(path);
        database.scalar("SELECT count(*) FROM t");
        database.exec("INSERT INTO t VALUES (1)");
    });
    EXPECT_TRUE(said.contains(journal + QStringLiteral(" não é um ficheiro comum"))) << said.toStdString();
    database.close();

    const QString fifo = files.path("fifo.abs");
    ASSERT_TRUE(makeFifo(fifo));
    said = refusal(fifo, [&] { database.open(fifo); });
    EXPECT_TRUE(said.contains(fifo + QStringLiteral(" não é um ficheiro comum"))) << said.toStdString();
}
