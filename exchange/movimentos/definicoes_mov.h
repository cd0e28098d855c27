#pragma once

#include <QString>

// Settings of the movement file dialogs, section "Exportação/Importação":
// the flag is shared, each dialog has its folder. Written by a dialog only
// at the end of a completed run.
struct DefinicoesMov {
    bool usarPastaTemp = false;
    QString pastaDestino; // of the export
    QString pastaOrigem;  // of the import

    static DefinicoesMov Ler();
    static bool GravarExportacao(bool usarPastaTemp, const QString &pasta);
    static bool GravarImportacao(bool usarPastaTemp, const QString &pasta);
};

// Both dialogs: "Não foi possível gravar as opções ..." when the settings
// file refused them.
void AvisarSeNaoGravou(bool gravou);
