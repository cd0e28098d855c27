/*
 * Checks a read-only cursor over a grouped query, from first open to a result that has lost its
 * row. Each test starts with three totals for month 1. Changes to parameters, SQL text or table
 * rows show only after a refresh. Rows are then found again by the key fields Mes and Nint, which
 * the GROUP BY makes unique.
 */
#include "db_test_files.h"

#include "platform/db/cursor_query.h"
#include "platform/db/database.h"

using db::Database;
using db::QueryCursor;

namespace
{

class QueryCursorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        database.open(files.create("data.abs"));
        database.execScript("CREATE TABLE Linhas (Mes INTEGER, Nint INTEGER, Deb INTEGER, Cre INTEGER);"
                            "INSERT INTO Linhas VALUES (1, 1, 10000, 0), (1, 1, 0, 10000), (1, 2, 5000, 0),"
                            " (1, 3, 0, 25000), (2, 1, 7, 0)");
        totals.setSql("SELECT Mes, Nint, sum(Deb) AS TotDebitos, sum(Cre) AS TotCreditos, "
                      "sum(Cre) - sum(Deb) AS PorLancar FROM Linhas WHERE Mes = :ParMes GROUP BY Mes, Nint "
                      "ORDER BY Nint",
                      {{"ParMes", 1}});
        totals.setKeyFields({"Mes", "Nint"});
    }

    DbFiles files;
    Database database;
    // Built from database, so it must be declared after it; reverse destruction then ends the
    // cursor first.
    QueryCursor totals{database};
};

} // namespace

TEST_F(QueryCursorTest, ReadsRowsWithBoundParametersAndNavigates)
{
    totals.open();
    EXPECT_EQ(totals.fieldNames(), QStringList({"Mes", "Nint", "TotDebitos", "TotCreditos", "PorLancar"}));
    EXPECT_EQ(totals.recordCount(), 3);
    EXPECT_TRUE(totals.bof());
    // Group 1/1 sums 10000 on both sides, so the difference is zero.
    EXPECT_EQ(totals.asMoney("PorLancar"), Money());
    totals.last();
    // Field names match in either case. Group 1/3 gives 25000 - 0.
    EXPECT_EQ(totals.asMoney("porlancar"), Money::fromRaw(25000));
    EXPECT_TRUE(totals.locate({"Nint"}, {"2"}));
    EXPECT_EQ(totals.recNo(), 2);
    // readRowAt counts rows from 1 but value counts columns from 0, and the current row stays put.
    EXPECT_EQ(totals.readRowAt(3).value(1).toLongLong(), 3);
    EXPECT_EQ(totals.recNo(), 2);

    totals.setParam("ParMes", 2);
    totals.refresh();
    EXPECT_EQ(totals.recordCount(), 1);
    EXPECT_EQ(totals.recNo(), 1);

    totals.setParam("ParMes", 9);
    totals.refresh();
    EXPECT_TRUE(totals.isEmpty());
    EXPECT_TRUE(totals.eof());
    // No group matches month 9, yet the columns stay known.
    EXPECT_EQ(totals.fieldNames().size(), 5);
}

TEST_F(QueryCursorTest, RefreshKeepPositionFindsTheRowByItsKey)
{
    // A closed query is opened.
    EXPECT_TRUE(totals.refreshKeepPosition());
    EXPECT_EQ(totals.recNo(), 1);

    // The row moved to another row number: found by its key.
    totals.setRecNo(3);
    database.exec("DELETE FROM Linhas WHERE Nint = 2");
    EXPECT_TRUE(totals.refreshKeepPosition());
    EXPECT_EQ(totals.asInteger("Nint"), 3);
    // Nint 3 was row 3; without Nint 2 it is row 2.
    EXPECT_EQ(totals.recNo(), 2);

    // The row is gone: false, where the refresh left the query.
    database.exec("DELETE FROM Linhas WHERE Nint = 3");
    EXPECT_FALSE(totals.refreshKeepPosition());
    EXPECT_EQ(totals.recordCount(), 1);
    EXPECT_EQ(totals.recNo(), 1);
}

TEST_F(QueryCursorTest, BookmarksSurviveReorderAndFailWhenGone)
{
    totals.open();
    totals.setRecNo(2);
    const QueryCursor::Bookmark mark = totals.bookmark();
    // The text ends in ORDER BY Nint, so the suffix reverses that order.
    totals.setSql(totals.sql() + " DESC", totals.params());
    totals.refresh();
    EXPECT_TRUE(totals.gotoBookmark(mark));
    EXPECT_EQ(totals.asInteger("Nint"), 2);
    database.exec("DELETE FROM Linhas WHERE Nint = 2");
    totals.refresh();
    EXPECT_FALSE(totals.gotoBookmark(mark));
}
