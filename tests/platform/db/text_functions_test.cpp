#include "db_test_files.h"

#include "platform/db/database.h"

using db::Database;
using db::Error;

TEST(TextFunctions, CaseIsFoldedAndAccentsAreKept)
{
    struct Case {
        const char *left;
        const char *right;
        int sign;
    };
    const Case cases[] = {
        {"José", "JOSÉ", 0},
        {"JOSE", "JOSÉ", -1},
        {"ação", "AÇÃO", 0},
        {"abc", "ABD", -1},
        {"Zé", "ana", 1},
        {"", "a", -1},
        {"ab", "AB ", -1},
        // ASCII compared without Qt must order as Qt does beside the rest.
        {"a_b", "AAB", -1},
        {"ab[", "ABa", -1},
        {"abc", "ABCé", -1},
        {"ABCé", "abcÉ", 0},
        {"abÉ", "ABz", 1},
        {"1000", "999", -1},
        {"x", "X", 0},
    };
    DbFiles files;
    Database database;
    database.open(files.create("c.abs"));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " / " << c.right);
        const QVariantMap params{{":a", QString::fromUtf8(c.left)}, {":b", QString::fromUtf8(c.right)}};
        const bool equal = database.scalar("SELECT :a = :b COLLATE PTCI", params).toBool();
        const bool less = database.scalar("SELECT :a < :b COLLATE PTCI", params).toBool();
        EXPECT_EQ(equal, c.sign == 0);
        EXPECT_EQ(less, c.sign < 0);
    }
}

TEST(TextFunctions, ACaseInsensitiveUniqueIndexRefusesTheSameNameInOtherCase)
{
    db::TableDef users;
    users.name = "Utilizadores";
    users.fields = {field("uNome", db::FieldType::Text, 20)};
    users.indexes = {index("ixUNome", {"uNome"}, true, true)};
    DbFiles files;
    const QString path = files.create("u.abs");
    {
        Database database;
        database.open(path);
        database.createTable(users);
        database.insert("Utilizadores", {{"uNome", "José"}});
        EXPECT_EQ(errorKindOf([&] {
                      database.insert("Utilizadores", {{"uNome", "JOSÉ"}});
                  }),
                  Error::Kind::DuplicateKey);
        EXPECT_NO_THROW(database.insert("Utilizadores", {{"uNome", "JOSE"}}));
    }
    // The file names no collation of the program: a later connection, of
    // this program or of any SQLite tool, finds it sound.
    Database again;
    again.open(path);
    EXPECT_EQ(again.integrityCheck(), QStringList());
    EXPECT_EQ(again.scalar("SELECT count(*) FROM Utilizadores WHERE uNome = 'josé' COLLATE PTCI").toInt(), 1);
}

TEST(TextFunctions, UnicodeUpperCaseForFilters)
{
    DbFiles files;
    Database database;
    database.open(files.create("f.abs"));
    EXPECT_EQ(database.scalar("SELECT PTUPPER(:s)", {{":s", "ação é"}}).toString(), "AÇÃO É");
    EXPECT_FALSE(database.scalar("SELECT PTUPPER(NULL)").isValid());
    EXPECT_EQ(database.scalar("SELECT PTUPPER('açor') LIKE '%' || PTUPPER(:f) || '%'", {{":f", "ÇO"}}).toInt(), 1);
}
