#pragma once

#include "platform/report/page_progress.h"
#include "platform/report/rendered_report.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace report
{

// Which printed bands become rows of a tabular export.
enum class ExportRows {
    Report, // every band, page headers and column headers once, no page footers
    Data,   // the column header once, then the data bands only
};

struct TableCell {
    QString text;
    Value value; // a number for numeric cells
    int decimals = 2;
    bool alignRight = false;
    bool bold = false;
};

// The printed bands as rows; the text boxes become cells, in columns
// found from their left edges across the whole report.
struct Table {
    int columns = 0;
    std::vector<std::vector<TableCell>> rows; // each of `columns` cells
    std::vector<bool> headerRows;
};

// `progress` is told of every page read.
Table buildTable(const RenderedReport &report, ExportRows rows, const PageProgress &progress = {});

// What a writer needs before the first row: the columns and, per column,
// the widest text; and how many rows follow.
struct TableShape {
    int columns = 0;
    std::vector<int> textWidths;
    qint64 rows = 0;
};
using RowSink = std::function<void(const std::vector<TableCell> &row, bool header)>;

// The rows of buildTable one after another, none kept: the pages are read
// three times (the columns, the columns used, the rows), each reading
// named to `progress` and its pages counted from 1 to the page count.
// `shape` hears of the columns before the first row.
void forEachRow(const RenderedReport &report, ExportRows rows, const PageProgress &progress,
                const std::function<void(const TableShape &)> &shape, const RowSink &sink);

// The number as a spreadsheet reads it: decimal comma, no thousands.
QString plainNumber(const Value &value, int decimals);

// ";" separated, UTF-8 with a byte-order mark, CRLF line ends; fields
// with ";", quotes or line breaks quoted. Text that a spreadsheet would
// run as a formula ("=", "+", "-", "@", tab or carriage return first)
// gets an apostrophe in front; numbers stay numbers.
QByteArray csvDocument(const Table &table);
QByteArray htmlDocument(const Table &table, const QString &title);
// Columns aligned with blanks; numbers to the right.
QByteArray textDocument(const Table &table);
// One sheet; numbers as numbers. Throws report::Error. A table of more
// than kXlsxSharedStringsUpTo rows is written row by row with its texts
// in the cells ("inline strings", which Excel and LibreOffice read; a few
// simple viewers do not), so that memory does not grow with it; a smaller
// one keeps its texts in the shared table every reader knows.
QByteArray xlsxDocument(const Table &table, const QString &title);
constexpr qint64 kXlsxSharedStringsUpTo = 10000;

// Writes a table to a device row after row, as the documents above are
// written. Throws report::Error when the device refuses a write.
class TableWriter
{
public:
    virtual ~TableWriter() = default;
    virtual void begin(const TableShape &) {}
    virtual void row(const std::vector<TableCell> &cells, bool header) = 0;
    virtual void end() {}
};

std::unique_ptr<TableWriter> csvWriter(QIODevice &device);
std::unique_ptr<TableWriter> htmlWriter(QIODevice &device, const QString &title);
std::unique_ptr<TableWriter> textWriter(QIODevice &device);
std::unique_ptr<TableWriter> xlsxWriter(QIODevice &device, const QString &title);

// The report's rows (forEachRow) through `writer`, from begin to end.
void writeRows(const RenderedReport &report, ExportRows rows, TableWriter &writer, const PageProgress &progress = {});

} // namespace report
