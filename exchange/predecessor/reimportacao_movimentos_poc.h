#pragma once

#include "exchange/predecessor/importacao_ano_poc.h"

#include <QString>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// The predecessor's POC_MOV.DBF of a company and year, below the user
// folder of the setting "Pasta User versão 7.........." (empty when the
// setting is absent).
QString FicheiroMovimentosPoc(const QString &pastaUser, int firma, int ano);

// Empties the open company-year's journal (PLA_MOV) and reads POC_MOV.DBF
// (`ficheiro`) into it again, all in one transaction: the lines come back
// unconverted, in POC codes, and nothing is posted. The year (`numero`,
// `ano`) loses its conversion mark in `comum` once the journal is
// committed, so that the companies frame asks for the conversion until it
// is run again. A file that cannot serve leaves the journal and the mark as
// they were (dbf::Error), and so does an amount in fractions of a cent
// (dbf::FractionOfCentError); other bad rows are skipped and counted in
// the result (its movement table's entries).
ResultadoImportacaoPoc ReimportarMovimentosPoc(db::Database &firma, const QString &ficheiro, ui::Progress &barra,
                                               db::Database &comum, int numero, int ano);

// "Ocorreram " + count + " durante a importação de movimentos", followed
// by the records left out.
QString TextoErrosReimportacao(const ResultadoImportacaoPoc &r);
