#include "core/companies/tabelas_mapas_angola.h"

#include "platform/db/database.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"

#include <QFileInfo>
#include <QSet>

namespace
{

QSet<QString> descricoes(db::Database &base, const QString &tabela, const QString &campo)
{
    QSet<QString> r;
    if (!base.tableExists(tabela))
        return r;
    db::Statement s(base,
                    QStringLiteral("SELECT %1 FROM %2").arg(db::quoteIdentifier(campo), db::quoteIdentifier(tabela)));
    while (s.step()) {
        const QString d = s.asString(0).trimmed();
        if (!d.isEmpty())
            r.insert(d);
    }
    return r;
}

std::optional<PaisPlano> plano(db::Database &comum, db::Database &modelo, const TabelaDoMapa &t)
{
    const QString tabela = QLatin1String(t.tabela);
    const QString campo = QLatin1String(t.campo);
    const QSet<QString> actual = descricoes(comum, tabela, campo);
    const qsizetype comoPortugal = QSet<QString>(actual).intersect(descricoes(modelo, tabela, campo)).size();
    const qsizetype comoAngola =
        QSet<QString>(actual).intersect(descricoes(modelo, QStringLiteral("AO_") + tabela, campo)).size();
    if (comoPortugal == comoAngola)
        return std::nullopt;
    return comoPortugal > comoAngola ? PaisPlano::Portugal : PaisPlano::Angola;
}

} // namespace

TabelasMapas TabelasPortuguesas(db::Database &comum, const QString &modeloComum, TabelasMapas quais)
{
    TabelasMapas r;
    if (!quais.alguma() || !QFileInfo(modeloComum).isFile())
        return r;
    db::Database modelo;
    modelo.open(modeloComum, db::OpenMode::Template);
    for (const TabelaEscolhida &t : kTabelasComVersaoDeAngola)
        r.*t.escolhida = quais.*t.escolhida && plano(comum, modelo, *t.tabela) == PaisPlano::Portugal;
    return r;
}

std::optional<PaisPlano> PlanoDaTabela(db::Database &comum, const QString &modeloComum, const TabelaDoMapa &tabela)
{
    if (!QFileInfo(modeloComum).isFile())
        return std::nullopt;
    db::Database modelo;
    modelo.open(modeloComum, db::OpenMode::Template);
    return plano(comum, modelo, tabela);
}
