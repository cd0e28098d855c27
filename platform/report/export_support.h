#pragma once

#include "platform/report/rendered_report.h"
#include "platform/report/table_export.h"
#include "platform/report/value.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

class QIODevice;

namespace report
{

// Helpers the file exports share.

// A number as XML and RTF readers take it: a decimal point, no
// thousands, no trailing zeros ("1234.5", "-0.05"). Money stays exact.
QString decimalPointNumber(const Value &value);

// `text` without the characters XML 1.0 cannot hold (control characters
// other than tab and line ends).
QString xmlSafe(const QString &text);

// The paper of the report's first page (A4 portrait when it has none).
struct Paper {
    QSizeF sizeMm{210, 297}; // in the page's orientation
    bool landscape = false;
};
Paper paperOf(const RenderedReport &report);

// Relative widths of the columns from the widest text of each (at least
// `minimum` characters), for the formats that share the page's width
// among the columns.
std::vector<int> columnShares(const std::vector<int> &textWidths, int minimum = 4);

// For the text documents (ODT, RTF): the rows before the first column
// header (the report's title, the page header) go above the table as
// paragraphs, so that the table starts with its header rows, which word
// processors repeat on every page. Rows wait only while they are few: a
// report whose column header does not come within the first rows keeps
// them all in the table.
class LeadingRows
{
public:
    // `paragraph` true: the row goes above the table.
    using Sink = std::function<void(const std::vector<TableCell> &cells, bool header, bool paragraph)>;
    explicit LeadingRows(Sink sink) : m_sink(std::move(sink)) {}

    void row(const std::vector<TableCell> &cells, bool header);
    // Hands on the rows still waiting.
    void end();

private:
    void release(bool asParagraphs);

    static constexpr size_t kMostWaiting = 8;
    Sink m_sink;
    std::vector<std::vector<TableCell>> m_waiting;
    bool m_decided = false;
};

// Copies the file at `path` to `device`. Throws report::Error.
void copyFile(const QString &path, QIODevice &device);

// Writes `bytes` to `device`. Throws report::Error when the device
// refuses them.
void writeBytes(QIODevice &device, const QByteArray &bytes);

} // namespace report
