/*
 * Compares two line edits put through the same changes, one drawn by the application's style and
 * one by a CachedPanelStyle over a style that counts panel paints. After each change the two
 * grabbed images must match, and the count may rise by at most one however often the cached field
 * is then painted. A last pass compares the fields with the focus.
 */
#include "platform/ui/cached_panel_style.h"

#include "support/images_alike.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace
{

// The application's kind of style, counting the line-edit panels it paints.
class CountingStyle : public QProxyStyle
{
public:
    // Builds a fresh style of the same name because QProxyStyle takes ownership of its base, and
    // the application's own style must stay with the application.
    CountingStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    mutable int panels = 0;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelLineEdit)
            ++panels;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// A plain field and one whose style keeps its panels, changed alike.
struct Fields {
    QWidget window;
    CountingStyle *counting = new CountingStyle;
    ui::CachedPanelStyle cached{counting};
    QLineEdit *fields[2] = {new QLineEdit(QStringLiteral("6221")), new QLineEdit(QStringLiteral("6221"))};

    Fields()
    {
        auto *layout = new QHBoxLayout(&window);
        fields[1]->setStyle(&cached);
        for (QLineEdit *f : fields) {
            f->setFixedSize(150, 22);
            f->setFocusPolicy(Qt::NoFocus); // one of them would have it
            layout->addWidget(f);
        }
    }
    // Members are destroyed in reverse order, so cached goes before window, which still owns the
    // field using it. A widget doesn't own its style, so the field must let go of it first.
    ~Fields() { fields[1]->setStyle(nullptr); }
};

} // namespace

// In each state the field shows what the plain one shows; the panel is
// painted by the style once per state, not at every paint.
TEST(CachedPanelStyleTest, PaintsEachPanelOnceAsThePlainStyleDoes)
{
    Fields f;
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    const struct {
        const char *what;
        std::function<void(QLineEdit *)> change;
    } states[] = {
        {"as shown", [](QLineEdit *) {}},
        {"other text", [](QLineEdit *e) { e->setText(QStringLiteral("21111")); }},
        {"read only", [](QLineEdit *e) { e->setReadOnly(true); }},
        {"disabled", [](QLineEdit *e) { e->setEnabled(false); }},
        {"enabled", [](QLineEdit *e) { e->setEnabled(true); }},
        {"another size", [](QLineEdit *e) { e->setFixedSize(90, 26); }},
        {"another palette",
         [](QLineEdit *e) {
             QPalette p = e->palette();
             p.setColor(QPalette::Base, QColor(0xff, 0xfa, 0xe0));
             e->setPalette(p);
         }},
        {"no frame", [](QLineEdit *e) { e->setFrame(false); }},
    };
    // Changes add up from row to row: the field is still read only when it is disabled and enabled
    // again.
    for (const auto &s : states) {
        for (QLineEdit *e : f.fields)
            s.change(e);
        QCoreApplication::processEvents();
        const int before = f.counting->panels;
        const QImage cached = f.fields[1]->grab().toImage();
        EXPECT_TRUE(alikeToOneStep(f.fields[0]->grab().toImage(), cached)) << s.what;
        // At most one rather than exactly one, as the events processed above may already have
        // painted this state.
        EXPECT_LE(f.counting->panels - before, 1) << s.what;
        f.fields[1]->grab();
        f.fields[1]->repaint();
        EXPECT_LE(f.counting->panels - before, 1) << s.what << ": painted again";
    }

    // With the focus, each in turn.
    for (QLineEdit *e : f.fields)
        e->setFrame(true);
    QImage focused[2];
    // Only one widget holds the focus at a time, so each is grabbed in its turn and the images are
    // compared afterwards.
    for (int i = 0; i < 2; ++i) {
        f.fields[i]->setFocusPolicy(Qt::StrongFocus);
        f.fields[i]->setFocus();
        QCoreApplication::processEvents();
        focused[i] = f.fields[i]->grab().toImage();
    }
    EXPECT_TRUE(alikeToOneStep(focused[0], focused[1])) << "with the focus";
}
