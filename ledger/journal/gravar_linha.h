#pragma once

#include "core/charts/roll_up.h"
#include "ledger/balance_engine/balance_engine.h"
#include "ledger/balance_engine/posting_result.h"
#include "ledger/journal/apos_gravar.h"
#include "ledger/journal/insercao_movimento.h"
#include "ledger/journal/linha_lancamento.h"
#include "ledger/journal/mensagem_lancamento.h"
#include "ledger/journal/opcoes_lancamentos.h"
#include "ledger/journal/validar_linha.h"
#include "ledger/journal/verificar_documento.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace db
{
class Database;
class Statement;
} // namespace db

// The warning of a counterpart group that names missing accounts or
// accounts that do not take amounts.
inline const QString AvisoMovimentoAutomatico =
    QStringLiteral("O movimento automático refere contas não\r\nexistentes ou que não são de movimento.\r\n\r\n"
                   "Movimento automático sem efeito !");
// The first of the two messages of a refused counterpart (the engine's
// text follows it) and its caption.
inline const QString CabecalhoErroIntegracao =
    QStringLiteral("Ocorreu o seguinte erro na integração do movimento:\r\n \r\n");
inline const QString TituloErroLancamento = QStringLiteral(" Erro no lançamento");

// The outcome of posting one typed line and its counterparts.
struct ResultadoGravacao {
    bool linhaGravada = false;       // the typed line was committed
    qint64 idLinha = 0;              // its row id in PLA_MOV
    PostingResult eventos;           // the engine's events for the typed line
    QList<qint64> idsContrapartidas; // the counterparts committed, in order
    // Whether the document balances as the last line committed left it
    // (every write checks it); nullopt when nothing was committed.
    std::optional<bool> documentoEquilibrado;
    // What the screen shows, in order (MostrarMensagens).
    QList<MensagemLancamento> mensagens;
};

struct ResultadoLancamento {
    // The line's check, where the posting made it: when it fails nothing
    // was written and the rest is left empty.
    ResultadoValidacao validacao;
    // The number of the document the line went into: the line's own, or
    // the one the entry screen's road moved it to (LancamentoNoDiario).
    qint64 numeroDocumento = 0;
    ResultadoGravacao gravacao;
    ResultadoAposGravar apos;
};

// Posts typed journal lines into a company-year file.
//
// A line and its automatic counterparts are written in one transaction,
// so that the file never holds a line without its counterparts. Within
// it each line goes in with its balances (the balance engine, analytic
// and cost-centre charts on) and its document's error flag
// (VerificarDocumento) under a savepoint of its own: any event of the
// engine, even an account opened on the spot, takes that line back and
// gives the error report. A refused typed line ends the group; a refused
// counterpart leaves the typed line and the other counterpart in place.
// A database error rolls the whole group back and propagates (db::Error).
//
// `firma` is the company-year file, `comum` the common file holding the
// movement codes (Tab_Lanca). Both must stay open on the same files for
// the object's lifetime (make one per opened company-year): its prepared
// statements and the engine's are kept between lines.
class GravacaoLancamentos
{
public:
    GravacaoLancamentos(db::Database &firma, db::Database &comum, int rollUpLimit = DefaultRollUpLimit);
    ~GravacaoLancamentos();
    GravacaoLancamentos(const GravacaoLancamentos &) = delete;
    GravacaoLancamentos &operator=(const GravacaoLancamentos &) = delete;

    // Writes the typed line (already validated), then, when its movement
    // code asks for it, the automatic counterparts on the opposite side:
    // the whole value to LanConta1, or with a VAT rate its net part to
    // LanConta1 and its VAT part to LanContaIva1 (DividirIva).
    ResultadoGravacao GravarLinha(const LinhaLancamento &linha, const OpcoesLancamentos &opcoes);

    // Writes one counterpart of `linha` (its period, day, journal,
    // number, description, movement code and date) to `conta` with its
    // own side and value. With `reflexoes` the account's default analytic
    // account and cost centre go with it. Returns the new row id, or 0
    // when refused (the two messages are appended to `mensagens`). It
    // joins the caller's open transaction, if any.
    qint64 GravarContrapartida(const LinhaLancamento &linha, const QString &conta, bool debito, Money valor,
                               bool reflexoes, QList<MensagemLancamento> &mensagens);

    // GravarLinha followed by AposGravar: the whole road of one line.
    ResultadoLancamento LancarLinha(const LinhaLancamento &linha, const OpcoesLancamentos &opcoes);

    // Inserts a line the program composed (complete, side chosen) and
    // posts it, all or nothing (nested in the open transaction, if any);
    // the new row id, or 0 with `eventos` filled when the engine refused
    // it. The document's error flag goes with it.
    qint64 EscreverLinha(const LinhaLancamento &linha, PostingResult &eventos);

private:
    void gravarContrapartidas(const LinhaLancamento &linha, const OpcoesLancamentos &opcoes,
                              ResultadoGravacao &resultado);

    db::Database &m_firma;
    db::Database &m_comum;
    BalanceEngine m_motor;
    VerificadorDocumentos m_verificador;
    InsercaoMovimento m_insercao;
    std::optional<bool> m_equilibrado;
};
