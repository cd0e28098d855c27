#pragma once

#include "core/helpers/opcoes_registadas.h"
#include "platform/ui/interaction.h"

#include <QDialog>
#include <QString>

#include <functional>

// A long-lived dialog that the main window opens by name, shown modally
// through the interaction seam (Rejected once the dialog has gone).
// Registering is one line, e.g.
//   RegistarDialogoModal(QStringLiteral("TFormMapaBalancetes"), FormMapaBalancetes);
// or, for the dialog's own InstanciaUnica,
//   m_instancia.Tomar(FormMapaBalancetes, this, nome, AccaoDialogoModal(this));
AccaoOpcao AccaoDialogoModal(QDialog *dialogo);
void RegistarDialogoModal(const QString &nome, QDialog *dialogo);

// The answer for an option whose window is not there: the system message
// "Opção não disponível", captioned with the option's Tag.
void AvisarOpcaoNaoDisponivel(QWidget *dono, int tag);

// Before the main window opens a dialog, the page in front saves or drops
// what it holds unsaved, as the user answers, since the dialog may read it
// (the tables page registers this while it exists). False when the user
// chose to go back to the page.
void RegistarAntesDeAbrirDialogo(std::function<bool()> accao);
bool AntesDeAbrirDialogo();
