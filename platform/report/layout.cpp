/*
 * Turns partly set styles into finished looks and answers lookups on a layout that has been read.
 * Styles are stacked with overlay(), one over another, and Look::resolve() then fills whatever is
 * still unset with defaults. The lookups by name ignore case and return null when nothing matches.
 */
#include "platform/report/layout.h"

namespace report
{

void StyleDef::overlay(const StyleDef &top)
{
    // An attribute unset on top leaves the one here alone: size 12 under a style that sets just
    // bold stays 12.
    auto take = [](auto &mine, const auto &theirs) {
        if (theirs)
            mine = theirs;
    };
    take(font, top.font);
    take(size, top.size);
    take(bold, top.bold);
    take(italic, top.italic);
    take(underline, top.underline);
    take(color, top.color);
    take(fill, top.fill);
    take(frame, top.frame);
    take(frameWidth, top.frameWidth);
    take(frameColor, top.frameColor);
}

Look Look::resolve(const StyleDef &style)
{
    Look look;
    look.font = QFont(style.font.value_or(QStringLiteral("DejaVu Sans")));
    look.font.setPointSizeF(style.size.value_or(9.0));
    look.font.setBold(style.bold.value_or(false));
    look.font.setItalic(style.italic.value_or(false));
    look.font.setUnderline(style.underline.value_or(false));
    // The same glyph widths on every device, so measured heights hold.
    look.font.setHintingPreference(QFont::PreferNoHinting);
    look.font.setKerning(false);
    look.color = style.color.value_or(QColor(Qt::black));
    // An invalid colour means no fill, whether no style set one or a style asked for none.
    look.fill = style.fill.value_or(QColor());
    look.frame = style.frame.value_or(FrameNone);
    look.frameWidth = style.frameWidth.value_or(0.2);
    look.frameColor = style.frameColor.value_or(QColor(Qt::black));
    return look;
}

QString bandTypeName(BandType type)
{
    switch (type) {
    case BandType::ReportTitle:
        return QStringLiteral("reportTitle");
    case BandType::PageHeader:
        return QStringLiteral("pageHeader");
    case BandType::ColumnHeader:
        return QStringLiteral("columnHeader");
    case BandType::GroupHeader:
        return QStringLiteral("groupHeader");
    case BandType::MasterData:
        return QStringLiteral("masterData");
    case BandType::DetailData:
        return QStringLiteral("detailData");
    case BandType::GroupFooter:
        return QStringLiteral("groupFooter");
    case BandType::Summary:
        return QStringLiteral("summary");
    case BandType::PageFooter:
        return QStringLiteral("pageFooter");
    }
    return QString();
}

QSizeF PageDef::sizeMm() const
{
    // Landscape swaps the sides whatever the paper: A4, 210 x 297, becomes 297 x 210, and a custom
    // width and height are swapped too.
    const QSizeF s = pageSize.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? QSizeF(s.height(), s.width()) : s;
}

const StyleDef *Layout::style(const QString &name) const
{
    // The first of equal names wins. The pointer goes into the vector, so it holds until styles
    // changes.
    for (const auto &s : styles)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

PageDef *Layout::page(const QString &name)
{
    for (auto &p : pages)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

} // namespace report
