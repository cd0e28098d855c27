#include "reports/runner/cursor_data_set.h"

#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/types/money.h"

#include <QSet>

CursorDataSet::CursorDataSet(db::CursorBase &cursor, const QStringList &moneyFields) : m_cursor(cursor)
{
    QSet<QString> money;
    for (const QString &f : moneyFields)
        money.insert(f.toCaseFolded());
    for (const QString &f : m_cursor.fieldNames())
        m_money.push_back(money.contains(f.toCaseFolded()));
}

QStringList CursorDataSet::fields() const
{
    return m_cursor.fieldNames();
}

int CursorDataSet::rowCount() const
{
    return int(m_cursor.recordCount());
}

QVariant CursorDataSet::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    if (row != m_cachedRow) {
        m_cached = m_cursor.readRowAt(row + 1);
        m_cachedRow = row;
    }
    if (column >= m_cached.size())
        return {};
    const QVariant &v = m_cached.at(column);
    if (std::size_t(column) < m_money.size() && m_money[std::size_t(column)] && !v.isNull())
        return QVariant::fromValue(db::cursor_values::toMoney(v));
    return v;
}

QStringList CamposMoeda(const db::Cursor &cursor)
{
    QStringList out;
    if (const db::TableDef *def = cursor.database().tableDef(cursor.table()))
        for (const db::FieldDef &f : def->fields)
            if (f.type == db::FieldType::Money)
                out << f.name;
    return out;
}
