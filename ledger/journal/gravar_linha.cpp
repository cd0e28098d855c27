#include "ledger/journal/gravar_linha.h"

#include "ledger/journal/conta_movimento.h"
#include "ledger/journal/divisao_iva.h"
#include "ledger/journal/insercao_movimento.h"
#include "ledger/journal/movimento_automatico.h"
#include "ledger/journal/relatorio_erro.h"
#include "ledger/journal/verificar_documento.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace
{

MensagemLancamento aviso(const QString &texto)
{
    return MensagemLancamento{texto, ui::MessageType::Warning, QString(), true};
}

} // namespace

GravacaoLancamentos::GravacaoLancamentos(db::Database &firma, db::Database &comum, int rollUpLimit)
    : m_firma(firma), m_comum(comum), m_motor(firma, rollUpLimit), m_verificador(firma), m_insercao(firma)
{
}

GravacaoLancamentos::~GravacaoLancamentos() = default;

qint64 GravacaoLancamentos::EscreverLinha(const LinhaLancamento &linha, PostingResult &eventos)
{
    // Nested in the group's transaction when there is one, so that a
    // refused line goes back alone.
    db::Transaction transaccao(m_firma);
    const qint64 id = m_insercao.Inserir(linha);

    // The engine reads the line as stored, so that a cut account code
    // posts where the journal says.
    const LinhaLancamento gravada = LinhaComoGravada(linha);
    eventos = m_motor.IntegrarMovimento(gravada.paraMotor(), false, true, true, AutoOpenedDescription);
    // Any event refuses the line, even an account opened on the spot:
    // the opening goes with the rest.
    if (!eventos.isClean()) {
        transaccao.rollback();
        return 0;
    }
    // The document's error flag goes with the line, so that no commit
    // leaves the journal with a stale flag.
    const bool equilibrado = m_verificador.VerificarDocumento(gravada.MovMes, gravada.MovNint);
    transaccao.commit();
    m_equilibrado = equilibrado;
    return id;
}

ResultadoGravacao GravacaoLancamentos::GravarLinha(const LinhaLancamento &linha, const OpcoesLancamentos &opcoes)
{
    ResultadoGravacao r;
    // The typed line and its counterparts reach the file together: a
    // crash between them must not leave the line alone.
    db::Transaction grupo(m_firma);
    m_equilibrado.reset();
    r.idLinha = EscreverLinha(linha, r.eventos);
    if (r.idLinha == 0) {
        grupo.rollback();
        r.mensagens << MensagemLancamento{RelatorioErro(relatorio_gravacao::Cabecalho, r.eventos.refusalText(),
                                                        relatorio_gravacao::Faixa, relatorio_gravacao::Rodape),
                                          ui::MessageType::Error, QString(), false};
        return r;
    }
    gravarContrapartidas(linha, opcoes, r);
    grupo.commit();
    r.linhaGravada = true;
    r.documentoEquilibrado = m_equilibrado;
    return r;
}

void GravacaoLancamentos::gravarContrapartidas(const LinhaLancamento &linha, const OpcoesLancamentos &opcoes,
                                               ResultadoGravacao &r)
{
    if (linha.MovDesCod <= 0)
        return;
    const std::optional<MovimentoAutomatico> movimento = LerMovimentoAutomatico(m_comum, linha.MovDesCod);
    if (!movimento || !movimento->LanAuto)
        return;

    const bool debito = !linha.MovDeb();
    auto gravar = [&](const QString &conta, Money valor) {
        if (const qint64 id =
                GravarContrapartida(linha, conta, debito, valor, opcoes.ReflexoesContrapartidas, r.mensagens))
            r.idsContrapartidas << id;
    };

    if (movimento->LanPerIva1 != 0) {
        if (movimento->LanConta1.isEmpty() || movimento->LanContaIva1.isEmpty())
            return;
        // A rate below 0 is no rate a split can use (at -100 it would
        // divide by zero): the code is treated as misconfigured.
        if (movimento->LanPerIva1 < 0 || !ContaDeMovimento(m_firma, Chart::Geral, movimento->LanConta1) ||
            !ContaDeMovimento(m_firma, Chart::Geral, movimento->LanContaIva1)) {
            r.mensagens << aviso(AvisoMovimentoAutomatico);
            return;
        }
        const DivisaoIva partes = DividirIva(linha.MovValor, movimento->LanPerIva1, movimento->LanIva50);
        gravar(movimento->LanConta1, partes.base);
        gravar(movimento->LanContaIva1, partes.iva);
        return;
    }

    if (movimento->LanConta1.isEmpty())
        return;
    if (!ContaDeMovimento(m_firma, Chart::Geral, movimento->LanConta1)) {
        r.mensagens << aviso(AvisoMovimentoAutomatico);
        return;
    }
    gravar(movimento->LanConta1, linha.MovValor);
}

qint64 GravacaoLancamentos::GravarContrapartida(const LinhaLancamento &linha, const QString &conta, bool debito,
                                                Money valor, bool reflexoes, QList<MensagemLancamento> &mensagens)
{
    LinhaLancamento c = linha;
    c.MovCon = conta;
    c.MovAna.clear();
    c.MovCus.clear();
    c.MovValor = valor;
    c.Lado = debito ? LadoLinha::Debito : LadoLinha::Credito;
    if (reflexoes) {
        // The defaults are taken as they stand: one that does not exist
        // is opened by the engine, and so the counterpart is refused.
        db::Statement conta_(m_firma, QStringLiteral("SELECT PlaAna, PlaCus FROM PLA_GER WHERE PlaCon = :conta "
                                                     "LIMIT 1"));
        conta_.bind(":conta", conta);
        if (conta_.step()) {
            c.MovAna = conta_.asString(0);
            c.MovCus = conta_.asString(1);
        }
    }

    PostingResult eventos;
    const qint64 id = EscreverLinha(c, eventos);
    if (id != 0)
        return id;
    // The messages are shown by the caller once the whole group has
    // ended, so no lock is held while the user reads them.
    mensagens << MensagemLancamento{CabecalhoErroIntegracao + eventos.refusalText(), ui::MessageType::Error,
                                    TituloErroLancamento, false};
    mensagens << MensagemLancamento{RelatorioErro(relatorio_contrapartida::Cabecalho, eventos.refusalText(),
                                                  relatorio_contrapartida::Faixa, relatorio_contrapartida::Rodape),
                                    ui::MessageType::Error, QString(), false};
    return 0;
}

ResultadoLancamento GravacaoLancamentos::LancarLinha(const LinhaLancamento &linha, const OpcoesLancamentos &opcoes)
{
    ResultadoLancamento r;
    r.numeroDocumento = linha.MovNint;
    r.gravacao = GravarLinha(linha, opcoes);
    // The posting checked the document with its last write: once a line.
    r.apos = r.gravacao.documentoEquilibrado ? AposGravar(m_firma, *r.gravacao.documentoEquilibrado, linha, opcoes)
                                             : AposGravar(m_firma, m_verificador, linha, opcoes);
    if (!r.gravacao.linhaGravada) {
        // A refused line stays in the fields for the user to correct: an
        // empty document "balances", and advancing past it would lose
        // what was typed.
        r.apos.proximaLinha = linha;
        r.apos.limparConta = r.apos.limparValor = r.apos.limparDescricao = false;
    }
    return r;
}
