#include "ledger/entry/lancamentos_automatizados.h"

#include "core/charts/chart_balances.h"
#include "core/charts/chart_lookups.h"
#include "ledger/journal/alterar_lancamentos.h"
#include "ledger/journal/gravar_linha.h"
#include "ledger/journal/relatorio_erro.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QHash>

namespace
{

// Why the general chart refuses amounts on the account, in the engine's
// words; nullopt when it takes them.
std::optional<PostingEvent> recusaDaConta(db::Database &firma, const QString &codigo)
{
    const QVariant tipo = firma.scalar(QStringLiteral("SELECT PlaTip FROM PLA_GER WHERE PlaCon = :c LIMIT 1"),
                                       {{QStringLiteral(":c"), codigo}});
    if (!tipo.isValid() || codigo.isEmpty())
        return PostingEvent{PostingEventKind::Missing, Chart::Geral, codigo};
    if (tipo.toString() != QLatin1String("M"))
        return PostingEvent{PostingEventKind::NotMovement, Chart::Geral, codigo};
    return std::nullopt;
}

// The account's balance at the end of the month, debits less credits,
// from one read of its columns (an account that does not exist has 0).
Money saldoAteMes(db::Database &firma, const QString &conta, int mes)
{
    const ChartBalances b = readChartBalances(firma, Chart::Geral, conta).value_or(ChartBalances{});
    return SumPlaGerDebits(b, 0, mes) - SumPlaGerCredits(b, 0, mes);
}

QString relatorio(const QString &textoMotor)
{
    return RelatorioErro(relatorio_gravacao::Cabecalho, textoMotor, relatorio_automatico::Faixa);
}

} // namespace

void PrecarSaldar(QList<LinhaAutomatica> &linhas, qsizetype desde)
{
    // What the lines before move on each account: debits less credits.
    QHash<QString, Money> movido;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        LinhaAutomatica &l = linhas[i];
        if (!l.AD_ValidoD)
            continue;
        if (l.AD_Saldar && i >= desde) {
            // The origin's balance goes to the destination, so that the
            // origin ends at zero.
            const Money saldo = l.saldoOrigem + movido.value(l.AD_ContaD);
            l.AD_Debito = !(saldo > Money());
            l.AD_Valor = saldo.abs();
        }
        if (!l.AD_ValidoC || l.AD_Valor.isZero())
            continue;
        const Money origem = !l.AD_Saldar || l.AD_Debito ? l.AD_Valor : -l.AD_Valor;
        movido[l.AD_ContaD] += origem;
        movido[l.AD_ContaC] -= origem;
    }
}

QString ResultadoAutomatico::Resumo() const
{
    return QStringLiteral("RESUMO:\r\n\r\nLinhas lançadas:     ") + QString::number(lancadas) +
           QStringLiteral("\r\n\r\nLinhas ignoradas:   ") + QString::number(ignoradas);
}

LancamentosAutomatizados::LancamentosAutomatizados(db::Database &firma, db::Database &comum, int rollUpLimit)
    : m_firma(firma), m_comum(comum), m_gravacao(std::make_unique<GravacaoLancamentos>(firma, comum, rollUpLimit))
{
}

LancamentosAutomatizados::~LancamentosAutomatizados() = default;

QList<GrupoAutomatico> LancamentosAutomatizados::Grupos(int firma) const
{
    QList<GrupoAutomatico> grupos;
    db::Statement q(m_comum, QStringLiteral("SELECT AT_Codigo, AT_Descricao, AT_SoFirmaX FROM Tab_AutoTit "
                                            "WHERE COALESCE(AT_SoFirmaX, 0) = 0 OR AT_SoFirmaX = :firma "
                                            "ORDER BY AT_Codigo"));
    q.bind(":firma", firma);
    while (q.step())
        grupos << GrupoAutomatico{int(q.asInteger(0)), q.asString(1), int(q.asInteger(2))};
    return grupos;
}

QList<LinhaAutomatica> LancamentosAutomatizados::Linhas(int grupo, int mes) const
{
    QList<LinhaAutomatica> linhas;
    db::Statement q(m_comum, QStringLiteral("SELECT AD_Codigo, AD_ContaD, AD_ContaC, AD_Saldar, AD_NoAuto, "
                                            "AD_Descricao, AD_Valor FROM Tab_AutoDet WHERE AD_Codigo = :g "
                                            "ORDER BY AD_ContaD, rowid"));
    q.bind(":g", grupo);
    while (q.step()) {
        LinhaAutomatica l;
        l.AD_Codigo = int(q.asInteger(0));
        l.AD_ContaD = q.asString(1);
        l.AD_ContaC = q.asString(2);
        l.AD_Saldar = q.asBool(3);
        l.AD_NoAuto = q.asBool(4);
        l.AD_Descricao = q.asString(5);
        l.AD_ValidoD = !recusaDaConta(m_firma, l.AD_ContaD);
        l.AD_ValidoC = !recusaDaConta(m_firma, l.AD_ContaC);
        if (!l.AD_ValidoD) {
            l.AD_Valor = Money();
        } else if (l.AD_Saldar) {
            l.saldoOrigem = saldoAteMes(m_firma, l.AD_ContaD, mes);
        } else {
            l.AD_Valor = q.asMoney(6);
        }
        linhas << l;
    }
    PrecarSaldar(linhas);
    return linhas;
}

bool LancamentosAutomatizados::SaldosMudaram(const QList<LinhaAutomatica> &linhas, int mes) const
{
    for (const LinhaAutomatica &l : linhas)
        if (l.AD_Saldar && l.AD_ValidoD && saldoAteMes(m_firma, l.AD_ContaD, mes) != l.saldoOrigem)
            return true;
    return false;
}

QString LancamentosAutomatizados::contaInvalida(const QList<LinhaAutomatica> &linhas) const
{
    for (const LinhaAutomatica &l : linhas)
        for (const QString &conta : {l.AD_ContaD, l.AD_ContaC})
            if (const auto recusa = recusaDaConta(m_firma, conta))
                return relatorio(recusa->text());
    return QString();
}

Verificacao LancamentosAutomatizados::verificarDocumento(const DocumentoAutomatico &documento) const
{
    if (documento.bloqueado)
        return {Impedimento::Bloqueado, relatorio_alteracao::MesBloqueado};
    if (documento.nint == 0)
        return {Impedimento::SemNumero, texto_automatico::SemNumero};
    if (m_firma
            .scalar(QStringLiteral("SELECT 1 FROM PLA_MOV WHERE MovMes = :m AND MovNint = :n LIMIT 1"),
                    {{QStringLiteral(":m"), documento.mes}, {QStringLiteral(":n"), documento.nint}})
            .isValid())
        return {Impedimento::NumeroExistente, texto_automatico::NumeroExistente};
    return {};
}

Verificacao LancamentosAutomatizados::Verificar(const QList<LinhaAutomatica> &linhas,
                                                const DocumentoAutomatico &documento) const
{
    if (const Verificacao v = verificarDocumento(documento); v.impedimento != Impedimento::Nenhum)
        return v;
    // A group is the whole of a document: one that names a wrong account
    // would go in incomplete, so none of it goes.
    if (const QString r = contaInvalida(linhas); !r.isEmpty())
        return {Impedimento::ContaInvalida, r};
    for (const LinhaAutomatica &l : linhas)
        if (l.AD_Valor.isZero())
            return {Impedimento::LinhasIgnoradas, texto_automatico::LinhasIgnoradas, ui::MessageType::Warning};
    return {};
}

ResultadoAutomatico LancamentosAutomatizados::Lancar(const QList<LinhaAutomatica> &linhas,
                                                     const DocumentoAutomatico &documento)
{
    ResultadoAutomatico r;
    db::Transaction transaccao(m_firma);
    // Again under the write lock: another workstation may have taken the
    // number while the user answered.
    r.relatorio = verificarDocumento(documento).mensagem;
    if (r.relatorio.isEmpty())
        r.relatorio = contaInvalida(linhas);
    if (!r.relatorio.isEmpty()) {
        r.ignoradas = int(linhas.size());
        return r;
    }

    const auto linhaDa = [&](const LinhaAutomatica &l, const QString &conta, bool debito) {
        LinhaLancamento m;
        m.MovCon = conta;
        if (!l.AD_NoAuto) {
            m.MovAna = AccountFieldValue(m_firma, Chart::Geral, QStringLiteral("PlaAna"), conta);
            m.MovCus = AccountFieldValue(m_firma, Chart::Geral, QStringLiteral("PlaCus"), conta);
        }
        m.MovMes = documento.mes;
        m.MovDia = documento.dia;
        m.MovDiario = documento.diario;
        m.MovNint = documento.nint;
        m.MovDes = l.AD_Descricao;
        m.MovValor = l.AD_Valor;
        m.Lado = debito ? LadoLinha::Debito : LadoLinha::Credito;
        m.MovDataLan = documento.dataLancamento;
        return m;
    };

    for (const LinhaAutomatica &l : linhas) {
        if (l.AD_Valor.isZero()) {
            ++r.ignoradas;
            continue;
        }
        // Only a settling line may credit its origin.
        const bool debitoOrigem = !l.AD_Saldar || l.AD_Debito;
        for (const auto &[conta, debito] :
             {std::pair{l.AD_ContaD, debitoOrigem}, std::pair{l.AD_ContaC, !debitoOrigem}}) {
            PostingResult eventos;
            const qint64 id = m_gravacao->EscreverLinha(linhaDa(l, conta, debito), eventos);
            if (id == 0) {
                transaccao.rollback();
                r.relatorio = relatorio(eventos.refusalText());
                r.lancadas = 0;
                r.ignoradas = int(linhas.size());
                r.ids.clear();
                return r;
            }
            r.ids << id;
        }
        ++r.lancadas;
    }
    transaccao.commit();
    r.lancado = true;
    return r;
}
