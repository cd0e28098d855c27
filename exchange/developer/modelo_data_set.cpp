#include "exchange/developer/modelo_data_set.h"

#include "platform/types/money.h"

ModeloDataSet::ModeloDataSet(QObject *parent) : QAbstractTableModel(parent)
{
}

void ModeloDataSet::setDataSet(std::shared_ptr<const report::DataSet> dados)
{
    beginResetModel();
    m_dados = std::move(dados);
    m_campos = m_dados ? m_dados->fields() : QStringList();
    endResetModel();
}

int ModeloDataSet::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dados ? 0 : m_dados->rowCount();
}

int ModeloDataSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_campos.size());
}

QVariant ModeloDataSet::data(const QModelIndex &index, int role) const
{
    if (!m_dados || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = m_dados->value(index.row(), index.column());
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toString();
    return v;
}

QVariant ModeloDataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_campos.value(section);
    return section + 1;
}
