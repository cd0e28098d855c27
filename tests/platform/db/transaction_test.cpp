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

TEST_F(TransactionTest, ASecondTransactionIsRefusedNotJoined)
{
    Transaction outer(database);
    database.exec("INSERT INTO t VALUES (1)");
    EXPECT_EQ(errorKindOf([&] { Transaction inner(database); }), Error::Kind::Other);
    // The refused inner guard must not have ended the outer work.
    EXPECT_TRUE(database.inTransaction());
    database.exec("INSERT INTO t VALUES (2)");
    outer.commit();
    EXPECT_EQ(rows(), 2);
}

TEST_F(TransactionTest, ACommitAfterTheEngineRolledBackIsNotASuccess)
{
    Transaction transaction(database);
    database.exec("INSERT INTO t VALUES (1)");
    database.exec("ROLLBACK"); // as SQLite does by itself after a disk-full or I/O error
    EXPECT_EQ(errorKindOf([&] { transaction.commit(); }), Error::Kind::Other);
    EXPECT_EQ(rows(), 0);
}
