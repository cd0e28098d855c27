#pragma once

#include "platform/report/page_progress.h"
#include "platform/report/rendered_report.h"

#include <QByteArray>
#include <QPointF>

class QIODevice;
class QPainter;

namespace report
{

// Draws a page with its top-left paper corner at `origin`, `pxPerMm`
// device pixels to the millimetre. Texts keep their sizes in proportion
// and take the room they were measured to take, whatever the device's
// resolution.
void paintPage(QPainter &painter, const RenderedPage &page, double pxPerMm, QPointF origin = {});

// Writes the report as a PDF document to `device`, page after page
// (PdfWriter).
void writePdf(const RenderedReport &report, QIODevice &device, const PageProgress &progress = {});
// The report as a PDF document.
QByteArray pdfDocument(const RenderedReport &report);

} // namespace report
