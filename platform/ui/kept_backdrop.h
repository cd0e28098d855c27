#pragma once

#include <QObject>
#include <QPalette>
#include <QPixmap>
#include <QRect>

class QWidget;

namespace ui
{

// Lets a widget that does not paint all of its rectangle (a field with
// rounded corners, a label) be painted alone. Qt paints every widget under
// such a widget again, up to the window, each time it changes; on a form
// that is half a dozen widgets for each field typed in.
//
// The widget is marked opaque, and this copies under it, before it paints,
// what its parents paint there, kept in a pixmap since they last changed
// look or the widget moved. Its parents must paint the same under it from
// one paint to the next, which frames, group boxes and plain panels do;
// siblings that overlap it are not seen through it. A background the
// widget fills itself is painted here, as Qt leaves it to opaque widgets;
// only as a plain brush.
class KeptBackdrop : public QObject
{
public:
    // Owned by the widget.
    static void install(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeptBackdrop(QWidget *widget);

    // What the parents' painting under the widget depends on.
    struct Look {
        QRect inWindow;
        QSize window;
        qreal pixelRatio = 0;
        qint64 palette = 0;
        int colorGroup = 0;
        bool enabled = false;
        const void *style = nullptr;
        bool operator==(const Look &) const = default;
    };

    Look lookNow() const;
    void paintBackdrop();

    QWidget *m_widget;
    QPixmap m_backdrop;
    Look m_look;
};

} // namespace ui
