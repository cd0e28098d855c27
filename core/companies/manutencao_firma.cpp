#include "core/companies/manutencao_firma.h"

#include "core/charts/limpar_acumulados_planos.h"
#include "core/helpers/text.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <stdexcept>

namespace
{

AccaoApagarMovimentosDoMes &accaoRegistada()
{
    static AccaoApagarMovimentosDoMes accao;
    return accao;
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

void RegistarAccaoApagarMovimentosDoMes(AccaoApagarMovimentosDoMes accao)
{
    accaoRegistada() = std::move(accao);
}

int ApagarMovimentosDoMesRegistado(db::Database &firma, int periodo, int limiteIntermedias, ui::Progress *limpar,
                                   ui::Progress *linhas)
{
    if (!accaoRegistada())
        throw std::logic_error("journal maintenance not registered");
    return accaoRegistada()(firma, periodo, limiteIntermedias, limpar, linhas);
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
    return contagem(firma, QStringLiteral("SELECT MovMes, COUNT(*) FROM PLA_MOV GROUP BY MovMes ORDER BY MovMes"));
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
