#pragma once

#include "platform/report/export_support.h"
#include "platform/report/table_export.h"

#include <memory>

class QIODevice;

namespace report
{

// OpenDocument files of the table, as the office suites of the Linux
// desktops open them: a zip archive whose first entry, "mimetype", is
// stored as is, with content.xml, styles.xml, meta.xml and the manifest.
// The rows go to content.xml in a temporary folder as they come; the
// archive is made and copied to the device at the end. Numbers stay
// numbers; the column header, the first time it comes, repeats on every
// printed page.

// A spreadsheet (ODS): one sheet, printed on the report's paper.
std::unique_ptr<TableWriter> odsWriter(QIODevice &device, const QString &title, const Paper &paper);
// A text document (ODT): the table across the width of the report's paper.
std::unique_ptr<TableWriter> odtWriter(QIODevice &device, const QString &title, const Paper &paper);

} // namespace report
