#include "platform/ui/uniform_table_view.h"

#include "platform/ui/text_cell.h"

#include <QBitArray>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>
#include <optional>
#include <typeinfo>
#include <utility>

namespace ui
{

namespace
{

// A scroll bar painted again only when what it shows changes. On a table
// of many rows the thumb keeps its place while rows come one by one, and
// painting the bar again at every row would cost more than the row.
class ScrollBarForManyRows : public QScrollBar
{
public:
    ScrollBarForManyRows(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // The bar paints all of its rectangle, so what lies under it is not
    // painted first. Styles that animate their bars (Fusion among them)
    // take that back when they polish the bar: it is said again after.
    bool event(QEvent *e) override
    {
        const bool done = QScrollBar::event(e);
        if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange)
            setAttribute(Qt::WA_OpaquePaintEvent);
        return done;
    }

    // Past half a million, Qt places the thumb in floating point, and at
    // the end of the range it lands a pixel short on one row and whole on
    // the next: the bar of a long table was painted again at every row
    // added to its end. There the style is given the range in whole steps
    // (rows), or in more steps at a time on a longer table, where its
    // arithmetic is exact; the thumb moves by less than a pixel for it.
    // The bar is read from the mouse as before: Qt maps the mouse on the
    // bar's own range.
    void initStyleOption(QStyleOptionSlider *option) const override
    {
        QScrollBar::initStyleOption(option);
        constexpr qint64 exactRange = std::numeric_limits<int>::max() / 4096;
        const qint64 range = qint64(option->maximum) - option->minimum;
        if (range <= exactRange)
            return;
        qint64 unit = std::max(1, singleStep());
        while (range / unit > exactRange)
            unit *= 2;
        const auto inUnits = [unit](int value) { return int(value / unit); };
        option->minimum = inUnits(option->minimum);
        option->maximum = inUnits(option->maximum);
        option->sliderPosition = inUnits(option->sliderPosition);
        option->sliderValue = inUnits(option->sliderValue);
        option->pageStep = std::max(1, inUnits(option->pageStep));
        option->singleStep = 1;
    }

    void sliderChange(SliderChange change) override
    {
        if (change == SliderOrientationChange || !m_shown) {
            QScrollBar::sliderChange(change);
            return;
        }
        // A range and a value often change one after the other (a row
        // added, then shown): the thumb is compared once both are made.
        if (m_comparing)
            return;
        m_comparing = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_comparing = false;
                if (!m_shown || *m_shown != look())
                    update();
            },
            Qt::QueuedConnection);
    }

    void paintEvent(QPaintEvent *event) override
    {
        m_shown = look();
        QScrollBar::paintEvent(event);
    }

private:
    // The thumb is all that a value or a range moves.
    struct Look {
        QRect thumb;
        bool enabled = true;
        bool operator==(const Look &) const = default;
    };

    Look look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                isEnabled()};
    }

    // What the last painting showed.
    std::optional<Look> m_shown;
    bool m_comparing = false;
};

} // namespace

UniformTableView::UniformTableView(QWidget *parent) : QTableView(parent)
{
    // The titles do not follow the selection (see setSelectionModel).
    horizontalHeader()->setHighlightSections(false);
    setVerticalScrollBar(new ScrollBarForManyRows(Qt::Vertical, this));
    setHorizontalScrollBar(new ScrollBarForManyRows(Qt::Horizontal, this));
    QScrollBar *rows = verticalScrollBar();
    // Pixels: the scroll bar's value is the top of the view in the rows,
    // always the top of a row, so that the view moves a whole row at a
    // time and shows a whole row at the top, as a table scrolled by rows.
    setVerticalScrollMode(ScrollPerPixel);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    rows->setSingleStep(uniformRowHeight());
    connect(rows, &QScrollBar::actionTriggered, this, [this, rows] {
        const int h = uniformRowHeight();
        rows->setSliderPosition(std::min(rows->maximum(), (rows->sliderPosition() + h / 2) / h * h));
    });
}

int UniformTableView::rowsInView() const
{
    return std::max(1, viewport()->height() / uniformRowHeight());
}

void UniformTableView::setRowsRange()
{
    const int h = uniformRowHeight();
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(h);
    bar->setPageStep(rowsInView() * h);
    // The last row whole at the bottom, the top one whole at the top.
    const int maximum = std::max(0, rows - rowsInView()) * h;
    // The scroll area lays its bars out again whenever a bar tells of a
    // new range, which with both bars shown paints both at every row
    // inserted. Only a bar that comes or goes needs it: a range that keeps
    // the bar, and its value, is set without telling.
    const bool keepsBar = (bar->maximum() > bar->minimum()) == (maximum > 0) && bar->value() <= maximum;
    const QSignalBlocker quiet(keepsBar ? bar : nullptr);
    bar->setRange(0, maximum);
}

void UniformTableView::updateGeometries()
{
    const int value = verticalScrollBar()->value();
    QTableView::updateGeometries();
    setRowsRange();
    verticalScrollBar()->setValue(value);
}

int UniformTableView::uniformRowHeight() const
{
    return std::max(1, verticalHeader()->defaultSectionSize());
}

int UniformTableView::rowTop(int row) const
{
    return row * uniformRowHeight() - verticalOffset();
}

int UniformTableView::rowAtY(int y) const
{
    if (!model())
        return -1;
    const int content = y + verticalOffset();
    if (content < 0)
        return -1;
    const int row = content / uniformRowHeight();
    return row < model()->rowCount(rootIndex()) ? row : -1;
}

void UniformTableView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    QTableView::setSelectionModel(selectionModel);
    // The hidden vertical header would ask for the place of the current
    // row at every move, and so add up every row above it; the column
    // titles, which show no selection, would be painted again whole.
    disconnect(selectionModel, nullptr, verticalHeader(), nullptr);
    disconnect(selectionModel, nullptr, horizontalHeader(), nullptr);
}

QRect UniformTableView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        isColumnHidden(index.column()))
        return QRect();
    const int grid = showGrid() ? 1 : 0;
    return QRect(columnViewportPosition(index.column()), rowTop(index.row()), columnWidth(index.column()) - grid,
                 uniformRowHeight() - grid);
}

QModelIndex UniformTableView::indexAt(const QPoint &point) const
{
    const int row = rowAtY(point.y());
    const int column = columnAt(point.x());
    if (row < 0 || column < 0)
        return QModelIndex();
    return model()->index(row, column, rootIndex());
}

void UniformTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Rows just inserted lengthen the scroll bar first, or a new last row
    // could not be scrolled to.
    executeDelayedItemsLayout();
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        isColumnHidden(index.column()))
        return;

    scrollToColumn(index.column(), hint);

    // As a table scrolled by rows: the row at the top is a whole one.
    const int h = uniformRowHeight();
    const int row = index.row();
    const int top = verticalScrollBar()->value() / h;
    if (hint == EnsureVisible) {
        if (row < top)
            hint = PositionAtTop;
        else if (row >= top + rowsInView())
            hint = PositionAtBottom;
    }
    if (hint == PositionAtTop)
        verticalScrollBar()->setValue(row * h);
    else if (hint == PositionAtBottom)
        verticalScrollBar()->setValue(std::max(0, row - rowsInView() + 1) * h);
    else if (hint == PositionAtCenter)
        verticalScrollBar()->setValue(std::max(0, row - std::max(0, viewport()->height() / 2 / h - 1)) * h);
    update(index);
}

void UniformTableView::scrollToColumn(int column, ScrollHint hint)
{
    const QHeaderView *columns = horizontalHeader();
    QScrollBar *across = horizontalScrollBar();
    const int width = viewport()->width();
    const int position = columns->sectionPosition(column);
    const int cellWidth = columnWidth(column);
    const bool atLeft = position - horizontalOffset() < 0;
    const bool atRight = position - horizontalOffset() + cellWidth > width;
    if (horizontalScrollMode() == ScrollPerPixel) {
        if (hint == PositionAtCenter)
            across->setValue(position - (width - cellWidth) / 2);
        else if (atLeft || cellWidth > width)
            across->setValue(position);
        else if (atRight)
            across->setValue(position - width + cellWidth);
        return;
    }
    // By columns: the scroll bar's value is the first visible column shown.
    if (hint != PositionAtCenter && !atLeft && !atRight)
        return;
    int first = columns->visualIndex(column);
    if (hint == PositionAtCenter || atRight) {
        const int room = hint == PositionAtCenter ? width / 2 : width;
        for (int x = cellWidth; first > 0; --first) {
            x += columnWidth(columns->logicalIndex(first - 1));
            if (x > room)
                break;
        }
    }
    int hidden = 0;
    for (int visual = first - 1; visual >= 0; --visual)
        if (columns->isSectionHidden(columns->logicalIndex(visual)))
            ++hidden;
    across->setValue(first - hidden);
}

void UniformTableView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    const bool block = topLeft.isValid() && topLeft != bottomRight && topLeft.model() == model() &&
                       topLeft.parent() == rootIndex() && bottomRight.parent() == rootIndex();
    if (!block) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // Qt finds what to paint again of a block of cells through the
    // vertical header, which adds up the heights of every row above it
    // once rows were inserted (a posting tells of its new row and of the
    // rows of its document). Of one cell it asks visualRect, which here is
    // the row's number times the height: the block is told cell by cell,
    // on the rows in view. Out of view nothing is painted, and the editor
    // of a cell being edited is on the current one.
    const int h = uniformRowHeight();
    const int first = std::max(topLeft.row(), verticalOffset() / h);
    const int last = std::min(bottomRight.row(), (verticalOffset() + viewport()->height() - 1) / h);
    const auto tell = [&](const QModelIndex &cell) { QTableView::dataChanged(cell, cell, roles); };
    for (int row = first; row <= last; ++row)
        for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
            tell(model()->index(row, column, rootIndex()));
    const QModelIndex current = currentIndex();
    const bool inBlock = current.isValid() && current.row() >= topLeft.row() && current.row() <= bottomRight.row() &&
                         current.column() >= topLeft.column() && current.column() <= bottomRight.column();
    if (inBlock && (current.row() < first || current.row() > last))
        tell(current);
}

void UniformTableView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
    if (parent == rootIndex())
        m_insertedFrom = m_insertedFrom < 0 ? start : std::min(m_insertedFrom, start);
}

void UniformTableView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    m_insertedFrom = -1;
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void UniformTableView::reset()
{
    m_insertedFrom = -1;
    QTableView::reset();
}

void UniformTableView::doItemsLayout()
{
    const int from = std::exchange(m_insertedFrom, -1);
    if (from < 0) {
        QTableView::doItemsLayout();
        return;
    }
    // Only rows were inserted: the scroll bar takes the new length (the
    // headers and the other scroll bar are as they were), and the rows
    // above the first new one stay as they are painted.
    setRowsRange();
    const int top = std::max(0, rowTop(from));
    if (top < viewport()->height())
        viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
}

QModelIndex UniformTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if ((action != MovePageUp && action != MovePageDown) || !current.isValid() || !model())
        return QTableView::moveCursor(action, modifiers);
    // As QTableView does: the row a viewport's height away from the
    // current one, or the first or last row when that is beyond them.
    const QRect place = visualRect(current);
    int row = 0;
    if (action == MovePageUp) {
        row = std::max(0, rowAtY(place.bottom() - viewport()->height()));
    } else {
        row = rowAtY(place.top() + viewport()->height());
        if (row < 0)
            row = model()->rowCount(rootIndex()) - 1;
    }
    return model()->index(row, current.column(), rootIndex());
}

QRegion UniformTableView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        const int top = rowTop(range.top());
        const int bottom = rowTop(range.bottom()) + uniformRowHeight();
        if (bottom < shown.top() || top > shown.bottom())
            continue;
        for (int column = range.left(); column <= range.right(); ++column) {
            if (isColumnHidden(column))
                continue;
            const int left = columnViewportPosition(column);
            region += QRect(left, top, columnWidth(column), bottom - top).intersected(shown);
        }
    }
    return region;
}

void UniformTableView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QAbstractItemModel *rows = model();
    const QHeaderView *columns = horizontalHeader();
    if (!rows || columns->count() == 0 || rows->rowCount(rootIndex()) == 0)
        return;

    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const int grid = showGrid() ? 1 : 0;
    const QPen gridPen(QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &base,
                                                                             this))),
                       0, gridStyle());
    const int rowHeight = uniformRowHeight();
    const int lastRow = rows->rowCount(rootIndex()) - 1;
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    const QItemSelectionModel *selected = selectionModel();
    // The right edge of the last column: nothing is painted beyond it.
    const int right = columns->length() - columns->offset() - 1;
    // A cell under two rectangles of the region is painted once: its text
    // painted twice over itself would look bold, a selection darker.
    const int topRow = std::max(0, verticalOffset() / rowHeight);
    const int bottomRow = std::min(lastRow, (viewport()->height() - 1 + verticalOffset()) / rowHeight);
    QBitArray drawn(event->region().rectCount() > 1 ? std::max(0, bottomRow - topRow + 1) * columns->count() : 0);

    for (const QRect &dirty : event->region()) {
        const int firstRow = std::max(0, (dirty.top() + verticalOffset()) / rowHeight);
        const int lastShown = std::min(lastRow, (dirty.bottom() + verticalOffset()) / rowHeight);
        int firstColumn = columns->visualIndexAt(dirty.left());
        int lastColumn = columns->visualIndexAt(std::min(dirty.right(), right));
        if (firstColumn < 0)
            firstColumn = 0;
        if (lastColumn < 0)
            lastColumn = columns->count() - 1;
        if (firstRow > lastShown)
            continue;
        for (int row = firstRow; row <= lastShown; ++row) {
            for (int visual = firstColumn; visual <= lastColumn; ++visual) {
                const int column = columns->logicalIndex(visual);
                if (columns->isSectionHidden(column))
                    continue;
                const qsizetype cell = qsizetype(row - topRow) * columns->count() + visual;
                if (cell >= 0 && cell < drawn.size()) {
                    if (drawn.testBit(cell))
                        continue;
                    drawn.setBit(cell);
                }
                const QModelIndex index = rows->index(row, column, rootIndex());
                QStyleOptionViewItem option = base;
                option.rect = QRect(columnViewportPosition(column), rowTop(row), columnWidth(column) - grid,
                                    rowHeight - grid);
                if (selected && selected->isSelected(index))
                    option.state |= QStyle::State_Selected;
                if (!(rows->flags(index) & Qt::ItemIsEnabled)) {
                    option.state &= ~QStyle::State_Enabled;
                    option.palette.setCurrentColorGroup(QPalette::Disabled);
                }
                if (index == current && focused)
                    option.state |= QStyle::State_HasFocus;
                style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
                // Qt's own delegate paints text cells at three times the cost.
                QAbstractItemDelegate *delegate = itemDelegateForIndex(index);
                if (typeid(*delegate) != typeid(QStyledItemDelegate) || !paintTextCell(painter, option, index, this))
                    delegate->paint(&painter, option, index);
            }
        }
        if (grid) {
            const QPen before = painter.pen();
            painter.setPen(gridPen);
            // A solid line one pixel wide is a rectangle to fill, which
            // costs the painter a fraction of a line.
            const auto line = [&](int x1, int y1, int x2, int y2) {
                if (x2 < x1 || y2 < y1)
                    return;
                if (gridPen.style() == Qt::SolidLine)
                    painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), gridPen.color());
                else
                    painter.drawLine(x1, y1, x2, y2);
            };
            const int left = dirty.left();
            const int edge = std::min(dirty.right(), right);
            for (int row = firstRow; row <= lastShown; ++row) {
                const int y = rowTop(row) + rowHeight - 1;
                line(left, y, edge, y);
            }
            const int bottom = std::min(dirty.bottom(), rowTop(lastShown) + rowHeight - 1);
            for (int visual = firstColumn; visual <= lastColumn; ++visual) {
                const int column = columns->logicalIndex(visual);
                if (columns->isSectionHidden(column))
                    continue;
                const int x = columnViewportPosition(column) + columnWidth(column) - 1;
                line(x, dirty.top(), x, bottom);
            }
            painter.setPen(before);
        }
    }
}

} // namespace ui
