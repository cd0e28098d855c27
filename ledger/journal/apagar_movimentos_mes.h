#pragma once

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// Deletes every journal line of `periodo` and posts the lines that remain
// again into the three charts through the balance engine, after clearing
// their balances, all in one transaction: a failure leaves the file as it
// was (db::Error). `limpar` follows the clearing of the balances, `linhas`
// the walk over the journal (in account order). Returns the number of
// lines the engine reported something for.
int ApagarMovimentosDoMes(db::Database &firma, int periodo, int limiteIntermedias, ui::Progress *limpar = nullptr,
                          ui::Progress *linhas = nullptr);

// Hands the above to the companies frame, which cannot see the ledger.
void RegistarApagarMovimentosDoMes();
