#include "reports/runner/query_data_set.h"

#include "platform/db/cursor_base.h"
#include "platform/types/money.h"

QueryDataSet::QueryDataSet(QStringList fields, const QStringList &moneyFields) : m_fields(std::move(fields))
{
    QSet<QString> money;
    for (const QString &f : moneyFields)
        money.insert(f.trimmed().toCaseFolded());
    for (const QString &f : m_fields)
        m_money.push_back(money.contains(f.toCaseFolded()));
}

void QueryDataSet::addRow(std::vector<QVariant> &&values)
{
    values.resize(std::size_t(m_fields.size()));
    for (QVariant &v : values)
        m_values.push_back(std::move(v));
    ++m_rowCount;
}

QVariant QueryDataSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= int(m_fields.size()))
        return {};
    const QVariant &v = m_values[std::size_t(row) * std::size_t(m_fields.size()) + std::size_t(column)];
    if (!m_money[std::size_t(column)] || v.isNull())
        return v;
    // Read as every money column is: a real (a sum that overflowed in the
    // query) counts ten-thousandths too, and one out of range is refused.
    return QVariant::fromValue(db::cursor_values::toMoney(v));
}
