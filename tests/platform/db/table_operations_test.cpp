#include "db_test_files.h"

#include "platform/db/database.h"
#include "platform/db/transaction.h"

using db::Database;
using db::Error;
using db::FieldType;
using db::OpenMode;
using db::TableDef;

namespace
{

TableDef balanceTable()
{
    TableDef t;
    t.name = "TabBalCon";
    t.fields = {field("BC_Id", FieldType::AutoInc), field("BC_Ordem", FieldType::Integer),
                field("BC_Descritivo", FieldType::Text, 60)};
    t.indexes = {index("TabBalCon_ixOrdem", {"BC_Ordem"}, true),
                 index("ixBCDescritivo", {"BC_Descritivo"}, false, true)};
    return t;
}

void fill(Database &database, const QString &table, int rows)
{
    for (int n = 1; n <= rows; ++n)
        database.insert(table, {{"BC_Ordem", n * 10}, {"BC_Descritivo", QStringLiteral("Linha %1").arg(n)}});
}

class TableOperations : public testing::Test
{
protected:
    void SetUp() override
    {
        sourcePath = files.create("source.abs");
        source.open(sourcePath);
        source.createTable(balanceTable());
        fill(source, "TabBalCon", 3);
        source.exec("DELETE FROM TabBalCon WHERE BC_Ordem = 30"); // the counter stays at 3
        targetPath = files.create("target.abs");
        target.open(targetPath);
    }
    DbFiles files;
    QString sourcePath, targetPath;
    Database source, target;
};

} // namespace

TEST_F(TableOperations, CopyBetweenFilesBringsRowsIndexesAndCounter)
{
    source.close();
    target.copyTableFrom(sourcePath, "tabbalcon");
    EXPECT_EQ(target.scalar("SELECT group_concat(BC_Descritivo, '|') FROM TabBalCon").toString(), "Linha 1|Linha 2");
    EXPECT_EQ(target.indexNames("TabBalCon"), QStringList({"TabBalCon_ixOrdem", "ixBCDescritivo"}));
    // The unique index works, and the row numbers go on from the source's.
    EXPECT_EQ(errorKindOf([&] { target.exec("INSERT INTO TabBalCon (BC_Ordem) VALUES (10)"); }),
              Error::Kind::DuplicateKey);
    target.exec("INSERT INTO TabBalCon (BC_Ordem) VALUES (40)");
    EXPECT_EQ(target.lastInsertId(), 4);
    // Copying again onto the existing table is refused; a missing table too.
    EXPECT_EQ(errorKindOf([&] { target.copyTableFrom(sourcePath, "TabBalCon"); }), Error::Kind::Other);
    EXPECT_EQ(errorKindOf([&] { target.copyTableFrom(sourcePath, "NoSuchTable"); }), Error::Kind::Other);
}

TEST_F(TableOperations, CopyFromAFileThatNeverHadARowCounter)
{
    // A file without AUTOINCREMENT tables has no sqlite_sequence at all.
    Database plain;
    const QString plainPath = files.create("plain.abs");
    plain.open(plainPath);
    plain.exec("CREATE TABLE TabRecOeP (RO_Codigo INTEGER, RO_Texto TEXT)");
    plain.exec("INSERT INTO TabRecOeP VALUES (1, 'um')");
    plain.close();
    target.copyTableFrom(plainPath, "TabRecOeP");
    EXPECT_EQ(target.scalar("SELECT RO_Texto FROM TabRecOeP WHERE RO_Codigo = 1").toString(), "um");
}

TEST_F(TableOperations, ACopyUnderAnotherNameInTheSameFileGetsIndexesOfItsOwn)
{
    source.copyTableFrom(source, "TabBalCon", "AO_TabBalCon");
    EXPECT_EQ(source.indexNames("AO_TabBalCon"), QStringList({"AO_TabBalCon_ixBCDescritivo", "AO_TabBalCon_ixOrdem"}));
    EXPECT_EQ(source.indexNames("TabBalCon"), QStringList({"TabBalCon_ixOrdem", "ixBCDescritivo"}));
    EXPECT_EQ(source.scalar("SELECT count(*) FROM AO_TabBalCon").toInt(), 2);
    // Names stay unique even when the wanted one is taken by another table.
    target.copyTableFrom(source, "TabBalCon", "X");
    target.exec("CREATE TABLE Z (a)");
    target.exec("CREATE INDEX Y_ixOrdem ON Z (a)");
    target.renameTable("X", "Y");
    EXPECT_EQ(target.indexNames("Y"), QStringList({"Y_ixBCDescritivo", "Y_ixOrdem_2"}));
}

TEST_F(TableOperations, RenamedIndexesFollowTheTableSoTheOldNameCanBeMadeAgain)
{
    source.renameTable("TabBalCon", "TabBalCon_Old");
    EXPECT_FALSE(source.tableExists("TabBalCon"));
    EXPECT_EQ(source.indexNames("TabBalCon_Old"),
              QStringList({"TabBalCon_Old_ixBCDescritivo", "TabBalCon_Old_ixOrdem"}));
    EXPECT_NO_THROW(source.createTable(balanceTable()));
    // The renamed unique index still does its work.
    EXPECT_EQ(errorKindOf([&] { source.exec("INSERT INTO TabBalCon_Old (BC_Ordem) VALUES (10)"); }),
              Error::Kind::DuplicateKey);
    // Back under its declared name the declared index names return.
    source.dropTable("TabBalCon");
    source.renameTable("TabBalCon_Old", "TabBalCon");
    EXPECT_EQ(source.indexNames("TabBalCon"), QStringList({"TabBalCon_ixOrdem", "ixBCDescritivo"}));
    EXPECT_EQ(source.integrityCheck(), QStringList());
}

TEST_F(TableOperations, ACopyInsideARolledBackTransactionLeavesNothing)
{
    {
        db::Transaction transaction(target);
        target.copyTableFrom(source, "TabBalCon");
        EXPECT_TRUE(target.tableExists("TabBalCon"));
    }
    EXPECT_FALSE(target.tableExists("TabBalCon"));
    EXPECT_TRUE(target.indexNames("TabBalCon").isEmpty());
}

TEST_F(TableOperations, DropEmptyAndColumns)
{
    EXPECT_TRUE(source.columnExists("tabbalcon", "bc_ordem"));
    EXPECT_FALSE(source.columnExists("TabBalCon", "Nope"));
    EXPECT_FALSE(source.columnExists("Nope", "BC_Ordem"));
    source.emptyTable("TabBalCon");
    EXPECT_EQ(source.scalar("SELECT count(*) FROM TabBalCon").toInt(), 0);
    EXPECT_TRUE(source.dropTable("TabBalCon"));
    EXPECT_FALSE(source.dropTable("TabBalCon"));
    EXPECT_FALSE(source.tableExists("TabBalCon"));
    EXPECT_TRUE(source.indexNames("TabBalCon").isEmpty());
}
