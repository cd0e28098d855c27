#include "platform/ui/kept_backdrop.h"

#include "support/images_alike.h"
#include "support/paint_counter.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace
{

// Two alike forms side by side, as the entry screen nests its fields: a
// tab, a group box, a panel, then a label, a field and a combo box. The
// second form's label, field and combo box keep their backdrop.
struct Forms {
    QWidget window;
    QTabWidget *tabs[2] = {};
    QGroupBox *boxes[2] = {};
    QLabel *labels[2] = {};
    QLineEdit *fields[2] = {};
    QComboBox *combos[2] = {};

    Forms()
    {
        auto *layout = new QHBoxLayout(&window);
        for (int i = 0; i < 2; ++i) {
            tabs[i] = new QTabWidget;
            auto *page = new QWidget;
            auto *onPage = new QVBoxLayout(page);
            boxes[i] = new QGroupBox(QStringLiteral("Novo Documento"));
            auto *panel = new QWidget;
            auto *inPanel = new QHBoxLayout(panel);
            inPanel->setContentsMargins(0, 0, 0, 0);
            labels[i] = new QLabel(QStringLiteral("0,00"));
            labels[i]->setFixedSize(70, 16); // bold or not, as amounts are shown
            fields[i] = new QLineEdit(QStringLiteral("6221"));
            // A button inside, as the entry fields have (not the clear
            // button, which fades in and out).
            fields[i]->addAction(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                 QLineEdit::TrailingPosition);
            combos[i] = new QComboBox;
            combos[i]->addItems({QStringLiteral("D"), QStringLiteral("C")});
            inPanel->addWidget(labels[i]);
            inPanel->addWidget(fields[i]);
            inPanel->addWidget(combos[i]);
            (new QVBoxLayout(boxes[i]))->addWidget(panel);
            onPage->addWidget(boxes[i]);
            tabs[i]->addTab(page, QStringLiteral("Normais"));
            tabs[i]->setFixedSize(300, 140);
            layout->addWidget(tabs[i]);
        }
        for (QWidget *w :
             {static_cast<QWidget *>(labels[1]), static_cast<QWidget *>(fields[1]), static_cast<QWidget *>(combos[1])})
            ui::KeptBackdrop::install(w);
    }

    // What the window shows of each form: the backing store as painted,
    // part by part, not painted anew.
    QImage shown(int i) const
    {
        const QImage all = window.windowHandle()->screen()->grabWindow(window.winId()).toImage();
        return all.copy(QRect(tabs[i]->mapTo(&window, QPoint()), tabs[i]->size()));
    }
};

// In red and bold on grey, or plain: the label's own colours and fill.
void fill(QLabel *label, bool filled)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, filled ? QColor(224, 0, 0) : QColor(192, 192, 192));
    colours.setColor(QPalette::Window, QColor(192, 192, 192));
    label->setPalette(colours);
    label->setAutoFillBackground(filled);
    QFont font = label->font();
    font.setBold(filled);
    label->setFont(font);
}

} // namespace

// At first, after each change and with the focus, the form whose widgets
// keep their backdrop shows the very pixels of the plain one.
TEST(KeptBackdropTest, ShowsWhatThePlainFormShows)
{
    Forms forms;
    forms.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&forms.window));
    QCoreApplication::processEvents();
    EXPECT_TRUE(alikeWithin(forms.shown(0), forms.shown(1), 0)) << "first painting";

    const struct {
        const char *what;
        std::function<void(Forms &, int)> change;
    } changes[] = {
        {"a label", [](Forms &f, int i) { f.labels[i]->setText(QStringLiteral("1 234,56")); }},
        {"a label filled", [](Forms &f, int i) { fill(f.labels[i], true); }},
        {"a label no longer filled", [](Forms &f, int i) { fill(f.labels[i], false); }},
        {"a field", [](Forms &f, int i) { f.fields[i]->setText(QStringLiteral("21111")); }},
        {"a field emptied", [](Forms &f, int i) { f.fields[i]->clear(); }},
        {"a combo box", [](Forms &f, int i) { f.combos[i]->setCurrentIndex(1); }},
        {"disabled", [](Forms &f, int i) { f.boxes[i]->setEnabled(false); }},
        {"enabled", [](Forms &f, int i) { f.boxes[i]->setEnabled(true); }},
        {"another size", [](Forms &f, int i) { f.tabs[i]->setFixedSize(360, 150); }},
        {"another palette",
         [](Forms &f, int i) {
             QPalette p = f.tabs[i]->palette();
             p.setColor(QPalette::Window, QColor(0xe0, 0xe8, 0xd0));
             p.setColor(QPalette::Base, QColor(0xff, 0xfa, 0xe0));
             f.tabs[i]->setPalette(p);
         }},
        {"a style sheet",
         [](Forms &f, int i) { f.boxes[i]->setStyleSheet(QStringLiteral("QGroupBox { background: #e8f0e0; }")); }},
        {"another font",
         [](Forms &f, int i) {
             QFont font = f.tabs[i]->font();
             font.setPointSize(font.pointSize() + 2);
             f.tabs[i]->setFont(font);
         }},
        {"hidden and shown", [](Forms &f, int i) { f.fields[i]->hide(); }},
        {"shown again", [](Forms &f, int i) { f.fields[i]->show(); }},
    };
    for (const auto &c : changes) {
        c.change(forms, 0);
        c.change(forms, 1);
        QCoreApplication::processEvents();
        EXPECT_TRUE(alikeWithin(forms.shown(0), forms.shown(1), 0)) << c.what;
    }

    forms.fields[0]->setText(QStringLiteral("6221"));
    forms.fields[1]->setText(QStringLiteral("6221"));
    QImage focused[2];
    for (int i = 0; i < 2; ++i) {
        forms.fields[i]->setFocus();
        QCoreApplication::processEvents();
        focused[i] = forms.shown(i);
    }
    forms.fields[1]->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(alikeWithin(focused[0], focused[1], 0)) << "with the focus";
    EXPECT_TRUE(alikeWithin(forms.shown(0), forms.shown(1), 0)) << "the focus gone";
}

// A field typed in, or a label changed, is painted alone: not its panel,
// group box, tab or window.
TEST(KeptBackdropTest, ParentsAreNotPaintedUnderAFieldTypedIn)
{
    Forms forms;
    forms.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&forms.window));
    QTest::qWait(20);
    QWidget *panel = forms.fields[1]->parentWidget();
    PaintCounter under{&forms.window, forms.tabs[1], forms.boxes[1], panel};
    PaintCounter field{forms.fields[1]};
    forms.fields[1]->setText(QStringLiteral("21111"));
    QCoreApplication::processEvents();
    EXPECT_GT(field.paints, 0);
    EXPECT_EQ(under.paints, 0);
    forms.labels[1]->setText(QStringLiteral("9,99"));
    QCoreApplication::processEvents();
    EXPECT_EQ(under.paints, 0);
    fill(forms.labels[1], true);
    QCoreApplication::processEvents();
    EXPECT_EQ(under.paints, 0) << "a label's own colours";
    forms.combos[1]->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(under.paints, 0);
}
