#pragma once

#include "platform/report/data_set.h"

#include <QStringList>
#include <QVariant>

#include <vector>

// The rows of a report query as the report layer reads them, kept in a
// temporary file (report::SpooledDataSet) so that a year of journal lines
// does not sit in memory. Values are kept as SQLite gave them; the columns
// named as money (stored as counts of ten-thousandths) are handed over as
// Money.
class QueryDataSet : public report::SpooledDataSet
{
public:
    QueryDataSet(QStringList fields, const QStringList &moneyFields);

    QVariant value(int row, int column) const override;
    using report::DataSet::value;
    report::Value field(int row, int column) const override;

    bool isMoney(int column) const { return column >= 0 && column < int(m_money.size()) && m_money[column]; }

private:
    QueryDataSet(std::vector<bool> money, const QStringList &fields);

    std::vector<bool> m_money;
};
