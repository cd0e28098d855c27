#include "platform/ui/uniform_table_view.h"

#include "support/images_alike.h"
#include "support/paint_counter.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTest>
#include <QWindow>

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

    // A plain table over the same rows, set up and sized as the view.
    void showAlike(QTableView &plain)
    {
        plain.verticalHeader()->setDefaultSectionSize(19);
        plain.verticalHeader()->hide();
        plain.setSelectionBehavior(QAbstractItemView::SelectRows);
        plain.setSelectionMode(QAbstractItemView::SingleSelection);
        plain.setModel(&model);
        plain.resize(view.size());
        plain.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    }

    bool shown(int row) const
    {
        const QRect place = view.visualRect(model.index(row, 0));
        return view.viewport()->rect().contains(place);
    }

    QStandardItemModel model{0, 2};
    ui::UniformTableView view;
};

// Rows of one column, numbered; rows are added at the end.
class NumberedRows : public QAbstractTableModel
{
public:
    explicit NumberedRows(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }
    void addRow()
    {
        beginInsertRows({}, m_rows, m_rows);
        ++m_rows;
        endInsertRows();
    }

private:
    int m_rows;
};

} // namespace

// Rows typed one after another at the end of a long table: the bars,
// the thumb at the bottom, are not painted again for each, also when both
// are shown (Qt would lay them out again at each new length of the rows'
// bar, which paints both); and when the rows' bar is painted, what lies
// under it is not painted first.
TEST(UniformTableViewLongTest, TheBarOfALongTableIsPaintedOnlyWhenItsThumbMoves)
{
    // Past half a million pixels, and past half a million rows, on a bar
    // whose length makes Qt land short at the end; then a column wider
    // than the view.
    const struct {
        int rows;
        bool wide;
    } cases[] = {{40000, false}, {1000000, false}, {40000, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows" << (c.wide ? ", a wide column" : ""));
        NumberedRows model(c.rows);
        ui::UniformTableView view;
        view.verticalHeader()->setDefaultSectionSize(19);
        view.verticalHeader()->hide();
        view.setModel(&model);
        view.setColumnWidth(0, c.wide ? 500 : 100);
        view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel); // within the one column
        view.resize(300, 522); // the journal grid's height
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QScrollBar *bar = view.verticalScrollBar();
        view.setCurrentIndex(model.index(model.rowCount() - 1, 0));
        QCoreApplication::processEvents();
        ASSERT_GT(bar->maximum(), 600000);
        ASSERT_EQ(view.horizontalScrollBar()->isVisible(), c.wide);

        PaintCounter barPaints{bar, view.horizontalScrollBar()};
        PaintCounter underBar{bar->parentWidget()};
        for (int i = 0; i < 30; ++i) {
            model.addRow();
            view.setCurrentIndex(model.index(model.rowCount() - 1, 0));
            QCoreApplication::processEvents();
            ASSERT_EQ(bar->value(), bar->maximum());
        }
        EXPECT_EQ(barPaints.paints, 0);

        view.scrollTo(model.index(0, 0), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        EXPECT_GT(barPaints.paints, 0);
        EXPECT_EQ(underBar.paints, 0);
    }
}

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
    EXPECT_EQ(view.verticalScrollBar()->maximum(), (1001 - view.viewport()->height() / 19) * 19);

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

// As a table scrolled by rows: whatever moves it, the view stops with a
// whole row at its top, steps a row at a time, and at its end shows the
// last row whole.
TEST_F(UniformTableViewTest, TheViewScrollsByWholeRows)
{
    QScrollBar *bar = view.verticalScrollBar();
    const int h = view.uniformRowHeight();
    const int shownRows = view.viewport()->height() / h;
    ASSERT_NE(view.viewport()->height() % h, 0) << "the fixture should show part of a row at the bottom";
    EXPECT_EQ(bar->singleStep(), h);
    EXPECT_EQ(bar->pageStep(), shownRows * h);
    EXPECT_EQ(bar->maximum(), (1000 - shownRows) * h);

    view.setFocus();
    view.setCurrentIndex(model.index(0, 0));
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.currentIndex().row(), 999);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(shown(999));

    // Down past the bottom row moves the view by one row.
    view.setCurrentIndex(model.index(10, 0));
    view.scrollTo(model.index(0, 0), QAbstractItemView::PositionAtTop);
    view.setCurrentIndex(model.index(shownRows - 1, 0));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(bar->value(), h);
    EXPECT_EQ(view.indexAt(QPoint(5, 0)).row(), 1);

    // A drag stops at the nearest row.
    bar->setSliderDown(true);
    bar->setSliderPosition(5 * h + h / 2 + 1);
    bar->setSliderDown(false);
    EXPECT_EQ(bar->value(), 6 * h);
}

// The keyboard user sees what a plain table shows: after every key, the
// same current row, the same selection and the same row at the top.
TEST_F(UniformTableViewTest, KeysMoveAndScrollAsInAPlainTable)
{
    QTableView plain;
    ASSERT_NO_FATAL_FAILURE(showAlike(plain));
    ASSERT_EQ(plain.viewport()->size(), view.viewport()->size());

    struct Tecla {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    std::vector<Tecla> keys(14, {Qt::Key_Down});
    keys.insert(keys.end(), {{Qt::Key_PageDown},
                             {Qt::Key_PageDown},
                             {Qt::Key_Up},
                             {Qt::Key_PageUp},
                             {Qt::Key_End, Qt::ControlModifier},
                             {Qt::Key_Up},
                             {Qt::Key_PageUp},
                             {Qt::Key_PageUp},
                             {Qt::Key_PageDown},
                             {Qt::Key_Down},
                             {Qt::Key_Home, Qt::ControlModifier},
                             {Qt::Key_PageUp},
                             {Qt::Key_Down}});
    for (QTableView *v : {static_cast<QTableView *>(&view), &plain}) {
        v->setFocus();
        v->setCurrentIndex(model.index(0, 1));
    }
    const auto top = [](QTableView &v) { return v.indexAt(QPoint(5, 1)).row(); };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        QTest::keyClick(&view, keys[i].key, keys[i].modifiers);
        QTest::keyClick(&plain, keys[i].key, keys[i].modifiers);
        ASSERT_EQ(view.currentIndex(), plain.currentIndex()) << "key " << i;
        EXPECT_EQ(view.selectionModel()->selectedRows(), plain.selectionModel()->selectedRows()) << "key " << i;
        EXPECT_EQ(top(view), top(plain)) << "key " << i;
    }

    // A row added at the end and made current, as a typed line is.
    model.appendRow({new QStandardItem(QStringLiteral("1000")), new QStandardItem(QStringLiteral("y"))});
    for (QTableView *v : {static_cast<QTableView *>(&view), &plain})
        v->setCurrentIndex(model.index(1000, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(top(view), top(plain));
    EXPECT_EQ(view.verticalScrollBar()->maximum() / view.uniformRowHeight(), plain.verticalScrollBar()->maximum());
}

// Painted as a plain table paints the same rows: the cells, the grid and
// the selected row.
TEST_F(UniformTableViewTest, LooksAsAPlainTable)
{
    QTableView plain;
    ASSERT_NO_FATAL_FAILURE(showAlike(plain));
    model.item(3, 1)->setText(QStringLiteral("um texto longo que não cabe na coluna"));
    model.item(4, 0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model.item(5, 1)->setBackground(QColor(0xF5, 0xFA, 0xF5));
    for (QTableView *v : {static_cast<QTableView *>(&view), &plain})
        v->setCurrentIndex(model.index(2, 0));
    const QImage unfocused = plain.viewport()->grab().toImage();
    EXPECT_EQ(view.viewport()->grab().toImage(), unfocused);

    // Painted again through a region of two rectangles that cross the
    // same row (the long text): each cell is painted once, as the plain
    // table paints it.
    const int h = view.uniformRowHeight();
    QRegion twoRectangles(0, 2 * h + 4, 200, h + 4);
    twoRectangles += QRect(40, 3 * h + 8, 220, 2 * h);
    ASSERT_GT(twoRectangles.rectCount(), 1);
    QCoreApplication::processEvents();
    QImage shown[2];
    int i = 0;
    for (QTableView *v : {static_cast<QTableView *>(&view), &plain}) {
        v->viewport()->repaint(twoRectangles);
        // What the window shows, as painted part by part, not anew.
        const QImage window = v->windowHandle()->screen()->grabWindow(v->winId()).toImage();
        shown[i++] = window.copy(QRect(v->viewport()->mapTo(v, QPoint(0, 0)), v->viewport()->size()));
    }
    EXPECT_TRUE(alikeWithin(shown[0], shown[1], 0)) << "a region of two rectangles";

    // With the focus, the current cell has its frame.
    QImage focused[2];
    i = 0;
    for (QTableView *v : {static_cast<QTableView *>(&view), &plain}) {
        QApplication::setActiveWindow(v);
        v->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(v->hasFocus());
        focused[i++] = v->viewport()->grab().toImage();
    }
    EXPECT_EQ(focused[0], focused[1]);
    EXPECT_NE(focused[1], unfocused) << "no focus frame was painted";
}

// Rows whose data changed in a block (a posting tells of its document's
// rows so) are painted again as a plain table paints them, in view and
// partly out of it, after rows were added above them.
TEST_F(UniformTableViewTest, RowsChangedInABlockShowTheirNewData)
{
    QTableView plain;
    ASSERT_NO_FATAL_FAILURE(showAlike(plain));
    for (QTableView *v : {static_cast<QTableView *>(&view), &plain}) {
        v->scrollTo(model.index(500, 0), QAbstractItemView::PositionAtTop);
        v->setCurrentIndex(model.index(502, 0));
    }
    model.insertRow(0, {new QStandardItem(QStringLiteral("novo")), new QStandardItem(QStringLiteral("y"))});
    QCoreApplication::processEvents();
    const auto naJanela = [](QTableView *v) {
        const QImage window = v->windowHandle()->screen()->grabWindow(v->winId()).toImage();
        return window.copy(QRect(v->viewport()->mapTo(v, QPoint(0, 0)), v->viewport()->size()));
    };
    struct Bloco {
        int primeira, ultima;
    };
    for (const Bloco b : {Bloco{502, 504}, Bloco{505, 530}, Bloco{480, 503}}) {
        SCOPED_TRACE(testing::Message() << b.primeira << ".." << b.ultima);
        {
            // The rows change without a word, then the block is told.
            const QSignalBlocker quiet(&model);
            for (int r = b.primeira; r <= b.ultima; ++r)
                for (int c = 0; c < 2; ++c)
                    model.item(r, c)->setText(QStringLiteral("mudou %1.%2").arg(r).arg(b.primeira));
        }
        emit model.dataChanged(model.index(b.primeira, 0), model.index(b.ultima, 1));
        QCoreApplication::processEvents();
        const QImage antes = naJanela(&plain);
        EXPECT_TRUE(alikeWithin(naJanela(&view), antes, 0));
        // What both windows show is what the rows now hold.
        EXPECT_EQ(antes, plain.viewport()->grab().toImage());
    }
}
