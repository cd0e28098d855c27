/*
 * Clears movement accounts of the general chart into target accounts by pairs of opposite journal
 * lines. ValidarGrupo tests beforehand whether the targets can take the balances; TransferirSaldos
 * does the work and does not call it. Both choose a target through destinoDe and read the same
 * totals. In the run, each pair is inserted in the journal and posted to the balances at once, so
 * later accounts see what earlier pairs moved.
 */
#include "exchange/year_end/transferencias_saldos.h"

#include "core/charts/chart.h"
#include "core/charts/chart_balances.h"
#include "ledger/balance_engine/balance_engine.h"
#include "ledger/balance_engine/chart_posting.h"
#include "ledger/journal/insercao_movimento.h"
#include "ledger/journal/linha_lancamento.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"

#include <optional>

namespace
{

// The last period the transfer reads: column 15 is left out.
constexpr int kUltimoPeriodo = 14;
// Day written on both lines of a pair, whatever period the request names.
constexpr int kDiaTransferencia = 31;

std::optional<QString> tipoDaConta(db::Database &firma, const QString &conta)
{
    const QVariant tipo =
        firma.scalar(QStringLiteral("SELECT PlaTip FROM PLA_GER WHERE PlaCon = :conta COLLATE BINARY"),
                     {{QStringLiteral("conta"), conta}});
    if (!tipo.isValid())
        return std::nullopt;
    return tipo.toString();
}

// Code and type of every account of the general chart, in code order.
QList<std::pair<QString, QString>> contasDoPlano(db::Database &firma)
{
    // Read in full before the run writes, so the list stays fixed while balances change, and its
    // size gives the range of the progress.
    QList<std::pair<QString, QString>> contas;
    db::Statement s(firma, QStringLiteral("SELECT PlaCon, PlaTip FROM PLA_GER ORDER BY PlaCon COLLATE BINARY"));
    while (s.step())
        contas.emplace_back(s.asString(0), s.asString(1));
    return contas;
}

// The debits and credits an account's transfer reads.
struct TotaisDoAno {
    Money debitos;
    Money creditos;
};
TotaisDoAno totaisDoAno(db::Database &firma, const QString &conta)
{
    return {SumPlaGerDebits(firma, conta, 0, kUltimoPeriodo), SumPlaGerCredits(firma, conta, 0, kUltimoPeriodo)};
}

} // namespace

// A code shorter than an end is compared whole: "6" fails a start of "61", while "67" passes an
// end of "672". An empty end sets no bound.
bool FaixaContas::contem(const QString &conta) const
{
    // Each end is compared with as many leading characters as it has.
    return conta.left(de.size()) >= de && conta.left(ate.size()) <= ate;
}

bool GrupoTransferencia::contem(const QString &conta) const
{
    for (const FaixaContas &f : faixas)
        if (f.contem(conta))
            return true;
    return false;
}

// With `destino` "82" and 61 mapped to "8201", source "6111" goes to "8201". A ledger without an
// entry, or with one outside `destino`, falls back to `destino`.
QString GrupoTransferencia::destinoDe(const QString &conta) const
{
    const QString abaixo = destinoPorRazao.value(conta.left(2));
    return !abaixo.isEmpty() && abaixo.startsWith(destino) ? abaixo : destino;
}

QString ValidarContaDestino(db::Database &firma, const QString &conta)
{
    const std::optional<QString> tipo = tipoDaConta(firma, conta);
    if (!tipo)
        return QStringLiteral("A conta ") + conta + QStringLiteral(" não existe");
    if (*tipo != MovementType)
        return QStringLiteral("A conta ") + conta + QStringLiteral(" não é de movimento");
    return QString();
}

// A target that is missing, is a movement account or has no map is judged alone. Otherwise the
// sources are walked in code order, and one that falls back to the group's own target yields an
// error, as that is no movement account.
QString ValidarGrupo(db::Database &firma, const GrupoTransferencia &grupo)
{
    const std::optional<QString> tipo = tipoDaConta(firma, grupo.destino);
    if (!tipo || *tipo == MovementType || grupo.destinoPorRazao.isEmpty())
        return ValidarContaDestino(firma, grupo.destino);
    for (const auto &[conta, tipoConta] : contasDoPlano(firma)) {
        if (tipoConta != MovementType || !grupo.contem(conta))
            continue;
        // Equal totals produce no pair in the run, so such a source needs no valid target.
        const TotaisDoAno totais = totaisDoAno(firma, conta);
        if (totais.debitos == totais.creditos)
            continue;
        const QString erro = ValidarContaDestino(firma, grupo.destinoDe(conta));
        if (!erro.isEmpty())
            return erro;
    }
    return QString();
}

// Debits of 1000 and credits of 400 give a `valor` of 600 with `contaADebito` false: the account
// is credited 600 to clear it. On false `par` is left untouched.
bool CalcularPar(const QString &conta, const QString &destino, Money debitos, Money creditos, ParTransferencia &par)
{
    if (debitos == creditos)
        return false;
    par.conta = conta;
    par.destino = destino;
    par.valor = (creditos - debitos).abs();
    par.contaADebito = creditos >= debitos;
    return true;
}

ResultadoTransferencia TransferirSaldos(db::Database &firma, const PedidoTransferencia &pedido, int rollUpLimit,
                                        ui::Progress *progresso)
{
    RecusarPeriodosBloqueados(pedido.bloqueios, pedido.ano, {pedido.mes});
    ui::NoProgress semProgresso;
    ui::Progress &p = progresso ? *progresso : semProgresso;
    p.note(pedido.titulo);
    p.note(QString());

    const QList<std::pair<QString, QString>> contas = contasDoPlano(firma);
    p.setRange(0, contas.size());
    p.setPosition(0);
    p.processEvents();

    ResultadoTransferencia r;
    BalanceEngine motor(firma, rollUpLimit);
    InsercaoMovimento insercao(firma);
    // The run is all or nothing against database errors; each pair is a
    // savepoint of its own, so a pair the engine objects to goes back alone.
    db::Transaction corrida(firma);
    qint64 feitas = 0;
    for (const auto &[conta, tipo] : contas) {
        // The first group that holds the account wins, so the order of overlapping groups matters.
        const GrupoTransferencia *grupo = nullptr;
        if (tipo == MovementType)
            for (const GrupoTransferencia &g : pedido.grupos)
                if (g.contem(conta)) {
                    grupo = &g;
                    break;
                }
        ParTransferencia par;
        // The totals are read as they stand now: an earlier pair may have
        // moved an amount onto this account.
        const TotaisDoAno totais = grupo ? totaisDoAno(firma, conta) : TotaisDoAno{};
        if (grupo && CalcularPar(conta, grupo->destinoDe(conta), totais.debitos, totais.creditos, par)) {
            LinhaLancamento l;
            l.MovMes = pedido.mes;
            l.MovDia = kDiaTransferencia;
            l.MovDiario = pedido.diario;
            l.MovNint = pedido.nint;
            l.MovValor = par.valor;
            l.MovDataLan = pedido.dataLancamento;

            db::Transaction transaccaoPar(firma);
            bool limpo = true;
            // Both lines share `l`; just account, description and side change. `limpo` can only go
            // from true to false, so one objection from either line condemns the pair.
            const auto lancar = [&](const QString &contaLinha, const QString &descricao, bool debito) {
                l.MovCon = contaLinha;
                l.MovDes = descricao;
                l.Lado = debito ? LadoLinha::Debito : LadoLinha::Credito;
                insercao.Inserir(l);
                const PostingResult eventos =
                    motor.IntegrarMovimento(LinhaComoGravada(l).paraMotor(), false, true, true, AutoOpenedDescription);
                if (!eventos.isClean()) {
                    limpo = false;
                    p.note(QStringLiteral("  ERRO na transferência da conta ") + conta);
                }
            };
            // Line 2 is written even when line 1 was objected to.
            lancar(conta, QStringLiteral("Transferência para a ") + par.destino, par.contaADebito);
            lancar(par.destino, QStringLiteral("Transferência da ") + conta, !par.contaADebito);
            if (limpo) {
                transaccaoPar.commit();
                ++r.pares;
                // The target takes the side opposite to the account: 600 debited to it and then
                // 1000 credited leave -400, noted as 400 "a crédito".
                r.transferidoPara[par.destino] += par.contaADebito ? -par.valor : par.valor;
            } else {
                // Undoes the journal lines and the posted balances together, so the account keeps
                // its balance.
                transaccaoPar.rollback();
                r.contasComErro << conta;
            }
        }
        p.setPosition(++feitas);
    }
    corrida.commit();
    if (!r.transferidoPara.isEmpty())
        p.note(QString());
    for (const auto &[destino, valor] : r.transferidoPara.asKeyValueRange())
        p.note(QStringLiteral("Total transferido para a %1: %2%3")
                   .arg(destino, valor.abs().toString(),
                        valor.isZero()       ? QString()
                        : valor.isNegative() ? QStringLiteral(" a crédito")
                                             : QStringLiteral(" a débito")));
    return r;
}
