#include "platform/ui/cached_panel_style.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionFrame>

#include <algorithm>

namespace ui
{

namespace
{

constexpr std::size_t MostPanels = 24;

} // namespace

CachedPanelStyle::CachedPanelStyle(QStyle *base) : QProxyStyle(base)
{
}

namespace
{

QPointer<CachedPanelStyle> theInstance;

// Let go with the application's widgets, while its fonts and pixmaps still are.
void deleteInstance()
{
    delete theInstance;
}

} // namespace

CachedPanelStyle *CachedPanelStyle::instance()
{
    if (!theInstance) {
        theInstance = new CachedPanelStyle(QStyleFactory::create(QApplication::style()->name()));
        qAddPostRoutine(deleteInstance);
    }
    return theInstance;
}

void CachedPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    // Only a panel laid plainly on the device, as a line edit paints it.
    if (element != PE_PanelLineEdit || !frame || option->rect.isEmpty() || !painter->device() ||
        painter->worldTransform().type() > QTransform::TxTranslate || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const Look look{option->rect.size(),
                    painter->device()->devicePixelRatio(),
                    int(option->state),
                    option->palette.cacheKey(),
                    int(option->palette.currentColorGroup()),
                    int(option->direction),
                    frame->lineWidth,
                    frame->midLineWidth,
                    int(frame->features)};
    auto found = std::find_if(m_panels.begin(), m_panels.end(), [&](const auto &p) { return p.first == look; });
    if (found == m_panels.end()) {
        QPixmap panel(look.size * look.pixelRatio);
        panel.setDevicePixelRatio(look.pixelRatio);
        panel.fill(Qt::transparent);
        QPainter onPanel(&panel);
        QStyleOptionFrame atOrigin = *frame;
        atOrigin.rect.moveTo(0, 0);
        QProxyStyle::drawPrimitive(element, &atOrigin, &onPanel, widget);
        onPanel.end();
        if (m_panels.size() == MostPanels)
            m_panels.pop_back();
        m_panels.emplace(m_panels.begin(), look, panel);
    } else if (found != m_panels.begin()) {
        std::rotate(m_panels.begin(), found, found + 1);
    }
    painter->drawPixmap(option->rect.topLeft(), m_panels.front().second);
}

} // namespace ui
