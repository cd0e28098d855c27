#pragma once

#include "platform/report/export_support.h"
#include "platform/report/table_export.h"

#include <memory>

class QIODevice;

namespace report
{

// A Rich Text Format document of the table, written row after row: one
// table across the width of the report's paper, numbers to the right,
// the column header rows marked to repeat on each page.
std::unique_ptr<TableWriter> rtfWriter(QIODevice &device, const QString &title, const Paper &paper);

// `text` as RTF text: control characters escaped, characters beyond
// ASCII as Unicode escapes, line breaks and tabs as RTF's own.
QByteArray rtfText(const QString &text);

} // namespace report
