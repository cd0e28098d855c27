#pragma once

#include "platform/ui/interaction.h"

#include <QList>
#include <QString>

// A message the posting asks the entry screen to show, in the order
// met. The posting itself shows nothing: every transaction is closed
// before the user reads a word.
struct MensagemLancamento {
    QString texto;
    ui::MessageType tipo = ui::MessageType::Error;
    QString titulo;       // empty: the type's standard caption
    bool sistema = false; // a plain system message box instead of Mensagem

    bool operator==(const MensagemLancamento &) const = default;
};

// Shows the messages in order, each with an OK button: through Mensagem,
// or as a plain system message box when `sistema` is set.
void MostrarMensagens(const QList<MensagemLancamento> &mensagens);
