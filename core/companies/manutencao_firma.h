#pragma once

#include <QList>
#include <QPair>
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

// Deleting the journal lines of one period reposts the others through
// the balance engine, which lives in the ledger, above this folder: the
// ledger registers the operation (ledger/journal/apagar_movimentos_mes.h)
// and the companies frame runs it from here.
using AccaoApagarMovimentosDoMes = std::function<int(db::Database &firma, int periodo, int limiteIntermedias,
                                                     ui::Progress *limpar, ui::Progress *linhas)>;
// Registers (or, with an empty function, removes) the operation.
void RegistarAccaoApagarMovimentosDoMes(AccaoApagarMovimentosDoMes accao);
// Runs it; throws std::logic_error when none is registered.
int ApagarMovimentosDoMesRegistado(db::Database &firma, int periodo, int limiteIntermedias, ui::Progress *limpar,
                                   ui::Progress *linhas);

// Empties the journal and zeroes the balances of the three charts, in one
// transaction.
void ApagarTodosMovimentos(db::Database &firma, ui::Progress *limpar = nullptr);

// Per period, in period order: the number of journal lines, or of
// documents (a period, journal and internal number; a document over two
// journals counts twice).
using ContagemPeriodos = QList<QPair<int, qint64>>;
ContagemPeriodos ContarMovimentos(db::Database &firma);
ContagemPeriodos ContarDocumentos(db::Database &firma);

// Deletes a year's database file with its side files, taking it
// exclusively first: refused (db::Error ExclusiveRefused) while any
// program has it open. Nothing is changed on failure.
void ApagarFicheiroAno(const QString &caminho);

// Marks the year deleted in FirmasControl.
void MarcarAnoApagado(db::Database &comum, int firma, int ano);
// True when every year row of the company is marked deleted.
bool TodosOsAnosApagados(db::Database &comum, int firma);

// The message when the reposting met errors.
QString TextoErrosReintegracao();
