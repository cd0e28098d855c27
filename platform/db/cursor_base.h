#pragma once

#include "platform/types/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db
{

// What an observer of a cursor is told.
enum class CursorChange {
    RowData,      // the current row's values changed (edit buffer, post, cancel)
    RowSet,       // rows came or went, or everything may differ (open, close, refresh, delete, enableControls)
    RowsInserted, // rows were put at insertedRows(); the others kept their places and values, but for
                  // those at changedRows()
    Scrolled,     // the current row moved to another row
    State,        // Browse / Edit / Insert changed
};

enum class CursorState { Browse, Edit, Insert };

// How locate() compares each value.
struct LocateOptions {
    bool caseInsensitive = false; // Unicode case folding, accents kept ("PTCI")
    bool partialKey = false;      // a text value matches the start of the field
};

// Navigation, typed field access and change notifications shared by the
// table cursor (Cursor) and the query cursor (QueryCursor).
//
// Navigation follows the data sets the program was designed around:
// first() sets bof(), next() on the last row sets eof() without moving,
// so `for (c.first(); !c.eof(); c.next())` visits every row once. recNo()
// counts from 1 and is 0 when there is no row.
class CursorBase
{
public:
    using Observer = std::function<void(CursorChange)>;

    // Keeps an observer registered for its lifetime; harmless when the
    // cursor goes first.
    class Subscription
    {
    public:
        Subscription() = default;
        Subscription(Subscription &&other) noexcept;
        Subscription &operator=(Subscription &&other) noexcept;
        ~Subscription();
        void reset();

    private:
        friend class CursorBase;
        struct Observers;
        Subscription(std::weak_ptr<Observers> list, int id) : m_list(std::move(list)), m_id(id) {}
        std::weak_ptr<Observers> m_list;
        int m_id = 0;
    };

    CursorBase();
    virtual ~CursorBase();
    CursorBase(const CursorBase &) = delete;
    CursorBase &operator=(const CursorBase &) = delete;

    virtual void open() = 0;
    virtual void close() = 0;
    bool isOpen() const { return m_open; }
    // Reads the rows again, staying on the same row when it still exists.
    virtual void refresh() = 0;

    // --- navigation ---------------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    // Moves up to `distance` rows (negative: back); the rows actually moved.
    qint64 moveBy(qint64 distance);
    qint64 recNo() const { return isEmpty() ? 0 : m_position + 1; }
    // Moves to the row numbered from 1; false when there is none.
    bool setRecNo(qint64 recNo);
    qint64 recordCount() const { return m_open ? rowCount() : 0; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return recordCount() == 0; }

    // --- fields ---------------------------------------------------------------
    const QStringList &fieldNames() const { return m_fieldNames; }
    // Column index of a field, case-insensitive; -1 when there is none.
    int fieldIndex(const QString &field) const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }

    // Values of the current row (or of the edit buffer while editing).
    // Unknown fields and reads with no current row throw db::Error.
    QVariant asVariant(const QString &field) const;
    bool isNull(const QString &field) const;
    QString asString(const QString &field) const;
    qint64 asInteger(const QString &field) const;
    Money asMoney(const QString &field) const; // NULL reads as zero
    bool asBool(const QString &field) const;
    QDate asDate(const QString &field) const;

    // The values of the row numbered `recNo` (from 1), in fieldNames()
    // order, without moving the current row. For grids.
    virtual QList<QVariant> readRowAt(qint64 recNo) = 0;

    virtual CursorState state() const { return CursorState::Browse; }

    // --- notifications ----------------------------------------------------------
    [[nodiscard]] Subscription subscribe(Observer observer);
    // Nesting: while disabled nothing is notified; the last enable tells
    // what happened meanwhile. When the rows were changed only by one block
    // of rows inserted (RowsInserted), that is told, followed by Scrolled,
    // RowData and State where those came too, each once; otherwise one
    // RowSet ("everything changed").
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }
    // True while the last enable tells what happened and more changes
    // follow the one being told: an observer that does the same work for
    // each may wait for the last.
    bool moreChangesToTell() const { return m_moreToTell; }
    // The rows a RowsInserted names: the position of the first and how
    // many, one block in index order.
    std::pair<qint64, qint64> insertedRows() const { return m_insertedRows; }
    // The rows a RowsInserted names besides the new ones whose values the
    // same write may have changed (the error flag of a document that
    // gained a line): the position of the first, counted after the
    // insertion, and how many from it; none when the count is 0.
    std::pair<qint64, qint64> changedRows() const { return m_changedRows; }

protected:
    // Number of rows in the set and the current row's values.
    virtual qint64 rowCount() const = 0;
    virtual const QList<QVariant> &currentValues() const = 0;
    // Called before the current row moves (a table cursor posts its edit).
    virtual void beforeScroll() {}
    // Called after the position changed, before observers hear of it.
    virtual void positionChanged() {}

    // Sets the position (0-based, clamped) and the bof/eof flags as after
    // opening or a search; notifies Scrolled when the row changed.
    void placeAt(qint64 position, bool notify = true);
    void setOpenState(bool open) { m_open = open; }
    void setFieldNames(const QStringList &names);
    qint64 position() const { return m_position; }
    void setFlags(bool bof, bool eof)
    {
        m_bof = bof;
        m_eof = eof;
    }
    // The first position and the count of the rows of the last
    // RowsInserted, while it is told.
    void setInsertedRows(qint64 first, qint64 count) { m_insertedRows = {first, count}; }
    void setChangedRows(std::pair<qint64, qint64> rows) { m_changedRows = rows; }

    void notify(CursorChange change);
    // The column of a field; throws db::Error for an unknown one.
    int requireField(const QString &field) const;
    [[noreturn]] void failNoRow() const;

private:
    void moveTo(qint64 position);
    // Notes a change told while controls are disabled.
    void hold(CursorChange change);

    bool m_open = false;
    qint64 m_position = 0;
    bool m_bof = true;
    bool m_eof = true;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex; // keyed by case-folded name
    int m_disabled = 0;
    // What was not told while disabled.
    enum class Held { Nothing, Inserted, Everything };
    Held m_held = Held::Nothing;
    bool m_heldScrolled = false;
    bool m_heldRowData = false;
    bool m_heldState = false;
    bool m_moreToTell = false;
    std::pair<qint64, qint64> m_insertedRows{0, 0};
    std::pair<qint64, qint64> m_changedRows{0, 0};
    std::shared_ptr<Subscription::Observers> m_observers;
};

// Keeps a cursor's notifications off for the lifetime of the guard
// (disableControls, then enableControls on every way out); nothing for a
// null cursor. An observer that fails when told of the change reaches the
// caller, unless the guard ends because of another error, which is the
// one that goes on (the second is logged).
class ControlsDisabled
{
public:
    explicit ControlsDisabled(CursorBase &cursor) : ControlsDisabled(&cursor) {}
    explicit ControlsDisabled(CursorBase *cursor);
    ~ControlsDisabled() noexcept(false);
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    CursorBase *m_cursor;
    int m_exceptions;
};

// Conversions of stored values, shared by the cursors and the grid model.
namespace cursor_values
{
QString toString(const QVariant &value);
qint64 toInteger(const QVariant &value);
Money toMoney(const QVariant &value);
bool toBool(const QVariant &value);
QDate toDate(const QVariant &value);
// A value in the form it is stored in (see Statement): bool and Money as
// integers, dates as text; other types unchanged.
QVariant toStored(const QVariant &value);
// Whether a stored value matches a wanted one for locate().
bool matches(const QVariant &stored, const QVariant &wanted, const LocateOptions &options);
} // namespace cursor_values

} // namespace db
