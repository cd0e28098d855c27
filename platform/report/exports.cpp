#include "platform/report/exports.h"

#include "platform/report/page_painter.h"
#include "platform/report/safe_file.h"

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

QByteArray exportDocument(const RenderedReport &report, ExportFormat format, ExportRows rows)
{
    switch (format) {
    case ExportFormat::Pdf:
        return pdfDocument(report);
    case ExportFormat::Xlsx:
        return xlsxDocument(buildTable(report, rows), report.title);
    case ExportFormat::Csv:
        return csvDocument(buildTable(report, rows));
    case ExportFormat::Html:
        return htmlDocument(buildTable(report, rows), report.title);
    case ExportFormat::Text:
        return textDocument(buildTable(report, rows));
    }
    return QByteArray();
}

bool exportReport(const RenderedReport &report, ExportFormat format, const QString &path, ExportRows rows,
                  QWidget *owner)
{
    // Ask first: nothing is computed for a file the user keeps.
    if (!confirmOverwrite(path, owner))
        return false;
    return writeFileSafely(path, exportDocument(report, format, rows), Overwrite::Allow, owner);
}

} // namespace report
