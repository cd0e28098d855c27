#include "exchange/year_end/saldos_ano_seguinte.h"

#include "core/charts/chart.h"
#include "core/charts/chart_rows.h"
#include "ledger/balance_engine/chart_posting.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "ledger/journal/insercao_movimento.h"
#include "ledger/journal/linha_lancamento.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/types/money.h"
#include "platform/ui/progress.h"

#include <QHash>

namespace
{

struct PlanoASaldar {
    Chart chart;
    const char *titulo;
    bool transferir;
    QString de; // range of codes; empty: every account
    QString ate;
    int somaNint;
};

// Opening lines an earlier run wrote for the chart: on the chart's own
// field only, in period 0, day 1, with the opening description.
int retirarAberturasAnteriores(db::Database &seguinte, Chart chart)
{
    QString condicao;
    for (Chart c : AllCharts)
        condicao += QStringLiteral(" AND COALESCE(%1, '') %2 ''")
                        .arg(QLatin1String(journalField(c)), c == chart ? QStringLiteral("<>") : QStringLiteral("="));
    return int(seguinte.exec(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = 0 AND MovDia = 1 AND "
                                            "COALESCE(MovDesCod, 0) = 0 AND MovDes = :des") +
                                 condicao,
                             {{QStringLiteral("des"), DescricaoAbertura}}));
}

void saldarPlano(db::Database &actual, db::Database &seguinte, const PlanoASaldar &plano, const PedidoSaldos &pedido,
                 InsercaoMovimento &insercao, ui::Progress &p, ResultadoSaldos &r)
{
    const ChartInfo &c = chartInfo(plano.chart);
    p.note(QString::fromUtf8(plano.titulo));
    if (plano.transferir) {
        const int retiradas = retirarAberturasAnteriores(seguinte, plano.chart);
        if (retiradas > 0)
            p.note(QStringLiteral(" - Linhas de abertura anteriores substituídas: %1").arg(retiradas));
        r.substituidas += retiradas;
    }

    QHash<QString, QString> tiposSeguinte;
    {
        db::Statement s(seguinte,
                        QStringLiteral("SELECT %2, %3 FROM %1")
                            .arg(QLatin1String(c.table), QLatin1String(c.codeField), QLatin1String(c.typeField)));
        while (s.step())
            tiposSeguinte.insert(s.asString(0), s.asString(1));
    }
    db::Statement abrir(seguinte, insertAccountSql(plano.chart));
    const int larguraDescricao = chartWidths(plano.chart).description;

    db::Statement contas(actual, QStringLiteral("SELECT %2, %3, %4, %5 FROM %1 ORDER BY %2 COLLATE BINARY")
                                     .arg(QLatin1String(c.table), QLatin1String(c.codeField),
                                          QLatin1String(c.typeField), QLatin1String(c.descField),
                                          balanceColumnList(plano.chart, QStringLiteral("%1"), QStringLiteral(", "))));
    LinhaLancamento l;
    l.MovMes = 0;
    l.MovDia = 1;
    l.MovDiario = pedido.diario;
    l.MovNint = pedido.nint + plano.somaNint;
    l.MovDes = DescricaoAbertura;
    l.MovDataLan = pedido.dataLancamento;
    while (contas.step()) {
        const QString codigo = contas.asString(0);
        const QString tipo = contas.asString(1);
        auto seguinteTipo = tiposSeguinte.constFind(codigo);
        if (seguinteTipo == tiposSeguinte.cend()) {
            abrir.bind(":type", tipo)
                .bind(":code", codigo)
                .bind(":description", contas.asString(2).left(larguraDescricao));
            abrir.exec();
            seguinteTipo = tiposSeguinte.insert(codigo, tipo);
            p.note(QStringLiteral(" - Conta aberta automaticamente: ") + codigo);
            ++r.contasAbertas;
        } else if (*seguinteTipo != tipo) {
            p.note(QStringLiteral(" * CONTA EM CONFLITO: Conta ") + codigo + QStringLiteral(" -> Tipo ") + tipo +
                   QStringLiteral(" <> ") + *seguinteTipo);
            ++r.conflitos;
        }
        if (!plano.transferir || tipo != MovementType || *seguinteTipo != tipo)
            continue;
        if (!plano.de.isNull() && (codigo < plano.de || codigo > plano.ate))
            continue;
        Money debitos, creditos;
        for (int i = 0; i < PeriodColumns; ++i) {
            debitos += contas.asMoney(3 + 2 * i);
            creditos += contas.asMoney(4 + 2 * i);
        }
        if (debitos == creditos)
            continue;
        l.MovCon = plano.chart == Chart::Geral ? codigo : QString();
        l.MovAna = plano.chart == Chart::Analitico ? codigo : QString();
        l.MovCus = plano.chart == Chart::Custos ? codigo : QString();
        l.MovValor = (debitos - creditos).abs();
        l.Lado = debitos > creditos ? LadoLinha::Debito : LadoLinha::Credito;
        insercao.Inserir(l);
        ++r.linhas;
    }
}

} // namespace

QString TextoErrosIntegracao()
{
    return QStringLiteral("OCORRERAM ERROS DURANTE A INTEGRAÇÃO\r\n") + QString(49, QLatin1Char('_')) +
           QStringLiteral("\r\n\r\nPor favor use a \"Reintegração de Movimentos\"\r\nna opção \"Verificar Integridade "
                          "da Firma\"\r\npara identificar os erros.");
}

ResultadoSaldos TransferirSaldosAnoSeguinte(db::Database &actual, db::Database &seguinte, const PedidoSaldos &pedido,
                                            int rollUpLimit, ui::Progress *progresso)
{
    RecusarPeriodosBloqueados(pedido.bloqueiosSeguinte, pedido.anoSeguinte, {0});
    ui::NoProgress semProgresso;
    ui::Progress &p = progresso ? *progresso : semProgresso;
    ResultadoSaldos r;
    // The next year is changed all at once: no one sees it, and nothing
    // of it stays, until the balances are rebuilt.
    db::Transaction transaccao(seguinte);
    InsercaoMovimento insercao(seguinte);
    const PlanoASaldar planos[] = {
        {Chart::Geral, "Verificação e actualização das contas do Plano Geral ...", pedido.geral, QString(), QString(),
         0},
        {Chart::Analitico, "Verificação e actualização das contas do Plano Analítico ...", pedido.analitico,
         pedido.anaIni, pedido.anaFim, 1},
        {Chart::Custos, "Verificação e actualização das contas dos Centros de Custo ...", pedido.custos, pedido.cusIni,
         pedido.cusFim, 2},
    };
    for (const PlanoASaldar &plano : planos) {
        saldarPlano(actual, seguinte, plano, pedido, insercao, p, r);
        p.processEvents();
    }

    p.note(QString());
    p.note(QStringLiteral("INTEGRAÇÃO DE MOVIMENTOS NO NOVO ANO ..."));
    p.note(QStringLiteral(" 1. Limpeza de acumulados ..."));
    // The rebuild clears and posts in one pass over the journal.
    p.note(QStringLiteral(" 2. Integração de movimentos ..."));
    p.processEvents();
    FastRebuildBalances(
        seguinte, rollUpLimit,
        [&r](qint64, const PostingResult &) {
            ++r.errosIntegracao;
            return true;
        },
        &p, &p);
    transaccao.commit();
    if (r.errosIntegracao > 0) {
        p.note(QString());
        p.note(TextoErrosIntegracao());
    }
    return r;
}
