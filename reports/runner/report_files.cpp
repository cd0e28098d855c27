#include "reports/runner/report_files.h"

QString FicheiroMapa(const QString &nomeMapa)
{
    return QStringLiteral("System/Reports/") + nomeMapa + QStringLiteral(".fr3");
}

QString FicheiroQueryMapa(const QString &nomeMapa)
{
    return QStringLiteral("System/SQL/") + nomeMapa + QStringLiteral(".sql");
}

std::optional<QString> FolhaDeEstilo(int estiloMapas)
{
    switch (estiloMapas) {
    case 0:
    case 1:
        return QStringLiteral("System/Reports/Styles/Estilo Azul.fs3");
    case 2:
        return QStringLiteral("System/Reports/Styles/Estilo Cinzento.fs3");
    case 3:
        return QStringLiteral("System/Reports/Styles/Estilo Mono.fs3");
    case 4:
        return QStringLiteral("System/Reports/Styles/Estilo Vivo.fs3");
    default:
        return std::nullopt;
    }
}

QMarginsF MargensAplicadas(const QMarginsF &doMapa, const MargensMapa &definidas)
{
    QMarginsF m = doMapa;
    if (definidas.esquerda != 10)
        m.setLeft(definidas.esquerda);
    if (definidas.superior != 10)
        m.setTop(definidas.superior);
    if (definidas.direita != 10)
        m.setRight(definidas.direita);
    if (definidas.inferior != 10)
        m.setBottom(definidas.inferior);
    return m;
}
