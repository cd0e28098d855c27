#pragma once

#include "core/charts/chart.h"
#include "core/database/table_error_handlers.h"
#include "ledger/journal/opcoes_lancamentos.h"
#include "platform/db/cursor_base.h"

#include <QString>

#include <exception>

namespace db
{
class Database;
} // namespace db

// What the entry screen reads of the working context and of the open
// company-year, shared by its parts.
namespace entrada
{

inline const QString kSemNada = QStringLiteral("---");
inline const QString kDesconhecida = QStringLiteral("?");

// The period and year of the last opened period; the main window's when
// there is one.
void GuardarPeriodo(int mes, int ano);
int MesActual();
int AnoActual();
// The entry options of the main window (the defaults without one).
OpcoesLancamentos Opcoes();
int LimiteIntermedias();
db::Database &Firma();

// The lookups read the file itself, so that an account made a moment ago
// through another data set is found.
bool ContaDeMovimento(Chart chart, const QString &codigo);
QString CampoDaConta(Chart chart, const char *campo, const QString &codigo);
QString DescricaoDaConta(Chart chart, const QString &codigo);
// Puts the general chart's lookup cursor on the account, reading the
// chart again when the account came after the cursor was opened.
bool PosicionarContaGeral(const QString &codigo);

// Runs a handler of the screen; an error it raises is shown through the
// program's one error report, and the screen goes on with the next step.
template <class F> void Protegido(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        ::MostrarErro(e);
    }
}

// Keeps the grid from repainting while the journal is written, on every
// way out.
using RepinturaSuspensa = db::ControlsDisabled;

} // namespace entrada
