#include "exchange/maintenance/copiar_tabelas_angola.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace
{

QStringList colunas(db::Database &database, const QString &tabela)
{
    QStringList nomes;
    db::Statement leitura(database, QStringLiteral("SELECT name FROM pragma_table_info(:t) ORDER BY cid"));
    leitura.bind(":t", tabela);
    while (leitura.step())
        nomes << leitura.asString(0);
    return nomes;
}

// The columns of the working table, once the template's table is known
// to have them all.
QStringList colunasVerificadas(db::Database &comum, db::Database &modelo, const QString &tabela, const QString &origem)
{
    const QStringList destino = colunas(comum, tabela);
    if (destino.isEmpty())
        throw db::Error(db::Error::Kind::Other,
                        QStringLiteral("A tabela %1 não existe em %2").arg(tabela, comum.fileName()), comum.fileName());
    if (!modelo.tableExists(origem))
        throw db::Error(db::Error::Kind::Other,
                        QStringLiteral("A tabela %1 não existe em %2").arg(origem, modelo.fileName()),
                        modelo.fileName());
    for (const QString &coluna : destino)
        if (!modelo.columnExists(origem, coluna))
            throw db::Error(
                db::Error::Kind::Other,
                QStringLiteral("A tabela %1 de %2 não tem o campo %3").arg(origem, modelo.fileName(), coluna),
                modelo.fileName());
    return destino;
}

void substituirLinhas(db::Database &comum, db::Database &modelo, const QString &tabela, const QString &origem,
                      const QStringList &campos)
{
    QStringList nomes, marcas;
    for (const QString &campo : campos) {
        nomes << db::quoteIdentifier(campo);
        marcas << QStringLiteral("?");
    }
    comum.emptyTable(tabela);
    db::Statement leitura(
        modelo, QStringLiteral("SELECT %1 FROM %2").arg(nomes.join(QStringLiteral(", ")), db::quoteIdentifier(origem)));
    db::Statement escrita(comum, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(db::quoteIdentifier(tabela), nomes.join(QStringLiteral(", ")),
                                          marcas.join(QStringLiteral(", "))));
    while (leitura.step()) {
        for (int i = 0; i < campos.size(); ++i)
            escrita.bind(i + 1, leitura.asVariant(i));
        escrita.exec();
    }
}

} // namespace

int CopiarTabelasAngola(db::Database &comum, const QString &ficheiroModelo, EscolhaTabelasAngola escolha)
{
    QList<QPair<QString, QString>> pares;
    if (escolha.balanco)
        pares << qMakePair(QStringLiteral("TabBalCon"), QStringLiteral("AO_TabBalCon"));
    if (escolha.demNat)
        pares << qMakePair(QStringLiteral("TabDemNat"), QStringLiteral("AO_TabDemNat"));
    if (escolha.fluxos)
        pares << qMakePair(QStringLiteral("TabFluxos"), QStringLiteral("AO_TabFluxos"));
    if (pares.isEmpty())
        return 0;

    db::Database modelo;
    modelo.open(ficheiroModelo, db::OpenMode::Template);
    QList<QStringList> campos;
    for (const auto &[tabela, origem] : pares)
        campos << colunasVerificadas(comum, modelo, tabela, origem);
    db::atomically(comum, [&] {
        for (int i = 0; i < pares.size(); ++i)
            substituirLinhas(comum, modelo, pares[i].first, pares[i].second, campos[i]);
    });
    return int(pares.size());
}
