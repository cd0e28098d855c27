/*
 * Checks the preview's toolbar and the questions asked around an export. The searches go through
 * the real line edit and button, so both ways in are compared. The overwrite cases swap in an
 * interaction that looks for a visible progress window at the moment a message is asked. The last
 * test shows real windows at several widths and fonts and measures where the buttons land.
 */
#include "report_fixtures.h"

#include "platform/report/report_preview.h"
#include "platform/report/report_progress.h"
#include "support/scope_exit.h"
#include "support/scoped_install.h"
#include "support/scripted_interaction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace report;
using namespace report_fixtures;

namespace
{

// Finds an action by its exact caption, with the "&" of the mnemonic included, and gives the first
// match over the preview's toolbars. The result is null when no caption matches, so callers assert
// on it before use.
QAction *toolbarAction(ReportPreview &preview, const QString &text)
{
    for (QToolBar *bar : preview.findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (a->text() == text)
                return a;
    return nullptr;
}

TEST(PreviewFind, EnterAndTheButtonSayTheSameWhenTheTextIsNotThere)
{
    ScriptedInteractionGuard scripted;
    auto r = numberedLines(20, true);
    ReportPreview preview(*r);
    auto *box = preview.findChild<QLineEdit *>();
    ASSERT_NE(box, nullptr);
    QAction *button = toolbarAction(preview, QStringLiteral("&Procurar"));
    ASSERT_NE(button, nullptr);

    box->setText(QStringLiteral("não existe"));
    // Return in the box and the button below must each add exactly one message, which is why the
    // count is checked after each step.
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(scripted->messages.size(), 1u);
    button->trigger();
    ASSERT_EQ(scripted->messages.size(), 2u);
    for (const auto &m : scripted->messages) {
        EXPECT_EQ(m.text, QStringLiteral("O texto \"não existe\" não foi encontrado."));
        EXPECT_EQ(m.type, ui::MessageType::Information);
    }

    // A text that is there: both go to it, and say nothing.
    box->setText(QStringLiteral("linha 17"));
    // This report has one line a page, so "linha 17" is on the page with index 16. The search for
    // "linha 3" then starts beyond its target and has to wrap round to index 2.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(preview.currentPage(), 16);
    box->setText(QStringLiteral("linha 3"));
    button->trigger();
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(scripted->messages.size(), 2u);
}

// Notes whether a progress window is on the screen when the user is asked.
class WatchingInteraction : public ScriptedInteraction
{
public:
    // Goes up once for each visible progress window found when a message is asked; zero means that
    // none was open behind a question.
    int askedBehindProgress = 0;
    // Looks at the windows first and then hands the request to the base class, which still records
    // the message and gives the scripted answer.
    ui::ModalResult message(const ui::MessageRequest &request) override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportProgress *>(w) && w->isVisible())
                ++askedBehindProgress;
        return ScriptedInteraction::message(request);
    }
};

struct OverwriteCase {
    ExportFormat format;
    const char *existing; // the file there before
    ui::ModalResult answer;
};

class PreviewOverwrite : public ::testing::TestWithParam<OverwriteCase>
{
};

TEST_P(PreviewOverwrite, IsAskedBeforeTheProgressWindowOpens)
{
    const OverwriteCase c = GetParam();
    auto owned = std::make_unique<WatchingInteraction>();
    // The reference is taken before the pointer is moved into the seam; afterwards `owned` is
    // empty, and this is the way left to reach the script.
    WatchingInteraction &watching = *owned;
    const ScopedInstall<std::unique_ptr<ui::Interaction>> seam(ui::installInteraction, std::move(owned));
    QTemporaryDir dir;
    // Three pages matter for the PNG case: its pages go to numbered files, so choosing "Mapa.png"
    // collides with "Mapa-2.png", a name the user never typed.
    auto r = numberedLines(3, true);
    ReportPreview preview(*r);
    const QString existing = dir.filePath(QLatin1String(c.existing));
    {
        // The inner scope closes the file, so "antigo" is on disk before the export starts.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    watching.files.push_back(dir.filePath(QStringLiteral("Mapa.") + exportExtension(c.format)));
    watching.answers.push_back(c.answer);
    preview.exportAs(c.format);
    ASSERT_EQ(watching.messages.size(), 1u);
    EXPECT_TRUE(watching.messages.front().text.contains(QStringLiteral("já existe")));
    EXPECT_EQ(watching.askedBehindProgress, 0);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Holds both ways: after No the old content must still be there, and after Yes it must be
    // gone.
    EXPECT_EQ(f.readAll() == "antigo", c.answer == ui::ModalResult::No);
}

INSTANTIATE_TEST_SUITE_P(Formats, PreviewOverwrite,
                         ::testing::Values(OverwriteCase{ExportFormat::Csv, "Mapa.csv", ui::ModalResult::Yes},
                                           OverwriteCase{ExportFormat::Pdf, "Mapa.pdf", ui::ModalResult::No},
                                           OverwriteCase{ExportFormat::Png, "Mapa-2.png", ui::ModalResult::Yes}));

// The preview on a screen 900 px wide and on a 1366 x 768 one (the window
// maximised), with a report of five-digit page count: "Fechar" and
// "Procurar" are on the toolbar, not under its overflow.
TEST(PreviewToolbar, CloseAndFindStayInViewOnNarrowScreens)
{
    ScriptedInteractionGuard scripted;
    auto r = numberedLines(12345, true);
    // The offscreen default font and the desktop's usual one, a point larger.
    const QFont before = QApplication::font();
    // Restores the application font even when an ASSERT leaves the test early, so later tests do
    // not inherit the larger one.
    const ScopeExit restore([&before] { QApplication::setFont(before); });
    QFont larger = before;
    larger.setPointSize(10);
    for (const QFont &font : {before, larger})
        for (const int width : {900, 1366}) {
            SCOPED_TRACE(width);
            SCOPED_TRACE(font.pointSize());
            // Set before the preview is constructed, so that its toolbar is laid out with this
            // font from the start.
            QApplication::setFont(font);
            ReportPreview preview(*r);
            preview.resize(width, 700);
            preview.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
            for (const QString &caption : {QStringLiteral("&Fechar"), QStringLiteral("&Procurar")}) {
                QAction *action = toolbarAction(preview, caption);
                ASSERT_NE(action, nullptr) << caption.toStdString();
                QWidget *button = nullptr;
                // The button belongs to the toolbar that holds the action, so that bar has to be
                // found before it can be asked for the widget.
                for (QToolBar *bar : preview.findChildren<QToolBar *>())
                    if (bar->actions().contains(action))
                        button = bar->widgetForAction(action);
                ASSERT_NE(button, nullptr);
                // A toolbar hides the buttons that do not fit and offers them in its overflow
                // menu, so a button pushed there fails this check.
                EXPECT_TRUE(button->isVisible()) << caption.toStdString();
                // Whole inside the window.
                const QRect shown(button->mapTo(&preview, QPoint(0, 0)), button->size());
                // Visibility alone would accept a button partly outside the window, so its
                // rectangle is also compared in the preview's coordinates.
                EXPECT_TRUE(preview.rect().contains(shown)) << caption.toStdString();
            }
            preview.close();
        }
}

} // namespace
