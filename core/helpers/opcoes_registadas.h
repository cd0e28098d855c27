#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

// The dialogs and routines that the main window opens by name and that
// other folders of the program build. Each registers what opening it
// means; until one is registered, the main window answers its option with
// "Opção não disponível". A dialog registers itself with
// RegistarDialogoModal (core/main_window/registo_opcoes.h).
using AccaoOpcao = std::function<int()>;

// Registers (or, with an empty function, removes) the action of a name.
void RegistarOpcao(const QString &nome, AccaoOpcao accao);
bool OpcaoRegistada(const QString &nome);
// Runs the action of a name and returns what it returned; nothing when no
// action is registered under the name.
std::optional<int> ExecutarOpcaoRegistada(const QString &nome);

// The same for an action that takes values and gives one back, so that
// two windows can open each other without either knowing the other's
// class. The names share one registry with the plain actions.
using AccaoComValores = std::function<QVariant(const QVariantList &valores)>;
void RegistarOpcaoComValores(const QString &nome, AccaoComValores accao);
std::optional<QVariant> ExecutarOpcaoComValores(const QString &nome, const QVariantList &valores = {});
