#include "db_test_files.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"

#include <random>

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

TEST(TextFunctions, TheCollationOrdersAsQtFoldsCase)
{
    // Random texts over letters of both cases, accents, other scripts, a
    // character outside the BMP and symbols either side of the letters.
    const QString alphabet =
        QStringLiteral("aAbBzZ_[ 09éÉçÇãÃßẞΣσςЖжıIİiµΜǅǄ") + QString::fromUcs4(U"\U00010400\U00010428");
    QList<uint> letters;
    for (const uint c : alphabet.toUcs4())
        letters << c;
    std::mt19937 random(15);
    const auto text = [&] {
        QList<uint> out;
        const int length = int(random() % 6);
        for (int i = 0; i < length; ++i)
            out << letters[int(random() % letters.size())];
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(out.constData()), out.size());
    };
    DbFiles files;
    Database database;
    database.open(files.create("o.abs"));
    db::Statement compare(database, "SELECT (:a > :b COLLATE PTCI) - (:a < :b COLLATE PTCI)");
    for (int i = 0; i < 3000; ++i) {
        // Many pairs share a prefix, as sorted names do.
        const QString a = text();
        const QString b = random() % 2 ? a + text() : text();
        compare.bind("a", a).bind("b", b);
        ASSERT_TRUE(compare.step());
        const int qt = a.compare(b, Qt::CaseInsensitive);
        EXPECT_EQ(compare.asInteger(0), qt < 0 ? -1 : (qt > 0 ? 1 : 0)) << a.toStdString() << " / " << b.toStdString();
        compare.reset();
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
