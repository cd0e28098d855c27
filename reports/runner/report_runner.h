#pragma once

#include "platform/report/data_set.h"
#include "platform/report/report.h"
#include "reports/runner/contexto_mapa.h"
#include "reports/runner/report_files.h"

#include <QString>

#include <functional>

class QWidget;
namespace db
{
class Cursor;
}
#include <memory>

// The report runner: every printed report of the program goes through
// the one report object and these routines. A report dialog builds the
// report's files from its name, makes the data ready (the report query
// QueryMapas, an in-memory table, or values), calls PrepareReport, adds
// its own variables under " Opções deste mapa" and calls ShowReport; its
// close handler calls MapasOnClose. Each routine takes the context the
// report is printed in; the windows without one use the program's
// (reports/dialogs/dialogo_mapa.h).

// The one report object of the program.
report::Report &frxReport1();

// The name of the report being printed.
extern QString NomeMapa;

// Loads the layout, applies the margins of the settings (10 keeps the
// layout's own), loads the style sheet of the report colour style and
// starts the variable list with the program's and the company's
// variables. False when the report is not to be shown: the query's rows
// were shown instead ("Mostar Resultados"), or the layout could not be
// loaded (the user is told why, with its line and column) outside
// report-editing mode.
bool PrepareReport(const ContextoMapa &contexto, const QString &templateFile, bool doublePass, bool applyMargins);

// The modal preview, or the designer in report-editing mode; back to the
// program folder afterwards. Always true.
bool ShowReport(const ContextoMapa &contexto, bool prepare);

// Puts the report query, closed, on the connection `nome` ("dbFirma",
// "dbComum") of the context: the database the context gives for it, else
// the database module's connection of that name.
void LigarQueryMapas(const ContextoMapa &contexto, const QString &nome);

// Closes the report query and drops the in-memory report tables; the
// query is left on the database module's company connection, holding
// none of the context's.
void MapasOnClose(const ContextoMapa &contexto);
// Drops NewTable1 to NewTable9 of the in-memory schema; errors are only
// traced.
void DropMapasTables(const ContextoMapa &contexto);

// Links a chart cursor's report data set (frxSelPlaGer for tbSelPlaGer,
// ...) to a master data set of the report ("frxMapas"): wherever a layout
// reads it, it stands on the account whose "Conta" equals the master's
// field `masterFields` at its current row. An empty masterFields unlinks
// it. A cursor that is none of the context's chart cursors is left alone.
void SetMasterDetail(const ContextoMapa &contexto, const db::Cursor *table, const QString &masterSource,
                     const QString &masterFields);

// The variable list: a text handed over quoted, as the layouts expect.
void DefinirVariavelTexto(const QString &nome, const QString &texto);
// Opens a category (a name that begins with a blank).
void DefinirCategoria(const QString &nome);

// The developer grid of the report query's rows and text. Nothing outside
// developer mode or while no grid window listens.
using DebugShowQuerySink =
    std::function<void(const QString &caption, const QString &sql, std::shared_ptr<const report::DataSet> rows)>;
DebugShowQuerySink SetDebugShowQuerySink(DebugShowQuerySink sink);
void DebugShowQuery(const ContextoMapa &contexto, const QString &caption);

// The four margin settings of the identity object (all 10 without one),
// as the program's context reads them.
MargensMapa MargensDefinidas();

// An error message over `owner`: `inicio` ("Não foi possível imprimir o
// mapa."), an empty line and the detail.
void AvisarErroMapa(QWidget *owner, const QString &inicio, const QString &detalhe);
