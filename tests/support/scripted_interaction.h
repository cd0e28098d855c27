#pragma once

#include "platform/ui/interaction.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <vector>

// The test responder of the interaction seam: answers every modal
// exchange from queues and records what was shown and heard. A message
// with no queued answer gets the first of its buttons in the order Ok,
// Yes, No, Cancel; a modal dialog with no queued handler is rejected.
class ScriptedInteraction : public ui::Interaction
{
public:
    struct ShownDialog {
        QString className;
        QString title;
    };

    // Queued answers, taken in order.
    std::deque<ui::ModalResult> answers;
    std::deque<QString> files;
    // A handler receives the dialog as it would be shown (fill it in,
    // click its buttons) and returns the result code to give its caller.
    std::deque<std::function<int(QDialog &)>> dialogs;
    // Runs at each sound, as it is played: what happens at that moment
    // of the program's work (another program taking the file, say).
    std::function<void(ui::Sound)> onSound;

    // What happened, in order.
    std::vector<ui::MessageRequest> messages;
    std::vector<ui::FileRequest> fileRequests;
    std::vector<ShownDialog> shownDialogs;
    std::vector<ui::Sound> sounds;

    ui::ModalResult message(const ui::MessageRequest &request) override;
    QString chooseFile(const ui::FileRequest &request) override;
    int showModal(QDialog &dialog) override;
    void play(ui::Sound sound) override;

    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }
    bool heard(ui::Sound s) const;
    void clear();
};

// Installs a fresh ScriptedInteraction for the lifetime of the guard and
// gives access to it; the previous interaction comes back afterwards.
class ScriptedInteractionGuard
{
public:
    ScriptedInteractionGuard();
    ~ScriptedInteractionGuard();
    ScriptedInteractionGuard(const ScriptedInteractionGuard &) = delete;
    ScriptedInteractionGuard &operator=(const ScriptedInteractionGuard &) = delete;

    ScriptedInteraction &operator*() { return *m_scripted; }
    ScriptedInteraction *operator->() { return m_scripted; }

private:
    ScriptedInteraction *m_scripted;
    std::unique_ptr<ui::Interaction> m_previous;
};
