#pragma once

#include "reports/statements/get_valores.h"
#include "reports/statements/verificacao_listas.h"

#include "platform/types/money.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <utility>
#include <vector>

namespace db
{
class Database;
}

// The table statements (balance sheet, cash flows, income statements by
// function and by nature, annex A's balance sheet): every row of the
// statement's definition table becomes a row of the report table
// NewTable1 of the in-memory schema, which the layout reads through the
// report query. A row's total letter says whether it is left out, copied
// with zero amounts, or computed, and over which periods.

enum class DestinoLinha {
    Fora,     // not in the report
    Zeros,    // in the report with both amounts 0
    Calcular, // in the report with its amounts over the periods 0 to the reference period
    Abertura, // with its amounts over the opening period 0 alone
    Fluxo,    // with its amounts over the periods 1 to the reference period: the
              // year's movements without the opening balances
};

// The periods a row's amounts cover, first and last (an empty range
// when the last is below the first), for the reference period mesFim.
// Only the computed destinations have periods.
struct PeriodosLinha {
    int inicio = 0;
    int fim = 0;
};
PeriodosLinha PeriodosDaLinha(DestinoLinha destino, int mesFim);
inline bool LinhaCalculada(DestinoLinha destino)
{
    return destino == DestinoLinha::Calcular || destino == DestinoLinha::Abertura || destino == DestinoLinha::Fluxo;
}

struct DefinicaoDemonstracaoTabela {
    QString tabela;           // the definition table, "TabBalCon"
    QString nomeTabela;       // how the user knows it, "Tabela do Balanço"
    QString campoOrdem;       // "BC_Ordem": copied first, the report's order
    QStringList copiados;     // text fields copied after it, in report order
    QString campoTotal;       // "BC_Total"
    QStringList colunasValor; // the two amount columns of the report table
    std::function<DestinoLinha(const QString &total)> destino;
};

// One row of the report table.
struct LinhaDemonstracao {
    int ordem = 0;
    QStringList textos; // the copied fields, in report order
    Money valor1;       // the year's amount (annex A: the gross column)
    Money valor2;       // the previous year's (annex A: amortisations and adjustments)
};

// The two amounts of a computed row, from the definition row as read
// (every field by its name) and the row's destination.
using ValoresDaLinha = std::function<std::pair<Money, Money>(const QVariantMap &linha, DestinoLinha destino)>;

// Reads the definition table in the order of its order field and builds
// the report rows. Throws db::Error when the table has no rows (a
// statement is never printed as an empty form) or when two rows share an
// order number (the report table's key refuses them), naming the table.
std::vector<LinhaDemonstracao> CalcularDemonstracaoTabela(db::Database &comum, const DefinicaoDemonstracaoTabela &d,
                                                          const ValoresDaLinha &valores);

// The four lists of a definition row: prefix + "_ContasSD", "_ContasSC",
// "_ContasMenosSD", "_ContasMenosSC", each followed by `sufixo` ("_1" for
// the previous year's).
ListasContas ListasDaLinha(const QVariantMap &linha, const QString &prefixo, const QString &sufixo = QString());

// The amounts of the statements with a previous year: the year's lists on
// the open year's chart and, when the previous year's chart is there,
// either the row's previous-year lists (its flag prefix + "_Diferente_1"
// set) or again the year's lists on that chart; the periods of the row's
// destination for the reference period mesFim (PeriodosDaLinha).
ValoresDaLinha ValoresComAnoAnterior(const PlanosDemonstracao &planos, const QString &prefixo, TipoValores tipo,
                                     int mesFim);

// Replaces the report table NewTable1 of the in-memory schema of
// `ligacao` by the rows, with the definition's columns (texts, then the
// two amounts as money counts).
void GravarNewTable1(db::Database &ligacao, const DefinicaoDemonstracaoTabela &d,
                     const std::vector<LinhaDemonstracao> &linhas);

// The report query that reads NewTable1 back in order, its amount columns
// as money.
QString ConsultaNewTable1(const DefinicaoDemonstracaoTabela &d);

// The accounts of a table statement for the account-list check: the
// name of each row (`campoNome`) and its four lists.
std::vector<LinhaDefinicao> LinhasParaVerificar(db::Database &comum, const QString &tabela, const QString &campoOrdem,
                                                const QString &campoNome, const QStringList &camposListas);

// "ANO DE 2014", and with a period "ANO DE 2014 (Encerramento)".
QString TituloAno(int ano);
QString TituloAnoPeriodo(int ano, int periodo);
