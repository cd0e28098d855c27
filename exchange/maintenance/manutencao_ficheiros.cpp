#include "exchange/maintenance/manutencao_ficheiros.h"

#include "core/helpers/text.h"
#include "exchange/maintenance/pedido_cancelamento.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"

#include <optional>

namespace
{

// Problems reported one per line, up to this many.
constexpr int kProblemasNoRelatorio = 20;

void nota(ui::Progress *notas, const QString &linha)
{
    if (notas)
        notas->note(linha);
}

// Damage that rebuilding the indexes mends: an index out of step with its
// table. Anything else concerns the table pages themselves.
bool SoIndices(const QStringList &problemas)
{
    for (const QString &p : problemas)
        if (!p.contains(QLatin1String("index"), Qt::CaseInsensitive))
            return false;
    return true;
}

void RelatarReparacao(ui::Progress *notas, const ResultadoReparacao &r)
{
    if (r.problemas.isEmpty()) {
        nota(notas, QStringLiteral("   Não foram encontrados erros."));
        return;
    }
    nota(notas, QStringLiteral("   Foram encontrados erros no ficheiro:"));
    for (int i = 0; i < r.problemas.size() && i < kProblemasNoRelatorio; ++i)
        nota(notas, QStringLiteral("   - ") + r.problemas.at(i));
    if (r.problemas.size() > kProblemasNoRelatorio)
        nota(notas, QStringLiteral("   - ... (mais %1)").arg(r.problemas.size() - kProblemasNoRelatorio));
    if (r.Integro())
        nota(notas, QStringLiteral("   Os índices foram reconstruídos e o ficheiro ficou correcto."));
    else
        nota(notas, QStringLiteral("   *** O FICHEIRO ESTÁ DANIFICADO. Reponha uma cópia de segurança. ***"));
}

QString Separador()
{
    return RepetirTexto(QStringLiteral("_"), 61);
}

} // namespace

ResultadoReparacao RepararFicheiro(db::Database &db, ui::Progress *barra)
{
    if (barra) {
        barra->setRange(0, 100);
        barra->setPosition(0);
        barra->processEvents();
    }
    ResultadoReparacao r;
    try {
        r.problemas = db.integrityCheck();
    } catch (const db::Error &e) {
        // Damage that stops the check itself.
        r.problemas << e.message();
    }
    r.restantes = r.problemas;
    if (!r.problemas.isEmpty() && SoIndices(r.problemas)) {
        db.exec(QStringLiteral("REINDEX"));
        r.indicesRefeitos = true;
        r.restantes = db.integrityCheck();
    }
    if (barra)
        barra->setPosition(100);
    return r;
}

bool CompactarFicheiro(db::Database &db, ui::Progress *barra, const PedidoCancelamento *pedido)
{
    const bool feito = db.vacuum(ProgressoDaBase(barra, pedido));
    if (feito && barra)
        barra->setPosition(100);
    return feito;
}

ResultadoReintegracao ReintegrarMovimentos(db::Database &firma, int limiteIntermedias, ui::Progress *notas,
                                           ui::Progress *limpar, ui::Progress *integrar,
                                           const PedidoCancelamento *pedido)
{
    ResultadoReintegracao r;
    r.linhas = firma.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toLongLong();
    ProgressoCancelavel barraLimpar(limpar, pedido);
    ProgressoCancelavel barraIntegrar(integrar, pedido);
    db::Transaction transaccao(firma);
    nota(notas, QStringLiteral("A limpar os acumulados dos planos de contas ..."));
    nota(notas, QStringLiteral("A integrar os movimentos nos planos de contas ..."));
    const auto eventos = [&](qint64, const PostingResult &resultado) {
        nota(notas, QStringLiteral(" - Erro: Conta ") + resultado.lastText());
        if (++r.erros > kMaximoErrosReintegracao) {
            nota(notas, QStringLiteral("*** MAIS DE 1000 ERROS. Operação abortada ***"));
            return false;
        }
        return true;
    };
    r.completa =
        FastRebuildBalancesInOrder(firma, AccountOrder, limiteIntermedias, eventos, &barraLimpar, &barraIntegrar);
    if (!r.completa) {
        nota(notas, QStringLiteral("   Os acumulados dos planos de contas ficaram como estavam."));
        return r; // the transaction goes back
    }
    transaccao.commit();
    return r;
}

ResultadoManutencao ExecutarManutencao(db::Database &firma, const QString &ficheiroComum,
                                       const OpcoesManutencao &opcoes, int limiteIntermedias,
                                       const ProgressosManutencao &p, const PedidoCancelamento *pedido)
{
    ResultadoManutencao r;
    ui::Progress *notas = p.notas;
    const bool usarComum = opcoes.incluirComum && (opcoes.reparar || opcoes.comprimir);
    try {
        // The common file is taken for the whole run: compacting renumbers
        // rows that another program's lists would still point at.
        std::optional<db::Database> comum;
        if (usarComum) {
            try {
                comum.emplace();
                comum->open(ficheiroComum, db::OpenMode::Exclusive);
            } catch (const db::Error &e) {
                comum.reset();
                const QString motivo = e.kind() == db::Error::Kind::ExclusiveRefused
                                           ? QStringLiteral("estão a ser usados por outro programa")
                                           : e.message();
                nota(notas, QStringLiteral("Os ficheiros comuns não foram tratados: %1.").arg(motivo));
                r.concluida = false;
            }
        }

        if (opcoes.reparar) {
            nota(notas, QStringLiteral("A verificar a integridade da firma corrente ..."));
            // Sound only once the check has said so.
            r.firmaIntegra = false;
            const ResultadoReparacao reparacao = RepararFicheiro(firma, p.repararFirma);
            RelatarReparacao(notas, reparacao);
            r.firmaIntegra = reparacao.Integro();
            if (comum) {
                nota(notas, QStringLiteral("A verificar a integridade dos ficheiros comuns ..."));
                const ResultadoReparacao reparacaoComum = RepararFicheiro(*comum, p.repararComum);
                RelatarReparacao(notas, reparacaoComum);
                if (!reparacaoComum.Integro())
                    r.concluida = false;
            }
        }
        if (!r.firmaIntegra) {
            // Compacting or rewriting a damaged file could lose what is
            // still readable in it.
            nota(notas, QStringLiteral("   A compressão e a reintegração não foram efectuadas."));
            r.concluida = false;
        } else {
            if (opcoes.comprimir) {
                nota(notas, QStringLiteral("A comprimir os ficheiros da firma corrente ..."));
                if (!CompactarFicheiro(firma, p.comprimirFirma, pedido))
                    throw OperacaoCancelada{};
                if (comum) {
                    nota(notas, QStringLiteral("A comprimir os ficheiros comuns ..."));
                    if (!CompactarFicheiro(*comum, p.comprimirComum, pedido))
                        throw OperacaoCancelada{};
                }
            }
            if (opcoes.reintegrar) {
                const ResultadoReintegracao reintegracao =
                    ReintegrarMovimentos(firma, limiteIntermedias, notas, p.limpar, p.integrar, pedido);
                r.errosReintegracao = reintegracao.erros;
                r.reintegrada = reintegracao.completa;
                if (!reintegracao.completa)
                    r.concluida = false;
            }
        }
    } catch (const OperacaoCancelada &) {
        nota(notas, QStringLiteral("*** Operação interrompida pelo utilizador ***"));
        nota(notas, QStringLiteral("   O ficheiro em tratamento ficou como estava."));
        r.concluida = false;
    } catch (const db::Error &e) {
        nota(notas, QStringLiteral("*** Erro: ") + e.message());
        nota(notas, QStringLiteral("   O ficheiro em tratamento ficou como estava."));
        r.concluida = false;
    }
    nota(notas, Separador());
    nota(notas, QString());
    nota(notas, r.concluida ? QStringLiteral("Operação concluída !") : QStringLiteral("Operação não concluída !"));
    return r;
}

void CarimbarManutencao(db::Database &comum, int firma, int ano, const ResultadoManutencao &resultado,
                        const OpcoesManutencao &opcoes, const QDate &hoje)
{
    const QVariantMap chave = {{QStringLiteral("f"), firma}, {QStringLiteral("a"), ano}, {QStringLiteral("d"), hoje}};
    if (opcoes.reparar && resultado.firmaIntegra)
        comum.exec(QStringLiteral("UPDATE FirmasControl SET FUltInd = :d WHERE FNumero = :f AND FAno = :a"), chave);
    if (opcoes.reintegrar && resultado.reintegrada)
        comum.exec(QStringLiteral("UPDATE FirmasControl SET FUltInt = :d WHERE FNumero = :f AND FAno = :a"), chave);
}
