#pragma once

#include "platform/report/page_progress.h"
#include "platform/report/rendered_report.h"
#include "platform/report/safe_file.h"
#include "platform/report/table_export.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QWidget;

namespace report
{

enum class ExportFormat { Pdf, Xlsx, Csv, Html, Text, Ods, Odt, Rtf, XmlSpreadsheet, Png, Jpeg };

// Every format, in the order the preview offers them.
const std::vector<ExportFormat> &exportFormats();

// "PDF (*.pdf)" and the like, for the file chooser.
QString exportFilter(ExportFormat format);
QString exportExtension(ExportFormat format); // "pdf"
QString exportCaption(ExportFormat format);   // "Documento PDF"
// PNG and JPEG: one file a page (pageImagePath).
bool isPageImages(ExportFormat format);

// Asks whether the export may replace what exists at `path` (for the page
// images, once, when any of their files exists). True when nothing is
// there or the user answers Yes.
bool confirmExportOverwrite(const RenderedReport &report, ExportFormat format, const QString &path,
                            QWidget *owner = nullptr);

// Writes the export to `path` as it is produced, asking before replacing
// a file (unless `overwrite` allows it: the caller asked) and never
// leaving a truncated one. False when the user keeps the old file; throws
// report::Error when it cannot be written and Cancelled when `progress`
// asks to stop (nothing is left behind either way). The page images go to
// the files pageImagePath names after `path`.
bool exportReport(const RenderedReport &report, ExportFormat format, const QString &path,
                  ExportRows rows = ExportRows::Report, QWidget *owner = nullptr, const PageProgress &progress = {},
                  Overwrite overwrite = Overwrite::Ask);

} // namespace report
