#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace report
{

// The rows a report reads. The layer knows nothing of databases: a data
// set is any table of values with named fields; an adapter maps database
// cursors onto it. Money travels as QVariant::fromValue(Money).
class DataSet
{
public:
    virtual ~DataSet() = default;

    virtual QStringList fields() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;

    // Column of a field by name, case-insensitive; -1 when there is none.
    virtual int fieldIndex(const QString &field) const;
    // Null when the field does not exist.
    QVariant value(int row, const QString &field) const;
};

// Rows kept in memory, as a dialog computes them.
class MemoryDataSet : public DataSet
{
public:
    explicit MemoryDataSet(QStringList fields);

    void addRow(QVariantList values); // missing trailing values are null
    void clear() { m_rows.clear(); }

    QStringList fields() const override { return m_fields; }
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    QVariant value(int row, int column) const override;
    using DataSet::value;
    int fieldIndex(const QString &field) const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_index; // lower-case name -> column
    std::vector<QVariantList> m_rows;
};

// Another data set seen under display names: each alias stands for a field
// of the source; fields without an alias keep their own names.
class AliasedDataSet : public DataSet
{
public:
    AliasedDataSet(std::shared_ptr<const DataSet> source, QList<QPair<QString, QString>> aliasToField);

    QStringList fields() const override;
    int rowCount() const override { return m_source->rowCount(); }
    QVariant value(int row, int column) const override { return m_source->value(row, column); }
    using DataSet::value;
    int fieldIndex(const QString &field) const override;

private:
    std::shared_ptr<const DataSet> m_source;
    QHash<QString, int> m_aliases; // lower-case alias -> source column
    QHash<int, QString> m_names;   // source column -> alias
};

} // namespace report
