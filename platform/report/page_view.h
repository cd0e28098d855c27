#pragma once

#include "platform/report/rendered_report.h"

#include <QWidget>

namespace report
{

// One page of a prepared report on the screen, at a zoom, with an
// optional highlighted box (a found text).
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    void setReport(const RenderedReport *report);
    void setPage(int index);
    int page() const { return m_page; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    void setHighlight(const QRectF &mm)
    {
        m_highlight = mm;
        update();
    }

    double pixelsPerMm() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const RenderedReport *m_report = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    QRectF m_highlight;
};

} // namespace report
