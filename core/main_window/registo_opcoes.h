#pragma once

#include "platform/ui/interaction.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

// The dialogs and routines that the main window opens by name and that
// other folders of the program build. Each registers what opening it
// means; until one is registered, the main window answers its option with
// "Opção não disponível". Registering is one line, e.g.
//   RegistarDialogoModal(QStringLiteral("TFormMapaBalancetes"), FormMapaBalancetes);
using AccaoOpcao = std::function<int()>;

// Registers (or, with an empty function, removes) the action of a name.
void RegistarOpcao(const QString &nome, AccaoOpcao accao);
bool OpcaoRegistada(const QString &nome);
// Runs the action of a name and returns what it returned; nothing when no
// action is registered under the name.
std::optional<int> ExecutarOpcaoRegistada(const QString &nome);

// A long-lived dialog shown modally through the interaction seam.
void RegistarDialogoModal(const QString &nome, QDialog *dialogo);
