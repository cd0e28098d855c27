#pragma once

#include "core/helpers/opcoes_registadas.h"
#include "platform/ui/interaction.h"

#include <QDialog>
#include <QString>

// A long-lived dialog that the main window opens by name, shown modally
// through the interaction seam. Registering is one line, e.g.
//   RegistarDialogoModal(QStringLiteral("TFormMapaBalancetes"), FormMapaBalancetes);
void RegistarDialogoModal(const QString &nome, QDialog *dialogo);

// The answer for an option whose window is not there: the system message
// "Opção não disponível", captioned with the option's Tag.
void AvisarOpcaoNaoDisponivel(QWidget *dono, int tag);
