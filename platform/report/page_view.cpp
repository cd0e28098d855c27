/*
 * Shows one page of a report on a dark ground, with a border and a shadow. A change of report,
 * page or zoom resizes the widget by sizeHint and repaints it. Sheet, page and highlight are drawn
 * with one scale, pixelsPerMm, so they line up.
 */
#include "platform/report/page_view.h"

#include "platform/report/page_painter.h"

#include <QPainter>

namespace report
{

namespace
{
constexpr int kBorder = 12;
}

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

void PageView::setReport(const RenderedReport *report)
{
    // The report isn't owned: it has to live as long as the view uses it. The page goes back to 0
    // before the size is asked, as sizeHint indexes the new pages with it.
    m_report = report;
    m_page = 0;
    m_highlight = QRectF();
    updateGeometry();
    adjustSize();
    update();
}

void PageView::setPage(int index)
{
    if (!m_report || m_report->pages.empty())
        return;
    m_page = std::clamp(index, 0, static_cast<int>(m_report->pages.size()) - 1);
    m_highlight = QRectF();
    updateGeometry();
    adjustSize();
    update();
}

void PageView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    updateGeometry();
    adjustSize();
    update();
}

double PageView::pixelsPerMm() const
{
    return logicalDpiX() / 25.4 * m_zoom;
}

QSize PageView::sizeHint() const
{
    if (!m_report || m_report->pages.empty())
        return QSize(200, 200);
    const QSizeF mm = m_report->pages[m_page].size;
    // At 96 dpi and zoom 1, an A4 width of 210 mm is 793.7 pixels: 794 plus two borders of 12
    // gives 818.
    return QSize(qCeil(mm.width() * pixelsPerMm()) + 2 * kBorder, qCeil(mm.height() * pixelsPerMm()) + 2 * kBorder);
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (!m_report || m_report->pages.empty())
        return;
    const RenderedPage &page = m_report->pages[m_page];
    const double px = pixelsPerMm();
    const QRectF paper(kBorder, kBorder, page.size.width() * px, page.size.height() * px);
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(paper, Qt::white);
    paintPage(painter, page, px, paper.topLeft());
    if (m_highlight.isValid()) {
        const QRectF r(paper.left() + m_highlight.x() * px, paper.top() + m_highlight.y() * px,
                       m_highlight.width() * px, m_highlight.height() * px);
        painter.fillRect(r, QColor(255, 230, 0, 90));
        painter.setPen(QPen(QColor(230, 160, 0), 1));
        painter.drawRect(r);
    }
}

} // namespace report
