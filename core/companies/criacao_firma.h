#pragma once

#include "core/charts/plano_nacional.h"

#include <QString>

namespace db
{
class Cursor;
class Database;
} // namespace db
namespace ui
{
class Progress;
}

// What the new year's general chart holds.
enum class ConteudoPlano {
    Normal = 0,       // the national chart as installed
    Vazio = 1,        // only its ledger ("R") and class ("C") accounts
    CopiaDeFirma = 2, // the chart of another company-year, balances at zero
};

struct PedidoFirmaNova {
    int numero = 0;
    int ano = 0;
    PaisPlano pais = PaisPlano::Angola;
    ConteudoPlano conteudo = ConteudoPlano::Normal;
    int copiaFirma = 999;
    int copiaAno = 2010;
    QString observacoes; // the year's notes (FComent), when given
};

struct ResultadoFirmaNova {
    enum class Estado {
        Gravada,       // the rows are written (and the file made or reused)
        AnoJaExiste,   // the company already has that year, not deleted
        OrigemEmFalta, // the company-year whose chart was to be copied has no file
        Falhou,        // nothing was written; `erro` says why
    };
    Estado estado = Estado::Falhou;
    bool ficheiroAproveitado = false; // the year's file existed and was used as it was
    QString ficheiro;                 // relative to the program folder
    QString erro;
};

// Removes a database file the program made, with its side files;
// quietly, as it only tidies after a failure that is being reported. A
// link at its name is no file of ours: it goes as a link, and what it
// points to is neither opened nor locked.
void RemoverFicheiroFeito(const QString &caminho);

// Builds the year's database file from the installation's template under a
// temporary name in its folder, with the national chart and the chart
// content asked (a chart copied from another company-year keeps that
// company's national tables), and renames it to `ficheiro` (relative to
// the program folder) only when complete. Throws (db::Error or std::runtime_error) and
// leaves nothing behind on failure; a missing template is found before
// anything is made. `preparar` follows the chart walk of the empty chart,
// `compactar` its compaction.
void ConstruirFicheiroFirmaAno(const QString &ficheiro, const PedidoFirmaNova &pedido, ui::Progress *preparar = nullptr,
                               ui::Progress *compactar = nullptr);

// The whole save of the new-company dialog: refuses a company-year that
// exists and is not deleted and a missing copy source, builds (or reuses)
// the file, and then writes the company row being inserted or edited in
// `firmas` and the year's FirmasControl row (a deleted one is revived) in
// one transaction of `comum`. On failure the file made is removed and no
// row is written.
ResultadoFirmaNova GravarFirmaNova(db::Database &comum, db::Cursor &firmas, const PedidoFirmaNova &pedido,
                                   ui::Progress *preparar = nullptr, ui::Progress *compactar = nullptr);

// True when the company has that year and it is not marked deleted.
bool AnoAbertoExiste(db::Database &comum, int firma, int ano);

// The messages of the dialog.
QString TextoFirmaJaExiste(const QString &nome);
QString TextoAnoJaAberto(const QString &nome);
QString TextoFicheiroAproveitado();
QString TextoOrigemEmFalta(const QString &ficheiro);
inline constexpr const char *kTextoFirmaAnoExiste = "Já existe uma firma com esse número e ano.";
inline constexpr const char *kCaptionErroAbertura = " ERRO NA ABERTURA DA FIRMA";
