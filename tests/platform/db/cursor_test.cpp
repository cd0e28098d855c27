/*
 * Exercises the table cursor on a real database file: ordering, searching, editing, master/detail
 * links and change notifications. Each test gets a new file whose seven Mov rows were inserted out
 * of order, so an expected list such as 1/3/2 shows both the index order and the rowid that breaks
 * ties. The cursor holds rows it has read, so writes made beside it appear through a refresh, a
 * fresh edit or placeInsertedRows. Several tests use a second connection to the same file to play
 * another program. Observers are told of each change at once, or in a condensed form when the
 * controls come back on.
 */
#include "db_test_files.h"

#include "platform/db/cursor.h"
#include "platform/db/database.h"

#include <functional>
#include <stdexcept>
#include <tuple>
#include <vector>

using db::Cursor;
using db::CursorChange;
using db::CursorState;
using db::Database;
using db::Error;
using db::FieldType;
using db::TableDef;

namespace
{

// The eight-character Nome and the default on Tipo are there for the insert tests, and ixNome for
// the ordering test. Changing a width or default here changes their expected values.
TableDef journalTable()
{
    TableDef t;
    t.name = "Mov";
    t.fields = {field("Mes", FieldType::Integer), field("Nint", FieldType::Integer),  field("Nome", FieldType::Text, 8),
                field("Valor", FieldType::Money), field("Ativo", FieldType::Boolean), field("Dia", FieldType::Date),
                field("Tipo", FieldType::Text, 1)};
    // The default is SQL text, so the string needs its own quotes inside the C++ ones.
    t.fields[6].defaultSql = "'M'";
    t.indexes = {index("ixMesNint", {"Mes", "Nint"}), index("ixNome", {"Nome"}, false, true)};
    return t;
}

// A table whose text key is its primary key, so that posting the same Conta twice is refused.
TableDef accountTable()
{
    TableDef t;
    t.name = "Contas";
    t.fields = {field("Conta", FieldType::Text, 15), field("Des", FieldType::Text, 30)};
    db::IndexDef key = index("ixConta", {"Conta"}, true);
    key.primary = true;
    t.indexes = {key};
    return t;
}

// (Mes, Nint, Nome) inserted out of order; rowids 1..7 in this order.
const std::vector<std::tuple<int, int, QString>> JournalRows = {
    {2, 5, "JOSÉ"}, {1, 3, "ana"}, {2, 1, "JOSE"}, {1, 3, "Bruno"}, {3, 2, "josefa"}, {1, 1, "carla"}, {2, 5, "Zé"},
};

// Shared state for the cursor tests. Members are destroyed in reverse order, so the database goes
// before the files object that supplied its path.
class CursorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The path is kept because some tests open a second connection to the same file.
        path = files.create("data.abs");
        database.open(path);
        database.createTable(journalTable());
        database.createTable(accountTable());
        // The table is empty, so inserting in list order gives the rowids 1 to 7 that the tests
        // write out as numbers. Valor is stored raw, with 10000 to one unit: a row of month 2
        // holds 20000, which reads as 2 units.
        for (const auto &[mes, nint, nome] : JournalRows)
            database.insert("Mov", {{"Mes", mes}, {"Nint", nint}, {"Nome", nome}, {"Valor", qint64(mes * 10000)}});
    }

    // "Mes/Nint/rowid" of every row, walking with first()/next().
    static QStringList walk(Cursor &c)
    {
        // Rows with equal keys differ only in the rowid, which is what bookmark() returns. The
        // walk moves the cursor and leaves it at the end, so a test that needs its position must
        // read it beforehand.
        QStringList out;
        // eof turns true when next() is called on the last row, not on reaching that row, so the
        // last row is still listed.
        for (c.first(); !c.eof(); c.next())
            out << QStringLiteral("%1/%2/%3").arg(c.asInteger("Mes")).arg(c.asInteger("nint")).arg(c.bookmark());
        return out;
    }

    DbFiles files;
    QString path;
    Database database;
};

} // namespace

TEST_F(CursorTest, WalksInIndexOrderWithTiesByRowidAndDescendingFields)
{
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    c.open();
    // Keys 1/3 and 2/5 occur twice each. Rowid settles them: 2 before 4, and 1 before 7.
    EXPECT_EQ(walk(c), QStringList({"1/1/6", "1/3/2", "1/3/4", "2/1/3", "2/5/1", "2/5/7", "3/2/5"}));

    // A new order takes effect on an open cursor without reopening it. DESC applies to its own
    // field alone: months run 3, 2, 1 while Nint and the rowid ties still ascend.
    c.setIndexFields({"Mes DESC", "Nint"});
    EXPECT_EQ(walk(c), QStringList({"3/2/5", "2/1/3", "2/5/1", "2/5/7", "1/1/6", "1/3/2", "1/3/4"}));

    // The order of a declared case-insensitive index.
    c.setIndexName("ixNome");
    QStringList names;
    for (c.first(); !c.eof(); c.next())
        names << c.asString("Nome");
    // Case is ignored for plain ASCII letters, so ana comes before Bruno. The accented É sorts
    // after every ASCII letter, which puts JOSÉ behind josefa.
    EXPECT_EQ(names, QStringList({"ana", "Bruno", "carla", "JOSE", "josefa", "JOSÉ", "Zé"}));
}

TEST_F(CursorTest, NavigationFlagsAndRecordNumbers)
{
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    c.open();
    EXPECT_TRUE(c.bof());
    EXPECT_FALSE(c.eof());
    EXPECT_EQ(c.recNo(), 1);
    EXPECT_EQ(c.recordCount(), 7);

    // Moving back from the first row keeps both the row and the bof flag; the next successful move
    // forward clears bof.
    c.prior();
    EXPECT_TRUE(c.bof());
    EXPECT_EQ(c.recNo(), 1);
    c.next();
    EXPECT_FALSE(c.bof());
    EXPECT_EQ(c.recNo(), 2);

    // moveBy returns the rows really moved, not those asked for. From row 2 of 7 only 5 are left,
    // and running past the end sets eof while row 7 stays current.
    EXPECT_EQ(c.moveBy(10), 5);
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(c.recNo(), 7);
    c.next();
    EXPECT_EQ(c.recNo(), 7);
    // Counting starts from the row still held at eof, so 7 - 3 = 4, and the move back clears eof.
    EXPECT_EQ(c.moveBy(-3), -3);
    EXPECT_FALSE(c.eof());
    EXPECT_EQ(c.recNo(), 4);

    // Unlike stepping onto the last row, last() sets eof at once.
    c.last();
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(c.asString("Nome"), "josefa");
    EXPECT_TRUE(c.setRecNo(2));
    EXPECT_EQ(c.asString("Nome"), "ana");
    // A number past the end is refused and row 2 stays current, which the bookmark taken next
    // relies on.
    EXPECT_FALSE(c.setRecNo(8));

    const qint64 mark = c.bookmark();
    c.first();
    EXPECT_TRUE(c.gotoBookmark(mark));
    EXPECT_EQ(c.recNo(), 2);
    // The bookmark is the rowid and can go straight into SQL. Parameter names passed to the
    // database carry the colon, while those passed to setFilter do not.
    database.exec("DELETE FROM Mov WHERE rowid = :id", {{":id", mark}});
    c.refresh();
    // The bookmark outlives the row, so the result must be checked: once the row is deleted and
    // the cursor refreshed, it leads nowhere.
    EXPECT_FALSE(c.gotoBookmark(mark));
    EXPECT_EQ(c.recordCount(), 6);
}

TEST_F(CursorTest, RangeAndFilterTakeBoundValues)
{
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    c.open();
    // A range may fix just the leading index fields: month 2 alone keeps three rows.
    c.setRange({"Mes"}, {2});
    EXPECT_EQ(walk(c), QStringList({"2/1/3", "2/5/1", "2/5/7"}));

    // Filter and range apply together. The filter by itself would keep six rows; inside month 2 it
    // drops only rowid 7, leaving two.
    c.setFilter("Nome <> :nome", {{"nome", "Zé"}});
    EXPECT_EQ(walk(c), QStringList({"2/1/3", "2/5/1"}));

    c.clearRange();
    // A value that would change the statement if it were pasted into it.
    c.setFilter("Nome = :nome", {{"nome", "x' OR '1'='1"}});
    // The bound value is compared as one whole string, which no Nome equals. An empty result has
    // eof set and record number 0, since there is no current row to number.
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(c.recNo(), 0);

    c.clearFilter();
    EXPECT_EQ(c.recordCount(), 7);
}

// Both searches compare against the index fields in order, and a key may give fewer values than
// there are fields. findKey moves only on a match, while findNearest moves to the first row not
// before the key.
TEST_F(CursorTest, FindKeyAndFindNearest)
{
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    c.open();

    struct Case {
        QVariantList key;
        bool exact;   // findKey's result
        qint64 recNo; // where findNearest lands
        bool eof;     // findNearest past the end
    };
    // Rows 1 to 7 have the keys 1/1, 1/3, 1/3, 2/1, 2/5, 2/5 and 3/2. Key 2/2 is absent, so the
    // nearest is 2/5 at row 5. Key 3/3 is beyond all of them, so the cursor stays on row 7 with
    // eof set, which sets it apart from the exact hit 3/2. Text values match integer fields.
    const Case cases[] = {
        {{1}, true, 1, false},        {{1, 3}, true, 2, false}, {{2, 5}, true, 5, false}, {{2, 2}, false, 5, false},
        {{2, 0}, false, 4, false},    {{0}, false, 1, false},   {{3, 2}, true, 7, false}, {{3, 3}, false, 7, true},
        {{"2", "5"}, true, 5, false}, {{9}, false, 7, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(QVariant(k.key).toStringList().join('/').toStdString());
        // Starting from a known row makes it visible whether a failed findKey moved the cursor.
        c.setRecNo(3);
        EXPECT_EQ(c.findKey(k.key), k.exact);
        EXPECT_EQ(c.recNo(), k.exact ? k.recNo : 3); // a miss stays put
        // Wherever the cursor stands, near the key or far from it.
        for (qint64 from = 1; from <= 7; ++from) {
            SCOPED_TRACE(from);
            c.setRecNo(from);
            c.findNearest(k.key);
            EXPECT_EQ(c.recNo(), k.recNo);
            EXPECT_EQ(c.eof(), k.eof);
        }
    }

    // Descending fields search in their own direction.
    c.setIndexFields({"Mes DESC", "Nint DESC"});
    // In this order the keys run 3/2, 2/5, 2/5, 2/1, 1/3, 1/3, 1/1. The first one not before 2/4
    // is 2/1, although 1 is smaller than 4.
    c.findNearest({2, 4});
    EXPECT_EQ(c.asInteger("Mes"), 2);
    EXPECT_EQ(c.asInteger("Nint"), 1);
}

TEST_F(CursorTest, LocateCaseInsensitiveKeepsAccents)
{
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    c.open();

    struct Case {
        QString value;
        // The first flag ignores case, the second accepts a match on the beginning of the value.
        db::LocateOptions options;
        QString found; // empty: not found
    };
    // Ignoring case folds é with É here, unlike the order of ixNome, but never é with e: "ze" does
    // not find Zé. A partial "jos" matches three names and stops at JOSE, the first of them in
    // index order.
    const Case cases[] = {
        {"josé", {true, false}, "JOSÉ"},   {"josé", {false, false}, ""},    {"JOSE", {false, false}, "JOSE"},
        {"jos", {true, true}, "JOSE"},     {"JOSÉ", {false, true}, "JOSÉ"}, {"jos", {true, false}, ""},
        {"BRUNO", {true, false}, "Bruno"}, {"ze", {true, false}, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.value.toStdString());
        // Row 1 holds carla, so a failed search, which must not move the cursor, is recognised by
        // that name.
        c.first();
        EXPECT_EQ(c.locate({"Nome"}, {k.value}, k.options), !k.found.isEmpty());
        EXPECT_EQ(c.asString("Nome"), k.found.isEmpty() ? QString("carla") : k.found);
    }
    // Several fields, first match in index order.
    EXPECT_TRUE(c.locate({"Mes", "Nint"}, {2, 5}));
    // Rowids 1 and 7 both have key 2/5, and the tie order puts 1 first.
    EXPECT_EQ(c.bookmark(), 1);
}

TEST_F(CursorTest, TypedGettersAndFieldNames)
{
    // Month 4 is higher than the others, so last() reaches this row. Valor and Tipo are left out
    // on purpose, one to be null and the other to take its default.
    database.insert("Mov", {{"Mes", 4}, {"Nint", 1}, {"Nome", "x"}, {"Ativo", true}, {"Dia", QDate(2024, 2, 29)}});
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes"});
    c.open();
    c.last();
    EXPECT_TRUE(c.asBool("ATIVO"));
    EXPECT_EQ(c.asDate("dia"), QDate(2024, 2, 29));
    EXPECT_TRUE(c.isNull("Valor"));
    // A null amount reads as zero, so isNull is needed to tell it from a stored zero.
    EXPECT_EQ(c.asMoney("Valor"), Money());
    EXPECT_EQ(c.asString("Tipo"), "M"); // the column's default
    c.first();
    EXPECT_EQ(c.asMoney("Valor"), Money::fromUnits(1));
    // An unknown field name throws instead of giving an empty value.
    EXPECT_EQ(errorKindOf([&] { c.asString("NoSuchField"); }), Error::Kind::Other);
}

// SQLite can keep a real number in an INTEGER column, so asInteger has to handle both storage
// forms. Integers must not pass through a double on the way, and a real out of the 64-bit range
// must fail instead of giving a wrong number.
TEST_F(CursorTest, IntegersReadExactlyAndRealsInIntegerColumnsRoundOrFail)
{
    const struct {
        const char *stored; // SQL literal written into Nint
        qint64 expected;
        bool fails;
    } casos[] = {
        {"9007199254740993", 9007199254740993LL, false}, // past a double's exact integers
        {"9223372036854775807", 9223372036854775807LL, false},
        {"2.6", 3, false},
        {"-2.5", -3, false},
        {"1e19", 0, true},
        {"-1e300", 0, true},
    };
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes"});
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.stored);
        // The literal is pasted in as SQL so that SQLite itself decides between integer and real
        // storage. Rowid 1 is the row named JOSÉ.
        database.exec(QStringLiteral("UPDATE Mov SET Nint = %1 WHERE rowid = 1").arg(QLatin1String(caso.stored)));
        // Reopening makes the cursor read the value just written by the direct update.
        c.close();
        c.open();
        ASSERT_TRUE(c.locate({"Nome"}, {"JOSÉ"}));
        if (caso.fails)
            EXPECT_THROW(c.asInteger("Nint"), Error);
        else
            EXPECT_EQ(c.asInteger("Nint"), caso.expected);
    }
}

TEST_F(CursorTest, InsertPostsIntoIndexPlaceWithDefaultsAndCutText)
{
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    c.open();
    c.last();
    c.insert();
    EXPECT_EQ(c.state(), CursorState::Insert);
    // The column's default can be read in the new row before anything is posted.
    EXPECT_EQ(c.asString("Tipo"), "M");
    c.setInteger("Mes", 1);
    c.setInteger("Nint", 2);
    // Text longer than the field is cut without an error: eight characters of this leave "Nome
    // com".
    c.setString("Nome", "Nome comprido demais");
    c.setMoney("Valor", Money::fromCents(-1234));
    c.setDate("Dia", QDate(2024, 3, 1));
    c.post();
    EXPECT_EQ(c.state(), CursorState::Browse);
    EXPECT_EQ(c.recordCount(), 8);
    // Key 1/2 belongs between 1/1 and 1/3, so the posted row becomes row 2 and stays current,
    // although the insert began from the last row.
    EXPECT_EQ(c.recNo(), 2);
    EXPECT_EQ(c.asString("Nome"), "Nome com");
    EXPECT_EQ(c.asMoney("Valor"), Money::fromCents(-1234));
    EXPECT_EQ(c.asString("Tipo"), "M");
    // Reads the table directly to show that the stored text is cut too, not just the cursor's
    // copy.
    EXPECT_EQ(database.scalar("SELECT Nome FROM Mov WHERE rowid = :id", {{":id", c.bookmark()}}).toString(),
              "Nome com");

    // Cancel of an insert leaves the row that was current.
    c.insert();
    c.setInteger("Mes", 9);
    // The unfinished row never reaches the table, so the count stays at 8.
    c.cancel();
    EXPECT_EQ(c.recordCount(), 8);
    EXPECT_EQ(c.asString("Nome"), "Nome com");
}

TEST_F(CursorTest, EditOfKeyMovesTheRowAndCancelRestores)
{
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    c.open();
    c.edit();
    c.setString("Nome", "mudado");
    // The getters show the pending value before the post; cancel brings the old one back.
    EXPECT_EQ(c.asString("Nome"), "mudado");
    c.cancel();
    EXPECT_EQ(c.asString("Nome"), "carla");

    c.edit();
    c.setInteger("Mes", 3);
    c.setInteger("Nint", 9);
    c.post();
    // Key 3/9 sorts after 3/2, so the row goes from first to last. The cursor follows it, and its
    // rowid stays 6 because the post updates the row in place.
    EXPECT_EQ(c.recNo(), 7);
    EXPECT_EQ(c.bookmark(), 6);
    EXPECT_EQ(walk(c), QStringList({"1/3/2", "1/3/4", "2/1/3", "2/5/1", "2/5/7", "3/2/5", "3/9/6"}));

    // Moving while editing posts the change, as the grids expect.
    c.first();
    c.edit();
    c.setString("Nome", "Ana");
    // No post() is called: the move itself writes the row before leaving it.
    c.next();
    EXPECT_EQ(c.state(), CursorState::Browse);
    EXPECT_EQ(database.scalar("SELECT Nome FROM Mov WHERE rowid = 2").toString(), "Ana");
}

TEST_F(CursorTest, RemoveKeepsACurrentRow)
{
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    // Within month 2 the rowids are 3, 1 and 7, so row 2 is rowid 1.
    c.setRange({"Mes"}, {2});
    c.open();
    c.setRecNo(2);
    c.remove(); // the next row becomes current
    EXPECT_EQ(c.bookmark(), 7);
    // The row after the removed one moves up into its number, so the number stays 2 while the
    // bookmark changes.
    EXPECT_EQ(c.recNo(), 2);
    c.remove(); // the last one: the previous row becomes current
    EXPECT_EQ(c.bookmark(), 3);
    c.remove();
    EXPECT_TRUE(c.isEmpty());
    // With no rows left both ends are true together, so a loop in either direction stops at once.
    EXPECT_TRUE(c.eof() && c.bof());
    // There is no row to act on, which is an error and not a silent no-op.
    EXPECT_EQ(errorKindOf([&] { c.remove(); }), Error::Kind::Other);
    // Three of the seven rows were removed; those outside the range are untouched.
    EXPECT_EQ(database.scalar("SELECT count(*) FROM Mov").toLongLong(), 4);
}

TEST_F(CursorTest, DuplicateKeyKeepsTheInsert)
{
    database.insert("Contas", {{"Conta", "111"}, {"Des", "Caixa"}});
    Cursor c(database);
    c.setTable("Contas");
    c.setIndexName("ixConta");
    c.open();
    c.insert();
    c.setString("Conta", "111");
    // A refused post throws but keeps the insert and its values, so the user can correct the key
    // and post again without retyping the rest.
    EXPECT_EQ(errorKindOf([&] { c.post(); }), Error::Kind::DuplicateKey);
    EXPECT_EQ(c.state(), CursorState::Insert);
    c.setString("Conta", "112");
    c.post();
    EXPECT_EQ(c.recordCount(), 2);
    // 112 sorts after 111, so the new row is the second.
    EXPECT_EQ(c.recNo(), 2);
}

// No lock is held while a row is being edited. Instead, post and remove compare the stored row
// with what this cursor read, and refuse if another connection changed or deleted it.
TEST_F(CursorTest, OptimisticChecksAgainstAnotherConnection)
{
    Database other;
    other.open(path);
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    c.open();

    // Changed by the other program between edit and post.
    c.edit();
    c.setString("Nome", "meu");
    // Rowid 6 is key 1/1, the row the cursor stands on after open.
    other.exec("UPDATE Mov SET Nome = 'outro' WHERE rowid = 6");
    EXPECT_EQ(errorKindOf([&] { c.post(); }), Error::Kind::RecordChanged);
    // The edit stays open after the refusal, so the caller chooses when to give up its values;
    // cancel writes nothing and the other's text remains.
    EXPECT_EQ(c.state(), CursorState::Edit);
    c.cancel();
    EXPECT_EQ(database.scalar("SELECT Nome FROM Mov WHERE rowid = 6").toString(), "outro");

    // A fresh edit reads the stored row and posts.
    c.edit();
    EXPECT_EQ(c.asString("Nome"), "outro");
    c.setString("Nome", "meu");
    c.post();
    EXPECT_EQ(other.scalar("SELECT Nome FROM Mov WHERE rowid = 6").toString(), "meu");

    // Changed since read, then removed here.
    c.next();
    // Valor is not a field this cursor has touched, yet the change still blocks the removal.
    other.exec("UPDATE Mov SET Valor = 1 WHERE rowid = :id", {{":id", c.bookmark()}});
    EXPECT_EQ(errorKindOf([&] { c.remove(); }), Error::Kind::RecordChanged);

    // Deleted by the other program: edit, remove and post all say so.
    const qint64 gone = c.bookmark();
    other.exec("DELETE FROM Mov WHERE rowid = :id", {{":id", gone}});
    EXPECT_EQ(errorKindOf([&] { c.edit(); }), Error::Kind::RecordDeleted);
    EXPECT_EQ(errorKindOf([&] { c.remove(); }), Error::Kind::RecordDeleted);
    c.next();
    // This time the row still exists when the edit starts, so the loss only comes to light at the
    // post.
    c.edit();
    other.exec("DELETE FROM Mov WHERE rowid = :id", {{":id", c.bookmark()}});
    c.setString("Nome", "x");
    EXPECT_EQ(errorKindOf([&] { c.post(); }), Error::Kind::RecordDeleted);
    c.cancel();
    c.refresh();
    // The other connection deleted two rows, and 7 - 2 = 5.
    EXPECT_EQ(c.recordCount(), 5);
}

TEST_F(CursorTest, DetailFollowsMaster)
{
    database.exec("CREATE TABLE Firmas (FirNumero INTEGER, FirNome TEXT)");
    database.exec("CREATE TABLE FirmasControl (FNumero INTEGER, FAno INTEGER)");
    database.exec("INSERT INTO Firmas VALUES (1, 'A'), (2, 'B'), (3, 'C')");
    database.exec("INSERT INTO FirmasControl VALUES (1, 2022), (2, 2023), (1, 2024), (1, 2023)");

    // The detail refers to the master, so the master is declared first and destroyed last.
    Cursor master(database), detail(database);
    master.setTable("Firmas");
    master.setIndexFields({"FirNumero"});
    detail.setTable("FirmasControl");
    detail.setIndexFields({"FNumero", "FAno DESC"});
    // The two lists pair up by position: the master's FirNumero selects detail rows by their
    // FNumero.
    detail.setMaster(master, {"FirNumero"}, {"FNumero"});
    detail.open();
    EXPECT_TRUE(detail.isEmpty()); // master closed

    master.open();
    auto years = [&] {
        QStringList out;
        for (detail.first(); !detail.eof(); detail.next())
            out << detail.asString("FAno");
        return out;
    };
    // Firm 1 owns three of the four rows, newest year first because of FAno DESC. Each move of the
    // master reads the detail again with no call on the detail.
    EXPECT_EQ(years(), QStringList({"2024", "2023", "2022"}));
    master.next();
    EXPECT_EQ(years(), QStringList({"2023"}));
    master.next();
    // Firm 3 has no rows yet, which makes it the right master for the insert that follows.
    EXPECT_TRUE(detail.isEmpty());

    // A new detail row belongs to the current master.
    detail.insert();
    detail.setInteger("FAno", 2025);
    detail.post();
    // The link field was never set here; it was filled from the master's current row. Otherwise
    // the new row would fall outside the detail's own selection.
    EXPECT_EQ(detail.asInteger("FNumero"), 3);
    EXPECT_EQ(detail.recordCount(), 1);

    // With the master's controls disabled the detail waits for the enable.
    master.disableControls();
    master.first();
    // The master is on firm 1 already, but the detail still shows the single row of firm 3 until
    // the enable.
    EXPECT_EQ(detail.recordCount(), 1);
    master.enableControls();
    EXPECT_EQ(detail.recordCount(), 3);
}

TEST_F(CursorTest, NotificationsAndNestedDisable)
{
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    std::vector<CursorChange> heard;
    // The returned object keeps the subscription alive, so it must be held for as long as
    // notifications are wanted.
    auto subscription = c.subscribe([&](CursorChange change) { heard.push_back(change); });
    c.open();
    EXPECT_EQ(heard, std::vector<CursorChange>({CursorChange::RowSet}));

    heard.clear();
    c.next();
    c.next();
    c.first();
    c.first(); // no move, nothing said
    // Two steps forward and one return to the first row make three moves; the second first()
    // changes nothing.
    EXPECT_EQ(heard, std::vector<CursorChange>(3, CursorChange::Scrolled));

    heard.clear();
    c.edit();
    c.setString("Nome", "z");
    c.cancel();
    // edit changes the state, setString the row's data, and cancel both: the state first, then the
    // restored data.
    EXPECT_EQ(heard, std::vector<CursorChange>(
                         {CursorChange::State, CursorChange::RowData, CursorChange::State, CursorChange::RowData}));

    heard.clear();
    // Disabling is counted, so two calls need two enables. This lets a routine that disables
    // controls be called from another that already has.
    c.disableControls();
    c.disableControls();
    for (c.first(); !c.eof(); c.next()) {
        c.edit();
        c.setMoney("Valor", Money::fromUnits(5));
        c.post();
    }
    c.enableControls();
    EXPECT_TRUE(heard.empty());
    // One disable is still pending after the first enable, so nothing has been told yet.
    EXPECT_TRUE(c.controlsDisabled());
    c.enableControls();
    // Seven edits, posts and moves come out as a single RowSet, on which an observer should read
    // everything again.
    EXPECT_EQ(heard, std::vector<CursorChange>({CursorChange::RowSet}));
    // Five units are stored as 50000, and all seven rows were changed.
    EXPECT_EQ(database.scalar("SELECT sum(Valor) FROM Mov").toLongLong(), 7 * 50000);

    // A dropped subscription hears nothing more.
    heard.clear();
    subscription.reset();
    c.last();
    EXPECT_TRUE(heard.empty());
}

// ControlsDisabled turns the controls off for a scope and on again in its destructor. That enable
// notifies observers, which may throw while another exception is already unwinding.
TEST_F(CursorTest, ControlsComeBackOnEveryWayOut)
{
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    c.open();
    bool observerFails = false;
    auto subscription = c.subscribe([&](CursorChange) {
        if (observerFails)
            throw std::runtime_error("observer");
    });

    // The work fails: controls are on again and the work's error goes on.
    EXPECT_THROW(
        {
            db::ControlsDisabled off(c);
            throw std::logic_error("work");
        },
        std::logic_error);
    EXPECT_FALSE(c.controlsDisabled());

    // The work fails and so does an observer told of the end: still the
    // work's error, and no end of the program.
    observerFails = true;
    // An exception leaving a destructor during unwinding would end the program through
    // std::terminate, so here the observer's error has to give way.
    EXPECT_THROW(
        {
            db::ControlsDisabled off(c);
            throw std::logic_error("work");
        },
        std::logic_error);
    EXPECT_FALSE(c.controlsDisabled());

    // Only the observer fails: its error reaches the caller.
    EXPECT_THROW({ db::ControlsDisabled off(c); }, std::runtime_error);
    // The controls are on although the notification failed; otherwise the cursor would stay silent
    // for good.
    EXPECT_FALSE(c.controlsDisabled());
}

// placeInsertedRows takes the rowids of rows written outside the cursor and slots them into the
// held order, keeping the current row current.
TEST_F(CursorTest, RowsInsertedBesideTheCursorTakeTheirPlaceWithoutARefresh)
{
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    c.setFilter("Nome <> :nome", {{"nome", "fora"}});
    c.open();
    // Key 2/1 is row 4, with rows on both sides of it to receive insertions.
    ASSERT_TRUE(c.findKey({2, 1}));
    const qint64 current = c.bookmark();
    // Read for a grid before another write changes it.
    ASSERT_EQ(c.readRowAt(6).value(c.fieldIndex("Nome")).toString(), "Zé");
    std::vector<CursorChange> heard;
    auto subscription = c.subscribe([&](CursorChange change) { heard.push_back(change); });

    const auto add = [&](int mes, int nint, const QString &nome) {
        return database.insert("Mov", {{"Mes", mes}, {"Nint", nint}, {"Nome", nome}});
    };
    const qint64 first = add(0, 9, "abertura"); // before everything: the current row moves down
    // Its key equals that of rowids 2 and 4, so its higher rowid 9 places it after both.
    const qint64 tie = add(1, 3, "empate");     // after the rows of the same key
    const qint64 last = add(9, 1, "fim");       // after everything
    const qint64 hidden = add(2, 2, "fora");    // outside the filter
    database.exec("UPDATE Mov SET Nome = 'Zeca' WHERE rowid = 7");
    // Only three of the six ids count: hidden fails the filter, current is already in the list and
    // 999 does not exist. The order in which they are given does not matter.
    EXPECT_EQ(c.placeInsertedRows({last, first, tie, hidden, current, 999}), 3);
    EXPECT_EQ(heard, std::vector<CursorChange>({CursorChange::RowSet}));
    // The current row stays current.
    EXPECT_EQ(c.bookmark(), current);
    // Two rows, 0/9 and the new 1/3, went in ahead of it: 4 + 2 = 6.
    EXPECT_EQ(c.recNo(), 6);
    // Rowid 7 moved from row 6 to row 8. With no list of changed rows given, the text held before
    // is read again, so the update shows.
    EXPECT_EQ(c.readRowAt(8).value(c.fieldIndex("Nome")).toString(), "Zeca");

    const QStringList placed = walk(c);
    EXPECT_EQ(placed,
              QStringList({"0/9/8", "1/1/6", "1/3/2", "1/3/4", "1/3/9", "2/1/3", "2/5/1", "2/5/7", "3/2/5", "9/1/10"}));
    // The order is the one a refresh gives.
    c.refresh();
    // The placing works out each position itself, so it is compared with the order the database
    // gives on a full read.
    EXPECT_EQ(walk(c), placed);
}

// A new row lands in its place wherever the cursor stands: beside it,
// a few rows away or at the other end of the file.
TEST_F(CursorTest, RowsPlacedFromAnyCurrentRowTakeTheOrderOfARefresh)
{
    // These keys fall before all rows, in gaps, on ties and after all rows. With seven starting
    // rows that makes 49 combinations.
    const int keys[][2] = {{0, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 5}, {3, 2}, {9, 9}};
    for (qint64 from = 1; from <= 7; ++from) {
        for (const auto &[mes, nint] : keys) {
            SCOPED_TRACE(QStringLiteral("from %1, key %2/%3").arg(from).arg(mes).arg(nint).toStdString());
            Cursor c(database);
            c.setTable("Mov");
            c.setIndexFields({"Mes", "Nint"});
            c.open();
            c.setRecNo(from);
            const qint64 current = c.bookmark();
            const qint64 added = database.insert("Mov", {{"Mes", mes}, {"Nint", nint}, {"Nome", "novo"}});
            EXPECT_EQ(c.placeInsertedRows({added}), 1);
            EXPECT_EQ(c.bookmark(), current);
            const QStringList placed = walk(c);
            c.refresh();
            EXPECT_EQ(walk(c), placed);
            // The added row is removed so that each round starts from the same seven rows.
            database.exec(QStringLiteral("DELETE FROM Mov WHERE rowid = %1").arg(added));
        }
    }
}

// When the caller names the rows its write changed, one block of new rows
// is told as RowsInserted at its place, and only the named rows are read
// again; rows apart from each other are still told as RowSet.
TEST_F(CursorTest, RowsPlacedTogetherAreToldAsInsertedWhereTheyGo)
{
    database.exec("CREATE TABLE Doc (Mes INTEGER, Nint INTEGER, Nome TEXT)");
    for (int n = 1; n <= 4; ++n)
        database.insert("Doc", {{"Mes", 1}, {"Nint", n * 10}, {"Nome", QStringLiteral("l%1").arg(n)}});
    Cursor c(database);
    c.setTable("Doc");
    c.setIndexFields({"Mes", "Nint"});
    c.open();
    // Reading rows 2 and 3 makes the cursor hold their old text, which the later checks depend on.
    ASSERT_EQ(c.readRowAt(2).value(c.fieldIndex("Nome")).toString(), "l2");
    ASSERT_EQ(c.readRowAt(3).value(c.fieldIndex("Nome")).toString(), "l3");
    std::vector<CursorChange> heard;
    auto subscription = c.subscribe([&](CursorChange change) { heard.push_back(change); });

    const qint64 a = database.insert("Doc", {{"Mes", 1}, {"Nint", 20}, {"Nome", "a"}});
    const qint64 b = database.insert("Doc", {{"Mes", 1}, {"Nint", 21}, {"Nome", "b"}});
    // The new row a has Nint 20 as well, so the name is needed to change only the older row.
    database.exec("UPDATE Doc SET Nome = 'L2' WHERE Nint = 20 AND Nome = 'l2'");
    database.exec("UPDATE Doc SET Nome = 'L3' WHERE Nint = 30");
    // The second list names rowid 2 as changed. Rows a and b follow it as 1/20 and 1/21, next to
    // each other, so they form one block even though they are passed in reverse.
    EXPECT_EQ(c.placeInsertedRows({b, a}, QList<qint64>{2}), 2);
    EXPECT_EQ(heard, std::vector<CursorChange>({CursorChange::RowsInserted}));
    // The pair is the number of rows ahead of the block, then its length: the new rows are rows 3
    // and 4.
    EXPECT_EQ(c.insertedRows(), (std::pair<qint64, qint64>{2, 2}));
    EXPECT_EQ(c.readRowAt(2).value(c.fieldIndex("Nome")).toString(), "L2"); // named: read again
    // This was row 3 before two rows went in ahead of it. Its update was not named, so the old
    // text remains; a caller must list every row its write changed.
    EXPECT_EQ(c.readRowAt(5).value(c.fieldIndex("Nome")).toString(), "l3"); // not named: as held

    heard.clear();
    const qint64 d = database.insert("Doc", {{"Mes", 1}, {"Nint", 5}, {"Nome", "d"}});
    const qint64 e = database.insert("Doc", {{"Mes", 1}, {"Nint", 99}, {"Nome", "e"}});
    // An empty list says that no existing row changed. One new row goes to the front and one to
    // the end, so no single block can describe them.
    EXPECT_EQ(c.placeInsertedRows({d, e}, QList<qint64>{}), 2);
    EXPECT_EQ(heard, std::vector<CursorChange>({CursorChange::RowSet}));
}

// Rows placed while the controls are off are told at the enable: one block
// as RowsInserted (with the move that followed it), anything more as
// RowSet.
TEST_F(CursorTest, RowsPlacedWithControlsOffAreToldAtTheEnable)
{
    database.exec("CREATE TABLE Doc (Mes INTEGER, Nint INTEGER)");
    for (int n = 1; n <= 4; ++n)
        database.insert("Doc", {{"Mes", 1}, {"Nint", n * 10}});
    Cursor c(database);
    c.setTable("Doc");
    c.setIndexFields({"Mes", "Nint"});
    c.open();
    std::vector<CursorChange> heard;
    std::vector<bool> more;
    auto subscription = c.subscribe([&](CursorChange change) {
        heard.push_back(change);
        // Asked from inside the notification, this tells an observer whether another change
        // follows in the same batch, so it can put off work until the last one.
        more.push_back(c.moreChangesToTell());
    });

    {
        db::ControlsDisabled off(c);
        const qint64 a = database.insert("Doc", {{"Mes", 1}, {"Nint", 25}});
        c.placeInsertedRows({a}, QList<qint64>{});
        // Moves to the new row while observers are off, so the enable has an insertion and a move
        // to tell.
        c.findKey({1, 25});
        EXPECT_TRUE(heard.empty());
    }
    // The insertion comes first, so an observer already has the row when it hears that the cursor
    // moved to it.
    EXPECT_EQ(heard, std::vector<CursorChange>({CursorChange::RowsInserted, CursorChange::Scrolled}));
    EXPECT_EQ(more, std::vector<bool>({true, false}));
    EXPECT_FALSE(c.moreChangesToTell());
    // Key 1/25 has 10 and 20 ahead of it, hence 2 rows before and a length of 1; its record number
    // is therefore 3.
    EXPECT_EQ(c.insertedRows(), (std::pair<qint64, qint64>{2, 1}));
    EXPECT_EQ(c.recNo(), 3);

    struct Caso {
        const char *nome;
        std::function<void()> trabalho;
    };
    // The cases share one cursor and table, so rows added by one are still there for the next.
    const Caso casos[] = {
        {"two blocks",
         [&] {
             c.placeInsertedRows({database.insert("Doc", {{"Mes", 1}, {"Nint", 5}})}, QList<qint64>{});
             // This row goes to the end while the one before it went to the front, so two separate
             // blocks are pending.
             c.placeInsertedRows({database.insert("Doc", {{"Mes", 1}, {"Nint", 99}})}, QList<qint64>{});
         }},
        {"a block and a refresh",
         [&] {
             c.placeInsertedRows({database.insert("Doc", {{"Mes", 1}, {"Nint", 6}})}, QList<qint64>{});
             // The refresh replaces the whole row set, so the earlier block's position no longer
             // describes the change.
             c.refresh();
         }},
        {"only moves",
         [&] {
             // Without an insertion to report, even plain moves are told as RowSet, not as
             // Scrolled.
             c.first();
             c.last();
         }},
    };
    for (const Caso &caso : casos) {
        heard.clear();
        {
            // The inner scope ends before the check, because the notification comes from the
            // guard's destructor.
            db::ControlsDisabled off(c);
            caso.trabalho();
        }
        EXPECT_EQ(heard, std::vector<CursorChange>({CursorChange::RowSet})) << caso.nome;
    }
}

// A cursor tells when another connection committed to its file since it
// read its rows; the writes of its own connection do not count, and
// reading the rows again (refresh, another filter) starts over, with no
// row kept from before the other's commit.
TEST_F(CursorTest, KnowsWhenAnotherConnectionWroteItsFileSinceItReadIt)
{
    Database other;
    other.open(path);
    Cursor c(database);
    c.setTable("Mov");
    c.setIndexFields({"Mes", "Nint"});
    EXPECT_FALSE(c.writtenElsewhere()) << "closed";
    c.open();
    EXPECT_FALSE(c.writtenElsewhere());

    database.exec("UPDATE Mov SET Nome = 'meu' WHERE rowid = 1");
    EXPECT_FALSE(c.writtenElsewhere()) << "its own connection";
    (void)other.scalar("SELECT COUNT(*) FROM Mov");
    EXPECT_FALSE(c.writtenElsewhere()) << "another connection that only reads";

    // Makes the cursor hold rowid 5, so that a stale copy would be noticed after the filter
    // changes.
    EXPECT_EQ(c.readRowAt(7).value(c.fieldIndex("Nome")).toString(), "josefa");
    other.exec("UPDATE Mov SET Nome = 'outra' WHERE rowid = 5");
    EXPECT_TRUE(c.writtenElsewhere());
    // Asking does not reset the answer; it stays true until the rows are read again.
    EXPECT_TRUE(c.writtenElsewhere()) << "asking reads nothing again";
    // Every row passes this filter, so row 7 is still rowid 5 and only its freshness is tested.
    c.setFilter("Mes > 0");
    EXPECT_FALSE(c.writtenElsewhere());
    EXPECT_EQ(c.readRowAt(7).value(c.fieldIndex("Nome")).toString(), "outra");

    other.exec("DELETE FROM Mov WHERE rowid = 5");
    EXPECT_TRUE(c.writtenElsewhere());
    c.refresh();
    EXPECT_FALSE(c.writtenElsewhere());
    EXPECT_EQ(c.recordCount(), 6);

    // A read the other's lock refused leaves the cursor empty, and to be
    // read again however little was written.
    database.setBusyTimeout(10);
    other.exec("BEGIN EXCLUSIVE");
    EXPECT_THROW(c.refresh(), Error);
    other.exec("ROLLBACK");
    EXPECT_EQ(c.recordCount(), 0);
    // The rollback wrote nothing, but the failed refresh left no rows. Answering true makes a
    // caller that relies on this check read again instead of showing an empty table as current.
    EXPECT_TRUE(c.writtenElsewhere());
    c.refresh();
    EXPECT_FALSE(c.writtenElsewhere());
    EXPECT_EQ(c.recordCount(), 6);
}
