#pragma once

#include <QString>

#include <functional>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// Builds the next year's file of a company from the current year's:
// a consistent copy of the current file (`copia` follows it) with an
// empty journal and every balance column of the three charts at 0
// (`planos` follows that), made under a temporary name in the target's
// folder and renamed to `destino` only when complete. `aposCopia` is
// called once the copy is made. Both names are relative to the program
// folder or absolute. Refuses an existing target; throws (db::Error,
// std::runtime_error) and leaves nothing behind on failure.
void ConstruirFicheiroNovoAno(const QString &origem, const QString &destino, ui::Progress *copia, ui::Progress *planos,
                              const std::function<void()> &aposCopia = {});

// The year's row of the company in FirmasControl: a row that exists (a
// year that was deleted) is revived at period 0 with its own locks; a new
// row takes the company's tax number, period 0, fiscal year start 1 and
// no locks.
void RegistarAnoNovo(db::Database &comum, int firma, int ano);

// The whole opening of year `anoActual` + 1 of `firma`: the file, then
// its row. When the row cannot be written the new file is removed again.
// Throws on failure, with nothing changed.
void AbrirNovoAno(db::Database &comum, int firma, int anoActual, ui::Progress *copia, ui::Progress *planos,
                  const std::function<void()> &aposCopia = {});
