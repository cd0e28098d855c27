#pragma once

#include "exchange/conversao/tabela_conversao.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace db
{
class Database;
}

// What the conversion reads of one row of POC_Converte.
struct LinhaConversao {
    qint64 rowId = 0;
    QString PlaTip;
    QString PlaConV7;
    QString PlaDesV7;
    QString PlaCon;
    QString PlaDes;
    qint64 PlaContrib = 0;
    int PlaStatus = 0;
    bool PlaImportar = false;
};

// Every row, in POC code order (ixPlaConV7).
QList<LinhaConversao> LerLinhasConversao(db::Database &firma);

// The current SNC general chart held in memory for the lookups of a bulk
// command; changes made through it go to the file as well.
class ChartSnc
{
public:
    explicit ChartSnc(db::Database &firma);

    std::optional<ContaSnc> conta(const QString &codigo) const;
    void mudarTipo(const QString &codigo, const QString &tipo);
    // Opens the account; nothing when it exists.
    void inserir(const QString &codigo, const QString &tipo, const QString &descricao, const QString &contribuinte);

private:
    db::Database &m_firma;
    QHash<QString, ContaSnc> m_contas;
};

QString SemBrancosAEsquerda(const QString &texto);
