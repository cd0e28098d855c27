#include "db_test_files.h"

#include "platform/db/database.h"

using db::Database;
using db::Error;
using db::FieldType;
using db::TableDef;

namespace
{

TableDef accounts()
{
    TableDef t;
    t.name = "PLA_GER";
    t.fields = {field("PlaCon", FieldType::Text, 15), field("PlaDes", FieldType::Text, 5),
                field("PlaNotas", FieldType::Memo), field("PlaSaldo", FieldType::Money)};
    t.indexes = {index("ixPlaCon", {"PlaCon"})};
    t.indexes[0].primary = true;
    return t;
}

} // namespace

TEST(DeclaredTables, TextIsCutToTheDeclaredWidthOnWriting)
{
    DbFiles files;
    Database database;
    database.open(files.create("w.abs"));
    database.createTable(accounts());
    const QString longMemo(500, QLatin1Char('m'));
    const qint64 id = database.insert(
        "pla_ger", {{"PlaCon", "11"}, {"PlaDes", "Ações e quotas"}, {"PlaNotas", longMemo}, {"PlaSaldo", 5}});
    EXPECT_EQ(database.scalar("SELECT PlaDes FROM PLA_GER WHERE rowid = :r", {{":r", id}}).toString(), "Ações");
    EXPECT_EQ(database.scalar("SELECT PlaNotas FROM PLA_GER").toString(), longMemo);

    EXPECT_TRUE(database.update("PLA_GER", id, {{"pladEs", "Caixa geral"}}));
    EXPECT_EQ(database.scalar("SELECT PlaDes FROM PLA_GER").toString(), "Caixa");
    EXPECT_FALSE(database.update("PLA_GER", id + 1, {{"PlaDes", "x"}}));

    // The same declaration under another name keeps its widths.
    database.createTable(accounts(), "PLA_GER_AO");
    ASSERT_NE(database.tableDef("pla_ger_ao"), nullptr);
    database.insert("PLA_GER_AO", {{"PlaCon", "11"}, {"PlaDes", "Meios monetários"}});
    EXPECT_EQ(database.scalar("SELECT PlaDes FROM PLA_GER_AO").toString(), "Meios");
    // The declared key holds under both names.
    EXPECT_EQ(errorKindOf([&] { database.insert("PLA_GER_AO", {{"PlaCon", "11"}}); }), Error::Kind::DuplicateKey);
}

TEST(DeclaredTables, ATableIsCreatedWholeOrNotAtAll)
{
    TableDef broken = accounts();
    broken.indexes << index("ixMissing", {"NoSuchField"});
    DbFiles files;
    Database database;
    database.open(files.create("w.abs"));
    EXPECT_THROW(database.createTable(broken), Error);
    EXPECT_FALSE(database.tableExists("PLA_GER"));
    EXPECT_EQ(database.tableDef("PLA_GER"), nullptr);
    EXPECT_NO_THROW(database.createTable(accounts()));
}
