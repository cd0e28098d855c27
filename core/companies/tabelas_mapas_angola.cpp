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

bool portuguesa(db::Database &comum, db::Database &modelo, const QString &tabela, const QString &campo)
{
    const QSet<QString> actual = descricoes(comum, tabela, campo);
    const qsizetype comoPortugal = QSet<QString>(actual).intersect(descricoes(modelo, tabela, campo)).size();
    const qsizetype comoAngola =
        QSet<QString>(actual).intersect(descricoes(modelo, QStringLiteral("AO_") + tabela, campo)).size();
    return comoPortugal > comoAngola;
}

} // namespace

TabelasMapas TabelasPortuguesas(db::Database &comum, const QString &modeloComum, TabelasMapas quais)
{
    TabelasMapas r;
    if (!quais.alguma() || !QFileInfo(modeloComum).isFile())
        return r;
    db::Database modelo;
    modelo.open(modeloComum, db::OpenMode::Template);
    r.balanco =
        quais.balanco && portuguesa(comum, modelo, QStringLiteral("TabBalCon"), QStringLiteral("BC_Descritivo"));
    r.demNat = quais.demNat && portuguesa(comum, modelo, QStringLiteral("TabDemNat"), QStringLiteral("DN_Descritivo"));
    return r;
}
