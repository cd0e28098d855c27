#pragma once

#include "platform/db/cursor_base.h"
#include "platform/db/statement.h"

#include <QVariantMap>

#include <functional>
#include <optional>

namespace db
{

class Database;

// A table of a Database in an index order, optionally ranged (equality on
// leading fields, as a detail of a master) and filtered, with a current
// row, key search, locate, and editing with optimistic checks.
//
// Opening reads only the ordered row ids ("SELECT rowid ... ORDER BY
// <index fields>, rowid"); a row's fields are read when it becomes current
// or when a grid asks for it. A journal of a million lines thus opens with
// about 8 MB of row ids and no row data.
//
// Rows written by post() keep their place in the cursor until the next
// refresh, even when they no longer match the range or filter.
//
// SQLite has no record locks. Where the original engine locked a record
// while it was edited, the file lock of the write transaction stands in,
// and post() and remove() check that the stored row is still the one that
// was read (RecordChanged / RecordDeleted otherwise).
//
// The Database must stay open while the cursor is open; close the cursor
// before the Database goes or changes file.
class Cursor : public CursorBase
{
public:
    explicit Cursor(Database &database);
    ~Cursor() override;

    Database &database() const { return m_db; }

    // --- definition (takes effect at open() or refresh()) --------------------
    void setTable(const QString &table);
    const QString &table() const { return m_table; }
    // Index order. A field may end in " DESC" and/or " COLLATE PTCI"; ties
    // are broken by rowid. An empty list orders by rowid alone.
    void setIndexFields(const QStringList &fields);
    // The order of a CREATE INDEX of the file (fields and directions as
    // the index declares them; a case-insensitive key orders with the
    // program's own folding).
    void setIndexName(const QString &indexName);
    QStringList indexFields() const;
    // Equality on the given fields (usually the leading index fields).
    // Applied at once when open.
    void setRange(const QStringList &fields, const QVariantList &values);
    void clearRange();
    // An SQL condition of the program's own with bound parameters
    // (":name" in the text, values in `params`). Never paste values into it.
    // Applied at once when open.
    void setFilter(const QString &sqlExpression, const QVariantMap &params = {});
    void clearFilter();

    // Follows a master: on each move of the master the range becomes
    // detailFields = the master row's masterFields (no rows while the
    // master is closed or empty). The master must outlive the link or
    // clearMaster() must be called first.
    void setMaster(CursorBase &master, const QStringList &masterFields, const QStringList &detailFields);
    void clearMaster();

    void open() override;
    void close() override;
    void refresh() override;
    // Takes rows just inserted beside the cursor (plain SQL on its file)
    // into its order without reading every row id again, as refresh()
    // does: each row that exists, falls within the range and filter and
    // is not held yet is put at its place in index order. The rows kept
    // for grids are read again, since the same write may have changed
    // them: all of them, or only `changed` when the caller knows which.
    // The current row stays current. Observers hear RowsInserted when the
    // rows placed make one block and the caller named the changed rows
    // (with where those of them it holds stand, changedRows()), else
    // RowSet. Returns how many rows were placed.
    qint64 placeInsertedRows(const QList<qint64> &rowIds, const std::optional<QList<qint64>> &changed = std::nullopt);
    // Whether another connection (another Database of this program,
    // another program, another workstation) committed a change to the
    // file since the cursor last read its row ids: what it holds may then
    // differ from the file. Its own writes and those of its connection do
    // not count; who makes them reads the cursor again (refresh,
    // placeInsertedRows).
    bool writtenElsewhere();

    // --- bookmarks and search ----------------------------------------------
    qint64 bookmark() const; // the current row id, 0 when none
    bool gotoBookmark(qint64 bookmark);
    // Exact search on the leading index fields (as many as values given);
    // stays put and returns false when no row has that key.
    bool findKey(const QVariantList &values);
    // First row at or after the key in index order; eof() when the key is
    // beyond the last row.
    void findNearest(const QVariantList &values);
    // First row in index order whose fields match the values.
    bool locate(const QStringList &fields, const QVariantList &values, const LocateOptions &options = {});

    // --- editing ----------------------------------------------------------------
    CursorState state() const override { return m_state; }
    // Reads the stored row again (RecordDeleted when it is gone) and
    // starts editing it.
    void edit();
    // A new row with the table's defaults (and the range's values); it takes
    // its place in index order on post().
    void insert();
    void append() { insert(); }
    void setValue(const QString &field, const QVariant &value);
    void setString(const QString &field, const QString &value) { setValue(field, value); }
    void setInteger(const QString &field, qint64 value) { setValue(field, QVariant(value)); }
    void setMoney(const QString &field, Money value) { setValue(field, QVariant(qint64(value.raw()))); }
    void setBool(const QString &field, bool value) { setValue(field, value); }
    void setDate(const QString &field, const QDate &value) { setValue(field, value); }
    bool isModified() const { return !m_modified.isEmpty(); }
    // Writes the edit or the new row (text cut to declared widths). Errors:
    // DuplicateKey; RecordChanged / RecordDeleted when anything else (another
    // cursor, connection or program) changed or deleted the row since
    // edit(). The cursor stays in its editing state on error.
    void post();
    void cancel();
    // Deletes the current row (RecordDeleted when already gone,
    // RecordChanged when it differs from what was read); the next row
    // becomes current, or the previous one at the end.
    void remove();

    QList<QVariant> readRowAt(qint64 recNo) override;

protected:
    qint64 rowCount() const override { return qint64(m_rowIds.size()); }
    const QList<QVariant> &currentValues() const override;
    void beforeScroll() override;
    void positionChanged() override;

private:
    struct IndexField {
        QString name;
        bool descending = false;
        bool caseInsensitive = false;
    };
    struct Where {
        QString sql; // empty: no condition
        QVariantMap params;
    };

    void requireOpen() const;
    void requireBrowse() const;
    void readColumns();
    void loadRowIds();
    void readRowIds(const QString &sql, const QVariantMap &params);
    Where whereClause() const;
    QString orderByClause(const QString &alias = QString()) const;
    std::optional<QList<QVariant>> readStored(qint64 rowId);
    QList<QVariant> cachedRow(qint64 rowId);
    void loadCurrent();
    // Binary search: the first position whose row is not before the key
    // (or the row) in index order, ignoring `skipPosition`.
    qint64 lowerBoundForKey(const QVariantList &values);
    // For each of the first `fields` index fields, with `sides` naming its
    // two operands: the terms "left comes before right" (each with the
    // fields before it equal) and "left equals right", in SQLite's own
    // order (NULL first ascending, last descending).
    void orderTerms(int fields, const std::function<std::pair<QString, QString>(int, const IndexField &)> &sides,
                    QStringList &before, QStringList &equal) const;
    qint64 lowerBoundForRow(qint64 rowId);
    // The positions from the first to the last of the rows held among
    // `rowIds`, leaving out `except`: the first and how many.
    std::pair<qint64, qint64> heldSpan(const QList<qint64> &rowIds, const QList<qint64> &except);
    void placeRow(qint64 rowId);
    void postEdit();
    void postInsert();
    void setState(CursorState state);
    void followMaster(bool force);
    QVariantList masterValues() const;

    Database &m_db;
    QString m_table;
    QList<IndexField> m_index;
    QStringList m_rangeFields;
    QVariantList m_rangeValues;
    QString m_filter;
    QVariantMap m_filterParams;

    CursorBase *m_master = nullptr;
    QStringList m_masterFields;
    QStringList m_detailFields;
    Subscription m_masterLink;
    bool m_masterEmpty = false;

    std::vector<qint64> m_rowIds;
    QList<QVariant> m_current;  // the stored values of the current row
    QList<QVariant> m_buffer;   // the edit buffer while editing or inserting
    QList<QVariant> m_original; // the stored row as read at edit()
    QHash<int, bool> m_modified;
    CursorState m_state = CursorState::Browse;
    QHash<qint64, QList<QVariant>> m_cache;
    std::optional<Statement> m_readRow;
    std::optional<Statement> m_keyProbe; // see lowerBoundForKey
    int m_keyProbeSize = 0;
    std::optional<Statement> m_rowProbe;    // see lowerBoundForRow
    std::optional<Statement> m_wantedProbe; // see placeInsertedRows
    QString m_wantedProbeSql;
    QList<QVariant> m_defaults;
    // The file's data version when the row ids were last read.
    qint64 m_dataVersion = 0;
};

} // namespace db
