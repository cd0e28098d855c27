#include "db_test_files.h"

#include "platform/db/database.h"
#include "platform/db/transaction.h"

using db::Database;
using db::Error;
using db::Transaction;

namespace
{

class TransactionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        database.open(files.create("t.abs"));
        database.exec("CREATE TABLE t (a)");
    }
    int rows() { return database.scalar("SELECT count(*) FROM t").toInt(); }
    DbFiles files;
    Database database;
};

} // namespace

TEST_F(TransactionTest, WorkIsKeptOnlyWhenCommitted)
{
    {
        Transaction transaction(database);
        EXPECT_TRUE(database.inTransaction());
        database.exec("INSERT INTO t VALUES (1)");
    }
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(rows(), 0);
    try {
        Transaction transaction(database);
        database.exec("INSERT INTO t VALUES (1)");
        throw std::runtime_error("stop");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(rows(), 0);
    {
        Transaction transaction(database);
        database.exec("INSERT INTO t VALUES (1)");
        transaction.commit();
        EXPECT_FALSE(transaction.isActive());
    }
    EXPECT_EQ(rows(), 1);
}

TEST_F(TransactionTest, NestedGuardsKeepOrUndoOnlyTheirOwnWork)
{
    {
        Transaction outer(database);
        database.exec("INSERT INTO t VALUES (1)");
        {
            Transaction refused(database);
            EXPECT_TRUE(refused.isNested());
            database.exec("INSERT INTO t VALUES (2)");
            Transaction deeper(database);
            database.exec("INSERT INTO t VALUES (3)");
            deeper.commit();
        } // goes back with what the deeper guard handed it
        EXPECT_TRUE(database.inTransaction());
        {
            Transaction kept(database);
            database.exec("INSERT INTO t VALUES (4)");
            kept.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(database.scalar("SELECT group_concat(a) FROM (SELECT a FROM t ORDER BY a)").toString(), "1,4");

    // The outer guard still decides for the work its nested guards kept.
    {
        Transaction outer(database);
        Transaction inner(database);
        database.exec("INSERT INTO t VALUES (5)");
        inner.commit();
    }
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(database.inTransaction());
}

TEST_F(TransactionTest, ACommitAfterTheEngineRolledBackIsNotASuccess)
{
    Transaction transaction(database);
    database.exec("INSERT INTO t VALUES (1)");
    database.exec("ROLLBACK"); // as SQLite does by itself after a disk-full or I/O error
    EXPECT_EQ(errorKindOf([&] { transaction.commit(); }), Error::Kind::Other);
    EXPECT_EQ(rows(), 0);

    // Nor is a nested guard's, whose enclosing work is gone.
    Transaction outer(database);
    Transaction inner(database);
    database.exec("INSERT INTO t VALUES (1)");
    database.exec("ROLLBACK");
    EXPECT_EQ(errorKindOf([&] { inner.commit(); }), Error::Kind::Other);
    EXPECT_EQ(rows(), 0);
}

// Reads under a SharedRead are one read of the file: another connection
// cannot commit in between, and can once the guard is gone.
TEST_F(TransactionTest, ASharedReadHoldsOneStateOfTheFileUntilItEnds)
{
    Database other;
    other.setBusyTimeout(50);
    other.open(files.path("t.abs"));
    {
        db::SharedRead read(database);
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(errorKindOf([&] { other.exec("INSERT INTO t VALUES (1)"); }), Error::Kind::FileLocked);
        EXPECT_EQ(rows(), 0);
    }
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(other.exec("INSERT INTO t VALUES (1)"), 1);
    EXPECT_EQ(rows(), 1);
}

// A write under it is refused rather than left to its end; inside an open
// transaction it changes nothing.
TEST_F(TransactionTest, ASharedReadRefusesWritesAndLeavesAnOpenTransactionAlone)
{
    {
        db::SharedRead read(database);
        EXPECT_THROW(database.exec("INSERT INTO t VALUES (1)"), Error);
        EXPECT_THROW(db::atomically(database, [&] { database.exec("INSERT INTO t VALUES (1)"); }), Error);
    }
    EXPECT_EQ(rows(), 0);
    database.exec("INSERT INTO t VALUES (1)");
    {
        Transaction transaction(database);
        {
            db::SharedRead read(database);
            database.exec("INSERT INTO t VALUES (2)");
        }
        EXPECT_TRUE(database.inTransaction());
        transaction.commit();
    }
    EXPECT_EQ(rows(), 2);
}
