#pragma once

#include "platform/db/schema.h"
#include "platform/report/data_set.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace db
{
class CursorBase;
class Cursor;
} // namespace db

// A database cursor seen by the report layer: the cursor's rows in its
// order, read on demand, money columns handed over as Money and date
// columns as dates. The cursor must outlive the data set and keep its
// rows while a report reads them.
class CursorDataSet : public report::DataSet
{
public:
    CursorDataSet(db::CursorBase &cursor, const QStringList &moneyFields, const QStringList &dateFields = {});

    QStringList fields() const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;
    using report::DataSet::value;

private:
    db::CursorBase &m_cursor;
    std::vector<bool> m_money;
    std::vector<bool> m_date;
    mutable int m_cachedRow = -1;
    mutable QList<QVariant> m_cached;
};

// The money fields of a table cursor, from the declared structure of its
// database; none when the table is not declared.
QStringList CamposMoeda(const db::Cursor &cursor);
// The fields of a declared table that are of `type`; none for no table.
QStringList CamposDoTipo(const db::TableDef *table, db::FieldType type);
