// A money column holding a REAL (what SQLite leaves where an integer sum
// overflowed) is read by one rule by every reader: a count of
// ten-thousandths, refused when it lies outside the range of money.
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "reports/runner/cursor_data_set.h"
#include "reports/runner/query_data_set.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{

TEST(MoneyColumns, EveryReaderTakesARealAsACountAndRefusesOneOutOfRange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.abs"));
    db::Database::create(path);
    db::Database database;
    database.open(path);
    db::FieldDef valor;
    valor.name = QStringLiteral("Valor");
    valor.type = db::FieldType::Money;
    database.registerSchema({db::TableDef{QStringLiteral("T"), {valor}, {}}});
    database.execScript(QStringLiteral("CREATE TABLE T (Id INTEGER, Valor INTEGER);"
                                       "INSERT INTO T VALUES (1, 12345);"
                                       "INSERT INTO T VALUES (2, 12345.5);"
                                       "INSERT INTO T VALUES (3, -2.5);"
                                       "INSERT INTO T VALUES (4, 9223372036854775807);"
                                       // Ten of the largest amounts a line holds, summed by SQLite.
                                       "INSERT INTO T VALUES (5, 999999999999999999 * 10);"
                                       "INSERT INTO T VALUES (6, NULL);"));
    ASSERT_EQ(database.scalar(QStringLiteral("SELECT typeof(Valor) FROM T WHERE Id = 5")).toString(), "real");
    const struct {
        int id;
        std::optional<qint64> raw; // nullopt: refused
    } rows[] = {{1, 12345}, {2, 12346}, {3, -3}, {4, std::numeric_limits<qint64>::max()}, {5, std::nullopt}, {6, 0}};

    db::Statement select(database, QStringLiteral("SELECT Valor FROM T WHERE Id = :id"));
    db::Cursor cursor(database);
    cursor.setTable(QStringLiteral("T"));
    cursor.setIndexFields({QStringLiteral("Id")});
    cursor.open();
    CursorDataSet cursorSet(cursor, CamposMoeda(cursor));
    QueryDataSet querySet({QStringLiteral("Valor")}, {QStringLiteral("Valor")});
    {
        db::Statement all(database, QStringLiteral("SELECT Valor FROM T ORDER BY Id"));
        while (all.step())
            querySet.addRow({all.asVariant(0)});
    }

    const std::pair<const char *, std::function<Money(int)>> readers[] = {
        {"statement",
         [&](int id) {
             select.bind(QStringLiteral(":id"), id);
             EXPECT_TRUE(select.step());
             const Money m = select.asMoney(0);
             select.reset();
             return m;
         }},
        {"cursor",
         [&](int id) {
             EXPECT_TRUE(cursor.findKey({id}));
             return cursor.asMoney(QStringLiteral("Valor"));
         }},
        {"cursor data set", [&](int id) { return db::cursor_values::toMoney(cursorSet.value(id - 1, 1)); }},
        {"query data set", [&](int id) { return db::cursor_values::toMoney(querySet.value(id - 1, 0)); }},
        {"query data set in a report", [&](int id) { return querySet.field(id - 1, 0).asMoney(); }},
    };
    for (const auto &[name, read] : readers) {
        for (const auto &row : rows) {
            if (row.raw) {
                EXPECT_EQ(read(row.id).raw(), *row.raw) << name << " row " << row.id;
            } else {
                EXPECT_THROW(read(row.id), MoneyOverflow) << name << " row " << row.id;
                select.reset();
            }
        }
    }
}

} // namespace
