#pragma once

#include "platform/report/table_export.h"

#include <memory>

class QIODevice;

namespace report
{

// The table as an XML spreadsheet (the XML workbook format of the 2003
// spreadsheets, which the current ones still open), written row after
// row: one sheet, numbers as numbers.
std::unique_ptr<TableWriter> xmlSpreadsheetWriter(QIODevice &device, const QString &title);

} // namespace report
