/*
 * Runs a SELECT, keeps the whole result in memory and moves over it as a cursor. open() and
 * refresh() both go through run(), then set the position, and notify subscribers last, because
 * these read the new rows and fields at once. Bookmarks pair a row number with key values, which
 * lets a row be found again after a refresh has replaced the rows.
 */
#include "platform/db/cursor_query.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"

namespace db
{

QueryCursor::QueryCursor(Database &database) : m_db(database)
{
}

QueryCursor::~QueryCursor() = default;

void QueryCursor::setSql(const QString &sql, const QVariantMap &params)
{
    m_sql = sql;
    m_params = params;
}

void QueryCursor::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name, value);
}

// Collects names and rows in locals and stores them only after the last step, so a statement that
// fails part way leaves the previous result in place.
void QueryCursor::run()
{
    Statement statement(m_db, m_sql);
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        statement.bind(it.key(), cursor_values::toStored(it.value()));
    QStringList names;
    const int columns = statement.columnCount();
    for (int i = 0; i < columns; ++i)
        names << statement.columnName(i);
    std::vector<QList<QVariant>> rows;
    while (statement.step()) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << statement.asVariant(i);
        rows.push_back(std::move(row));
    }
    setFieldNames(names);
    m_rows = std::move(rows);
}

void QueryCursor::open()
{
    if (isOpen())
        close();
    // Run before the cursor is marked open: if the statement throws, the cursor stays closed.
    run();
    setOpenState(true);
    placeAt(0, false);
    setFlags(true, isEmpty());
    notify(CursorChange::RowSet);
}

void QueryCursor::close()
{
    if (!isOpen())
        return;
    m_rows.clear();
    setOpenState(false);
    placeAt(0, false);
    notify(CursorChange::RowSet);
}

void QueryCursor::refresh()
{
    if (!isOpen())
        throw Error(Error::Kind::Other, QStringLiteral("A consulta não está aberta."), m_db.fileName());
    // Taken before run(), which replaces the rows the position refers to. The new result may be
    // shorter.
    const qint64 before = position();
    run();
    placeAt(before, false);
    notify(CursorChange::RowSet);
}

bool QueryCursor::refreshKeepPosition()
{
    if (!isOpen()) {
        open();
        return true;
    }
    // The bookmark copies the key values out of the old rows, so it stays usable once refresh()
    // has discarded them. An empty result gives an invalid mark and the answer false.
    const Bookmark mark = bookmark();
    refresh();
    if (!mark.isValid())
        return false;
    return gotoBookmark(mark);
}

QVariantList QueryCursor::keyOf(const QList<QVariant> &row) const
{
    // Without key fields the whole row is the key, so a change in any column makes the row count
    // as another one.
    if (m_keyFields.isEmpty())
        return QVariantList(row.begin(), row.end());
    QVariantList key;
    for (const QString &f : m_keyFields)
        key << row.value(requireField(f));
    return key;
}

QueryCursor::Bookmark QueryCursor::bookmark() const
{
    if (!isOpen() || m_rows.empty())
        return {};
    return {position(), keyOf(m_rows[size_t(position())])};
}

bool QueryCursor::gotoBookmark(const Bookmark &mark)
{
    if (!isOpen() || !mark.isValid())
        return false;
    // If the mark was at index 5 and row 2 has since gone, index 5 holds another key and the scan
    // finds the row at 4. Where several rows share the key, the marked index wins if it matches,
    // else the first of them.
    qint64 found = -1;
    // The same row number first: the common case after a refresh.
    if (mark.index < rowCount() && keyOf(m_rows[size_t(mark.index)]) == mark.key) {
        found = mark.index;
    } else {
        for (qint64 i = 0; i < rowCount(); ++i)
            if (keyOf(m_rows[size_t(i)]) == mark.key) {
                found = i;
                break;
            }
    }
    if (found < 0)
        return false;
    placeAt(found);
    setFlags(false, false);
    return true;
}

bool QueryCursor::locate(const QStringList &fields, const QVariantList &values, const LocateOptions &options)
{
    // An empty field list is refused, since the loop below would otherwise accept the first row
    // without comparing anything.
    if (fields.size() != values.size() || fields.isEmpty())
        throw Error(Error::Kind::Other, QStringLiteral("Pesquisa incompleta."));
    if (!isOpen())
        return false;
    QList<int> columns;
    for (const QString &f : fields)
        columns << requireField(f);
    // Searches from the first row, not from the current one, and stops at the first match. The
    // position is left alone when nothing matches.
    for (qint64 i = 0; i < rowCount(); ++i) {
        const QList<QVariant> &row = m_rows[size_t(i)];
        bool all = true;
        for (int c = 0; c < columns.size() && all; ++c)
            all = cursor_values::matches(row.value(columns[c]), values[c], options);
        if (all) {
            placeAt(i);
            setFlags(false, false);
            return true;
        }
    }
    return false;
}

const QList<QVariant> &QueryCursor::currentValues() const
{
    // The function returns a reference, so an empty result needs a list that outlives the call.
    static const QList<QVariant> none;
    if (m_rows.empty())
        return none;
    return m_rows[size_t(position())];
}

QList<QVariant> QueryCursor::readRowAt(qint64 recNo)
{
    // Record numbers start at 1: record 1 is m_rows[0]. Outside the range the list is empty, and
    // the cursor's position is not touched.
    if (!isOpen() || recNo < 1 || recNo > rowCount())
        return {};
    return m_rows[size_t(recNo - 1)];
}

} // namespace db
