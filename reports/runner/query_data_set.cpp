#include "reports/runner/query_data_set.h"

#include "platform/db/cursor_base.h"
#include "platform/types/money.h"

#include <QSet>

QueryDataSet::QueryDataSet(QStringList fields, const QStringList &moneyFields) : report::SpooledDataSet(fields)
{
    QSet<QString> money;
    for (const QString &f : moneyFields)
        money.insert(f.trimmed().toCaseFolded());
    for (const QString &f : fields)
        m_money.push_back(money.contains(f.toCaseFolded()));
}

QVariant QueryDataSet::value(int row, int column) const
{
    const QVariant v = SpooledDataSet::value(row, column);
    if (!isMoney(column) || v.isNull())
        return v;
    // Read as every money column is: a real (a sum that overflowed in the
    // query) counts ten-thousandths too, and one out of range is refused.
    return QVariant::fromValue(db::cursor_values::toMoney(v));
}
