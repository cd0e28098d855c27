/*
 * Checks the interface helpers with recorders in place of the real services: messages and sounds
 * are noted instead of shown or played, dialogs are placed over a reference rectangle or window,
 * and trace lines go to a list. Guard objects install a recorder for the length of a scope, so its
 * records are read while the guard lives, unless the list is declared outside, as for the trace
 * lines.
 */
#include "core/helpers/debug_trace.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "support/scoped_env.h"
#include "support/scoped_install.h"
#include "support/scripted_interaction.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

// Records sounds and messages in one sequence, so their order shows.
class OrderedInteraction : public ScriptedInteraction
{
public:
    // Shared by message() and play(), which add to it first and then pass the call to the base, so
    // that the scripted answers and the base's own records keep working.
    QStringList events;
    ui::ModalResult message(const ui::MessageRequest &request) override
    {
        events << QStringLiteral("message");
        return ScriptedInteraction::message(request);
    }
    void play(ui::Sound sound) override
    {
        events << QStringLiteral("sound");
        ScriptedInteraction::play(sound);
    }
};

// Keeps an OrderedInteraction installed while it lives. Ownership passes to the installer, so m_it
// merely points at the object and must not be used once the destructor has put the previous
// interaction back.
class OrderedGuard
{
public:
    OrderedGuard()
    {
        auto own = std::make_unique<OrderedInteraction>();
        // Taken before the move below, which leaves own empty.
        m_it = own.get();
        m_previous = ui::installInteraction(std::move(own));
    }
    ~OrderedGuard() { ui::installInteraction(std::move(m_previous)); }
    OrderedInteraction *operator->() { return m_it; }

private:
    OrderedInteraction *m_it;
    std::unique_ptr<ui::Interaction> m_previous;
};

} // namespace

TEST(Mensagem, BeepsByTypeThenShowsTheMessage)
{
    using ui::MessageType;
    using ui::Sound;
    const struct {
        MessageType type;
        Sound beep;
    } cases[] = {{MessageType::Warning, Sound::BeepWarning},
                 {MessageType::Confirmation, Sound::BeepWarning},
                 {MessageType::Error, Sound::BeepError},
                 {MessageType::Information, Sound::BeepInformation},
                 {MessageType::Custom, Sound::BeepDefault}};
    for (const auto &c : cases) {
        // A new guard per case starts with empty records, which the exact counts below rely on.
        OrderedGuard seam;
        seam->answers.push_back(ui::ModalResult::No);
        const auto result = Mensagem(QStringLiteral("Apagar o documento?"), c.type, ui::Button::Yes | ui::Button::No,
                                     QStringLiteral("Confirmar"));
        EXPECT_EQ(result, ui::ModalResult::No);
        EXPECT_EQ(seam->events, (QStringList{QStringLiteral("sound"), QStringLiteral("message")}));
        ASSERT_EQ(seam->sounds.size(), 1u);
        EXPECT_EQ(seam->sounds[0], c.beep);
        ASSERT_EQ(seam->messages.size(), 1u);
        const ui::MessageRequest &m = seam->messages[0];
        EXPECT_EQ(m.text, QStringLiteral("Apagar o documento?"));
        EXPECT_EQ(m.type, c.type);
        EXPECT_EQ(m.buttons, ui::Button::Yes | ui::Button::No);
        EXPECT_EQ(m.caption, QStringLiteral("Confirmar"));
        EXPECT_EQ(m.defaultButton, ui::Button::None);
        EXPECT_FALSE(m.system);
    }
}

TEST(Mensagem, DefaultButtonIsPassedOn)
{
    ScriptedInteractionGuard seam;
    MensagemBotaoDefeito(QStringLiteral("Continuar?"), ui::MessageType::Confirmation, ui::Button::Yes | ui::Button::No,
                         QString(), ui::Button::No);
    ASSERT_EQ(seam->messages.size(), 1u);
    EXPECT_EQ(seam->messages[0].defaultButton, ui::Button::No);
    EXPECT_TRUE(seam->messages[0].caption.isEmpty());
}

TEST(Sounds, EachHelperPlaysItsSound)
{
    const struct {
        void (*helper)();
        ui::Sound sound;
    } cases[] = {{SomOk, ui::Sound::Ok},
                 {SomErro, ui::Sound::Error},
                 {SomAlerta, ui::Sound::Alert},
                 {BeepErro, ui::Sound::BeepError},
                 {BeepAviso, ui::Sound::BeepWarning}};
    for (const auto &c : cases) {
        ScriptedInteractionGuard seam;
        c.helper();
        EXPECT_EQ(seam->sounds, std::vector<ui::Sound>{c.sound});
        EXPECT_TRUE(seam->messages.empty());
    }
}

TEST(CentrarJanela, PositionOverTheReference)
{
    // A 400 x 300 dialog leaves 600 x 400 free, so it is centred at (100 + 300, 50 + 200) = (400,
    // 250). With belowToolBar y grows by 30, to 280, or by 6, to 256, on a main window whose tool
    // bar is hidden. The main window's side bar then also adds 91 to x, giving 491, but a dialog
    // of full width gets no such shift.
    const QRect main(100, 50, 1000, 700);
    const struct {
        const char *name;
        QSize dialog;
        bool belowToolBar;
        int dy;
        bool isMain;
        bool toolBar;
        bool sideBar;
        QPoint expected;
    } cases[] = {
        {"centred only", {400, 300}, false, 0, true, true, true, {400, 250}},
        {"odd difference truncates", {401, 301}, false, 0, false, true, true, {399, 249}},
        {"larger dialog truncates toward zero", {1001, 701}, false, 0, false, true, true, {100, 50}},
        {"other form below its tool bar", {400, 300}, true, 0, false, false, true, {400, 280}},
        {"main window with tool bar and side bar", {400, 300}, true, 0, true, true, true, {491, 280}},
        {"main window with tool bar hidden", {400, 300}, true, 0, true, false, true, {491, 256}},
        {"main window without side bar", {400, 300}, true, 0, true, true, false, {400, 280}},
        {"dialog as wide as the main window", {1000, 300}, true, 0, true, true, true, {100, 280}},
        {"vertical offset", {400, 300}, true, 15, true, true, false, {400, 295}},
    };
    // Integer division drops the fraction toward zero: 599 / 2 gives 299, and -1 / 2 gives 0, so
    // the 1001-wide dialog stays at x = 100 where rounding down would give 99.
    for (const auto &c : cases)
        EXPECT_EQ(PosicaoCentrada(main, c.dialog, c.belowToolBar, c.dy, c.isMain, c.toolBar, c.sideBar), c.expected)
            << c.name;

    // The tool bar hidden puts the dialog 24 pixels higher.
    const QPoint shown = PosicaoCentrada(main, {400, 300}, true, 0, true, true, true);
    const QPoint hidden = PosicaoCentrada(main, {400, 300}, true, 0, true, false, true);
    EXPECT_EQ(shown.y() - hidden.y(), 24);
}

TEST(CentrarJanela, MovesTheDialogKeepingItsSize)
{
    QWidget reference;
    reference.setGeometry(100, 50, 1000, 700);
    QWidget dialog;
    dialog.resize(400, 300);
    CentrarJanela(&dialog, &reference, true, 5);
    // Frame corners are compared with each other, not with fixed positions, so the check holds
    // wherever the window system puts the reference. 35 is 30 for the tool bar plus the offset of
    // 5.
    EXPECT_EQ(dialog.frameGeometry().topLeft() - reference.frameGeometry().topLeft(),
              QPoint((reference.frameGeometry().width() - dialog.frameGeometry().width()) / 2,
                     (reference.frameGeometry().height() - dialog.frameGeometry().height()) / 2 + 35));
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    CentrarJanela(nullptr, &reference, true, 0); // nothing to place
    CentrarJanela(&dialog, nullptr, true, 0);
}

TEST(CentrarJanela, ADialogNotShownYetIsPlacedAtTheSizeItOpensWith)
{
    QWidget reference;
    reference.setGeometry(100, 50, 1000, 700);
    QDialog dialog;
    auto *l = new QVBoxLayout(&dialog);
    auto *conteudo = new QWidget(&dialog);
    // The layout sizes the dialog around this fixed child when it is first shown. Until then Qt
    // reports a default size, and centring by that would put the dialog off centre.
    conteudo->setFixedSize(300, 200);
    l->addWidget(conteudo);
    CentrarJanela(&dialog, &reference, false, 0);
    const QPoint antes = dialog.pos();
    dialog.show();
    QApplication::processEvents();
    // Where it was put is where it shows, centred over the reference (to
    // the few pixels of the window's frame, known once it has shown).
    EXPECT_EQ(dialog.pos(), antes);
    EXPECT_NEAR(dialog.geometry().center().x(), reference.geometry().center().x(), 3);
    EXPECT_NEAR(dialog.geometry().center().y(), reference.geometry().center().y(), 3);
    dialog.hide();
    // Placing it again, now that its frame is known, must give nearly the same spot.
    CentrarJanela(&dialog, &reference, false, 0);
    EXPECT_NEAR(dialog.pos().x(), antes.x(), 3);
    EXPECT_NEAR(dialog.pos().y(), antes.y(), 3);
}

TEST(DesenhoBloqueado, LockAndUnlock)
{
    QWidget form;
    BloquearDesenho(&form);
    EXPECT_FALSE(form.updatesEnabled());
    DesbloquearDesenho(&form);
    EXPECT_TRUE(form.updatesEnabled());
    // A null form must be accepted and do nothing.
    BloquearDesenho(nullptr);
    DesbloquearDesenho(nullptr);
}

TEST(DebugTrace, ReachesTheSinkOnlyInDeveloperMode)
{
    // Declared outside the block so that it outlives the sink, which writes to it by reference.
    QStringList lines;
    {
        const ScopedInstall<DebugTraceSink> sink(SetDebugTraceSink, [&](const QString &text) { lines << text; });
        DebugTrace(QStringLiteral("sem identidade"));
        QTemporaryDir program;
        QTemporaryDir userData;
        const ScopedEnv dataHome("XDG_DATA_HOME", userData.path().toLocal8Bit());
        // The trace before this runs with no TID at all, and the one after it with ModoDevelop not
        // yet set; neither reaches the list. In developer mode even an empty text does.
        auto id = TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), program.path());
        DebugTrace(QStringLiteral("fora do modo"));
        id->ModoDevelop = true;
        DebugTrace(QStringLiteral("MAIN_OutlookSelect"));
        DebugTrace(QString());
    }
    EXPECT_EQ(lines, (QStringList{QStringLiteral("MAIN_OutlookSelect"), QString()}));
}
