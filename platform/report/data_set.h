#pragma once

#include "platform/report/value.h"

#include <QByteArray>
#include <QByteArrayView>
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
    // The value as the report's expressions read it: value() made a
    // report::Value, which a data set may hand out without the copy.
    virtual Value field(int row, int column) const { return Value::fromVariant(value(row, column)); }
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

// Rows written once, in order, then read back: they are kept encoded in
// a temporary file, in blocks of rows, and only the last blocks read are
// decoded in memory, so memory does not grow with the number of rows. A
// report reads its rows nearly in order (a row, the one before, the one
// after), which the blocks kept serve without going to the file.
//
// Values: null, integers (qint64), reals (double), texts (QString),
// bytes (QByteArray) and Money, as a database or a dialog gives them;
// other QVariants (bool and the smaller integers become qint64) are kept
// as their text. Reading finishes the writing: rows appended after
// the first read go on after the rows already there. The integers of the
// columns marked as money (counts of ten-thousandths) are read back as
// Money.
class SpooledDataSet : public DataSet
{
public:
    explicit SpooledDataSet(QStringList fields, std::vector<bool> moneyColumns = {});
    ~SpooledDataSet() override;
    SpooledDataSet(const SpooledDataSet &) = delete;
    SpooledDataSet &operator=(const SpooledDataSet &) = delete;

    // The values of one row, in the order of the fields, then endRow();
    // missing trailing values are null, values beyond the fields dropped.
    void appendNull();
    void appendInt(qint64 value);
    void appendFloat(double value);
    void appendText(QByteArrayView utf8);
    void appendText(const QString &text) { appendText(QByteArrayView(text.toUtf8())); }
    void appendBytes(QByteArrayView bytes);
    void append(const QVariant &value);
    // Throws report::Error when the temporary file cannot be written.
    void endRow();
    // A whole row: append() of each value, then endRow().
    void addRow(const QVariantList &values);

    QStringList fields() const override { return m_fields; }
    int rowCount() const override { return m_rowCount; }
    // Throws report::Error when the temporary file cannot be read.
    QVariant value(int row, int column) const override;
    using DataSet::value;
    Value field(int row, int column) const override;
    int fieldIndex(const QString &field) const override;

    struct Store;

private:
    enum class Tag : quint8;
    void put(Tag tag, QByteArrayView payload = {});
    void putInteger(Tag tag, qint64 value);
    void writeBlock() const;
    const std::vector<QVariant> &block(int index) const;
    // The value kept for a row and column; null when there is none.
    const QVariant *at(int row, int column) const;

    QStringList m_fields;
    std::vector<bool> m_money; // by column
    QHash<QString, int> m_index; // lower-case name -> column
    int m_columns = 0;
    int m_rowCount = 0;
    int m_valuesInRow = 0;
    std::unique_ptr<Store> m_store;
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
    Value field(int row, int column) const override { return m_source->field(row, column); }
    int fieldIndex(const QString &field) const override;

private:
    std::shared_ptr<const DataSet> m_source;
    QHash<QString, int> m_aliases; // lower-case alias -> source column
    QHash<int, QString> m_names;   // source column -> alias
};

} // namespace report
