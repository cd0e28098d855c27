#pragma once

#include "platform/report/exports.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

// The bytes of a report's export as the program writes it to a file (the
// preview's road, exportReport), read back; not for the page images,
// which are files of their own. Throws what the export throws.
inline QByteArray exportedBytes(const report::RenderedReport &prepared, report::ExportFormat format,
                                report::ExportRows rows = report::ExportRows::Report,
                                const report::PageProgress &progress = {})
{
    if (report::isPageImages(format))
        throw std::invalid_argument("the page images are files of their own");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.") + report::exportExtension(format));
    report::exportReport(prepared, format, path, rows, nullptr, progress);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the export left no file");
    return file.readAll();
}
