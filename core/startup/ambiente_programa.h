#pragma once

#include "platform/ui/portuguese.h"

#include <QString>

// What the program sets up on the application before its first window,
// for as long as the object lives: Qt's own texts and the dates in
// Portuguese, the error report, F1 for help in every window, and what
// every dialog shares (the Fusion style, Enter moving the focus, grid
// titles read whole). The program builds one before its modules and
// windows; every test program builds one too, so that its windows are
// tried as the user meets them.
class AmbientePrograma
{
public:
    AmbientePrograma();
    ~AmbientePrograma();
    AmbientePrograma(const AmbientePrograma &) = delete;
    AmbientePrograma &operator=(const AmbientePrograma &) = delete;

private:
    ui::PortugueseTranslations m_portugues;
    QString m_estiloAnterior;
};
