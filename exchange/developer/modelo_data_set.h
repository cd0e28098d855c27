#pragma once

#include "platform/report/data_set.h"

#include <QAbstractTableModel>

#include <memory>

// A read-only grid model over a report data set (the report query's rows).
class ModeloDataSet : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ModeloDataSet(QObject *parent = nullptr);

    void setDataSet(std::shared_ptr<const report::DataSet> dados);
    const std::shared_ptr<const report::DataSet> &dataSet() const { return m_dados; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const report::DataSet> m_dados;
    QStringList m_campos;
};
