#pragma once

#include "core/database/document_totals.h"
#include "ledger/journal/linha_lancamento.h"
#include "ledger/journal/opcoes_lancamentos.h"

namespace db
{
class Database;
}

// What the entry screen does once a line went through the posting: the
// document's totals read again, its error flag recomputed, and the entry
// fields for the next line.
struct ResultadoAposGravar {
    DocumentTotals totais; // of the document (working period, typed number)
    bool documentoEquilibrado = false;
    // The entry fields for the next line: analytic account, cost centre,
    // movement code and side always cleared; when the document balances,
    // the number advanced to the next one free in the period (NumeroLivre)
    // and the account, value and description cleared as the options say.
    // Period, day and journal stay.
    LinhaLancamento proximaLinha;
    bool limparConta = false;     // the general account field is to be emptied
    bool limparValor = false;     // the value field is to be set to 0
    bool limparDescricao = false; // the description field is to be emptied
};

// Runs after GravarLinha, whether or not the line was posted (a refused
// line still leaves the document to be checked).
ResultadoAposGravar AposGravar(db::Database &firma, const LinhaLancamento &linha, const OpcoesLancamentos &opcoes);

class VerificadorDocumentos;
// The same with a checker whose statements are kept between lines.
ResultadoAposGravar AposGravar(db::Database &firma, VerificadorDocumentos &verificador, const LinhaLancamento &linha,
                               const OpcoesLancamentos &opcoes);
// The same when the posting has just checked the document (with the
// error flag it wrote): it is not checked again.
ResultadoAposGravar AposGravar(db::Database &firma, bool documentoEquilibrado, const LinhaLancamento &linha,
                               const OpcoesLancamentos &opcoes);
