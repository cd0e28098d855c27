#pragma once

#include "core/charts/roll_up.h"
#include "ledger/balance_engine/posting_result.h"
#include "ledger/journal/linha_lancamento.h"
#include "ledger/journal/mensagem_lancamento.h"

#include <QList>
#include <QString>

namespace db
{
class Database;
}

// The period the user works in: only its lines may be changed, and none
// while it is locked.
struct PeriodoTrabalho {
    int mes = 0;
    bool bloqueado = false;
};

// The outcome of amending or deleting journal lines.
struct ResultadoAlteracao {
    bool feito = false;                  // the change was committed
    PostingResult eventos;               // the engine's events of the refused step
    QList<MensagemLancamento> mensagens; // what the screen shows, in order
};

// The texts of a refused amendment or deletion.
namespace relatorio_alteracao
{
inline const QString CabecalhoAnulacao =
    QStringLiteral("Ocorreu um erro durante a anulação do documento.\r\n\r\nERRO:\r\n");
inline const QString CabecalhoEmenda =
    QStringLiteral("Ocorreu um erro durante a emenda do documento.\r\n\r\nERRO:\r\n");
inline const QString FaixaOperacao = QStringLiteral("      >>>   A OPERAÇÃO FOI CANCELADA   <<<");
inline const QString FaixaAnulacao = QStringLiteral("      >>>   A ANULAÇÃO FOI CANCELADA   <<<");
inline const QString Rodape = QStringLiteral("          Por favor, tente novamente mais tarde.");

inline const QString SoMesCorrenteEmendar = QStringLiteral("Só pode emendar movimentos dos mês corrente.");
inline const QString SoMesCorrenteApagar = QStringLiteral("Só pode apagar movimentos dos mês corrente.");
inline const QString MesBloqueado =
    QStringLiteral("O Mês seleccionado está bloqueado. Não pode fazer lançamentos neste Mês.");
inline const QString LinhaInexistente = QStringLiteral("Este lançamento já não existe.");
} // namespace relatorio_alteracao

// Changes and removes posted journal lines of a company-year file,
// keeping the three charts in step: each change runs in one transaction
// in which the stored line is read and its amounts are taken out of the
// charts (the balance engine reversed, analytic and cost-centre charts
// on) before the line is rewritten or deleted. Any event of the engine, even an account
// opened on the spot, rolls the whole change back and gives the error
// report. The error flags of the documents concerned are rewritten in
// the same transaction, from every line of the document (never from what
// a grid shows). A database error rolls back and propagates (db::Error).
class AlteracaoLancamentos
{
public:
    AlteracaoLancamentos(db::Database &firma, const PeriodoTrabalho &periodo, int rollUpLimit = DefaultRollUpLimit);

    // Rewrites the line stored under `idLinha` with the typed fields
    // (already validated) and posts its new amounts. The line takes the
    // working period, loses its movement code, gets no counterpart and
    // carries `nova.MovDataLan` as its entry date. Both the document it
    // left and the one it joined have their error flag recomputed.
    ResultadoAlteracao EmendarLinha(qint64 idLinha, const LinhaLancamento &nova);

    // Deletes the line stored under `idLinha` and recomputes the error
    // flag of the rest of its document.
    ResultadoAlteracao ApagarLinha(qint64 idLinha);

    // Deletes every line of the document of the line `idLinha` (same
    // period and internal number), all or none.
    ResultadoAlteracao ApagarDocumento(qint64 idLinha);

private:
    struct Guardada;
    // The stored line, or a refusal in `r` when it is gone or outside the
    // working period.
    bool lerGuardada(qint64 idLinha, const QString &foraDoMes, Guardada &g, ResultadoAlteracao &r);

    db::Database &m_firma;
    PeriodoTrabalho m_periodo;
    int m_limite;
};
