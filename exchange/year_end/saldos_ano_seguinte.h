#pragma once

#include "core/companies/periodos_firma.h"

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

// What the carry-over writes: the charts whose balances go, the ranges of
// analytic accounts and cost centres (both ends included, plain character
// order), and the journal and internal number N of the opening documents
// (N for the general chart, N + 1 analytic, N + 2 cost centres).
struct PedidoSaldos {
    bool geral = true;
    bool analitico = true;
    QString anaIni = QStringLiteral("91");
    QString anaFim = QStringLiteral("99999999");
    bool custos = true;
    QString cusIni = QStringLiteral("01");
    QString cusFim = QStringLiteral("09999999");
    int diario = 30;
    qint64 nint = 1;
    QDate dataLancamento;
    // The next year and its locks: its opening period, when locked (or
    // the whole year), is refused.
    int anoSeguinte = 0;
    BloqueiosAno bloqueiosSeguinte;
};

struct ResultadoSaldos {
    int linhas = 0;          // opening lines written
    int contasAbertas = 0;   // accounts added to the next year
    int conflitos = 0;       // accounts of another type in the next year
    int substituidas = 0;    // opening lines of an earlier run replaced
    int errosIntegracao = 0; // journal lines the engine reported anything for
};

// Carries the closing balances of the open year (`actual`) into the next
// year's file (`seguinte`): every account of the three charts is made to
// exist there, each movement account with a balance over the sixteen
// columns gets an opening line in period 0, and the next year's balances
// are rebuilt from its whole journal. The opening lines of an earlier
// run in the documents of this one (period 0, the same journal and
// internal numbers; day 1, "Abertura - Saldo", on the chart's account
// only) are replaced, never added to; other lines, the user's with the
// same description among them, stay, and the notes say how many opening
// lines stay in other documents. Each opening document carries the error
// flag as the document check sets it (VerificarDocumento). The notes end
// with the lines written and replaced. All of it is one transaction of
// the next year's file: a failure leaves it as it was and reaches the
// caller, and a locked opening period throws ErroPeriodoBloqueado before
// anything is written.
// Notes and progress go to `progresso`.
ResultadoSaldos TransferirSaldosAnoSeguinte(db::Database &actual, db::Database &seguinte, const PedidoSaldos &pedido,
                                            int rollUpLimit, ui::Progress *progresso);

inline const QString DescricaoAbertura = QStringLiteral("Abertura - Saldo");
// The note that ends a carry-over whose rebuilding met anything.
QString TextoErrosIntegracao();
