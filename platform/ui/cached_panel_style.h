#pragma once

#include <QPixmap>
#include <QProxyStyle>

#include <vector>

namespace ui
{

// Paints as the application's style, but keeps the panels it paints for
// line edits (background and frame) in pixmaps, by size and looks, and
// copies them after the first time. Styles with rounded frames (Fusion
// among them) stroke each frame anew, antialiased, at every paint; a
// field typed in is painted at every key.
//
// Set on plain line edits that are painted most (not those inside combo or
// spin boxes): a panel is kept by its looks, not by its widget. A panel
// painted on its own and then laid over what is under it can land one
// colour step (1/255) off the same panel painted in place, at its
// antialiased edge.
class CachedPanelStyle : public QProxyStyle
{
public:
    // One for the program, over a style of the application's kind; let go
    // when the application ends.
    static CachedPanelStyle *instance();

    // Over `base`, which it owns.
    explicit CachedPanelStyle(QStyle *base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    // What a line edit's panel depends on.
    struct Look {
        QSize size;
        qreal pixelRatio = 0;
        int state = 0;
        qint64 palette = 0;
        int colorGroup = 0;
        int direction = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        int features = 0;
        bool operator==(const Look &) const = default;
    };

    // Few fields, each in few states: the last used first.
    mutable std::vector<std::pair<Look, QPixmap>> m_panels;
};

} // namespace ui
