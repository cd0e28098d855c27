#include "platform/ui/uniform_table_view.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// A table of `rows` rows of two columns, shown with room for about ten.
class UniformTableViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int r = 0; r < 1000; ++r)
            model.appendRow({new QStandardItem(QString::number(r)), new QStandardItem(QStringLiteral("x"))});
        view.verticalHeader()->setDefaultSectionSize(19);
        view.verticalHeader()->hide();
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.setModel(&model);
        view.resize(300, 19 * 10 + 40);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    bool shown(int row) const
    {
        const QRect place = view.visualRect(model.index(row, 0));
        return view.viewport()->rect().contains(place);
    }

    QStandardItemModel model{0, 2};
    ui::UniformTableView view;
};

} // namespace

TEST_F(UniformTableViewTest, ARowIsPlacedByItsNumberAndFoundByItsPlace)
{
    const int h = view.uniformRowHeight();
    ASSERT_EQ(h, 19);
    for (const int row : {0, 1, 5, 9}) {
        const QRect place = view.visualRect(model.index(row, 1));
        EXPECT_EQ(place.top(), row * h) << row;
        EXPECT_EQ(view.indexAt(place.center()), model.index(row, 1)) << row;
    }
    EXPECT_FALSE(view.indexAt(QPoint(5, -3)).isValid());
    view.scrollTo(model.index(500, 0), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(view.visualRect(model.index(500, 0)).top(), 0);
    EXPECT_EQ(view.indexAt(QPoint(5, h + 2)), model.index(501, 0));
    EXPECT_EQ(view.indexAt(QPoint(5, -3)), model.index(499, 0));
}

TEST_F(UniformTableViewTest, TheCurrentRowIsScrolledIntoViewAlsoWhenJustAdded)
{
    view.setCurrentIndex(model.index(999, 0));
    EXPECT_TRUE(shown(999));
    EXPECT_FALSE(shown(0));

    // A row added at the end becomes current at once, before any layout.
    model.appendRow({new QStandardItem(QStringLiteral("1000")), new QStandardItem(QStringLiteral("y"))});
    view.setCurrentIndex(model.index(1000, 0));
    EXPECT_TRUE(shown(1000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown(1000));
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 1001 * 19 - view.viewport()->height());

    // Rows added above the shown ones push them down.
    view.scrollTo(model.index(10, 0), QAbstractItemView::PositionAtTop);
    model.insertRow(0, {new QStandardItem(QStringLiteral("novo")), new QStandardItem(QStringLiteral("z"))});
    QCoreApplication::processEvents();
    EXPECT_EQ(view.indexAt(QPoint(5, 2)).data().toString(), QStringLiteral("9"));
}

TEST_F(UniformTableViewTest, PageKeysMoveByTheRowsShown)
{
    view.setFocus();
    view.setCurrentIndex(model.index(0, 0));
    const int page = view.viewport()->height() / view.uniformRowHeight();
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.currentIndex().row(), page);
    EXPECT_TRUE(shown(page));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentIndex().row(), page + 1);
    QTest::keyClick(&view, Qt::Key_PageUp);
    EXPECT_EQ(view.currentIndex().row(), 1);
    QTest::keyClick(&view, Qt::Key_PageUp);
    EXPECT_EQ(view.currentIndex().row(), 0);
    const QModelIndexList selected = view.selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 0);
}
