#pragma once

#include <QTableView>

namespace ui
{

// A table whose rows all have one height, the vertical header's default
// section size, and are never hidden, moved or resized. Qt's table view
// asks its vertical header for the place of a row, and the header adds
// up the heights of every row above after each row inserted: on a grid
// of a million rows that costs more than the work that inserted the row.
// This view takes a row's place from its number instead, and when rows
// are inserted it paints again only from the first of them down; rows
// whose data changed are painted again where their numbers put them. It
// scrolls by whole rows, as QTableView does by default: the scroll bar
// counts pixels, but always stops at the top of a row.
//
// Spans, hidden rows, the vertical header's own painting and persistent
// editors on rows out of view are not supported; columns behave as in
// QTableView.
class UniformTableView : public QTableView
{
public:
    explicit UniformTableView(QWidget *parent = nullptr);

    // The height of every row.
    int uniformRowHeight() const;

    void setSelectionModel(QItemSelectionModel *selectionModel) override;
    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void reset() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

    void updateGeometries() override;

private:
    // Rows shown whole in the viewport, at least one.
    int rowsInView() const;
    // The rows' scroll bar for the rows there are: steps of whole rows.
    void setRowsRange();
    void scrollToColumn(int column, ScrollHint hint);
    // The row at a height of the viewport; -1 outside the rows.
    int rowAtY(int y) const;
    // The top of a row in the viewport.
    int rowTop(int row) const;

    // The first row inserted since the last layout of the rows; -1 when
    // something else changed them (or nothing did).
    int m_insertedFrom = -1;
};

} // namespace ui
