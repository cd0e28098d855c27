#pragma once

#include "core/update/servidor_descargas.h"

#include <QString>

// Downloaded programs (the update installer, the remote-support program)
// are started only through here: the file and its signature file
// (program + ".sig") are checked against the maker's public key right
// before the start, every time, and the copy that starts is made of the
// very bytes that were checked.

// Whether the program's signature verifies now.
bool AssinaturaValida(const QString &programa, const ServidorDescargas &servidor);

enum class ArranqueAssinado {
    Iniciado,
    AssinaturaInvalida, // missing, malformed or not the maker's: nothing started
    NaoIniciado,        // verified, but the copy or the start failed
};
ArranqueAssinado IniciarProgramaAssinado(const QString &programa, const ServidorDescargas &servidor);

// Deletes a program and its signature file.
void ApagarProgramaDescarregado(const QString &programa);
