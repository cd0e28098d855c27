#pragma once

#include "core/update/servidor_descargas.h"

#include <QString>

class QWidget;

// The update check: fetches the version file "<nome>.ini" from the
// server's "/download/" into `pastaDescarga` (relative to the program
// folder), compares its build with the running one, offers the newer
// version, fetches the installer "<nome>.exe" and its signature, checks
// the signature, asks to close the program and starts the installer
// (when `executar`). Returns the final status (EstadoDescarga):
// InstaladorIniciado (-1) when the program must close for the installer.
// Every failure has told the user why; nothing that failed its check is
// ever started.
int VerificarActualizacao(QWidget *dono, int buildActual, bool executar, const QString &pastaDescarga,
                          const QString &nome, const QString &publicacao, const QString &versao,
                          const ServidorDescargas &servidor);
// The same with the server of the settings.
int VerificarActualizacao(QWidget *dono, int buildActual, bool executar, const QString &pastaDescarga,
                          const QString &nome, const QString &publicacao, const QString &versao);

// The offer of a newer version.
QString TextoNovaVersao(const QString &versaoActual, const QString &publicacaoActual, const QString &versaoNova,
                        const QString &publicacaoNova);

// Makes the help menu's "Procurar Actualização" run the check for this
// program ("System/Update", "iPelkoSNC").
void RegistarActualizacao();
