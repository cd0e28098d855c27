/*
 * Carries closing balances from one year's database into the opening period of the next. Each
 * chart passes through saldarPlano, which removes the lines of an earlier run, opens missing
 * accounts and inserts opening lines. The document check and the rebuild of balances follow, as
 * both need the new lines in the journal; the commit comes last. The closing year is only read,
 * and one ResultadoSaldos gathers the counts of the charts.
 */
#include "exchange/year_end/saldos_ano_seguinte.h"

#include "core/charts/chart.h"
#include "core/charts/chart_rows.h"
#include "ledger/balance_engine/chart_posting.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "ledger/journal/insercao_movimento.h"
#include "ledger/journal/linha_lancamento.h"
#include "ledger/journal/verificar_documento.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/types/money.h"
#include "platform/ui/progress.h"

#include <QHash>

namespace
{

// One chart's share of the run. `somaNint` is added to the requested internal number, so nint 1
// gives documents 1, 2 and 3; the delete, the new lines and the document check must all derive it
// alike.
struct PlanoASaldar {
    Chart chart;
    const char *titulo;
    bool transferir;
    QString de; // range of codes; empty: every account
    QString ate;
    int somaNint;
};

// The lines an earlier run wrote in the chart's document: the opening
// lines (day 1, the opening description, on the chart's own field only)
// of period 0, the run's journal and the chart's internal number. A line
// that the user wrote elsewhere with the same description is not one.
int retirarAberturasAnteriores(db::Database &seguinte, Chart chart, const PedidoSaldos &pedido, qint64 nint)
{
    // The chart's own field must be filled and those of the other charts empty, the shape in which
    // saldarPlano writes its lines.
    QString condicao;
    for (Chart c : AllCharts)
        condicao += QStringLiteral(" AND COALESCE(%1, '') %2 ''")
                        .arg(QLatin1String(journalField(c)), c == chart ? QStringLiteral("<>") : QStringLiteral("="));
    // These conditions mirror the fixed fields set in saldarPlano. If one side changes without the
    // other, a second run adds to the old lines instead of replacing them.
    return int(seguinte.exec(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = 0 AND MovDiario = :diario AND "
                                            "MovNint = :nint AND MovDia = 1 AND COALESCE(MovDesCod, 0) = 0 AND "
                                            "MovDes = :des") +
                                 condicao,
                             {{QStringLiteral("diario"), pedido.diario},
                              {QStringLiteral("nint"), nint},
                              {QStringLiteral("des"), DescricaoAbertura}}));
}

// Opening lines of period 0 outside the documents of this run: an earlier
// run with another journal or number, or the user's own.
qint64 aberturasNoutrosDocumentos(db::Database &seguinte, const PedidoSaldos &pedido)
{
    // COALESCE makes a line without a journal count as journal 0; a NULL there could turn the
    // whole NOT into NULL and drop the line from the count.
    return seguinte
        .scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 0 AND MovDes = :des AND NOT "
                               "(COALESCE(MovDiario, 0) = :diario AND MovNint BETWEEN :n AND :n + 2)"),
                {{QStringLiteral("des"), DescricaoAbertura},
                 {QStringLiteral("diario"), pedido.diario},
                 {QStringLiteral("n"), pedido.nint}})
        .toLongLong();
}

// Brings one chart into the next year. Accounts are opened and conflicts noted even when
// `transferir` is false; the flag governs just the opening lines, old and new. It commits nothing
// itself and relies on the caller's transaction.
void saldarPlano(db::Database &actual, db::Database &seguinte, const PlanoASaldar &plano, const PedidoSaldos &pedido,
                 InsercaoMovimento &insercao, ui::Progress &p, ResultadoSaldos &r)
{
    const ChartInfo &c = chartInfo(plano.chart);
    p.note(QString::fromUtf8(plano.titulo));
    if (plano.transferir) {
        const int retiradas = retirarAberturasAnteriores(seguinte, plano.chart, pedido, pedido.nint + plano.somaNint);
        if (retiradas > 0)
            p.note(QStringLiteral(" - Linhas de abertura anteriores substituídas: %1").arg(retiradas));
        r.substituidas += retiradas;
    }

    // Types by code, read once to spare a query per account. The inner block ends the read before
    // the same table is written to.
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

    // Code, type and description take columns 0 to 2, so the balances start at index 3, which the
    // sum below relies on.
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
            // The old iterator is the end of the map, so the one insert returns replaces it. The
            // types now agree, and a newly opened movement account goes on to get its opening
            // line.
            seguinteTipo = tiposSeguinte.insert(codigo, tipo);
            p.note(QStringLiteral(" - Conta aberta automaticamente: ") + codigo);
            ++r.contasAbertas;
        } else if (*seguinteTipo != tipo) {
            // A conflict changes neither account; the type test below then keeps the balance from
            // being carried.
            p.note(QStringLiteral(" * CONTA EM CONFLITO: Conta ") + codigo + QStringLiteral(" -> Tipo ") + tipo +
                   QStringLiteral(" <> ") + *seguinteTipo);
            ++r.conflitos;
        }
        if (!plano.transferir || tipo != MovementType || *seguinteTipo != tipo)
            continue;
        // A null `de`, as the general chart passes, turns the range off. Otherwise codes compare
        // as text: from "01" to "09999999", "0512" passes and "12" does not.
        if (!plano.de.isNull() && (codigo < plano.de || codigo > plano.ate))
            continue;
        Money debitos, creditos;
        // Debit and credit of a period sit side by side: period 0 in columns 3 and 4, period 1 in
        // 5 and 6.
        for (int i = 0; i < PeriodColumns; ++i) {
            debitos += contas.asMoney(3 + 2 * i);
            creditos += contas.asMoney(4 + 2 * i);
        }
        if (debitos == creditos)
            continue;
        l.MovCon = plano.chart == Chart::Geral ? codigo : QString();
        l.MovAna = plano.chart == Chart::Analitico ? codigo : QString();
        l.MovCus = plano.chart == Chart::Custos ? codigo : QString();
        // The side carries the sign: debits of 1500 against credits of 1200 give a debit line of
        // 300.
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
    // Each opening document is flagged as the entry screen flags a
    // document: in error when it does not balance, as it does not when
    // the closing year had documents in error.
    VerificadorDocumentos verificador(seguinte);
    // Runs once the charts' lines are all in place, so that each document is checked whole. A
    // chart that is not transferred has its document left alone.
    for (const PlanoASaldar &plano : planos)
        if (plano.transferir)
            verificador.VerificarDocumento(0, pedido.nint + plano.somaNint);
    const qint64 noutros = aberturasNoutrosDocumentos(seguinte, pedido);
    if (noutros > 0)
        p.note(QStringLiteral(" * Linhas \"%1\" do período 0 noutros documentos (outro diário ou número interno), "
                              "que esta transferência não substitui: %2")
                   .arg(DescricaoAbertura)
                   .arg(noutros));

    p.note(QString());
    p.note(QStringLiteral("INTEGRAÇÃO DE MOVIMENTOS NO NOVO ANO ..."));
    p.note(QStringLiteral(" 1. Limpeza de acumulados ..."));
    // The rebuild clears and posts in one pass over the journal.
    p.note(QStringLiteral(" 2. Integração de movimentos ..."));
    p.processEvents();
    // Lines the engine reports are counted but do not prevent the commit below; the notes tell the
    // user. An exception leaves before the commit, and the transaction is undone.
    FastRebuildBalances(
        seguinte, rollUpLimit,
        [&r](qint64, const PostingResult &) {
            ++r.errosIntegracao;
            return true;
        },
        &p, &p);
    transaccao.commit();
    p.note(QStringLiteral("Linhas de abertura gravadas: %1; linhas de uma transferência anterior substituídas: %2.")
               .arg(r.linhas)
               .arg(r.substituidas));
    if (r.errosIntegracao > 0) {
        p.note(QString());
        p.note(TextoErrosIntegracao());
    }
    return r;
}
