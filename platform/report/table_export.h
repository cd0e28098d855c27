#pragma once

#include "platform/report/rendered_report.h"

#include <QByteArray>
#include <QString>

#include <vector>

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

Table buildTable(const RenderedReport &report, ExportRows rows);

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
// One sheet; numbers as numbers. Throws report::Error.
QByteArray xlsxDocument(const Table &table, const QString &title);

} // namespace report
