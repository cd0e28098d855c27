#include "platform/ui/cached_group_box.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace ui
{

void CachedGroupBox::paintEvent(QPaintEvent *event)
{
    if (isCheckable()) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const Look look{size(),
                    devicePixelRatioF(),
                    int(option.state),
                    option.palette.cacheKey(),
                    int(option.palette.currentColorGroup()),
                    font(),
                    option.text,
                    int(option.textAlignment),
                    int(option.features),
                    style()};
    if (m_frame.isNull() || look != m_look) {
        QPixmap frame(size() * look.pixelRatio);
        frame.setDevicePixelRatio(look.pixelRatio);
        frame.fill(Qt::transparent);
        QPainter onFrame(&frame);
        QStyleOptionGroupBox frameOnly = option;
        frameOnly.subControls = QStyle::SC_GroupBoxFrame;
        style()->drawComplexControl(QStyle::CC_GroupBox, &frameOnly, &onFrame, this);
        onFrame.end();
        m_frame = frame;
        m_title = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
        m_look = look;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frame);
    if (!option.text.isEmpty() && event->region().intersects(m_title)) {
        QStyleOptionGroupBox titleOnly = option;
        titleOnly.subControls = QStyle::SC_GroupBoxLabel;
        style()->drawComplexControl(QStyle::CC_GroupBox, &titleOnly, &painter, this);
    }
}

} // namespace ui
