#pragma once

#include "platform/report/data_set.h"
#include "platform/report/layout.h"
#include "platform/report/rendered_report.h"
#include "platform/report/page_progress.h"
#include "platform/report/variables.h"

#include <QDate>
#include <QHash>
#include <QTime>

class QPaintDevice;

#include <memory>
#include <vector>

namespace report
{

struct DataSetLink {
    QString master; // lower case
    QStringList masterFields;
    QStringList detailFields;
};

struct RenderInput {
    const Layout *layout = nullptr;
    // Styles of a style sheet, replacing the attributes they set in the
    // layout's styles of the same name.
    std::vector<StyleDef> styleSheet;
    const ReportVariables *variables = nullptr;
    // By name, lower case.
    QHash<QString, std::shared_ptr<const DataSet>> dataSets;
    // Data sets that follow another one, by name, lower case: a reference
    // to such a set reads its row whose fields equal the master's current
    // row (a lookup standing on the master's account).
    QHash<QString, DataSetLink> links;
    QDate today = QDate::currentDate();
    QTime now = QTime::currentTime();
    // Told of every new page; a false answer stops the pagination, which
    // throws Cancelled.
    PageProgress progress;
};

// Paginates the layout over its data once into pages of draw items.
// Throws report::Error with the layout's file, line and column when an
// expression cannot be evaluated or a data set is missing, Cancelled when
// the input's progress asks to stop.
RenderedReport render(const RenderInput &input);

// The device text is measured and laid out on: kMeasureDpi, so that
// heights and widths are precise.
constexpr double kMeasureDpi = 720.0;
QPaintDevice &measureDevice();

// Height in mm a text needs in a box `widthMm` wide, as the pages draw it.
double measureTextHeight(const QFont &font, double widthMm, const QString &text, Qt::Alignment align, bool wordWrap);

// Width in mm of one line of text, as the pages draw it. The program lays
// out by heights; the tests measure the texts of the pages with this, the
// reference their headings and columns are checked against.
double measureTextWidth(const QFont &font, const QString &text);

// Inner horizontal margin of text boxes, mm.
constexpr double kTextPadding = 0.5;

} // namespace report
