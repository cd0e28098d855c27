#pragma once

#include "core/companies/periodos_firma.h"
#include "exchange/movimentos/linha_listagem_kv.h"

#include <QDate>
#include <QString>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// True when a document of that period and number is stored.
bool NumeroInternoExiste(db::Database &firma, int mes, qint64 numero);

struct OpcoesImportacaoKV {
    qint64 primeiroNumero = 1;
    int mes = 1;    // the period of every line
    int diario = 0; // the journal of every line
    int ano = 0;    // the open fiscal year: checks the days
    QDate dataTrabalho;
    int limiteIntermedias = 10;
    BloqueiosAno bloqueios{}; // the year's locks: a locked period takes no line
};

struct ResultadoImportacaoKV {
    qint64 importadas = 0;
    qint64 ignoradas = 0; // lines of class 9
};

// Imports the listing after its three header lines, in one transaction:
// numbers start at `primeiroNumero` and advance after each line marked as
// a document's end; lines on accounts of class 9 are left out. A line that
// does not read, or whose amount would take a balance beyond the range of
// money, rolls everything back (ErroImportacao names the file and the
// line); so do lines for a locked period (ErroImportacao names it).
ResultadoImportacaoKV ImportarListagemKV(db::Database &firma, const QString &caminho, const OpcoesImportacaoKV &opcoes,
                                         ui::Progress &notas);
