#include "db_test_files.h"

#include "platform/db/cursor.h"
#include "platform/db/cursor_model.h"
#include "platform/db/cursor_query.h"
#include "platform/db/database.h"
#include "support/scripted_interaction.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>

using db::Cursor;
using db::CursorColumn;
using db::CursorModel;
using db::Database;

namespace
{

class CursorModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        database.open(files.create("data.abs"));
        database.execScript("CREATE TABLE Mov (Nint INTEGER, Des TEXT, Valor INTEGER, Dia TEXT, Ok INTEGER);"
                            "INSERT INTO Mov VALUES (2, 'Segunda', 1234567, '2024-03-05', 1),"
                            " (1, 'Primeira', -5000, NULL, 0), (3, 'Terceira', NULL, '2024-12-31', NULL)");
        cursor.setTable("Mov");
        cursor.setIndexFields({"Nint"});
        cursor.open();
    }

    QList<CursorColumn> columns() const
    {
        return {{"Nint", "Nº", 40, Qt::AlignRight | Qt::AlignVCenter, CursorColumn::Kind::Integer},
                {"Des", "Descrição", 200, Qt::AlignLeft | Qt::AlignVCenter, CursorColumn::Kind::Text},
                {"Valor", "Valor", 90, Qt::AlignRight | Qt::AlignVCenter, CursorColumn::Kind::Money},
                {"Dia", "Lançamento|Data", 80, Qt::AlignCenter, CursorColumn::Kind::Date},
                {"Ok", "Conciliado", 30, Qt::AlignCenter, CursorColumn::Kind::Bool}};
    }

    DbFiles files;
    Database database;
    Cursor cursor{database};
};

} // namespace

TEST_F(CursorModelTest, ShowsRowsInCursorOrderWithoutMovingIt)
{
    CursorModel model(cursor, columns());
    cursor.setRecNo(2);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Descrição");
    // A band above a title: "Band|Title" shows on two lines.
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Lançamento\nData");
    // A grid over the model shows its column captions.
    QTableView view;
    view.setModel(&model);
    EXPECT_GT(view.horizontalHeader()->sizeHint().height(), 0);

    auto text = [&](int row, int column) { return model.data(model.index(row, column)).toString(); };
    EXPECT_EQ(QStringList({text(0, 0), text(0, 1), text(0, 2), text(0, 3)}),
              QStringList({"1", "Primeira", "-0,50", ""}));
    EXPECT_EQ(QStringList({text(1, 2), text(1, 3)}), QStringList({"123,46", "05/03/2024"}));
    EXPECT_EQ(text(2, 2), "");
    EXPECT_EQ(model.data(model.index(1, 4), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model.data(model.index(0, 4), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(cursor.recNo(), 2);
    EXPECT_EQ(CursorModel::rowOfRecNo(cursor.recNo()), 1);
    EXPECT_EQ(CursorModel::recNoOfRow(2), 3);
}

TEST_F(CursorModelTest, FollowsTheCursorsChanges)
{
    CursorModel model(cursor, columns());
    QSignalSpy resets(&model, &CursorModel::modelReset);
    QSignalSpy changed(&model, &CursorModel::dataChanged);

    cursor.setRecNo(2);
    cursor.edit();
    cursor.setString("Des", "Editada");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "Editada");
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toModelIndex().row(), 1);
    cursor.post();

    cursor.insert();
    cursor.setInteger("Nint", 0);
    cursor.setString("Des", "Zero");
    cursor.post();
    EXPECT_GE(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Zero");

    cursor.close();
    EXPECT_EQ(model.rowCount(), 0);

    // A model over a query cursor, and one whose cursor went first.
    auto query = std::make_unique<db::QueryCursor>(database);
    query->setSql("SELECT Des, Valor FROM Mov WHERE Nint > :n ORDER BY Nint", {{"n", 1}});
    query->open();
    CursorModel queryModel(*query, columns());
    EXPECT_EQ(queryModel.rowCount(), 2);
    EXPECT_EQ(queryModel.data(queryModel.index(0, 1)).toString(), "Editada");
    EXPECT_EQ(queryModel.data(queryModel.index(0, 0)).toString(), ""); // no such field in the query
    queryModel.setCursor(nullptr);
    query.reset();
    EXPECT_EQ(queryModel.rowCount(), 0);
}

TEST_F(CursorModelTest, ARowThatCannotBeReadLeavesItsCellsEmptyAndIsReportedOnce)
{
    ScriptedInteractionGuard ecra;
    CursorModel model(cursor, columns());
    QTableView view;
    view.setModel(&model);
    view.resize(500, 200);
    database.exec("DROP TABLE Mov"); // the rows not read yet can no longer be
    EXPECT_NO_THROW(view.grab());
    EXPECT_NO_THROW(view.grab());
    EXPECT_FALSE(model.data(model.index(1, 1)).isValid());
    // Told after the painting, once, however often the grid repaints.
    EXPECT_TRUE(ecra->messages.empty());
    QCoreApplication::processEvents();
    view.grab();
    QCoreApplication::processEvents();
    ASSERT_EQ(ecra->messages.size(), 1u);
    EXPECT_TRUE(ecra->messages[0].text.contains("Mov")) << ecra->messages[0].text.toStdString();
    EXPECT_EQ(ecra->messages[0].type, ui::MessageType::Error);
}

TEST(CursorModelText, AMoneyValueBeyondTheRangeShowsAsAFullCellInsteadOfThrowing)
{
    EXPECT_EQ(CursorModel::displayText(QVariant(1e19), CursorColumn::Kind::Money), "#####");
    EXPECT_EQ(CursorModel::displayText(QVariant(12345.5), CursorColumn::Kind::Money), "1,23");
}

// New rows placed as one block reach a view as rows inserted at their
// place, not as a reset of everything it shows.
TEST_F(CursorModelTest, RowsPlacedAsABlockAreInsertedNotReset)
{
    CursorModel model(cursor, columns());
    QSignalSpy inseridas(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reposto(&model, &QAbstractItemModel::modelReset);
    const qint64 nova = database.insert("Mov", {{"Nint", 2}, {"Des", "Nova"}});
    ASSERT_EQ(cursor.placeInsertedRows({nova}, QList<qint64>{}), 1);
    ASSERT_EQ(inseridas.count(), 1);
    EXPECT_EQ(inseridas.at(0).at(1).toInt(), 2);
    EXPECT_EQ(inseridas.at(0).at(2).toInt(), 2);
    EXPECT_EQ(reposto.count(), 0);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "Nova");
}

// Rows the same write changed beside the new ones (a document's error
// flag) reach a view as changed: those above the new rows before they
// come, under the numbers they keep, those below after; a view that lays
// the new rows out later paints them again all the same.
TEST_F(CursorModelTest, RowsTheWriteChangedAreToldAroundTheInsertedOnes)
{
    CursorModel model(cursor, columns());
    QTableView view;
    view.setModel(&model);
    view.resize(500, 200);
    (void)view.grab(); // each row read once, as a grid shows them
    QStringList told;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &a, const QModelIndex &b) {
        told << QStringLiteral("changed %1-%2 %3").arg(a.row()).arg(b.row()).arg(b.column());
    });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int a, int b) {
        told << QStringLiteral("inserted %1-%2").arg(a).arg(b);
    });
    QSignalSpy reposto(&model, &QAbstractItemModel::modelReset);

    QList<qint64> ids;
    for (const char *nint : {"1", "3"})
        ids << database.scalar(QStringLiteral("SELECT rowid FROM Mov WHERE Nint = ") + nint).toLongLong();
    database.exec("UPDATE Mov SET Des = Des || ' mudada' WHERE Nint IN (1, 3)");
    const qint64 nova = database.insert("Mov", {{"Nint", 2}, {"Des", "Nova"}});
    ASSERT_EQ(cursor.placeInsertedRows({nova}, ids + QList<qint64>{nova}), 1);

    // The rows from the first changed to the last: those between them too.
    EXPECT_EQ(told.join(", ").toStdString(), "changed 0-1 4, inserted 2-2, changed 3-3 4");
    EXPECT_EQ(reposto.count(), 0);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Primeira mudada");
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), "Terceira mudada");
}
