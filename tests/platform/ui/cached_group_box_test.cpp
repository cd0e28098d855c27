#include "platform/ui/cached_group_box.h"

#include "support/images_alike.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace
{

// A plain group box and a cached one side by side, each with a label and
// a field, changed alike.
struct Pair {
    QWidget window;
    QGroupBox *boxes[2] = {new QGroupBox(QStringLiteral("Novo Documento")),
                           new ui::CachedGroupBox(QStringLiteral("Novo Documento"))};
    QLabel *labels[2] = {};
    QLineEdit *fields[2] = {};

    Pair()
    {
        auto *layout = new QHBoxLayout(&window);
        for (int i = 0; i < 2; ++i) {
            auto *inside = new QVBoxLayout(boxes[i]);
            labels[i] = new QLabel(QStringLiteral("0,00"));
            fields[i] = new QLineEdit(QStringLiteral("6221"));
            fields[i]->setFocusPolicy(Qt::NoFocus); // one of them would have it
            inside->addWidget(labels[i]);
            inside->addWidget(fields[i]);
            boxes[i]->setFixedSize(220, 110);
            layout->addWidget(boxes[i]);
        }
    }

    void both(const std::function<void(int)> &change)
    {
        change(0);
        change(1);
        QCoreApplication::processEvents();
    }

    // What the window shows of each box: the backing store as painted,
    // part by part, not painted anew.
    QImage shown(int i) const
    {
        const QImage all = window.windowHandle()->screen()->grabWindow(window.winId()).toImage();
        return all.copy(QRect(boxes[i]->mapTo(&window, QPoint()), boxes[i]->size()));
    }
};

} // namespace

// Whole, and after each change, the cached box shows what the plain one
// shows: a child painted again, the title, the size and the state.
TEST(CachedGroupBoxTest, ShowsWhatAPlainGroupBoxShows)
{
    Pair pair;
    pair.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pair.window));
    QCoreApplication::processEvents();
    EXPECT_TRUE(alikeToOneStep(pair.shown(0), pair.shown(1))) << "first painting";
    EXPECT_TRUE(alikeToOneStep(pair.boxes[0]->grab().toImage(), pair.boxes[1]->grab().toImage()));

    const struct {
        const char *what;
        std::function<void(Pair &, int)> change;
    } changes[] = {
        {"a label", [](Pair &p, int i) { p.labels[i]->setText(QStringLiteral("1 234,56")); }},
        {"a field", [](Pair &p, int i) { p.fields[i]->setText(QStringLiteral("21111")); }},
        {"the title", [](Pair &p, int i) { p.boxes[i]->setTitle(QStringLiteral("Documento corrente")); }},
        {"the size", [](Pair &p, int i) { p.boxes[i]->setFixedSize(260, 120); }},
        {"disabled", [](Pair &p, int i) { p.boxes[i]->setEnabled(false); }},
        {"enabled", [](Pair &p, int i) { p.boxes[i]->setEnabled(true); }},
    };
    for (const auto &c : changes) {
        pair.both([&](int i) { c.change(pair, i); });
        EXPECT_TRUE(alikeToOneStep(pair.shown(0), pair.shown(1))) << c.what;
    }
}
