#include "platform/report/exports.h"

#include "platform/report/page_painter.h"
#include "platform/report/safe_file.h"

#include <QBuffer>

namespace report
{

QString exportExtension(ExportFormat format)
{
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
    }
    return QString();
}

QString exportFilter(ExportFormat format)
{
    return QStringLiteral("%1 (*.%2)").arg(exportCaption(format), exportExtension(format));
}

namespace
{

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
    }
    writeRows(report, rows, *writer, progress);
}

} // namespace

QByteArray exportDocument(const RenderedReport &report, ExportFormat format, ExportRows rows,
                          const PageProgress &progress)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeExport(report, format, rows, buffer, progress);
    return buffer.data();
}

bool exportReport(const RenderedReport &report, ExportFormat format, const QString &path, ExportRows rows,
                  QWidget *owner, const PageProgress &progress)
{
    // Ask first: nothing is computed for a file the user keeps.
    if (!confirmOverwrite(path, owner))
        return false;
    writeFileStreaming(path, [&](QIODevice &file) { writeExport(report, format, rows, file, progress); });
    return true;
}

} // namespace report
