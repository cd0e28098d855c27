#include "reports/runner/nomes_periodos.h"

const std::array<QString, kNomesPeriodosCount> &NomesPeriodos()
{
    static const std::array<QString, kNomesPeriodosCount> nomes = {
        QStringLiteral("Abertura"),       QStringLiteral("Janeiro"),         QStringLiteral("Fevereiro"),
        QStringLiteral("Março"),          QStringLiteral("Abril"),           QStringLiteral("Maio"),
        QStringLiteral("Junho"),          QStringLiteral("Julho"),           QStringLiteral("Agosto"),
        QStringLiteral("Setembro"),       QStringLiteral("Outubro"),         QStringLiteral("Novembro"),
        QStringLiteral("Dezembro"),       QStringLiteral("Regularizações"),  QStringLiteral("Encerramento"),
        QStringLiteral("Antes do Fecho"), QStringLiteral("Depois do Fecho"),
    };
    return nomes;
}

QString NomePeriodo(int indice)
{
    return indice >= 0 && indice < kNomesPeriodosCount ? NomesPeriodos()[std::size_t(indice)] : QString();
}

QStringList ItensMesDoMapa()
{
    QStringList itens;
    for (int i = 0; i <= 12; ++i)
        itens << NomePeriodo(i);
    itens << QStringLiteral("Regularizações (mês 13)") << QStringLiteral("Encerramento (mês 14)")
          << QStringLiteral("Antes do Fecho (mês 13)") << QStringLiteral("Depois do Fecho (mês 14)");
    return itens;
}
