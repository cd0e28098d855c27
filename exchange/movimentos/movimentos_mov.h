#pragma once

#include "core/companies/periodos_firma.h"

#include <QString>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// The span of an export: from (period, day) to (period, day), both
// included.
struct IntervaloMov {
    int mesIni = 0;
    int diaIni = 1;
    int mesFim = 14;
    int diaFim = 31;
};

struct ResultadoExportacaoMov {
    qint64 linhas = 0;
    int substituidos = 0; // characters written as "?"
};

// Writes the journal lines of the span, in period order, to the movement
// file at `caminho` (through a temporary file that replaces it only when
// complete), as one state of the books left them (InstantaneoDosLivros).
// Throws ErroExportacao or db::Error; a company-year holding amounts in
// fractions of a cent is refused with the list of their lines before
// anything is written (RecusarFraccoesDeCentimo).
ResultadoExportacaoMov ExportarMovimentos(db::Database &firma, const QString &caminho, const IntervaloMov &intervalo,
                                          ui::Progress *progresso = nullptr);

struct OpcoesImportacaoMov {
    int ano = 0;                    // the open fiscal year: checks the days
    int limiteIntermedias = 10;     // "Tamanho máximo intermédias"
    bool incluirDuplicados = false; // insert lines already stored, too
    BloqueiosAno bloqueios{};       // the year's locks: a locked period takes no line
};

struct ResultadoImportacaoMov {
    qint64 importadas = 0;
    qint64 ignoradas = 0;
};

// Reads the movement file into the company-year within one transaction:
// a line that does not read, or whose amount would take a balance beyond
// the range of money, rolls everything back (ErroImportacao names the
// file and the line), so the books stay as they were; so do lines for a
// locked period (ErroImportacao names the periods). Lines already stored
// are skipped unless `incluirDuplicados`; every inserted line is posted
// into the charts. The notes of the memo go to `notas`, the bytes read to
// its position.
ResultadoImportacaoMov ImportarMovimentos(db::Database &firma, const QString &caminho,
                                          const OpcoesImportacaoMov &opcoes, ui::Progress &notas);
