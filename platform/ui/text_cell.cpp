#include "platform/ui/text_cell.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace ui
{

namespace
{

// The first line of the text laid out in `width`, as the common style lays
// out an item's text. False when the text takes more than one line.
bool layOutOneLine(QTextLayout &layout, int width)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
    }
    const bool one = !line.isValid() || line.textStart() + line.textLength() >= layout.text().size();
    layout.endLayout();
    return one;
}

// A cell's text as laid out to be painted, with what it was laid out for.
struct LaidOut {
    QString text;
    std::optional<QFont> font;
    int width = 0;
    int flags = 0; // alignment, wrapping and direction
    Qt::TextElideMode elide = Qt::ElideNone;
    bool oneLine = false;
    QSize box;                            // the whole text's, which places the line
    std::unique_ptr<QTextLayout> painted; // the text, or cut to fit
    quint64 used = 0;
};

// The texts painted last. A row is painted again when it stops being the
// current one, or comes back into view; most columns repeat their values.
std::array<LaidOut, 64> kept;
quint64 clock = 0;

LaidOut &laidOut(const QString &text, const QFont &font, int width, const QTextOption &textOption,
                 Qt::TextElideMode elide)
{
    const int flags =
        int(textOption.alignment()) | (int(textOption.wrapMode()) << 16) | (int(textOption.textDirection()) << 24);
    LaidOut *oldest = &kept[0];
    for (LaidOut &k : kept) {
        if (k.painted && k.width == width && k.flags == flags && k.elide == elide && k.text == text &&
            *k.font == font) {
            k.used = ++clock;
            return k;
        }
        if (k.used < oldest->used)
            oldest = &k;
    }
    LaidOut &k = *oldest;
    k.text = text;
    k.font = font;
    k.width = width;
    k.flags = flags;
    k.elide = elide;
    k.used = ++clock;
    k.painted = std::make_unique<QTextLayout>(text, font);
    k.painted->setTextOption(textOption);
    // Kept shaped for the painting, which Qt would shape again.
    k.painted->setCacheEnabled(true);
    k.oneLine = text.isEmpty() || layOutOneLine(*k.painted, width);
    if (!k.oneLine || text.isEmpty())
        return k;
    k.box = k.painted->boundingRect().size().toSize();
    if (k.painted->lineAt(0).naturalTextWidth() > width) {
        // Too long: cut at the end with "…", and laid out again.
        k.painted = std::make_unique<QTextLayout>(QFontMetrics(font).elidedText(text, elide, width), font);
        k.painted->setTextOption(textOption);
        k.painted->setCacheEnabled(true);
        layOutOneLine(*k.painted, width);
    }
    return k;
}

// A cell's font over the view's. The last few are kept: a font resolved
// anew has its letters looked up anew, and a model gives few fonts.
struct Resolved {
    QFont cell;
    QFont view;
    QFont font;
};
std::array<std::optional<Resolved>, 8> resolvedKept;
std::size_t resolvedNext = 0;

QFont resolved(const QFont &cell, const QFont &view)
{
    for (const auto &k : resolvedKept)
        if (k && k->cell == cell && k->view == view && k->cell.resolveMask() == cell.resolveMask() &&
            k->view.resolveMask() == view.resolveMask())
            return k->font;
    auto &k = resolvedKept[resolvedNext++ % resolvedKept.size()];
    k = Resolved{cell, view, cell.resolve(view)};
    return k->font;
}

// What is kept holds fonts: let go while the application's fonts still are.
void forgetKept()
{
    for (LaidOut &k : kept) {
        k.painted.reset();
        k.font.reset();
    }
    for (auto &k : resolvedKept)
        k.reset();
}

QPalette::ColorGroup colourGroup(bool enabled, const QStyleOptionViewItem &option)
{
    if (!enabled)
        return QPalette::Disabled;
    return (option.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
}

} // namespace

bool paintTextCell(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index, const QWidget *view)
{
    static const bool forgottenAtExit = (qAddPostRoutine(forgetKept), true);
    Q_UNUSED(forgottenAtExit);
    if (option.state & QStyle::State_HasFocus)
        return false;
    std::array<QModelRoleData, 7> roles{
        QModelRoleData(Qt::DisplayRole),    QModelRoleData(Qt::FontRole),       QModelRoleData(Qt::TextAlignmentRole),
        QModelRoleData(Qt::ForegroundRole), QModelRoleData(Qt::BackgroundRole), QModelRoleData(Qt::CheckStateRole),
        QModelRoleData(Qt::DecorationRole),
    };
    index.multiData(roles);
    const QVariant &display = roles[0].data();
    if (roles[5].data().isValid() || roles[6].data().isValid() ||
        (display.isValid() && display.metaType().id() != QMetaType::QString))
        return false;
    const QString text = display.toString();
    // The delegate makes line breaks of these: a text of several lines.
    if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator))
        return false;

    QStyle *style = view->style();
    const QFont font =
        roles[1].data().isValid() ? resolved(qvariant_cast<QFont>(roles[1].data()), option.font) : option.font;
    const Qt::Alignment alignment =
        roles[2].data().isValid() ? Qt::Alignment(roles[2].data().toInt()) : option.displayAlignment;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode((option.features & QStyleOptionViewItem::WrapText) ? QTextOption::WordWrap
                                                                              : QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, alignment));
    const LaidOut &layout = laidOut(text, font, textRect.width(), textOption, option.textElideMode);
    if (!layout.oneLine)
        return false;

    painter.save();
    painter.setClipRect(option.rect);
    // The background, then the selection over it, as the common style does
    // for an item whose text fills it.
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup panelGroup = colourGroup(view->isEnabled(), option);
    if (selected && style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &option, view)) {
        painter.fillRect(option.rect, option.palette.brush(panelGroup, QPalette::Highlight));
    } else {
        const QBrush background = qvariant_cast<QBrush>(roles[4].data());
        if (background.style() != Qt::NoBrush) {
            const QPointF origin = painter.brushOrigin();
            painter.setBrushOrigin(option.rect.topLeft());
            painter.fillRect(option.rect, background);
            painter.setBrushOrigin(origin);
        }
        if (selected)
            painter.fillRect(option.rect, option.palette.brush(panelGroup, QPalette::Highlight));
    }

    if (!text.isEmpty()) {
        const QPalette::ColorGroup group = colourGroup(option.state & QStyle::State_Enabled, option);
        if (selected)
            painter.setPen(option.palette.color(group, QPalette::HighlightedText));
        else if (roles[3].data().isValid())
            painter.setPen(qvariant_cast<QBrush>(roles[3].data()).color());
        else
            painter.setPen(option.palette.color(group, QPalette::Text));
        // Placed as the common style places it: the line's box aligned in
        // the text's rectangle, the line itself aligned by the layout.
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment, layout.box, textRect);
        layout.painted->draw(&painter, QPointF(textRect.x(), placed.top()));
    }
    painter.restore();
    return true;
}

} // namespace ui
