#include "report_fixtures.h"

#include "platform/report/image_export.h"
#include "platform/report/layout.h"
#include "platform/report/renderer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace report;
using namespace report_fixtures;

namespace
{

// The fixed headings (page and column headers) of a shipped layout, each
// as the pages draw it, without its fill and frame.
std::vector<DrawItem> fixedHeadings(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << file.toStdString();
    const Layout layout = readLayout(QString::fromUtf8(f.readAll()), file);
    std::vector<DrawItem> out;
    for (const PageDef &page : layout.pages)
        for (const BandDef *band : {page.pageHeader, page.columnHeader})
            for (const ObjectDef &o : band ? band->objects : std::vector<ObjectDef>()) {
                if (o.kind != ObjectDef::Kind::Text || o.wordWrap || o.text.parts.size() != 1 || o.text.parts[0].expr)
                    continue;
                StyleDef style = layout.style(o.styleName) ? *layout.style(o.styleName) : StyleDef();
                style.overlay(o.own);
                DrawItem item;
                item.setLook(Look::resolve(style));
                item.fill = QColor();
                item.frame = FrameNone;
                item.rect = o.rect;
                item.align = o.align;
                item.text = o.text.parts[0].literal;
                out.push_back(item);
            }
    return out;
}

// The box of `item` on a page of its own, and the same text drawn in a
// box 50 mm wider on the side its alignment leaves free, so that nothing
// cuts it: where its ink falls, in device pixels.
QRect inkOf(const DrawItem &item, int dpi, QRect *box)
{
    const double margin = 55;
    RenderedPage page;
    page.size = QSizeF(item.rect.width() + 2 * margin, item.rect.height() + 2);
    DrawItem wide = item;
    wide.rect = QRectF(margin, 1, item.rect.width(), item.rect.height());
    const double px = dpi / 25.4;
    *box =
        QRectF(wide.rect.x() * px, wide.rect.y() * px, wide.rect.width() * px, wide.rect.height() * px).toAlignedRect();
    if (item.align & Qt::AlignRight)
        wide.rect.setLeft(wide.rect.left() - 50);
    else if (item.align & Qt::AlignHCenter)
        wide.rect.adjust(-50, 0, 50, 0);
    else
        wide.rect.setRight(wide.rect.right() + 50);
    page.items.push_back(wide);
    const QImage image = pageImage(page, dpi).convertToFormat(QImage::Format_RGB32);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 250)
                ink |= QRect(x, y, 1, 1);
    }
    return ink;
}

// On the screen at any zoom, in the page images, in the PDF and on the
// printer, a heading fits the box the layout gives it: drawn where nothing
// cuts it, its ink stays inside that box.
TEST(HeadingFit, EveryFixedHeadingOfTheShippedLayoutsFitsItsBoxAtEveryResolution)
{
    const QDir reports(QStringLiteral(PELKO_SOURCE_DIR "/System/Reports"));
    int checked = 0;
    for (const QString &name : reports.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name)) {
        for (const DrawItem &item : fixedHeadings(reports.filePath(name))) {
            // 72: a 96 dpi screen at 75 %; 150: the page images; 300 to
            // 1200: printers and the PDF.
            for (const int dpi : {72, 110, 150, 600, 1200}) {
                QRect box;
                const QRect ink = inkOf(item, dpi, &box);
                ASSERT_FALSE(ink.isEmpty()) << name.toStdString() << ": " << item.text.toStdString();
                EXPECT_TRUE(box.contains(ink))
                    << name.toStdString() << ": \"" << item.text.toStdString() << "\" at " << dpi << " dpi";
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

} // namespace
