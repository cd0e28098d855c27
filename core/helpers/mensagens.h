#pragma once

#include "platform/ui/interaction.h"

#include <QString>

// Sounds and the common message dialog. Every sound and message goes
// through the interaction seam, so the layers without windows use them too.

// The common message dialog: the beep of its type first, then the
// message, captioned with `caption` when one is given, over the active
// window. Returns the button chosen.
ui::ModalResult Mensagem(const QString &text, ui::MessageType type, ui::Buttons buttons,
                         const QString &caption = QString());
// The same with a default button.
ui::ModalResult MensagemBotaoDefeito(const QString &text, ui::MessageType type, ui::Buttons buttons,
                                     const QString &caption, ui::Button defaultButton);

void SomOk();     // the program's own success sound
void SomErro();   // the program's own error sound
void SomAlerta(); // the desktop's default sound
void BeepErro();
void BeepAviso();
