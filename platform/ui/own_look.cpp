#include "platform/ui/own_look.h"

#include <QEvent>
#include <QWidget>

namespace ui
{

namespace
{

const char *const kName = "ui_ownLook";

// Owned by the widget while it has a look of its own.
class OwnLook : public QObject
{
public:
    explicit OwnLook(QWidget *widget) : QObject(widget), m_widget(widget)
    {
        setObjectName(QLatin1String(kName));
        m_before = {widget->palette(), widget->font()};
        widget->installEventFilter(this);
    }

    static OwnLook *of(const QWidget *widget)
    {
        return static_cast<OwnLook *>(widget->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    }

    void show(const QPalette &palette, const QFont &font)
    {
        m_look = {palette, font};
        give(m_look);
    }

    void drop()
    {
        m_widget->removeEventFilter(this);
        give(m_before);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Sent after the restyle has put back what the widget had before.
        if (event->type() == QEvent::StyleChange)
            give(m_look);
        return false;
    }

private:
    struct Look {
        QPalette palette;
        QFont font;
    };

    void give(const Look &look)
    {
        m_widget->setPalette(look.palette);
        m_widget->setFont(look.font);
    }

    QWidget *m_widget;
    Look m_before;
    Look m_look;
};

} // namespace

void setOwnLook(QWidget *widget, const QPalette &palette, const QFont &font)
{
    OwnLook *own = OwnLook::of(widget);
    if (!own)
        own = new OwnLook(widget);
    own->show(palette, font);
}

void dropOwnLook(QWidget *widget)
{
    if (OwnLook *own = OwnLook::of(widget)) {
        own->drop();
        delete own;
    }
}

} // namespace ui
