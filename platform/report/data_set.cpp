#include "platform/report/data_set.h"

namespace report
{

int DataSet::fieldIndex(const QString &field) const
{
    const QStringList names = fields();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DataSet::value(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    return column < 0 ? QVariant() : value(row, column);
}

MemoryDataSet::MemoryDataSet(QStringList fields) : m_fields(std::move(fields))
{
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields[i].toLower(), i);
}

void MemoryDataSet::addRow(QVariantList values)
{
    while (values.size() < m_fields.size())
        values.append(QVariant());
    m_rows.push_back(std::move(values));
}

QVariant MemoryDataSet::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_rows[row].size())
        return QVariant();
    return m_rows[row][column];
}

int MemoryDataSet::fieldIndex(const QString &field) const
{
    return m_index.value(field.toLower(), -1);
}

AliasedDataSet::AliasedDataSet(std::shared_ptr<const DataSet> source, QList<QPair<QString, QString>> aliasToField)
    : m_source(std::move(source))
{
    for (const auto &[alias, field] : aliasToField) {
        const int column = m_source->fieldIndex(field);
        if (column < 0)
            continue;
        m_aliases.insert(alias.toLower(), column);
        m_names.insert(column, alias);
    }
}

QStringList AliasedDataSet::fields() const
{
    QStringList out = m_source->fields();
    for (int i = 0; i < out.size(); ++i)
        out[i] = m_names.value(i, out[i]);
    return out;
}

int AliasedDataSet::fieldIndex(const QString &field) const
{
    const auto it = m_aliases.constFind(field.toLower());
    if (it != m_aliases.constEnd())
        return it.value();
    const int column = m_source->fieldIndex(field);
    // A field that has an alias is reached only through it.
    return column >= 0 && !m_names.contains(column) ? column : -1;
}

} // namespace report
