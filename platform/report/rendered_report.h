#pragma once

#include "platform/report/layout.h"
#include "platform/report/value.h"

#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <vector>

namespace report
{

// One thing to draw, placed on its page in mm from the paper's corner.
struct DrawItem {
    enum class Kind { Text, Line, Rect };
    Kind kind = Kind::Text;
    QRectF rect; // a line runs from the top-left to the bottom-right corner
    QString text;
    QFont font;
    QColor color = Qt::black;
    QColor fill; // invalid: none
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    int frame = FrameNone;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    // The typed value of a text that is one expression, for the tabular
    // exports (numbers stay numbers); decimals as the text shows them.
    Value value;
    int decimals = 2;
    int band = -1; // index into RenderedReport::bands
};

struct RenderedPage {
    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF size; // mm, in the page's orientation
    std::vector<DrawItem> items;
};

// One printed band: what the tabular exports turn into a row.
struct RenderedBand {
    BandType type = BandType::MasterData;
    int page = 0;
    // A page header, column header or page footer printed again on a
    // later page.
    bool repeated = false;
};

// The report paginated once; preview, printer, PDF and exports all draw
// these same pages.
struct RenderedReport {
    std::vector<RenderedPage> pages;
    std::vector<RenderedBand> bands;
    QString title;
};

} // namespace report
