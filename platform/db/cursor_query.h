#pragma once

#include "platform/db/cursor_base.h"

#include <QVariantMap>

#include <vector>

namespace db
{

class Database;

// A read-only cursor over any SELECT with bound parameters (report
// queries, document totals, mirrors of reference tables). The rows are
// read whole at open(): these results are small.
class QueryCursor : public CursorBase
{
public:
    // A place in the result: the row number and the row's key, so that it
    // can be found again after the rows were read anew.
    struct Bookmark {
        qint64 index = -1;
        QVariantList key;
        bool isValid() const { return index >= 0; }
    };

    explicit QueryCursor(Database &database);
    ~QueryCursor() override;

    Database &database() const { return m_db; }

    // The statement and its parameters, used at the next open/refresh.
    void setSql(const QString &sql, const QVariantMap &params = {});
    const QString &sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);
    void setParams(const QVariantMap &params) { m_params = params; }
    const QVariantMap &params() const { return m_params; }
    // Columns that identify a row for bookmarks; all columns when none.
    void setKeyFields(const QStringList &fields) { m_keyFields = fields; }

    void open() override;
    void close() override;
    // Runs the statement again; the position stays at the same row number
    // (clamped).
    void refresh() override;
    // Opens a closed cursor (true); an open one is refreshed and brought
    // back to the row it was on: true when that row still exists, else
    // false with the cursor where the refresh left it.
    bool refreshKeepPosition();

    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark &bookmark);
    bool locate(const QStringList &fields, const QVariantList &values, const LocateOptions &options = {});

    QList<QVariant> readRowAt(qint64 recNo) override;

protected:
    qint64 rowCount() const override { return qint64(m_rows.size()); }
    const QList<QVariant> &currentValues() const override;

private:
    void run();
    QVariantList keyOf(const QList<QVariant> &row) const;

    Database &m_db;
    QString m_sql;
    QVariantMap m_params;
    QStringList m_keyFields;
    std::vector<QList<QVariant>> m_rows;
};

} // namespace db
