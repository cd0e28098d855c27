#pragma once

#include "ledger/entry/lancamentos_automatizados.h"

#include <QAbstractTableModel>
#include <QList>

#include <optional>

// The groups grid of the automated entries: code, description and the
// company served ("Todas" for every one).
class ModeloGruposAutomaticos : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setGrupos(const QList<GrupoAutomatico> &grupos);
    const QList<GrupoAutomatico> &grupos() const { return m_grupos; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<GrupoAutomatico> m_grupos;
};

// The lines grid of the chosen group. Only the description and the
// amount may be changed, and only until the lines are proposed again.
// Cells of a wrong account are grey on pink; the amount of a line that
// does not settle is the user's, on yellow; a line that will not be
// posted is drawn in silver italics.
class ModeloLinhasAutomaticas : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Coluna { ContaOrigem, ContaDestino, Descricao, Saldar, Valor, Colunas };

    using QAbstractTableModel::QAbstractTableModel;

    void setLinhas(const QList<LinhaAutomatica> &linhas);
    const QList<LinhaAutomatica> &linhas() const { return m_linhas; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A description is cut to its 30 characters; an amount must be one
    // ValorDaCelula takes, or the cell keeps what it had. A new amount
    // prices the settling lines after it again (PrecarSaldar).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The amount a text typed into an amount cell gives: 0 when empty,
    // else an amount as the entry fields read it (LerValorDigitado), not
    // below 0; nullopt when it is refused.
    static std::optional<Money> ValorDaCelula(const QString &texto);

private:
    QList<LinhaAutomatica> m_linhas;
};
