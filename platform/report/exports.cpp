/*
 * Writes a rendered report to disk in a chosen format, and gives the extension, caption and file
 * filter of each format. exportReport() settles the question of overwriting, then goes one of two
 * ways: page images are written from the path by their own function, while the other formats are
 * streamed into one file through writeExport(). There PDF is made from the report directly, and
 * the rest share writeRows() with a table writer picked by format. Failures come as exceptions;
 * false means only that the user kept the existing file.
 */
#include "platform/report/exports.h"

#include "platform/report/error.h"
#include "platform/report/image_export.h"
#include "platform/report/office_export.h"
#include "platform/report/page_painter.h"
#include "platform/report/rtf_export.h"
#include "platform/report/safe_file.h"
#include "platform/report/xml_spreadsheet_export.h"

#include <QFileInfo>

namespace report
{

// Built at the first call and shared by later ones, so the reference stays good while the program
// runs. A new format has to be added here as well as in the switches below.
const std::vector<ExportFormat> &exportFormats()
{
    static const std::vector<ExportFormat> formats{
        ExportFormat::Pdf,  ExportFormat::Xlsx, ExportFormat::Ods, ExportFormat::XmlSpreadsheet,
        ExportFormat::Csv,  ExportFormat::Odt,  ExportFormat::Rtf, ExportFormat::Html,
        ExportFormat::Text, ExportFormat::Png,  ExportFormat::Jpeg};
    return formats;
}

QString exportExtension(ExportFormat format)
{
    // Without a default case the compiler can warn of a format left out. The empty string after
    // the switch is for a value outside the enumeration.
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Html:
        return QStringLiteral("html");
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Ods:
        return QStringLiteral("ods");
    case ExportFormat::Odt:
        return QStringLiteral("odt");
    case ExportFormat::Rtf:
        return QStringLiteral("rtf");
    case ExportFormat::XmlSpreadsheet:
        return QStringLiteral("xml");
    case ExportFormat::Png:
        return QStringLiteral("png");
    case ExportFormat::Jpeg:
        return QStringLiteral("jpg");
    }
    return QString();
}

QString exportCaption(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("Documento PDF");
    case ExportFormat::Xlsx:
        return QStringLiteral("Folha de cálculo Excel");
    case ExportFormat::Csv:
        return QStringLiteral("Texto separado por \";\" (CSV)");
    case ExportFormat::Html:
        return QStringLiteral("Página HTML");
    case ExportFormat::Text:
        return QStringLiteral("Texto simples");
    case ExportFormat::Ods:
        return QStringLiteral("Folha de cálculo OpenDocument");
    case ExportFormat::Odt:
        return QStringLiteral("Documento de texto OpenDocument");
    case ExportFormat::Rtf:
        return QStringLiteral("Documento RTF");
    case ExportFormat::XmlSpreadsheet:
        return QStringLiteral("Folha de cálculo XML");
    case ExportFormat::Png:
        return QStringLiteral("Imagens PNG (uma por página)");
    case ExportFormat::Jpeg:
        return QStringLiteral("Imagens JPEG (uma por página)");
    }
    return QString();
}

// Separates the formats that make a file per page from those that make one file; both the
// overwrite question and exportReport() branch on it.
bool isPageImages(ExportFormat format)
{
    return format == ExportFormat::Png || format == ExportFormat::Jpeg;
}

QString exportFilter(ExportFormat format)
{
    // Both texts go in with one arg() call, so a percent sign in the caption would not be taken
    // for a placeholder. Pdf gives "Documento PDF (*.pdf)".
    return QStringLiteral("%1 (*.%2)").arg(exportCaption(format), exportExtension(format));
}

namespace
{

// PDF returns early and takes no notice of `rows`; each other format only chooses its writer here
// and leaves the walk through the report to the common call at the end.
void writeExport(const RenderedReport &report, ExportFormat format, ExportRows rows, QIODevice &device,
                 const PageProgress &progress)
{
    std::unique_ptr<TableWriter> writer;
    switch (format) {
    case ExportFormat::Pdf:
        writePdf(report, device, progress);
        return;
    case ExportFormat::Xlsx:
        writer = xlsxWriter(device, report.title);
        break;
    case ExportFormat::Csv:
        writer = csvWriter(device);
        break;
    case ExportFormat::Html:
        writer = htmlWriter(device, report.title);
        break;
    case ExportFormat::Text:
        writer = textWriter(device);
        break;
    case ExportFormat::Ods:
        writer = odsWriter(device, report.title, paperOf(report));
        break;
    case ExportFormat::Odt:
        writer = odtWriter(device, report.title, paperOf(report));
        break;
    case ExportFormat::Rtf:
        writer = rtfWriter(device, report.title, paperOf(report));
        break;
    case ExportFormat::XmlSpreadsheet:
        writer = xmlSpreadsheetWriter(device, report.title);
        break;
    case ExportFormat::Png:
    case ExportFormat::Jpeg:
        // One device cannot hold a file per page. exportReport() sends the images another way
        // before this, so getting here means a caller skipped that choice.
        throw Error(QStringLiteral("As imagens das páginas gravam-se em ficheiros, um por página."));
    }
    writeRows(report, rows, *writer, progress);
}

} // namespace

bool confirmExportOverwrite(const RenderedReport &report, ExportFormat format, const QString &path, QWidget *owner)
{
    if (!isPageImages(format))
        return confirmOverwrite(path, owner);
    // Asked once, about the first of the page images that exists.
    const int count = report.pages.size();
    // The answer stands for all the images: if pages 2 and 4 of 5 exist, the user is asked about
    // page 2 only. With no file in the way, or no pages, the export goes ahead unasked.
    for (int i = 0; i < count; ++i) {
        const QString target = pageImagePath(path, i, count);
        if (QFileInfo::exists(target))
            return confirmOverwrite(target, owner);
    }
    return true;
}

// Any value of `overwrite` other than Ask skips the question, so a caller can put it earlier
// through confirmExportOverwrite() and not have it asked twice.
bool exportReport(const RenderedReport &report, ExportFormat format, const QString &path, ExportRows rows,
                  QWidget *owner, const PageProgress &progress, Overwrite overwrite)
{
    // Ask first: nothing is computed for a file the user keeps.
    if (overwrite == Overwrite::Ask && !confirmExportOverwrite(report, format, path, owner))
        return false;
    if (isPageImages(format)) {
        writePageImages(report, format == ExportFormat::Png ? ImageFormat::Png : ImageFormat::Jpeg, path, progress);
        return true;
    }
    // The writer is created and destroyed inside the callback, so it does not outlive the device
    // it writes to.
    writeFileStreaming(path, [&](QIODevice &file) { writeExport(report, format, rows, file, progress); });
    return true;
}

} // namespace report
