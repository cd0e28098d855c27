#pragma once

#include "platform/report/data_set.h"

#include <QSet>
#include <QStringList>
#include <QVariant>

#include <vector>

// The rows of a report query as the report layer reads them. Values are
// kept as SQLite gave them; the columns named as money (stored as counts
// of ten-thousandths) are handed over as Money.
class QueryDataSet : public report::DataSet
{
public:
    QueryDataSet(QStringList fields, const QStringList &moneyFields);

    void addRow(std::vector<QVariant> &&values);

    QStringList fields() const override { return m_fields; }
    int rowCount() const override { return m_rowCount; }
    QVariant value(int row, int column) const override;
    using report::DataSet::value;

    bool isMoney(int column) const { return column >= 0 && column < int(m_money.size()) && m_money[column]; }

private:
    QStringList m_fields;
    std::vector<bool> m_money;
    std::vector<QVariant> m_values; // row after row
    int m_rowCount = 0;
};
