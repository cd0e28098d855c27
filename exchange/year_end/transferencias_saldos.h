#pragma once

#include "core/companies/periodos_firma.h"
#include "platform/types/money.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// Leading characters of an account code, compared as text with both ends
// included: {"61", "67"} holds 61..., 62..., 67... but not 68....
struct FaixaContas {
    QString de;
    QString ate;

    bool contem(const QString &conta) const;
};

// Movement accounts in any of the ranges are cleared into `destino`. A
// target that is not a movement account itself may spread the group over
// the movement accounts under it: `destinoPorRazao` names, for a source
// ledger (the first two characters of a source's code), the account it
// goes to, used when that account lies under `destino` ("82" takes 61 into
// 8201 and 71 into 8206).
struct GrupoTransferencia {
    QList<FaixaContas> faixas;
    QString destino;
    QMap<QString, QString> destinoPorRazao;

    bool contem(const QString &conta) const;
    // The target of the source account `conta`.
    QString destinoDe(const QString &conta) const;
};

// Empty when `conta` can take the transferred balances; else "A conta ...
// não existe" or "A conta ... não é de movimento".
QString ValidarContaDestino(db::Database &firma, const QString &conta);
// Empty when every source of the group that has a balance now has a
// target that can take it; else the message of ValidarContaDestino for
// the first that cannot (the group's own target when nothing under it
// takes that source).
QString ValidarGrupo(db::Database &firma, const GrupoTransferencia &grupo);

struct PedidoTransferencia {
    QList<GrupoTransferencia> grupos;
    int diario = 0;
    qint64 nint = 0;
    int mes = 14;
    QDate dataLancamento;
    QString titulo; // the first note of the run
    // The locks of the year: a locked year or period `mes` is refused.
    int ano = 0;
    BloqueiosAno bloqueios;
};

struct ResultadoTransferencia {
    int pares = 0;             // pairs written and posted
    QStringList contasComErro; // source accounts whose pair was taken back
    // What each target took from the pairs written: debits less credits.
    QMap<QString, Money> transferidoPara;
};

// The closing pair of a source account: line 1 clears `conta`, line 2
// puts the amount on the target. Nothing when the totals are equal.
struct ParTransferencia {
    QString conta;
    QString destino;
    Money valor;
    bool contaADebito = false; // line 1's side; line 2 takes the other
};
bool CalcularPar(const QString &conta, const QString &destino, Money debitos, Money creditos, ParTransferencia &par);

// Moves the balance of every movement account of the groups (debits and
// credits of periods 0 to 14) to its target, in account-code order, by a
// pair of journal lines posted through the balance engine. A pair that
// the engine reports anything for is taken back alone and noted; the run
// goes on. The notes end with what each target took ("Total transferido
// para a 811: 1.234,56 a crédito"). The whole run is one transaction: a
// database error leaves the year as it was and reaches the caller. A
// locked year or period throws ErroPeriodoBloqueado before anything is
// written. The progress moves one step per account of the general chart.
ResultadoTransferencia TransferirSaldos(db::Database &firma, const PedidoTransferencia &pedido, int rollUpLimit,
                                        ui::Progress *progresso);

inline const QString TituloTransferencia811 = QStringLiteral("TRANSFERÊNCIA DE MOVIMENTOS PARA A CLASSE 8 ...");
inline const QString TituloTransferencia818 = QStringLiteral("TRANSFERÊNCIA DE MOVIMENTOS PARA A CONTA 818 ...");
inline const QString TituloTransferencia88 = QStringLiteral("TRANSFERÊNCIA DE MOVIMENTOS PARA A CONTA 88 ...");
