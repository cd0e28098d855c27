#pragma once

#include "core/companies/anos_sem_registo.h"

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
// a consistent copy of the current file (`copia` follows it; see
// TirarInstantaneo) with an empty journal and every balance column of the
// three charts at 0 (`planos` follows that), made under a temporary name
// in the target's folder and renamed to `destino` only when complete,
// with the permissions the umask gives a new file. The target is held
// exclusively meanwhile (a second opening of the same year is refused),
// and what an earlier, stopped build left under the temporary names goes
// first. `aposCopia` is called once the copy is made. Both names are
// relative to the program folder or absolute. Refuses an existing target;
// throws (db::Error, std::runtime_error) and leaves nothing behind on
// failure. The program opens a year with AbrirNovoAno, which builds the
// file the same way under its row; this is the file alone, for the
// benchmark of the opening and for tests that leave a year without its
// row.
void ConstruirFicheiroNovoAno(const QString &origem, const QString &destino, ui::Progress *copia, ui::Progress *planos,
                              const std::function<void()> &aposCopia = {});

// The whole opening of year `anoActual` + 1 of `firma`: the file, then
// its row (RegistarAnoNovo). A program stopped between the two leaves a
// complete year without its row, which RegistarAnosSemRegisto registers
// when the company list is next read, and which a new opening of the
// same year registers too instead of refusing it. When the row cannot be
// written the new file is removed again. Throws on failure, with nothing
// changed.
void AbrirNovoAno(db::Database &comum, int firma, int anoActual, ui::Progress *copia, ui::Progress *planos,
                  const std::function<void()> &aposCopia = {});
