#include "support/scripted_interaction.h"

#include <algorithm>

ui::ModalResult ScriptedInteraction::message(const ui::MessageRequest &request)
{
    messages.push_back(request);
    if (!answers.empty()) {
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
    using ui::Button;
    if (request.buttons.testFlag(Button::Ok) || request.buttons == Button::None)
        return ui::ModalResult::Ok;
    if (request.buttons.testFlag(Button::Yes))
        return ui::ModalResult::Yes;
    if (request.buttons.testFlag(Button::No))
        return ui::ModalResult::No;
    return ui::ModalResult::Cancel;
}

QString ScriptedInteraction::chooseFile(const ui::FileRequest &request)
{
    fileRequests.push_back(request);
    if (files.empty())
        return QString();
    const QString f = files.front();
    files.pop_front();
    return f;
}

int ScriptedInteraction::showModal(QDialog &dialog)
{
    shownDialogs.push_back({QString::fromLatin1(dialog.metaObject()->className()), dialog.windowTitle()});
    if (dialogs.empty())
        return QDialog::Rejected;
    auto handler = std::move(dialogs.front());
    dialogs.pop_front();
    return handler(dialog);
}

void ScriptedInteraction::play(ui::Sound sound)
{
    sounds.push_back(sound);
    if (onSound)
        onSound(sound);
}

bool ScriptedInteraction::heard(ui::Sound s) const
{
    return std::find(sounds.begin(), sounds.end(), s) != sounds.end();
}

void ScriptedInteraction::clear()
{
    messages.clear();
    fileRequests.clear();
    shownDialogs.clear();
    sounds.clear();
}

ScriptedInteractionGuard::ScriptedInteractionGuard()
{
    auto scripted = std::make_unique<ScriptedInteraction>();
    m_scripted = scripted.get();
    m_previous = ui::installInteraction(std::move(scripted));
}

ScriptedInteractionGuard::~ScriptedInteractionGuard()
{
    ui::installInteraction(std::move(m_previous));
}
