/*
 * Paints prepared pages on a QPainter and writes whole reports as PDF. paintPage turns the
 * millimetre boxes of a page into device pixels and draws its items in order, so later ones cover
 * earlier ones. Texts are laid out at the measuring resolution and then scaled, which keeps their
 * line breaks the same at any zoom. The PDF path doesn't go through paintPage: writePdf hands the
 * pages to PdfWriter, and pdfDocument collects its output in memory.
 */
#include "platform/report/page_painter.h"

#include "platform/report/error.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/renderer.h"
#include "platform/ui/printed_font.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>

namespace report
{

namespace
{

constexpr double kMeasurePxPerMm = kMeasureDpi / 25.4;

// `font` at the size, in pixels, the measuring device gives it; its letters
// one glyph each, so that a PDF printed from the pages reads as typed.
QFont measuredFont(QFont font)
{
    font = ui::printedFont(font);
    font.setPixelSize(qRound(font.pointSizeF() * kMeasureDpi / 72));
    return font;
}

// Draws the sides set in the bits of `sides`. The pen is at least half a pixel wide, so thin
// frames still show at small zooms, and the square caps close the corners where two sides meet.
void drawFrame(QPainter &painter, const QRectF &r, int sides, double widthPx, const QColor &color)
{
    if (sides == FrameNone)
        return;
    QPen pen(color, std::max(widthPx, 0.5));
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    if (sides & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (sides & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (sides & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (sides & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

void paintPage(QPainter &painter, const RenderedPage &page, double pxPerMm, QPointF origin)
{
    // With 4 pixels to the millimetre and an origin of 12, a box at 10 mm starts at pixel 52.
    auto toPx = [&](const QRectF &mm) {
        return QRectF(origin.x() + mm.x() * pxPerMm, origin.y() + mm.y() * pxPerMm, mm.width() * pxPerMm,
                      mm.height() * pxPerMm);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const DrawItem &item : page.items) {
        const QRectF r = toPx(item.rect);
        switch (item.kind) {
        case DrawItem::Kind::Line: {
            QPen pen(item.frameColor, std::max(item.frameWidth * pxPerMm, 0.5));
            painter.setPen(pen);
            // The line runs along the diagonal of its box, so a box without height gives a level
            // rule.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case DrawItem::Kind::Rect:
            if (item.fill.isValid())
                painter.fillRect(r, item.fill);
            drawFrame(painter, r, item.frame, item.frameWidth * pxPerMm, item.frameColor);
            break;
        case DrawItem::Kind::Text: {
            if (item.fill.isValid())
                painter.fillRect(r, item.fill);
            if (!item.text.isEmpty()) {
                int flags = static_cast<int>(item.align);
                if (item.wordWrap)
                    flags |= Qt::TextWordWrap;
                painter.save();
                // Intersecting keeps a clip the caller has set; the restore below drops this one
                // together with the scale.
                painter.setClipRect(r, Qt::IntersectClip);
                // Laid out in the font it was measured with and scaled to
                // this device: a font made for the device would take a
                // whole number of pixels and run up to a few per cent wider
                // than measured, cut by its box.
                painter.translate(r.topLeft());
                painter.scale(pxPerMm / kMeasurePxPerMm, pxPerMm / kMeasurePxPerMm);
                painter.setFont(measuredFont(item.font));
                painter.setPen(item.color);
                painter.drawText(QRectF(kTextPadding * kMeasurePxPerMm, 0,
                                        (item.rect.width() - 2 * kTextPadding) * kMeasurePxPerMm,
                                        item.rect.height() * kMeasurePxPerMm),
                                 flags, item.text);
                painter.restore();
            }
            // The frame comes after the restore, in device pixels and outside the text's clip,
            // which would cut off the outer half of its strokes.
            drawFrame(painter, r, item.frame, item.frameWidth * pxPerMm, item.frameColor);
            break;
        }
        }
    }
    painter.restore();
}

void writePdf(const RenderedReport &report, QIODevice &device, const PageProgress &progress)
{
    PdfWriter writer(device, report.title, QCoreApplication::applicationName());
    const int count = static_cast<int>(report.pages.size());
    for (int i = 0; i < count; ++i) {
        // A stop throws Cancelled here, so finish isn't reached.
        checkProgress(progress, i + 1, count);
        writer.addPage(report.pages[i]);
    }
    writer.finish();
}

QByteArray pdfDocument(const RenderedReport &report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writePdf(report, buffer);
    return bytes;
}

} // namespace report
