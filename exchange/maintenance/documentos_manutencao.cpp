#include "exchange/maintenance/documentos_manutencao.h"

#include "core/charts/step_progress.h"
#include "core/database/funcs_snc.h"
#include "core/helpers/text.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "ledger/journal/dias_periodo.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"

#include <vector>

namespace
{

const QString kNumerosIncorrectos = QStringLiteral(" * Os números internos de inicio e fim não estão correctos");
const QString kInicioMaiorQueFim = QStringLiteral(" * O número interno de inicio é maior que o de fim");

void nota(ui::Progress *notas, const QString &texto)
{
    if (!notas)
        return;
    for (const QString &linha : texto.split(QStringLiteral("\r\n")))
        notas->note(linha);
}

void validarIntervalo(QStringList &erros, qint64 inicial, qint64 final)
{
    if (inicial == 0 || final == 0)
        erros << kNumerosIncorrectos;
    if (final < inicial)
        erros << kInicioMaiorQueFim;
}

void validarBloqueio(QStringList &erros, const BloqueiosAno &bloqueios, int mes, const QString &qual)
{
    if (PeriodoBloqueado(bloqueios, mes))
        erros << QStringLiteral(" * O mês %1 (%2) está bloqueado").arg(qual).arg(mes);
}

void recusar(ui::Progress *notas, const QStringList &erros)
{
    for (const QString &e : erros)
        nota(notas, e);
    nota(notas, QString());
    nota(notas, QStringLiteral("POR FAVOR CORRIJA OS ERROS ASSINALADOS E TENTE NOVAMENTE"));
}

// Refuses with the reasons found, if any; else starts the work, which
// needs the file taken from everyone else.
bool comecar(db::Database &firma, const QStringList &erros, ui::Progress *notas)
{
    if (!erros.isEmpty()) {
        recusar(notas, erros);
        return false;
    }
    if (firma.mode() != db::OpenMode::Exclusive)
        throw db::Error(db::Error::Kind::ExclusiveRefused, QString::fromUtf8(kTextoAcessoExclusivo), firma.fileName());
    nota(notas, QString());
    nota(notas, QStringLiteral("Execução das operações seleccionadas ..."));
    return true;
}

// Clears the balances and posts every remaining line again; the number of
// lines the engine reported something for.
int reintegrar(db::Database &firma, int limiteIntermedias, ui::Progress *notas, ui::Progress *barra)
{
    nota(notas, QString());
    nota(notas, QStringLiteral("REINTEGRAÇÃO DE MOVIMENTOS ..."));
    nota(notas, QStringLiteral(" 1. Limpeza de acumulados ..."));
    nota(notas, QStringLiteral(" 2. Integração de movimentos ..."));
    int erros = 0;
    FastRebuildBalancesInOrder(
        firma, AccountOrder, limiteIntermedias,
        [&erros](qint64, const PostingResult &) {
            ++erros;
            return true;
        },
        barra, barra);
    if (erros > 0) {
        nota(notas, QString());
        nota(notas, QStringLiteral("OCORRERAM ERROS DURANTE A INTEGRAÇÃO\r\n") + RepetirTexto(QStringLiteral("_"), 49) +
                        QStringLiteral("\r\n\r\nPor favor use a \"Reintegração de Movimentos\"\r\nna opção \"Verificar "
                                       "Integridade da Firma\"\r\npara identificar os erros."));
    }
    return erros;
}

QVariantMap intervalo(int mes, qint64 inicial, qint64 final)
{
    return {{QStringLiteral("mes"), mes}, {QStringLiteral("ini"), inicial}, {QStringLiteral("fim"), final}};
}

} // namespace

QStringList ValidarApagarDocumentos(const PedidoApagarDocumentos &p, const BloqueiosAno &bloqueios)
{
    QStringList erros;
    validarIntervalo(erros, p.numeroInicial, p.numeroFinal);
    validarBloqueio(erros, bloqueios, p.mes, QStringLiteral("dos movimentos"));
    return erros;
}

QStringList ValidarMoverRenumerar(const PedidoMoverRenumerar &p, const BloqueiosAno &bloqueios)
{
    QStringList erros;
    if (!p.mover && !p.renumerar)
        erros << QStringLiteral(" * Não está nenhuma opção seleccionada para executar");
    validarIntervalo(erros, p.numeroInicial, p.numeroFinal);
    if (p.mover && p.novoMes == p.mes)
        erros << QStringLiteral(" * O mês de origem e o mês de destino são iguais");
    if (p.renumerar && p.novoNumero == p.numeroInicial)
        erros << QStringLiteral(" * Os numeros internos de inicio e destino são iguais");
    if (p.renumerar && !p.mover && p.novoNumero <= p.numeroFinal)
        erros << QStringLiteral(" * Os novos numeros internos entram em conflito com os originais");
    if (p.renumerar && p.novoNumero == 0)
        erros << QStringLiteral(" * O numero interno de destino é inválido");
    validarBloqueio(erros, bloqueios, p.mes, QStringLiteral("de origem"));
    if (p.mover)
        validarBloqueio(erros, bloqueios, p.novoMes, QStringLiteral("de destino"));
    return erros;
}

ResultadoDocumentos ApagarDocumentos(db::Database &firma, const PedidoApagarDocumentos &p,
                                     const BloqueiosAno &bloqueios, int limiteIntermedias, ui::Progress *notas,
                                     ui::Progress *barra)
{
    ResultadoDocumentos r;
    nota(notas, QStringLiteral("Verificação e validação de parametros ..."));
    const QStringList erros = ValidarApagarDocumentos(p, bloqueios);
    if (!comecar(firma, erros, notas))
        return r;
    db::Transaction transaccao(firma);
    StepProgress passos(barra, 1);
    r.linhas =
        firma.exec(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = :mes AND MovNint >= :ini AND MovNint <= :fim"),
                   intervalo(p.mes, p.numeroInicial, p.numeroFinal));
    passos.finish();
    r.errosIntegracao = reintegrar(firma, limiteIntermedias, notas, barra);
    transaccao.commit();
    r.feito = true;
    return r;
}

ResultadoDocumentos MoverRenumerarDocumentos(db::Database &firma, const PedidoMoverRenumerar &p,
                                             const BloqueiosAno &bloqueios, int ano, int limiteIntermedias,
                                             ui::Progress *notas, ui::Progress *barra)
{
    ResultadoDocumentos r;
    r.proximoNumero = p.novoNumero;
    nota(notas, QStringLiteral("Verificação e validação de parametros ..."));
    QStringList erros = ValidarMoverRenumerar(p, bloqueios);

    // The documents of the range, in number order.
    std::vector<qint64> numeros;
    if (erros.isEmpty()) {
        db::Statement s(firma, QStringLiteral("SELECT DISTINCT MovNint FROM PLA_MOV WHERE MovMes = :mes AND "
                                              "MovNint >= :ini AND MovNint <= :fim ORDER BY MovNint"));
        s.bindAll(intervalo(p.mes, p.numeroInicial, p.numeroFinal));
        while (s.step())
            numeros.push_back(s.asInteger(0));
        const qint64 contagem = p.numeroFinal - p.numeroInicial + 1;
        // The numbers the range takes where it goes.
        const int mesDestino = p.mover ? p.novoMes : p.mes;
        const qint64 primeiro = p.renumerar ? p.novoNumero : p.numeroInicial;
        const qint64 ultimo = p.renumerar ? p.novoNumero + contagem - 1 : p.numeroFinal;
        const bool conflito = firma
                                  .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM PLA_MOV WHERE MovMes = :mes AND "
                                                         "MovNint >= :ini AND MovNint <= :fim)"),
                                          intervalo(mesDestino, primeiro, ultimo))
                                  .toBool();
        if (conflito)
            erros << QStringLiteral(" * Os numeros de destino entram em conflito com numeros existentes");
        else if (p.renumerar && p.novoNumero + qint64(numeros.size()) - 1 > kMaximoNumeroInterno)
            erros << QStringLiteral(" * Os novos numeros internos ultrapassam %1").arg(kMaximoNumeroInterno);
    }
    if (!comecar(firma, erros, notas))
        return r;

    db::Transaction transaccao(firma);
    const int mesDestino = p.mover ? p.novoMes : p.mes;
    db::Statement mudar(firma,
                        QStringLiteral("UPDATE PLA_MOV SET MovMes = :novoMes, MovNint = :novoNumero, "
                                       "MovDia = CASE WHEN :cortar AND MovDia > :dias THEN :dias ELSE MovDia END "
                                       "WHERE MovMes = :mes AND MovNint = :n"));
    mudar.bindAll({{QStringLiteral("novoMes"), mesDestino},
                   {QStringLiteral("cortar"), p.mover},
                   {QStringLiteral("dias"), UltimoDiaDoPeriodo(ano, mesDestino)},
                   {QStringLiteral("mes"), p.mes}});
    StepProgress passos(barra, qint64(numeros.size()));
    qint64 novo = p.novoNumero;
    for (const qint64 n : numeros) {
        mudar.bindAll({{QStringLiteral("novoNumero"), p.renumerar ? novo : n}, {QStringLiteral("n"), n}});
        r.linhas += mudar.exec();
        if (p.renumerar)
            ++novo;
        passos.advance();
    }
    passos.finish();
    r.errosIntegracao = reintegrar(firma, limiteIntermedias, notas, barra);
    transaccao.commit();
    r.proximoNumero = novo;
    r.feito = true;
    return r;
}
