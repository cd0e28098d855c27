#include "reports/runner/query_data_set.h"

#include "platform/db/cursor_base.h"
#include "platform/types/money.h"

#include <QSet>

namespace
{

std::vector<bool> moneyColumns(const QStringList &fields, const QStringList &moneyFields)
{
    QSet<QString> money;
    for (const QString &f : moneyFields)
        money.insert(f.trimmed().toCaseFolded());
    std::vector<bool> out;
    for (const QString &f : fields)
        out.push_back(money.contains(f.toCaseFolded()));
    return out;
}

} // namespace

QueryDataSet::QueryDataSet(QStringList fields, const QStringList &moneyFields)
    : QueryDataSet(moneyColumns(fields, moneyFields), fields)
{
}

QueryDataSet::QueryDataSet(std::vector<bool> money, const QStringList &fields)
    : report::SpooledDataSet(fields, money), m_money(std::move(money))
{
}

// The integers of the money columns come back as Money already; what
// else SQLite gave there is read as every money column is: a real (a sum
// that overflowed in the query) counts ten-thousandths too, and one out
// of range is refused.
QVariant QueryDataSet::value(int row, int column) const
{
    const QVariant v = SpooledDataSet::value(row, column);
    if (!isMoney(column) || v.isNull() || v.metaType() == QMetaType::fromType<Money>())
        return v;
    return QVariant::fromValue(db::cursor_values::toMoney(v));
}

report::Value QueryDataSet::field(int row, int column) const
{
    report::Value v = SpooledDataSet::field(row, column);
    if (!isMoney(column) || v.isNull() || v.kind() == report::Value::Kind::Money)
        return v;
    return report::Value::fromVariant(value(row, column));
}
