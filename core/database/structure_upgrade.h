#pragma once

#include <QList>
#include <QString>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// Structure upgrades of the two database files. Each step carries the
// build (yyyymmdd) from which the structure has it and runs when the
// file's stamp is below it, in ascending order. An upgrade is all or
// nothing: the steps, the script and the new stamp go in one transaction,
// so a failure leaves the file exactly as it was and the next opening
// tries again. Every step can meet its own work already done (a table
// already there, a row already inserted) and go on.
//
// The upgrades throw db::Error on failure and return the builds of the
// steps they ran, in order.

// The stamp of the common file (CONTROL.Build); 0 when it has none.
int BuildDaBaseComum(db::Database &comum);
// The stamp of a company-year file (PLA_Control.PlaCtrFileBuild); 0 when
// it has none.
int BuildDaBaseFirma(db::Database &firma);

// A file stamped above the program's structure was written by a newer
// version of the program: it is opened neither for work nor for an
// upgrade, and nothing is written to it. The message names the file and
// both versions.
QString TextoFicheiroMaisRecente(const QString &ficheiro, const QString &versaoDoFicheiro, int buildDoFicheiro,
                                 const QString &versaoDoPrograma, int buildDoPrograma);

// Older files stored the program's own collation in their
// case-insensitive indexes, which no other SQLite tool can check or use.
// True while an index of the file still names one of the program's SQL
// names; the upgrades below then rewrite those indexes with SQLite's
// NOCASE, whatever the file's stamp (and without changing it).
bool IndicesComNomesDoPrograma(db::Database &db);

// Brings the common file up to the current structure. Missing tables are
// copied from `modelo` (the installation's template); the script file
// `scriptPath` is run on every upgrade, after the steps. Nothing is done
// for a file at the current build whose indexes need nothing; one above
// it is refused.
QList<int> ActualizarBaseComum(db::Database &comum, db::Database &modelo, const QString &scriptPath);

// Brings a company-year file up to the current structure. `progress`
// (may be null) follows the filling of the empty balances.
QList<int> ActualizarBaseFirma(db::Database &firma, ui::Progress *progress);
