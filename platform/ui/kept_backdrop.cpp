#include "platform/ui/kept_backdrop.h"

#include <QEvent>
#include <QPainter>
#include <QVarLengthArray>
#include <QWidget>

namespace ui
{

void KeptBackdrop::install(QWidget *widget)
{
    new KeptBackdrop(widget);
}

KeptBackdrop::KeptBackdrop(QWidget *widget) : QObject(widget), m_widget(widget)
{
    m_widget->setAttribute(Qt::WA_OpaquePaintEvent);
    m_widget->installEventFilter(this);
}

KeptBackdrop::Look KeptBackdrop::lookNow() const
{
    const QWidget *window = m_widget->window();
    return Look{QRect(m_widget->mapTo(window, QPoint(0, 0)), m_widget->size()),
                window->size(),
                m_widget->devicePixelRatioF(),
                m_widget->parentWidget() ? m_widget->parentWidget()->palette().cacheKey() : 0,
                int(m_widget->palette().currentColorGroup()),
                m_widget->isEnabled(),
                m_widget->style()};
}

// What the parents paint under the widget, from the window down, each
// without its children: the widget's own rectangle of each of them.
void KeptBackdrop::paintBackdrop()
{
    QPixmap backdrop(m_widget->size() * m_look.pixelRatio);
    backdrop.setDevicePixelRatio(m_look.pixelRatio);
    backdrop.fill(Qt::transparent);
    QVarLengthArray<QWidget *, 12> parents;
    for (QWidget *w = m_widget; !w->isWindow() && w->parentWidget();) {
        w = w->parentWidget();
        parents.append(w);
    }
    for (auto p = parents.rbegin(); p != parents.rend(); ++p) {
        QWidget *parent = *p;
        const QRect under(m_widget->mapTo(parent, QPoint(0, 0)), m_widget->size());
        parent->render(&backdrop, QPoint(0, 0), QRegion(under),
                       parent->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
    m_backdrop = backdrop;
}

bool KeptBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::ParentChange:
    case QEvent::Show:
        // Styles may take the mark back when they polish; what lies
        // under may have changed while this was hidden.
        m_widget->setAttribute(Qt::WA_OpaquePaintEvent);
        m_backdrop = QPixmap();
        break;
    case QEvent::Paint: {
        const Look look = lookNow();
        if (m_backdrop.isNull() || look != m_look) {
            m_look = look;
            paintBackdrop();
        }
        QPainter painter(m_widget);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(0, 0, m_backdrop);
        // Qt leaves an opaque widget's own background to the widget.
        if (m_widget->autoFillBackground()) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.fillRect(m_widget->rect(), m_widget->palette().brush(m_widget->backgroundRole()));
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace ui
