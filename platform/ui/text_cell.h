#pragma once

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

namespace ui
{

// Paints a cell that holds only text, as Qt's default item delegate with
// the common style's item painting (Fusion's) paints it: the background,
// the selection, the text in its font, colour and alignment, cut with
// "…" when too long. Qt lays a cell's text out three times to paint it
// (its size, whether it must be cut, and the painting); this lays it out
// once, and once more only when it must be cut, and keeps the texts it
// painted last laid out, as a row is soon painted again.
//
// `option` is the view's option for the cell: its rectangle and state
// (selected, enabled, active). Returns false, having painted nothing,
// for a cell it does not paint: one with an icon, a check box, the focus
// frame, or a value that is not text; the caller paints those through
// the delegate.
bool paintTextCell(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                   const QWidget *view);

} // namespace ui
