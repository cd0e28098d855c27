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

// Posts the journal line with that row id again into the three charts
// (with its analytic account and cost centre); true when the balance
// engine reported anything for it. The engine lives in the ledger, above
// this folder, so the program registers how one is made.
using IntegrarLinha = std::function<bool(qint64 rowId)>;
using FabricaIntegracao = std::function<IntegrarLinha(db::Database &firma, int limiteIntermedias)>;
void RegistarIntegracaoMovimentos(FabricaIntegracao fabrica);
// Throws std::logic_error when none is registered.
IntegrarLinha IntegracaoMovimentos(db::Database &firma, int limiteIntermedias);

// Deletes every journal line of `periodo` and rebuilds the balances of the
// three charts from the lines that remain, all in one transaction: a
// failure leaves the file as it was (db::Error). `limpar` follows the
// clearing of the balances, `linhas` the walk over the journal (in account
// order). Returns the number of lines the engine reported something for.
int ApagarMovimentosDoMes(db::Database &firma, int periodo, const IntegrarLinha &integrar,
                          ui::Progress *limpar = nullptr, ui::Progress *linhas = nullptr);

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
