#pragma once

#include "core/charts/plano_nacional.h"
#include "core/companies/tabelas_mapas_angola.h"

#include <QString>

class QDialog;
namespace db
{
class Database;
}

// The option the copy of the Angola report tables registers for an offer:
// its dialog shown with the boxes of the tables given (balance sheet,
// income statement by nature, cash flows) ticked; 1 when a table was
// replaced.
inline const QString kOfertaCopiaTabelasAngola = QStringLiteral("TFormManuCopiarAngola.Oferta");

enum class OfertaTabelasAngola {
    NadaAOferecer, // not the Angolan chart, or the tables are already Angola's
    Recusada,      // the user kept the Portuguese tables
    Copiadas,      // a table was replaced: the program must restart
};

// A company on the Angolan chart whose statements would read the
// Portuguese tables among `quais`: says so and offers the copy of the
// Angola tables (for a supervisor: the copy changes the tables of every
// company). `firma` names the company in the message ("A nova firma",
// "Esta firma").
OfertaTabelasAngola OferecerTabelasAngola(db::Database &comum, PaisPlano plano, TabelasMapas quais,
                                          const QString &firma);

// After a company-year file was created: the offer for the three tables.
OfertaTabelasAngola OferecerTabelasAngolaFirmaNova(const QString &ficheiroFirma);

// Before a statement prints from the table `tabela` for a company on the
// chart `plano`: when the table was written for another chart, says so
// and asks whether to go on (No by default). True when the print goes on:
// at once when the charts agree, or when the table's chart cannot be told.
bool ConfirmarTabelaDoPlano(db::Database &comum, PaisPlano plano, const TabelaDoMapa &tabela);

// Before a year's statement prints from the tables `quais`: on the Angolan
// chart with the Portuguese tables, the offer; then, unless the tables
// were copied, ConfirmarTabelaDoPlano of each. When the tables were
// copied the statement's dialog closes and the program restarts; false
// then or when the user would not go on, true when the print goes on.
bool ContinuarImpressaoComTabelas(db::Database *comum, db::Database *firma, TabelasMapas quais, QDialog *dialogo);
