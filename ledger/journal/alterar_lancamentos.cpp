#include "ledger/journal/alterar_lancamentos.h"

#include "ledger/balance_engine/balance_engine.h"
#include "ledger/balance_engine/journal_line.h"
#include "ledger/journal/insercao_movimento.h"
#include "ledger/journal/relatorio_erro.h"
#include "ledger/journal/verificar_documento.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

using namespace relatorio_alteracao;

namespace
{

MensagemLancamento aviso(const QString &texto)
{
    return MensagemLancamento{texto, ui::MessageType::Warning, QString(), false};
}

MensagemLancamento relatorio(const QString &cabecalho, const PostingResult &eventos, const QString &faixa)
{
    return MensagemLancamento{RelatorioErro(cabecalho, eventos.refusalText(), faixa, Rodape), ui::MessageType::Error,
                              QString(), false};
}

void apagar(db::Database &firma, qint64 id)
{
    firma.exec(QStringLiteral("DELETE FROM PLA_MOV WHERE rowid = :id"), {{QStringLiteral(":id"), id}});
}

} // namespace

struct AlteracaoLancamentos::Guardada {
    JournalLine linha;
    qint64 nint = 0;
};

AlteracaoLancamentos::AlteracaoLancamentos(db::Database &firma, const PeriodoTrabalho &periodo, int rollUpLimit)
    : m_firma(firma), m_periodo(periodo), m_limite(rollUpLimit)
{
}

bool AlteracaoLancamentos::lerGuardada(qint64 idLinha, const QString &foraDoMes, Guardada &g, ResultadoAlteracao &r)
{
    db::Statement q(
        m_firma,
        QStringLiteral("SELECT %1, MovNint FROM PLA_MOV WHERE rowid = :id").arg(QLatin1String(JournalLineColumns)));
    q.bind(":id", idLinha);
    if (!q.step()) {
        r.mensagens << aviso(LinhaInexistente);
        return false;
    }
    g.linha = journalLineFrom(q);
    g.nint = q.asInteger(6);
    if (g.linha.MovMes != m_periodo.mes) {
        r.mensagens << aviso(foraDoMes);
        return false;
    }
    if (m_periodo.bloqueado) {
        r.mensagens << aviso(MesBloqueado);
        return false;
    }
    return true;
}

ResultadoAlteracao AlteracaoLancamentos::EmendarLinha(qint64 idLinha, const LinhaLancamento &nova)
{
    ResultadoAlteracao r;
    // The stored line is read under the write lock: another program
    // cannot change it between the reading and its reversal.
    db::Transaction transaccao(m_firma);
    Guardada antiga;
    if (!lerGuardada(idLinha, SoMesCorrenteEmendar, antiga, r))
        return r;

    BalanceEngine motor(m_firma, m_limite);
    r.eventos = motor.IntegrarMovimento(antiga.linha, true, true, true, AutoOpenedDescription);
    if (!r.eventos.isClean()) {
        transaccao.rollback();
        r.mensagens << relatorio(CabecalhoAnulacao, r.eventos, FaixaOperacao);
        return r;
    }

    db::Statement escrever(
        m_firma, QStringLiteral("UPDATE PLA_MOV SET MovCon = :MovCon, MovAna = :MovAna, MovCus = :MovCus, "
                                "MovMes = :MovMes, MovDia = :MovDia, MovDiario = :MovDiario, MovNint = :MovNint, "
                                "MovDes = :MovDes, MovDesCod = 0, MovValor = :MovValor, MovDeb = :MovDeb, "
                                "MovTipo = :MovTipo, MovErro = 0, MovDataLan = :MovDataLan, MovSysDate = '' "
                                "WHERE rowid = :id"));
    escrever.bind(":MovCon", CortadoAoCampoMovimento("MovCon", nova.MovCon));
    escrever.bind(":MovAna", CortadoAoCampoMovimento("MovAna", nova.MovAna));
    escrever.bind(":MovCus", CortadoAoCampoMovimento("MovCus", nova.MovCus));
    // The line stays in the working period whatever the typed line says.
    escrever.bind(":MovMes", m_periodo.mes);
    escrever.bind(":MovDia", nova.MovDia);
    escrever.bind(":MovDiario", nova.MovDiario);
    escrever.bind(":MovNint", nova.MovNint);
    escrever.bind(":MovDes", CortadoAoCampoMovimento("MovDes", nova.MovDes));
    escrever.bind(":MovValor", nova.MovValor);
    escrever.bind(":MovDeb", nova.MovDeb());
    escrever.bind(":MovTipo", nova.MovTipo());
    escrever.bind(":MovDataLan", nova.MovDataLan);
    escrever.bind(":id", idLinha);
    escrever.exec();

    // The engine reads the line as stored (text cut to its widths).
    const std::optional<JournalLine> gravada = readJournalLine(m_firma, idLinha);
    r.eventos = motor.IntegrarMovimento(*gravada, false, true, true, AutoOpenedDescription);
    if (!r.eventos.isClean()) {
        transaccao.rollback();
        r.mensagens << relatorio(CabecalhoEmenda, r.eventos, FaixaOperacao);
        return r;
    }
    VerificadorDocumentos verificador(m_firma);
    verificador.VerificarDocumento(antiga.linha.MovMes, antiga.nint);
    verificador.VerificarDocumento(m_periodo.mes, nova.MovNint);
    transaccao.commit();
    r.feito = true;
    return r;
}

ResultadoAlteracao AlteracaoLancamentos::ApagarLinha(qint64 idLinha)
{
    ResultadoAlteracao r;
    db::Transaction transaccao(m_firma);
    Guardada antiga;
    if (!lerGuardada(idLinha, SoMesCorrenteApagar, antiga, r))
        return r;

    BalanceEngine motor(m_firma, m_limite);
    r.eventos = motor.IntegrarMovimento(antiga.linha, true, true, true, AutoOpenedDescription);
    if (!r.eventos.isClean()) {
        transaccao.rollback();
        r.mensagens << relatorio(CabecalhoAnulacao, r.eventos, FaixaAnulacao);
        return r;
    }
    apagar(m_firma, idLinha);
    VerificarDocumento(m_firma, antiga.linha.MovMes, antiga.nint);
    transaccao.commit();
    r.feito = true;
    return r;
}

ResultadoAlteracao AlteracaoLancamentos::ApagarDocumento(qint64 idLinha)
{
    ResultadoAlteracao r;
    db::Transaction transaccao(m_firma);
    Guardada escolhida;
    if (!lerGuardada(idLinha, SoMesCorrenteApagar, escolhida, r))
        return r;

    BalanceEngine motor(m_firma, m_limite);
    // Every line of the document, read from the file, whatever a grid
    // filter shows.
    QList<qint64> ids;
    {
        db::Statement q(
            m_firma,
            QStringLiteral("SELECT rowid FROM PLA_MOV WHERE MovMes = :mes AND MovNint = :nint ORDER BY rowid"));
        q.bind(":mes", escolhida.linha.MovMes).bind(":nint", escolhida.nint);
        while (q.step())
            ids << q.asInteger(0);
    }
    for (const qint64 id : ids) {
        const std::optional<JournalLine> linha = readJournalLine(m_firma, id);
        r.eventos = motor.IntegrarMovimento(*linha, true, true, true, AutoOpenedDescription);
        if (!r.eventos.isClean()) {
            transaccao.rollback();
            r.mensagens << relatorio(CabecalhoAnulacao, r.eventos, FaixaAnulacao);
            return r;
        }
        apagar(m_firma, id);
    }
    transaccao.commit();
    r.feito = true;
    return r;
}
