#pragma once

#include "platform/report/page_progress.h"
#include "platform/report/rendered_report.h"

#include <QByteArray>
#include <QPointF>

class QIODevice;
class QPainter;
class QPrinter;

namespace report
{

// Draws a page with its top-left paper corner at `origin`, `pxPerMm`
// device pixels to the millimetre. Fonts keep their point sizes in
// proportion, whatever the device's resolution.
void paintPage(QPainter &painter, const RenderedPage &page, double pxPerMm, QPointF origin = {});

// Prints the pages in the printer's page range (all when it has none).
// A stop asked by `progress` aborts the print job and throws Cancelled.
void printReport(const RenderedReport &report, QPrinter &printer, const PageProgress &progress = {});

// Writes the report as a PDF document to `device`, page after page
// (PdfWriter).
void writePdf(const RenderedReport &report, QIODevice &device, const PageProgress &progress = {});
// The report as a PDF document.
QByteArray pdfDocument(const RenderedReport &report);

} // namespace report
