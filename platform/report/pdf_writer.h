#pragma once

#include "platform/report/page_progress.h"
#include "platform/report/rendered_report.h"

#include <QString>

#include <memory>

class QIODevice;

namespace report
{

// Writes prepared pages as a PDF document, page after page, straight to a
// device: each page's drawing goes out compressed the moment it is made,
// and what the pages share (the fonts, the page tree) follows the last
// one. The fonts are embedded as subsets of their TrueType files (only
// the glyphs the pages use), with the map back to the text so that the
// document can be searched and copied from; a font whose outlines are not
// TrueType has its glyphs drawn as shapes.
//
// The pages look as the preview paints them: the same fonts at the same
// sizes, the same alignment, clipping, fills, frames and lines. Colours
// are opaque.
class PdfWriter
{
public:
    // Throws report::Error when the device refuses a write.
    PdfWriter(QIODevice &device, const QString &title, const QString &creator);
    ~PdfWriter();
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    void addPage(const RenderedPage &page);
    // The fonts, the page tree and the cross-reference table. A document
    // without pages gets one empty A4 page.
    void finish();

    class Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace report
