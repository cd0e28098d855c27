#include "reports/runner/cursor_data_set.h"

#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/types/money.h"

#include <QSet>

namespace
{

std::vector<bool> colunasDe(const db::CursorBase &cursor, const QStringList &fields)
{
    QSet<QString> wanted;
    for (const QString &f : fields)
        wanted.insert(f.toCaseFolded());
    std::vector<bool> out;
    for (const QString &f : cursor.fieldNames())
        out.push_back(wanted.contains(f.toCaseFolded()));
    return out;
}

bool marcada(const std::vector<bool> &colunas, int column)
{
    return std::size_t(column) < colunas.size() && colunas[std::size_t(column)];
}

} // namespace

CursorDataSet::CursorDataSet(db::CursorBase &cursor, const QStringList &moneyFields, const QStringList &dateFields)
    : m_cursor(cursor), m_money(colunasDe(cursor, moneyFields)), m_date(colunasDe(cursor, dateFields))
{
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
    if (v.isNull())
        return v;
    if (marcada(m_money, column))
        return QVariant::fromValue(db::cursor_values::toMoney(v));
    if (marcada(m_date, column))
        return db::cursor_values::toDate(v);
    return v;
}

QStringList CamposMoeda(const db::Cursor &cursor)
{
    return CamposDoTipo(cursor.database().tableDef(cursor.table()), db::FieldType::Money);
}

QStringList CamposDoTipo(const db::TableDef *table, db::FieldType type)
{
    QStringList out;
    if (table)
        for (const db::FieldDef &f : table->fields)
            if (f.type == type)
                out << f.name;
    return out;
}
