#include "core/companies/manutencao_firma.h"

#include "core/charts/limpar_acumulados_planos.h"
#include "core/charts/step_progress.h"
#include "core/helpers/text.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <stdexcept>
#include <vector>

namespace
{

FabricaIntegracao &fabricaRegistada()
{
    static FabricaIntegracao fabrica;
    return fabrica;
}

ContagemPeriodos contagem(db::Database &firma, const QString &sql)
{
    ContagemPeriodos resultado;
    db::Statement s(firma, sql);
    while (s.step())
        resultado << qMakePair(int(s.asInteger(0)), s.asInteger(1));
    return resultado;
}

} // namespace

void RegistarIntegracaoMovimentos(FabricaIntegracao fabrica)
{
    fabricaRegistada() = std::move(fabrica);
}

IntegrarLinha IntegracaoMovimentos(db::Database &firma, int limiteIntermedias)
{
    if (!fabricaRegistada())
        throw std::logic_error("balance engine not registered");
    return fabricaRegistada()(firma, limiteIntermedias);
}

int ApagarMovimentosDoMes(db::Database &firma, int periodo, const IntegrarLinha &integrar, ui::Progress *limpar,
                          ui::Progress *linhas)
{
    db::Transaction transaccao(firma);
    LimparAcumuladosPlanos(firma, limpar);

    // Account order, as the walk has always gone; the row ids are read
    // first so that deleting does not disturb the reading.
    std::vector<std::pair<qint64, int>> diario;
    {
        db::Statement s(firma, QStringLiteral("SELECT rowid, MovMes FROM PLA_MOV ORDER BY MovCon, rowid"));
        while (s.step())
            diario.emplace_back(s.asInteger(0), s.isNull(1) ? -1 : int(s.asInteger(1)));
    }
    StepProgress progresso(linhas, qint64(diario.size()));
    db::Statement apagar(firma, QStringLiteral("DELETE FROM PLA_MOV WHERE rowid = :id"));
    int erros = 0;
    for (const auto &[id, mes] : diario) {
        if (mes == periodo) {
            apagar.bind(":id", id);
            apagar.exec();
        } else if (integrar(id)) {
            ++erros;
        }
        progresso.advance();
    }
    progresso.finish();
    transaccao.commit();
    return erros;
}

void ApagarTodosMovimentos(db::Database &firma, ui::Progress *limpar)
{
    db::Transaction transaccao(firma);
    LimparAcumuladosPlanos(firma, limpar);
    firma.emptyTable(QStringLiteral("PLA_MOV"));
    transaccao.commit();
}

ContagemPeriodos ContarMovimentos(db::Database &firma)
{
    return contagem(firma,
                    QStringLiteral("SELECT MovMes, COUNT(*) FROM PLA_MOV GROUP BY MovMes ORDER BY MovMes"));
}

ContagemPeriodos ContarDocumentos(db::Database &firma)
{
    return contagem(firma,
                    QStringLiteral("SELECT MovMes, COUNT(*) FROM (SELECT MovMes, MovDiario, MovNint FROM PLA_MOV "
                                   "GROUP BY MovMes, MovDiario, MovNint) GROUP BY MovMes ORDER BY MovMes"));
}

void ApagarFicheiroAno(const QString &caminho)
{
    db::deleteDatabaseFile(caminho);
}

void MarcarAnoApagado(db::Database &comum, int firma, int ano)
{
    comum.exec(QStringLiteral("UPDATE FirmasControl SET FApagada = 1 WHERE FNumero = :f AND FAno = :a"),
               {{QStringLiteral("f"), firma}, {QStringLiteral("a"), ano}});
}

bool TodosOsAnosApagados(db::Database &comum, int firma)
{
    return comum
               .scalar(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = :f AND "
                                      "(FApagada IS NULL OR FApagada = 0)"),
                       {{QStringLiteral("f"), firma}})
               .toLongLong() == 0;
}

QString TextoErrosReintegracao()
{
    return QStringLiteral("OCORRERAM ERROS DURANTE A OPERAÇÃO\r\n") + RepetirTexto(QStringLiteral("_"), 49) +
           QStringLiteral("\r\n\r\nPor favor use a \"Reintegração de Movimentos\"\r\nna opção \"Verificar Integridade "
                          "da Firma\"\r\npara identificar os erros.");
}
