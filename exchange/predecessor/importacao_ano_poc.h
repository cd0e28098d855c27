#pragma once

#include "exchange/predecessor/progresso_poc.h"

#include <QString>
#include <QStringList>

#include <array>

namespace db
{
class Database;
}
class MovimentosPoc;

// The tables of a company-year of the predecessor, in the order they are
// imported; the index of the boxes and bars of the import dialog.
enum TabelaAnoPoc { TabMovimentos = 0, TabPlanoGeral = 1, TabPlanoAnalitico = 2, TabCentrosCusto = 3 };
inline constexpr int TabelasAnoPoc = 4;

// What a run did, per table; `erros` holds the message of each row left
// out, naming its file and record.
struct ResultadoImportacaoPoc {
    std::array<int, TabelasAnoPoc> lidos{};
    std::array<int, TabelasAnoPoc> errados{};
    QStringList erros;

    int totalErrados() const;
    // The first messages, one a line, and how many more there are.
    QString listaErros(int maximo = 20) const;
};

// Copies every row of POC_MOV.DBF into PLA_MOV as it stands: nothing is
// posted into the balances. A row whose values do not read, or whose
// account codes do not fit, is left out, counted and its message kept;
// an amount in fractions of a cent throws dbf::FractionOfCentError. The
// caller holds the transaction.
void CopiarMovimentosPoc(const MovimentosPoc &tabela, db::Database &firma, PassosTabelaPoc &passos, QStringList &erros);

// The import of a company-year of the predecessor from `pastaAntiga` into
// the company-year file `ficheiro` (absolute): the ticked tables are
// read, movements into PLA_MOV, the general chart into POC_Converte, the
// analytic chart and the cost centres into PLA_ANA and PLA_CUS.
//
// The file is built under a temporary name beside it, from `modelo` (the
// company template) or, when `ficheiro` exists, from a copy of it, and
// takes its place only when the whole run is done; then, in `comum`, the
// year's FirmasControl row (`firma`, `ano`) gets FImportada. A file that
// cannot serve (missing, a field missing or of the wrong type, shorter
// than its header says, its memo file missing) stops the run before
// anything changes: dbf::Error, db::Error or std::runtime_error with the
// message for the user. Bad rows are skipped and counted, but an amount
// in fractions of a cent stops the run in the same way
// (dbf::FractionOfCentError, naming the file, record and field).
ResultadoImportacaoPoc ImportarAnoPoc(const QString &pastaAntiga, const QString &ficheiro, const QString &modelo,
                                      db::Database &comum, int firma, int ano,
                                      const std::array<bool, TabelasAnoPoc> &tabelas, ProgressoTabelasPoc &progresso);
