#include "core/startup/tktop.h"

#include <QWidget>

TKTop::TKTop(QObject *owner) : QObject(owner)
{
    setKTop(true);
}

TKTop::~TKTop()
{
    setKTop(false);
}

void TKTop::setKTop(bool on)
{
    m_ktop = on;
    auto *window = qobject_cast<QWidget *>(parent());
    if (!window || !window->isWindow())
        return;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a window flag hides the window; show it again where it was,
    // without taking the focus from the active window.
    const bool visible = window->isVisible();
    const bool noActivate = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) {
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    }
}
