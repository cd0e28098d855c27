#pragma once

#include "platform/report/error.h"
#include "platform/report/expression.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace report
{

// Sides of a frame drawn around an object.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

// A named style, or the look attributes set on one object. Attributes
// left unset take the value of the style below.
struct StyleDef {
    QString name;
    std::optional<QString> font;
    std::optional<double> size; // points
    std::optional<bool> bold, italic, underline;
    std::optional<QColor> color, fill;
    std::optional<int> frame;         // FrameSide flags
    std::optional<double> frameWidth; // mm
    std::optional<QColor> frameColor;

    // The attributes `top` sets replace these.
    void overlay(const StyleDef &top);
};

// The resolved look of an object.
struct Look {
    QFont font;
    QColor color = Qt::black;
    QColor fill; // invalid: no fill
    int frame = FrameNone;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;

    static Look resolve(const StyleDef &style);
    bool operator==(const Look &) const = default;
};

enum class BandType {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    DetailData,
    GroupFooter,
    Summary,
    PageFooter
};
QString bandTypeName(BandType type);

struct Highlight {
    ExprPtr condition;
    QString style;
    SourcePos pos;
};

struct ObjectDef {
    enum class Kind { Text, Line, Rect };
    Kind kind = Kind::Text;
    SourcePos pos;
    QString name;
    QRectF rect; // mm, relative to the band
    QString styleName;
    StyleDef own;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    bool canGrow = false;
    // A line wider than the box takes a smaller font, the largest that
    // fits: an amount never loses a digit to its cell.
    bool shrinkToFit = false;
    // A growing text taller than the room left on its page puts the lines
    // that fit there and goes on with the rest on the next page, where the
    // band's other texts are printed again (a continued row).
    bool canBreak = false;
    QString sourceText;
    TextTemplate text;
    QString format;     // numbers
    QString dateFormat; // dates
    ExprPtr visible;
    std::vector<Highlight> highlights;
};

struct BandDef {
    BandType type = BandType::MasterData;
    QString name;
    SourcePos pos;
    double height = 0; // mm
    ExprPtr visible;
    ExprPtr startNewPage;
    ExprPtr condition; // group headers
    // A group header printed again at the top of each page where its
    // group goes on.
    bool reprintOnNewPage = false;
    // A group footer that never starts a page: the last row of its group
    // goes to the next page with it.
    bool keepWithData = false;
    // A data band's rows for which this holds (headings) are kept on the
    // page of the row that follows them.
    ExprPtr keepWithNext;
    // What the band puts in the report's outline: a group header its own
    // printed text unless this says otherwise; a data band, when given, a
    // new entry whenever the text changes from the row before.
    std::optional<TextTemplate> outline;
    QString dataSet; // data bands; empty: printed once
    QStringList masterFields, detailFields;
    std::vector<ObjectDef> objects;
};

// A data band with its group bands (outermost first; a group without a
// footer has a null footer) and its detail bands.
struct DataBlock {
    std::vector<BandDef *> groupHeaders;
    std::vector<BandDef *> groupFooters;
    BandDef *master = nullptr;
    std::vector<BandDef *> details;
};

struct PageDef {
    PageDef() = default;
    PageDef(PageDef &&) noexcept = default;
    PageDef &operator=(PageDef &&) noexcept = default;
    PageDef(const PageDef &) = delete;
    PageDef &operator=(const PageDef &) = delete;

    QString name;
    SourcePos pos;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // mm
    ExprPtr visible;
    std::vector<std::unique_ptr<BandDef>> bands;
    BandDef *reportTitle = nullptr;
    BandDef *pageHeader = nullptr;
    BandDef *columnHeader = nullptr;
    BandDef *summary = nullptr;
    BandDef *pageFooter = nullptr;
    std::vector<DataBlock> blocks;

    // Paper size in mm in the page's orientation.
    QSizeF sizeMm() const;
};

struct Layout {
    Layout() = default;
    Layout(Layout &&) noexcept = default;
    Layout &operator=(Layout &&) noexcept = default;
    Layout(const Layout &) = delete;
    Layout &operator=(const Layout &) = delete;

    QString name;
    QString source; // the file it was read from
    std::vector<StyleDef> styles;
    std::vector<PageDef> pages;

    const StyleDef *style(const QString &name) const;
    PageDef *page(const QString &name);
};

// Reads a layout; throws report::Error with the line and column of the
// fault (XML faults, unknown elements, attributes and band types, bad
// expressions, a band structure that does not hold).
Layout readLayout(const QString &xml, const QString &source = {});
// Reads a style sheet: <styleSheet> with <style> elements.
std::vector<StyleDef> readStyleSheet(const QString &xml, const QString &source = {});

} // namespace report
