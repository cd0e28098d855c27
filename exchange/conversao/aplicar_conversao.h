#pragma once

#include "core/companies/periodos_firma.h"

#include <QString>

#include <functional>
#include <optional>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// Applying the conversion table to a company-year imported from the POC
// chart: the check of the table, the ".bak" copy of the company file, the
// rewriting of the journal lines and the analytic chart to the SNC codes
// with the missing SNC accounts opened, and the rebuild of the balances.
//
// The run log is HTML, one entry per note.

// Step 1 stops after this many errors; the rewriting passes too.
inline constexpr int kMaximoErrosConversao = 25;
// The reposting stops after this many errors.
inline constexpr int kMaximoErrosReintegracaoConversao = 100;

struct ResultadoVerificacaoConversao {
    int erros = 0;
    bool abortada = false; // stopped past the error limit
    bool ok() const { return erros == 0; }
};

// Step 1, "Preparar Importação": every row to be converted must have an
// SNC code, and one that the SNC chart holds must agree in type (both
// movement accounts or neither). Writes nothing to the file. `barra` may
// be null.
ResultadoVerificacaoConversao VerificarTabelaConversao(db::Database &firma, ui::Progress &notas,
                                                       ui::Progress *barra = nullptr);

// "Importar movimentos da Contabilidade Analítica" and "... dos Centros de
// Custo": off, the journal lines lose their analytic account or cost
// centre before the reposting.
struct OpcoesConversao {
    bool importarMovAna = true;
    bool importarMovCus = true;
    // The year and its locks: a locked year, or a locked period that holds
    // journal lines, refuses the run.
    int ano = 0;
    BloqueiosAno bloqueios;
};

// Where a run reports: the log and the bars of the page (any bar may be
// null).
struct ProgressosConversao {
    ui::Progress *copia = nullptr;
    ui::Progress *movimentos = nullptr;
    ui::Progress *planoGer = nullptr;
    ui::Progress *planoAna = nullptr;
    ui::Progress *limparAcu = nullptr;
    ui::Progress *reintegrar = nullptr;
    // Called when a run was stopped, before the file is put back.
    std::function<void()> aoAbortar;
};

// The steps a run completed, for the page's boxes.
struct ResultadoConversao {
    bool aplicada = false; // all written: the conversion waits to be concluded or cancelled
    int erros = 0;         // counted over the whole run
    bool copia = false;
    bool movimentos = false;
    bool planoGer = false;
    bool planoAna = false;
    bool limparAcu = false;
    bool reintegrar = false;
    QString erroBaseDados; // the database error that ended the run, if any
};

// The copy the conversion makes before it writes: the company file's name
// with the extension ".bak".
QString FicheiroCopiaConversao(const QString &ficheiroFirma);

// Steps 2 to 4 on the company file `ficheiroFirma`, which nobody may have
// open (throws db::Error ExclusiveRefused, with nothing done, when someone
// has). A locked year or a locked period with journal lines throws
// ErroPeriodoBloqueado, with nothing done. The file is copied to its
// ".bak" (FileCopyError when that fails, nothing else done), then rewritten in one transaction: a run stopped
// past an error limit or by a database error leaves nothing of itself,
// and the file is put back from the ".bak" copy as the user is told (when
// that copy cannot be made the rollback has already kept the file as it
// was, and the log says so). The ".bak" copy stays on disk in every case;
// an older ".bak" that differs from the file is kept under a dated name
// first. The log names the accounts whose journal lines were deleted.
ResultadoConversao AplicarConversao(const QString &ficheiroFirma, const OpcoesConversao &opcoes, int limiteIntermedias,
                                    ui::Progress &notas, const ProgressosConversao &progressos = {});

// Cancelling an applied conversion: the ".bak" copy goes back over the
// company file, byte for byte, counting down on `copia` (may be null).
// Nobody may have the file open (db::Error ExclusiveRefused); a copy that
// fails leaves the file as it was (FileCopyError).
void AnularConversao(const QString &ficheiroFirma, ui::Progress *copia = nullptr);

// "Concluir a Conversão": marks the company-year converted in
// FirmasControl (FConvertida). False when the list has no such year.
bool ConcluirConversao(db::Database &comum, int firma, int ano);

// A second run on a year already converted would take the journal lines
// typed in SNC since the first run for POC lines. The question to ask
// before such a run, naming how many lines it would rewrite or delete
// (those with an account and not marked converted); nullopt when the
// list does not mark the year converted.
std::optional<QString> PerguntaSegundaConversao(db::Database &comum, int firma, int ano, db::Database &ficheiroFirma);
