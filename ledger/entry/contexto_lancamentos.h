#pragma once

#include "core/charts/chart.h"
#include "ledger/journal/opcoes_lancamentos.h"

#include <QString>

#include <exception>

namespace db
{
class CursorBase;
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

// Tells the user of an error that ended what a key or a button started:
// the read-only explanation when it is one, else the error's own text.
void MostrarErro(const std::exception &erro);

// Runs a handler of the screen; an error it raises is shown, never lost.
template <class F> void Protegido(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        MostrarErro(e);
    }
}

// Keeps the grid from repainting while the journal is written, on every
// way out.
class RepinturaSuspensa
{
public:
    explicit RepinturaSuspensa(db::CursorBase &c);
    ~RepinturaSuspensa();
    RepinturaSuspensa(const RepinturaSuspensa &) = delete;
    RepinturaSuspensa &operator=(const RepinturaSuspensa &) = delete;

private:
    db::CursorBase &m_c;
};

} // namespace entrada
