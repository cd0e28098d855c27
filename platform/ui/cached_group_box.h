#pragma once

#include <QFont>
#include <QGroupBox>
#include <QPixmap>

namespace ui
{

// A group box that keeps its frame painted in a pixmap. A group box is
// painted behind every child that changes, as most children do not paint
// all of their rectangle; some styles (Fusion among them) load the
// frame's image from the program's resources at every paint. This one
// paints the frame once for its size and looks, and after that copies it.
// The title is painted as the style paints it, and only when it is in the
// part to paint. A checkable group box is painted as QGroupBox paints it.
class CachedGroupBox : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the painted frame depends on.
    struct Look {
        QSize size;
        qreal pixelRatio = 0;
        int state = 0;
        qint64 palette = 0;
        int colorGroup = 0;
        QFont font;
        QString title;
        int alignment = 0;
        int features = 0;
        const void *style = nullptr;
        bool operator==(const Look &) const = default;
    };

    QPixmap m_frame;
    QRect m_title;
    Look m_look;
};

} // namespace ui
