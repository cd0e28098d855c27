#include "core/helpers/mensagens.h"

namespace
{

ui::Sound beepDoTipo(ui::MessageType type)
{
    switch (type) {
    case ui::MessageType::Warning:
    case ui::MessageType::Confirmation:
        return ui::Sound::BeepWarning;
    case ui::MessageType::Error:
        return ui::Sound::BeepError;
    case ui::MessageType::Information:
        return ui::Sound::BeepInformation;
    case ui::MessageType::Custom:
        break;
    }
    return ui::Sound::BeepDefault;
}

} // namespace

ui::ModalResult MensagemBotaoDefeito(const QString &text, ui::MessageType type, ui::Buttons buttons,
                                     const QString &caption, ui::Button defaultButton)
{
    ui::interaction().play(beepDoTipo(type));
    ui::MessageRequest request;
    request.owner = ui::activeWindow();
    request.text = text;
    request.type = type;
    request.buttons = buttons;
    request.caption = caption;
    request.defaultButton = defaultButton;
    return ui::interaction().message(request);
}

ui::ModalResult Mensagem(const QString &text, ui::MessageType type, ui::Buttons buttons, const QString &caption)
{
    return MensagemBotaoDefeito(text, type, buttons, caption, ui::Button::None);
}

void SomOk()
{
    ui::interaction().play(ui::Sound::Ok);
}

void SomErro()
{
    ui::interaction().play(ui::Sound::Error);
}

void SomAlerta()
{
    ui::interaction().play(ui::Sound::Alert);
}

void BeepErro()
{
    ui::interaction().play(ui::Sound::BeepError);
}

void BeepAviso()
{
    ui::interaction().play(ui::Sound::BeepWarning);
}
