#include "db_test_files.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <sqlite3.h>

using db::Database;
using db::Error;
using db::OpenMode;
using db::Statement;

namespace
{

class StatementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        path = files.create("s.abs");
        database.open(path);
        database.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, i INTEGER, m INTEGER, b INTEGER, d TEXT, dt TEXT, "
                      "s TEXT, r REAL, x BLOB)");
    }
    DbFiles files;
    QString path;
    Database database;
};

} // namespace

TEST_F(StatementTest, EveryValueIsStoredInItsAgreedForm)
{
    const QDate date(2024, 2, 29);
    const QDateTime dateTime(date, QTime(13, 45, 7));
    Statement insert(database, "INSERT INTO t (i, m, b, d, dt, s, r, x) VALUES (:i, :m, :b, :d, :dt, :s, :r, :x)");
    insert.bind(":i", qint64(-9007199254740993))
        .bind("m", Money::fromRaw(123456789012345))
        .bind(":b", true)
        .bind(":d", date)
        .bind(":dt", dateTime)
        .bind(":s", QStringLiteral("Açores — «ção»"))
        .bind(":r", 0.5)
        .bind(":x", QByteArray("\0\1\2", 3));
    EXPECT_EQ(insert.exec(), 1);

    Statement raw(database, "SELECT typeof(i), typeof(m), b, d, dt, typeof(x) FROM t");
    ASSERT_TRUE(raw.step());
    EXPECT_EQ(raw.asString(0), "integer");
    EXPECT_EQ(raw.asString(1), "integer");
    EXPECT_EQ(raw.asInteger(2), 1);
    EXPECT_EQ(raw.asString(3), "2024-02-29");
    EXPECT_EQ(raw.asString(4), "2024-02-29T13:45:07");
    EXPECT_EQ(raw.asString(5), "blob");
    EXPECT_FALSE(raw.step());

    Statement read(database, "SELECT * FROM t");
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.asInteger("I"), -9007199254740993);
    EXPECT_EQ(read.asMoney("m"), Money::fromRaw(123456789012345));
    EXPECT_TRUE(read.asBool("b"));
    EXPECT_EQ(read.asDate("d"), date);
    EXPECT_EQ(read.asDateTime("dt"), dateTime);
    EXPECT_EQ(read.asString("s"), QStringLiteral("Açores — «ção»"));
    EXPECT_EQ(read.asDouble("r"), 0.5);
    EXPECT_EQ(read.asBlob("x"), QByteArray("\0\1\2", 3));
    EXPECT_EQ(read.asVariant("i").typeId(), QMetaType::LongLong);
}

TEST_F(StatementTest, VariantsNullsAndEmptyTextAreKeptApart)
{
    const QVariantMap values{
        {":i", QVariant()},
        {":m", QVariant::fromValue(Money::fromCents(-150))},
        {":b", QVariant(false)},
        {":d", QVariant(QDate())}, // no date: NULL
        {":dt", QVariant(QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5)))},
        {":s", QVariant(QString(""))},
        {":r", QVariant(2.25)},
        {":x", QVariant(QByteArray())},
    };
    database.exec("INSERT INTO t (i, m, b, d, dt, s, r, x) VALUES (:i, :m, :b, :d, :dt, :s, :r, :x)", values);
    Statement read(database, "SELECT i, m, b, d, dt, s, r, x, typeof(s) FROM t");
    ASSERT_TRUE(read.step());
    EXPECT_TRUE(read.isNull(0));
    EXPECT_FALSE(read.asVariant(0).isValid());
    EXPECT_EQ(read.asMoney(1), Money::fromCents(-150));
    EXPECT_FALSE(read.isNull(2));
    EXPECT_FALSE(read.asBool(2));
    EXPECT_TRUE(read.isNull(3));
    EXPECT_FALSE(read.asDate(3).isValid());
    EXPECT_EQ(read.asString(4), "2010-01-02T03:04:05");
    EXPECT_FALSE(read.isNull(5));
    EXPECT_EQ(read.asString(8), "text");
    EXPECT_EQ(read.asDouble(6), 2.25);
    EXPECT_TRUE(read.isNull(7));
}

TEST_F(StatementTest, TextOfEveryWidthRoundTrips)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("ASCII only"),
        QStringLiteral("ç é ã º ª €"),
        QStringLiteral("中文 and 😀 beyond the basic plane"),
        QString(5000, QChar(0x20ac)),
    };
    Statement insert(database, "INSERT INTO t (s) VALUES (:s)");
    Statement read(database, "SELECT s, length(s) FROM t WHERE rowid = :r");
    for (const QString &text : texts) {
        insert.bind(":s", text).exec();
        read.bind(":r", database.lastInsertId());
        ASSERT_TRUE(read.step());
        EXPECT_EQ(read.asString(0), text);
        EXPECT_EQ(read.asInteger(1), text.toUcs4().size());
        read.reset();
    }
    // A lone surrogate cannot be stored as such; it becomes U+FFFD.
    insert.bind(":s", QString(QChar(0xd800)) + "x").exec();
    EXPECT_EQ(database.scalar("SELECT s FROM t WHERE rowid = last_insert_rowid()").toString(),
              QString(QChar(0xfffd)) + "x");
}

TEST_F(StatementTest, UnknownNamesAreRefused)
{
    Statement insert(database, "INSERT INTO t (i) VALUES (:i)");
    EXPECT_EQ(errorKindOf([&] { insert.bind(":nope", 1); }), Error::Kind::Other);
    EXPECT_EQ(errorKindOf([&] { database.exec("INSERT INTO t (i) VALUES (:i)", {{":j", 1}}); }), Error::Kind::Other);
    EXPECT_EQ(database.scalar("SELECT count(*) FROM t").toInt(), 0);
    Statement read(database, "SELECT i AS Valor FROM t");
    EXPECT_EQ(read.columnIndex("VALOR"), 0);
    EXPECT_EQ(errorKindOf([&] { read.columnIndex("other"); }), Error::Kind::Other);
    // A value type the layer does not know is refused, not stored as text.
    EXPECT_EQ(errorKindOf([&] { insert.bind(":i", QVariant(QTime(1, 2))); }), Error::Kind::Other);
}

TEST_F(StatementTest, AStatementRunsAgainWithTheBindingsItKeeps)
{
    Statement insert(database, "INSERT INTO t (i, s) VALUES (:i, :s)");
    const int i = insert.parameterIndex("i");
    insert.bind(":s", QString("kept text"));
    for (int n = 0; n < 3; ++n)
        insert.bind(i, n).exec();
    // A text rebound is the new one, and the old buffer is not used.
    insert.bind(":s", QString("second")).bind(i, 3).exec();

    const QList<QVariantMap> rows = database.query("SELECT i, s FROM t ORDER BY i");
    ASSERT_EQ(rows.size(), 4);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(rows[n]["i"].toInt(), n);
        EXPECT_EQ(rows[n]["s"].toString(), "kept text");
    }
    EXPECT_EQ(rows[3]["s"].toString(), "second");

    Statement read(database, "SELECT count(*) FROM t WHERE i >= :min");
    for (int min : {0, 2}) {
        read.bind(":min", min);
        ASSERT_TRUE(read.step());
        EXPECT_EQ(read.asInteger(0), 4 - min);
        read.reset();
    }
}

TEST_F(StatementTest, ScriptsSplitOnlyBetweenStatements)
{
    database.execScript("-- a comment; with a semicolon\n"
                        "INSERT INTO t (s) VALUES ('a;b');\n"
                        "INSERT INTO t (s) VALUES ('it''s; fine'); /* ; */\n"
                        "SELECT * FROM t;\n"
                        "CREATE TABLE u (a);;\n");
    EXPECT_EQ(database.scalar("SELECT group_concat(s, '|') FROM t").toString(), "a;b|it's; fine");
    EXPECT_TRUE(database.tableExists("u"));
    // exec runs exactly one statement; a second one is not silently dropped.
    EXPECT_EQ(errorKindOf([&] { database.exec("DELETE FROM t; DROP TABLE u"); }), Error::Kind::Other);
    EXPECT_EQ(database.scalar("SELECT count(*) FROM t").toInt(), 2);
    // A failing statement stops the script there.
    EXPECT_EQ(errorKindOf([&] {
                  database.execScript("INSERT INTO t (s) VALUES ('x'); INSERT INTO nope VALUES (1);"
                                      "INSERT INTO t (s) VALUES ('y');");
              }),
              Error::Kind::Other);
    EXPECT_EQ(database.scalar("SELECT count(*) FROM t WHERE s = 'y'").toInt(), 0);
}

TEST_F(StatementTest, UniqueAndPrimaryKeysGiveDuplicateKey)
{
    database.exec("CREATE UNIQUE INDEX ixS ON t (s)");
    database.exec("INSERT INTO t (id, s) VALUES (1, 'a')");
    try {
        database.exec("INSERT INTO t (id, s) VALUES (2, 'a')");
        FAIL() << "duplicate accepted";
    } catch (const Error &e) {
        EXPECT_EQ(e.kind(), Error::Kind::DuplicateKey);
        EXPECT_EQ(e.nativeCode(), SQLITE_CONSTRAINT_UNIQUE);
        EXPECT_EQ(e.fileName(), path);
    }
    EXPECT_EQ(errorKindOf([&] { database.exec("INSERT INTO t (id, s) VALUES (1, 'b')"); }), Error::Kind::DuplicateKey);
    database.exec("CREATE TABLE k (a TEXT PRIMARY KEY, b)");
    database.exec("INSERT INTO k VALUES ('x', 1)");
    EXPECT_EQ(errorKindOf([&] { database.exec("INSERT INTO k VALUES ('x', 2)"); }), Error::Kind::DuplicateKey);
}

TEST_F(StatementTest, AWriteLockHeldByAnotherConnectionIsAFileLock)
{
    Database other;
    other.setBusyTimeout(50);
    other.open(path);
    {
        db::Transaction holding(database);
        database.exec("INSERT INTO t (i) VALUES (1)");
        EXPECT_EQ(errorKindOf([&] { other.exec("INSERT INTO t (i) VALUES (2)"); }), Error::Kind::FileLocked);
        EXPECT_EQ(errorKindOf([&] { db::Transaction second(other); }), Error::Kind::FileLocked);
        EXPECT_FALSE(other.inTransaction());
        holding.commit();
    }
    EXPECT_EQ(other.exec("INSERT INTO t (i) VALUES (2)"), 1);
    EXPECT_EQ(other.lastInsertId(), 2);
    EXPECT_EQ(database.scalar("SELECT count(*) FROM t").toInt(), 2);
}

TEST_F(StatementTest, QueryScalarAndCounts)
{
    EXPECT_FALSE(database.scalar("SELECT i FROM t").isValid());
    for (int n = 1; n <= 3; ++n)
        database.exec("INSERT INTO t (i, s) VALUES (:n, :s)", {{":n", n}, {":s", QString::number(n * 10)}});
    EXPECT_EQ(database.lastInsertId(), 3);
    EXPECT_EQ(database.exec("UPDATE t SET i = i + 1 WHERE i >= :min", {{":min", 2}}), 2);
    EXPECT_EQ(database.changes(), 2);
    const QList<QVariantMap> rows = database.query("SELECT i, s AS Texto FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2]["i"].toLongLong(), 4);
    EXPECT_EQ(rows[2]["Texto"].toString(), "30");
}
