/*
 * Walks one table through a list of row ids read once in index order, with column values fetched
 * from SQLite as rows are needed. Range, filter and master link decide which ids loadRowIds()
 * collects; searches and newly placed rows then find their position by probing held ids against
 * the stored rows. Editing works on a buffer that post() writes after checking that the stored row
 * is still the one edit() read. Moves and reloads first go through beforeScroll(), which posts or
 * drops a pending edit, and changes are told to subscribers through notify().
 */
#include "platform/db/cursor.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/schema.h"
#include "platform/db/sql_text.h"
#include "platform/db/transaction.h"

#include <algorithm>

namespace db
{

namespace
{

// Rows kept for grids beside the current one; beyond this the cache starts again.
constexpr int RowCacheLimit = 1024;

// The prefix keeps these names apart from the parameters a filter brings, as whereClause() puts
// both into one map.
QString rangeParam(int i)
{
    return QStringLiteral(":cursor_range%1").arg(i);
}

QString keyParam(int i)
{
    return QStringLiteral(":cursor_key%1").arg(i);
}

// The leading space lets the result be appended directly to a column or parameter; when empty, the
// column's own collation stays in force.
QString collate(bool caseInsensitive)
{
    return caseInsensitive ? QStringLiteral(" COLLATE ") + QLatin1String(CaseInsensitiveCollation) : QString();
}

// The first of `size` positions whose row is not before the one sought
// (`size` when all are), `before` holding from the first position up to
// it. Looked for first beside `near`, where the cursor stands: a row
// typed there, or the end of its document, is most often a step or two
// away. Then by halves over what is left.
template <class Before> qint64 lowerBoundNear(qint64 size, qint64 near, Before before)
{
    // With 10 rows, near 4 and the answer at 6, rows 4 and 5 are before and row 6 is not, so three
    // probes settle it. With the answer at 9, rows 4 to 7 are before, low becomes 8, and the
    // halving looks only at 8 and 9.
    constexpr int Steps = 3;
    qint64 low = 0, high = size;
    // A near outside the list, as in an empty list or after the last row was taken out, goes
    // straight to the halving over the whole list.
    if (near >= 0 && near < size) {
        if (before(near)) {
            low = near + 1;
            for (int i = 0; i < Steps && low < high; ++i, ++low)
                if (!before(low))
                    return low;
        } else {
            // Row near itself may be the answer, so it stays as the upper limit and the steps look
            // at the row above it. Coming out of the loop, high is still a row known not to be
            // before, or 0.
            high = near;
            for (int i = 0; i < Steps && low < high; ++i, --high)
                if (before(high - 1))
                    return high;
        }
    }
    // Everything below low is before and everything from high on is not; each turn keeps that true
    // and shrinks the gap, so both meet at the answer. It holds only if the rows are in order: one
    // row out of place can send the search to the wrong half.
    while (low < high) {
        const qint64 mid = low + (high - low) / 2;
        if (before(mid))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// The first of the rows held (`rowIds`, in the cursor's order) that the
// probe does not put before the one sought, looked for from `near`. The
// probe's first column says "before" for the row bound at `rowParam`; a
// row gone since opening compares as "before", so it is skipped over.
qint64 lowerBoundByProbe(Statement &probe, int rowParam, const std::vector<qint64> &rowIds, qint64 near)
{
    return lowerBoundNear(qint64(rowIds.size()), near, [&](qint64 at) {
        probe.bind(rowParam, rowIds[size_t(at)]);
        const bool isBefore = !probe.step() || probe.asInteger(0) != 0;
        // SQLite refuses a new binding on a statement that is still in the middle of a result, so
        // each probe is reset before the next row is bound.
        probe.reset();
        return isBefore;
    });
}

} // namespace

Cursor::Cursor(Database &database) : m_db(database)
{
}

Cursor::~Cursor() = default;

// --- definition ----------------------------------------------------------------

void Cursor::setTable(const QString &table)
{
    // Closing here drops a pending edit instead of posting it, and the cursor stays closed until
    // open() is called for the new table.
    if (isOpen())
        close();
    m_table = table;
    // The probes carry the table name in their SQL and are built again on next use.
    m_keyProbe.reset();
    m_rowProbe.reset();
    m_wantedProbe.reset();
}

// Takes entries such as "Nome DESC", with an optional collation and direction after the field
// name, and sorts an open cursor again through refresh(), which keeps the current row where it
// can.
void Cursor::setIndexFields(const QStringList &fields)
{
    QList<IndexField> index;
    for (const QString &entry : fields) {
        QString name = entry.trimmed();
        IndexField f;
        const QString ci = QStringLiteral(" COLLATE ") + QLatin1String(CaseInsensitiveCollation);
        // Suffixes are taken off the end one at a time until none is left, so their order does not
        // matter. An entry with the collation followed by DESC loses DESC on the first pass, the
        // collation on the second, and the third finds just the name.
        for (bool again = true; again;) {
            again = false;
            if (name.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
                f.descending = true;
                name.chop(5);
                again = true;
            } else if (name.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
                name.chop(4);
                again = true;
            } else if (name.endsWith(ci, Qt::CaseInsensitive)) {
                f.caseInsensitive = true;
                name.chop(ci.size());
                again = true;
            }
            name = name.trimmed();
        }
        f.name = name;
        index << f;
    }
    m_index = index;
    // The key and row probes have the order written into their SQL, and the wanted probe may carry
    // a collation taken from it. A probe of the old order would put rows in places that the new
    // list does not agree with.
    m_keyProbe.reset();
    m_rowProbe.reset();
    m_wantedProbe.reset();
    if (isOpen())
        refresh();
}

// Translates an index of the database into the entries setIndexFields() understands. In SQLite's
// listing, key = 1 leaves out the columns stored only as a supplement, and cid >= 0 leaves out the
// rowid and expressions, which have no column name to sort by.
void Cursor::setIndexName(const QString &indexName)
{
    Statement statement(m_db, QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo(:ix) "
                                             "WHERE key = 1 AND cid >= 0 ORDER BY seqno"));
    statement.bind("ix", indexName);
    QStringList fields;
    while (statement.step()) {
        QString field = statement.asString(0);
        if (isCaseInsensitiveCollation(statement.asString(2)))
            field += collate(true);
        if (statement.asInteger(1) != 0)
            field += QStringLiteral(" DESC");
        fields << field;
    }
    // SQLite gives no rows for an unknown name rather than an error, so an empty list is how a
    // wrong index name shows.
    if (fields.isEmpty())
        throw Error(Error::Kind::Other, QStringLiteral("Índice desconhecido: %1").arg(indexName), m_db.fileName());
    setIndexFields(fields);
}

// Gives each field in the form setIndexFields() reads, so an order can be saved and set again.
QStringList Cursor::indexFields() const
{
    QStringList out;
    for (const auto &f : m_index)
        out << f.name + collate(f.caseInsensitive) + (f.descending ? QStringLiteral(" DESC") : QString());
    return out;
}

// Limits the cursor to rows whose fields equal the values given; a null value asks for rows where
// the field is NULL. On a closed cursor the limits are just kept for open().
void Cursor::setRange(const QStringList &fields, const QVariantList &values)
{
    if (fields.size() != values.size())
        throw Error(Error::Kind::Other, QStringLiteral("Limites de pesquisa incompletos."));
    m_rangeFields = fields;
    m_rangeValues.clear();
    // Kept in stored form, so that followMaster() can compare them directly with the values
    // masterValues() gives.
    for (const QVariant &v : values)
        m_rangeValues << cursor_values::toStored(v);
    if (isOpen()) {
        beforeScroll();
        loadRowIds();
        m_cache.clear();
        placeAt(0, false);
        setFlags(true, isEmpty());
        notify(CursorChange::RowSet);
    }
}

void Cursor::clearRange()
{
    setRange({}, {});
}

// The expression goes into the SQL as it stands, so values belong in params. The row cache is
// kept, since a filter changes which rows are held and not what they contain.
void Cursor::setFilter(const QString &sqlExpression, const QVariantMap &params)
{
    m_filter = sqlExpression.trimmed();
    m_filterParams = params;
    if (isOpen()) {
        beforeScroll();
        loadRowIds();
        placeAt(0, false);
        setFlags(true, isEmpty());
        notify(CursorChange::RowSet);
    }
}

void Cursor::clearFilter()
{
    setFilter(QString());
}

void Cursor::setMaster(CursorBase &master, const QStringList &masterFields, const QStringList &detailFields)
{
    if (masterFields.size() != detailFields.size() || masterFields.isEmpty())
        throw Error(Error::Kind::Other, QStringLiteral("Ligação mestre-detalhe incompleta."));
    // The master's address is kept and read on later changes, so the master has to stay alive for
    // as long as it is linked.
    m_master = &master;
    m_masterFields = masterFields;
    m_detailFields = detailFields;
    // A change of the master's editing state moves no row and is ignored. A new row set forces a
    // reload even when the linking values are the same, so refreshing the master refreshes its
    // details too.
    m_masterLink = master.subscribe([this](CursorChange change) {
        if (change != CursorChange::State)
            followMaster(change == CursorChange::RowSet);
    });
    followMaster(true);
}

void Cursor::clearMaster()
{
    // The subscription goes first, so that nothing the master does later can bring the range back.
    m_masterLink.reset();
    m_master = nullptr;
    m_masterEmpty = false;
    clearRange();
}

// An empty list means that the master has no row to follow, which differs from a row whose linking
// fields are NULL. An empty master in Insert state does count, as its new row already has values.
QVariantList Cursor::masterValues() const
{
    QVariantList values;
    if (!m_master || !m_master->isOpen() || (m_master->isEmpty() && m_master->state() != CursorState::Insert))
        return values;
    for (const QString &f : m_masterFields)
        values << cursor_values::toStored(m_master->asVariant(f));
    return values;
}

void Cursor::followMaster(bool force)
{
    const QVariantList values = masterValues();
    const bool empty = values.isEmpty();
    // Moving to a master row with the same linking values, or editing another of its fields,
    // leaves the detail rows and their position alone.
    if (!force && empty == m_masterEmpty && values == m_rangeValues && m_rangeFields == m_detailFields)
        return;
    // Set before setRange(), whose loadRowIds() reads it: with no master row the range values are
    // nulls, and without this mark they would select the details whose linking fields are NULL.
    m_masterEmpty = empty;
    setRange(m_detailFields, empty ? QVariantList(m_detailFields.size()) : values);
}

// --- open and close -------------------------------------------------------------

void Cursor::requireOpen() const
{
    if (!isOpen())
        throw Error(Error::Kind::Other, QStringLiteral("A tabela %1 não está aberta.").arg(m_table), m_db.fileName());
}

void Cursor::requireBrowse() const
{
    if (m_state != CursorState::Browse)
        throw Error(Error::Kind::Other, QStringLiteral("A tabela %1 está em edição.").arg(m_table), m_db.fileName());
}

void Cursor::readColumns()
{
    const QString table = quoteIdentifier(m_table);
    // Kept prepared for readStored() until the cursor closes. Its column order is the field
    // numbering that m_current, m_buffer, m_defaults and m_modified share.
    m_readRow.emplace(m_db, QStringLiteral("SELECT * FROM %1 WHERE rowid = :id").arg(table));
    QStringList names;
    for (int i = 0; i < m_readRow->columnCount(); ++i)
        names << m_readRow->columnName(i);
    setFieldNames(names);

    // The defaults a new row shows before it is posted. They are the
    // table's own declared expressions (not outside input); the row itself
    // gets them from SQLite, as only the fields that were set are written.
    QHash<QString, QString> declared;
    Statement info(m_db, QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(:t)"));
    info.bind("t", m_table);
    while (info.step())
        if (!info.isNull(1))
            declared.insert(info.asString(0).toCaseFolded(), info.asString(1));
    // One null for each column, so that insert() has a full row to copy even when the table
    // declares no defaults.
    m_defaults = QList<QVariant>(names.size());
    if (!declared.isEmpty()) {
        // One SELECT works out all the defaults in column order: for columns A and B where only B
        // declares 0, it is SELECT NULL, 0. They are evaluated at opening, so an expression such
        // as the current time shows its value from then in every new row.
        QStringList expressions;
        for (const QString &n : names)
            expressions << declared.value(n.toCaseFolded(), QStringLiteral("NULL"));
        Statement defaults(m_db, QStringLiteral("SELECT ") + expressions.join(QStringLiteral(", ")));
        if (defaults.step())
            for (int i = 0; i < names.size(); ++i)
                m_defaults[i] = defaults.asVariant(i);
    }
}

// Gives the condition that range and filter make together, with its parameters. It is shared by
// loadRowIds(), placeInsertedRows() and locate(), so that all three agree on which rows belong to
// the cursor.
Cursor::Where Cursor::whereClause() const
{
    Where where;
    QStringList parts;
    for (int i = 0; i < m_rangeFields.size(); ++i) {
        bool ci = false;
        // A range field that is also in the order compares with the order's collation, so text
        // that sorts as equal is also selected as equal.
        for (const auto &f : m_index)
            if (f.name.compare(m_rangeFields[i], Qt::CaseInsensitive) == 0)
                ci = f.caseInsensitive;
        const QString column = quoteIdentifier(m_rangeFields[i]);
        // In SQL a comparison with NULL by = is never true, so a null limit needs its own form and
        // takes no parameter.
        if (m_rangeValues[i].isNull()) {
            parts << column + QStringLiteral(" IS NULL");
        } else {
            parts << column + collate(ci) + QStringLiteral(" = ") + rangeParam(i);
            where.params.insert(rangeParam(i), m_rangeValues[i]);
        }
    }
    if (!m_filter.isEmpty()) {
        // The parentheses keep an OR inside the filter from escaping the range: with a range on
        // Mes and the filter A = 1 OR B = 2, rows with B = 2 from other months would otherwise
        // come in.
        parts << QLatin1Char('(') + m_filter + QLatin1Char(')');
        for (auto it = m_filterParams.cbegin(); it != m_filterParams.cend(); ++it)
            where.params.insert(it.key(), cursor_values::toStored(it.value()));
    }
    where.sql = parts.join(QStringLiteral(" AND "));
    return where;
}

QString Cursor::orderByClause(const QString &alias) const
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList parts;
    for (const auto &f : m_index)
        parts << prefix + quoteIdentifier(f.name) + collate(f.caseInsensitive) +
                     (f.descending ? QStringLiteral(" DESC") : QString());
    // The rowid settles ties, so no two rows compare as equal and each has exactly one place.
    // lowerBoundForRow() breaks ties the same way; the two must change together.
    parts << prefix + QStringLiteral("rowid");
    return parts.join(QStringLiteral(", "));
}

void Cursor::loadRowIds()
{
    // Swapping with an empty vector gives the memory back before the new read, where clear() would
    // keep it, so the old and new lists are never held together.
    std::vector<qint64>().swap(m_rowIds);
    try {
        // Taken before the rows are read: a commit made meanwhile counts as
        // one made after. Rows kept from before another connection's commit
        // may be old. Asking takes a read lock, as the rows do.
        const qint64 version = m_db.dataVersion();
        if (version != m_dataVersion)
            m_cache.clear();
        m_dataVersion = version;
        // No master row means no details, whatever the range values say; the version has been
        // noted by now, so the empty cursor counts as up to date.
        if (m_master && m_masterEmpty)
            return;
        const Where where = whereClause();
        QString sql = QStringLiteral("SELECT rowid FROM %1").arg(quoteIdentifier(m_table));
        if (!where.sql.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.sql;
        sql += QStringLiteral(" ORDER BY ") + orderByClause();
        readRowIds(sql, where.params);
    } catch (...) {
        // A failed read leaves an empty cursor, never stale positions, and
        // one that counts as written elsewhere until it reads: the screen
        // that looks again (F5) reads it.
        std::vector<qint64>().swap(m_rowIds);
        m_dataVersion = -1;
        // During open() the cursor does not count as open yet, so nothing is told and open()
        // cleans up after the rethrown error.
        if (isOpen()) {
            placeAt(0, false);
            notify(CursorChange::RowSet);
        }
        throw;
    }
}

void Cursor::readRowIds(const QString &sql, const QVariantMap &params)
{
    Statement statement(m_db, sql);
    statement.bindAll(params);
    // Read in chunks and copied once into a vector of the exact size, so a
    // large table costs about twice its row ids at the peak, not the three
    // times that a growing vector would.
    constexpr size_t ChunkSize = 65536;
    std::vector<std::vector<qint64>> chunks;
    size_t total = 0;
    while (statement.step()) {
        // A table of 150000 rows fills two chunks of 65536 and puts the remaining 18928 in a
        // third.
        if (chunks.empty() || chunks.back().size() == ChunkSize) {
            chunks.emplace_back();
            chunks.back().reserve(ChunkSize);
        }
        chunks.back().push_back(statement.asInteger(0));
        ++total;
    }
    m_rowIds.reserve(total);
    for (auto &chunk : chunks) {
        m_rowIds.insert(m_rowIds.end(), chunk.begin(), chunk.end());
        std::vector<qint64>().swap(chunk);
    }
}

// An open cursor is closed and read anew, which drops a pending edit. Order, range, filter and
// master link may all be set beforehand.
void Cursor::open()
{
    if (isOpen())
        close();
    if (m_table.isEmpty())
        throw Error(Error::Kind::Other, QStringLiteral("Tabela sem nome."), m_db.fileName());
    readColumns();
    // The range is taken straight from the master as it stands now, since the master may have
    // moved while this cursor was closed.
    if (m_master) {
        const QVariantList values = masterValues();
        m_masterEmpty = values.isEmpty();
        m_rangeFields = m_detailFields;
        m_rangeValues = m_masterEmpty ? QVariantList(m_detailFields.size()) : values;
    }
    try {
        loadRowIds();
    } catch (...) {
        // The cursor has not been marked open, so a failed read leaves it closed and without
        // prepared statements.
        m_readRow.reset();
        m_keyProbe.reset();
        m_rowProbe.reset();
        m_wantedProbe.reset();
        throw;
    }
    m_state = CursorState::Browse;
    // Has to come before the first row is placed, because loadCurrent() gives empty values while
    // the cursor is not open.
    setOpenState(true);
    placeAt(0, false);
    setFlags(true, isEmpty());
    notify(CursorChange::RowSet);
}

// A pending edit is dropped, not posted; callers that want it kept call post() first. The order,
// range, filter and master link stay for the next open().
void Cursor::close()
{
    if (!isOpen())
        return;
    m_state = CursorState::Browse;
    m_modified.clear();
    m_buffer.clear();
    m_original.clear();
    m_current.clear();
    m_cache.clear();
    m_rowIds.clear();
    m_rowIds.shrink_to_fit();
    m_readRow.reset();
    m_keyProbe.reset();
    m_rowProbe.reset();
    m_wantedProbe.reset();
    setOpenState(false);
    placeAt(0, false);
    notify(CursorChange::RowSet);
}

void Cursor::refresh()
{
    requireOpen();
    beforeScroll();
    // Both are taken after beforeScroll(), as posting an insert or a changed key moves the current
    // row. The row is looked for again by its id; if it is gone, the old position number is used.
    const qint64 current = bookmark();
    const qint64 before = position();
    loadRowIds();
    m_cache.clear();
    const auto it = std::find(m_rowIds.begin(), m_rowIds.end(), current);
    placeAt(it != m_rowIds.end() ? qint64(it - m_rowIds.begin()) : before, false);
    notify(CursorChange::RowSet);
}

// Takes in rows already written to the table without reading the whole list again, and returns how
// many joined. The changed list names other rows whose values were altered; without it, any row
// may have been, so the whole cache goes and grids are told to read everything again.
qint64 Cursor::placeInsertedRows(const QList<qint64> &rowIds, const std::optional<QList<qint64>> &changed)
{
    requireOpen();
    beforeScroll();
    if (m_master && m_masterEmpty)
        return 0;
    const Where where = whereClause();
    // Kept while the condition reads the same: the entry screen places
    // the rows of every line typed.
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE rowid = :cursor_row%2")
                            .arg(quoteIdentifier(m_table),
                                 where.sql.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(where.sql));
    if (!m_wantedProbe || m_wantedProbeSql != sql) {
        m_wantedProbe.reset();
        m_wantedProbe.emplace(m_db, sql);
        m_wantedProbeSql = sql;
    }
    Statement &matches = *m_wantedProbe;
    StatementUse use(matches);
    matches.bindAll(where.params);
    // With no rows held there is no current row to keep: -1 is never at or after an insertion
    // point, so it stays as it is and the first row becomes current at the end.
    qint64 current = m_rowIds.empty() ? -1 : position();
    qint64 placed = 0;
    QList<qint64> held;
    // Where each placed row stands now: a later row put before it moves
    // it down by one.
    QList<qint64> positions;
    for (const qint64 rowId : rowIds) {
        matches.bind("cursor_row", rowId);
        const bool wanted = matches.step();
        matches.reset();
        if (!wanted)
            continue;
        // A row already held sits exactly at its lower bound.
        const qint64 at = lowerBoundForRow(rowId);
        if (at < qint64(m_rowIds.size()) && m_rowIds[size_t(at)] == rowId)
            continue;
        m_rowIds.insert(m_rowIds.begin() + at, rowId);
        // A row put at or before the current one pushes it down, so the number moves with it and
        // the user stays on the same row.
        if (current >= at)
            ++current;
        for (qint64 &p : positions)
            if (p >= at)
                ++p;
        // Two rows both put at 5 end as positions 6 and 5: the second insertion moves the first
        // down. Sorted, they are 5 and 6, and 6 - 5 + 1 equals their count of 2, so they form one
        // block. Rows at 5 and 8 span 4 places and do not.
        positions << at;
        ++placed;
        held << rowId;
    }
    // A new row id may be one a deleted row had: none is taken from the
    // cache.
    for (const qint64 rowId : held)
        m_cache.remove(rowId);
    if (changed) {
        for (const qint64 rowId : *changed)
            m_cache.remove(rowId);
    } else {
        m_cache.clear();
    }
    placeAt(std::max<qint64>(current, 0), false);
    // One block of new rows is told as such, so that a grid adds them
    // where they are instead of reading every row it shows again.
    std::sort(positions.begin(), positions.end());
    const bool block = !positions.isEmpty() && positions.last() - positions.first() + 1 == positions.size();
    if (changed && block) {
        setInsertedRows(positions.first(), positions.size());
        setChangedRows(heldSpan(*changed, held));
        notify(CursorChange::RowsInserted);
    } else {
        notify(CursorChange::RowSet);
    }
    return placed;
}

bool Cursor::writtenElsewhere()
{
    return isOpen() && m_db.dataVersion() != m_dataVersion;
}

// Gives the first position and the length of the smallest stretch covering the held rows among
// rowIds, leaving out those in except. Rows at positions 3 and 7 give {3, 5}, so unchanged rows
// between them are included; when none is held the length is 0.
std::pair<qint64, qint64> Cursor::heldSpan(const QList<qint64> &rowIds, const QList<qint64> &except)
{
    qint64 first = -1, last = -1;
    for (const qint64 rowId : rowIds) {
        if (except.contains(rowId))
            continue;
        // A row held sits exactly at its lower bound; one the range or
        // the filter leaves out is not shown.
        const qint64 at = lowerBoundForRow(rowId);
        if (at >= qint64(m_rowIds.size()) || m_rowIds[size_t(at)] != rowId)
            continue;
        first = first < 0 ? at : std::min(first, at);
        last = std::max(last, at);
    }
    return first < 0 ? std::pair<qint64, qint64>{0, 0} : std::pair{first, last - first + 1};
}

// --- rows ----------------------------------------------------------------------------

std::optional<QList<QVariant>> Cursor::readStored(qint64 rowId)
{
    Statement &read = *m_readRow;
    read.bind("id", rowId);
    if (!read.step())
        return std::nullopt;
    QList<QVariant> values;
    const int columns = read.columnCount();
    values.reserve(columns);
    for (int i = 0; i < columns; ++i)
        values << read.asVariant(i);
    read.reset();
    return values;
}

// Serves rows beside the current one. A row that is gone reads as nulls, one for each field, and
// that result is cached as well, until the cache or its entry is dropped.
QList<QVariant> Cursor::cachedRow(qint64 rowId)
{
    const auto it = m_cache.constFind(rowId);
    if (it != m_cache.cend())
        return *it;
    QList<QVariant> values = readStored(rowId).value_or(QList<QVariant>(fieldNames().size()));
    if (m_cache.size() >= RowCacheLimit)
        m_cache.clear();
    m_cache.insert(rowId, values);
    return values;
}

void Cursor::loadCurrent()
{
    if (!isOpen() || m_rowIds.empty()) {
        m_current = QList<QVariant>(fieldNames().size());
        return;
    }
    const qint64 rowId = m_rowIds[size_t(position())];
    // A row deleted by another program reads as empty until a refresh.
    m_current = readStored(rowId).value_or(QList<QVariant>(fieldNames().size()));
    m_cache.insert(rowId, m_current);
}

void Cursor::positionChanged()
{
    loadCurrent();
}

// Edit and Insert show the buffer, so field reads see values not yet posted.
const QList<QVariant> &Cursor::currentValues() const
{
    return m_state == CursorState::Browse ? m_current : m_buffer;
}

// Record numbers start at 1 and positions at 0. A number out of range gives an empty list.
QList<QVariant> Cursor::readRowAt(qint64 recNo)
{
    if (!isOpen() || recNo < 1 || recNo > recordCount())
        return {};
    // Only Edit shows the buffer here. A row being inserted has no place in the list until it is
    // posted, so during an insert the current number still shows the stored row.
    if (recNo == this->recNo() && m_state == CursorState::Edit)
        return m_buffer;
    if (recNo == this->recNo())
        return m_current;
    return cachedRow(m_rowIds[size_t(recNo - 1)]);
}

// Called before anything that leaves the current row. If post() throws, the caller stops there,
// with the edit and the position as they were.
void Cursor::beforeScroll()
{
    if (m_state == CursorState::Browse)
        return;
    if (isModified())
        post();
    else
        cancel();
}

// --- bookmarks and search --------------------------------------------------------------

qint64 Cursor::bookmark() const
{
    if (!isOpen() || m_rowIds.empty())
        return 0;
    return m_rowIds[size_t(position())];
}

bool Cursor::gotoBookmark(qint64 bookmark)
{
    requireOpen();
    const auto it = std::find(m_rowIds.begin(), m_rowIds.end(), bookmark);
    if (it == m_rowIds.end())
        return false;
    beforeScroll();
    placeAt(qint64(it - m_rowIds.begin()));
    setFlags(false, false);
    return true;
}

// Builds a comparison over several fields. For fields A and B it adds two alternatives to before,
// "A less" and "A equal and B less", and leaves "A equal" and "B equal" in equal. The sides
// callback names what is compared, so one builder serves both a key and another row.
void Cursor::orderTerms(int fields, const std::function<std::pair<QString, QString>(int, const IndexField &)> &sides,
                        QStringList &before, QStringList &equal) const
{
    for (int i = 0; i < fields; ++i) {
        const IndexField &f = m_index[i];
        const auto [left, right] = sides(i, f);
        // A plain comparison with NULL gives NULL, so the second half states where NULLs go: first
        // when ascending, last when descending, as SQLite sorts them.
        const QString less = f.descending
                                 ? QStringLiteral("(%1 > %2 OR (%1 IS NOT NULL AND %2 IS NULL))").arg(left, right)
                                 : QStringLiteral("(%1 < %2 OR (%1 IS NULL AND %2 IS NOT NULL))").arg(left, right);
        QStringList term = equal;
        term << less;
        before << QLatin1Char('(') + term.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        // IS, unlike =, holds between two NULLs, so rows with a NULL in an earlier field still go
        // on to be compared by the next one.
        equal << QStringLiteral("%1 IS %2").arg(left, right);
    }
}

// Finds the first held row not before the key, which may cover just the leading index fields. The
// result is the position, or -(position + 1) when that row equals the key; the added 1 is what
// lets a hit at position 0 be told from a miss there, as -1 against 0.
qint64 Cursor::lowerBoundForKey(const QVariantList &values)
{
    // Kept for the next search with as many values: a journal is searched
    // often, with the same number of key fields.
    if (!m_keyProbe || m_keyProbeSize != values.size()) {
        // "Row before key" and "row equals key" on the first values.size()
        // index fields, with SQLite's own ordering: NULL first ascending
        // and last descending, the index's collation for text.
        QStringList before, equal;
        orderTerms(
            int(values.size()),
            [&](int i, const IndexField &f) {
                return std::pair{quoteIdentifier(f.name) + collate(f.caseInsensitive), keyParam(i)};
            },
            before, equal);
        m_keyProbe.reset();
        // The coalesce turns an undecided comparison into "not before". The second column, whether
        // the row equals the key, is read just once, for the row the search ends on.
        m_keyProbe.emplace(m_db, QStringLiteral("SELECT coalesce(%1, 0), %2 FROM %3 WHERE rowid = :cursor_row")
                                     .arg(before.join(QStringLiteral(" OR ")), equal.join(QStringLiteral(" AND ")),
                                          quoteIdentifier(m_table)));
        m_keyProbeSize = int(values.size());
    }
    Statement &probe = *m_keyProbe;
    for (int i = 0; i < values.size(); ++i)
        probe.bind(keyParam(i), cursor_values::toStored(values[i]));
    const int rowParam = probe.parameterIndex("cursor_row");

    const qint64 low = lowerBoundByProbe(probe, rowParam, m_rowIds, position());
    if (low < qint64(m_rowIds.size())) {
        probe.bind(rowParam, m_rowIds[size_t(low)]);
        const bool isEqual = probe.step() && probe.asInteger(1) != 0;
        probe.reset();
        // Callers tell an exact hit by the sign: -(position + 1) when equal.
        if (isEqual)
            return -(low + 1);
    }
    return low;
}

// Finds where a stored row belongs among the held ids, comparing the two rows inside SQLite. A row
// no longer in the table makes every probe come back empty, so the answer is the end of the list,
// which callers looking for a held row take as not found.
qint64 Cursor::lowerBoundForRow(qint64 rowId)
{
    // Kept until the order changes: every post of an insert and every
    // placed row probes with it.
    if (!m_rowProbe) {
        QStringList before, equal;
        orderTerms(
            int(m_index.size()),
            [](int, const IndexField &f) {
                return std::pair{QStringLiteral("a.") + quoteIdentifier(f.name) + collate(f.caseInsensitive),
                                 QStringLiteral("b.") + quoteIdentifier(f.name)};
            },
            before, equal);
        QStringList tie = equal;
        // Rows equal in all index fields follow their row ids: between held rows 5 and 9 with the
        // same key, row 7 goes in the middle. With no index fields this is the whole comparison.
        tie << QStringLiteral("a.rowid < b.rowid");
        before << QLatin1Char('(') + tie.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        const QString table = quoteIdentifier(m_table);
        m_rowProbe.emplace(m_db,
                           QStringLiteral("SELECT coalesce(%1, 0) FROM %2 a, %2 b WHERE a.rowid = :a AND b.rowid = :b")
                               .arg(before.join(QStringLiteral(" OR ")), table));
    }
    Statement &probe = *m_rowProbe;
    probe.bind("b", rowId);
    const int rowParam = probe.parameterIndex("a");
    return lowerBoundByProbe(probe, rowParam, m_rowIds, position());
}

// Goes to the first row whose leading index fields equal the values. When there is none it returns
// false and stays on the current row, though a pending edit has been posted or dropped by then.
bool Cursor::findKey(const QVariantList &values)
{
    requireOpen();
    if (values.isEmpty() || values.size() > m_index.size())
        throw Error(Error::Kind::Other, QStringLiteral("Chave de pesquisa inválida para a tabela %1.").arg(m_table));
    beforeScroll();
    const qint64 found = lowerBoundForKey(values);
    if (found >= 0)
        return false;
    placeAt(-found - 1);
    setFlags(false, false);
    return true;
}

void Cursor::findNearest(const QVariantList &values)
{
    requireOpen();
    if (values.isEmpty() || values.size() > m_index.size())
        throw Error(Error::Kind::Other, QStringLiteral("Chave de pesquisa inválida para a tabela %1.").arg(m_table));
    beforeScroll();
    qint64 found = lowerBoundForKey(values);
    // Undoes the exact-hit form: -1 becomes position 0 and -4 becomes position 3.
    if (found < 0)
        found = -found - 1;
    if (found >= recordCount()) {
        // Past the last key: on the last row, at the end.
        placeAt(recordCount() - 1);
        setFlags(isEmpty(), true);
        return;
    }
    placeAt(found);
    setFlags(false, false);
}

// Searches on any fields, in the index or not, and takes the first match in the cursor's order
// from the top, not from the current row. It compares stored values, so what is still in the edit
// buffer is not found.
bool Cursor::locate(const QStringList &fields, const QVariantList &values, const LocateOptions &options)
{
    requireOpen();
    if (fields.size() != values.size() || fields.isEmpty())
        throw Error(Error::Kind::Other, QStringLiteral("Pesquisa incompleta na tabela %1.").arg(m_table));
    if (m_rowIds.empty())
        return false;
    Where where = whereClause();
    QStringList parts;
    if (!where.sql.isEmpty())
        parts << where.sql;
    for (int i = 0; i < fields.size(); ++i) {
        requireField(fields[i]);
        const QVariant value = cursor_values::toStored(values[i]);
        const QString column = quoteIdentifier(fields[i]);
        const QString param = QStringLiteral(":cursor_locate%1").arg(i);
        if (value.isNull()) {
            parts << column + QStringLiteral(" IS NULL");
            continue;
        }
        where.params.insert(param, value);
        // Compares as many leading characters as the value has, so "Cai" finds "Caixa". Done with
        // substr and not LIKE, so % and _ in the value have no special meaning. Values other than
        // text have to match in full.
        if (options.partialKey && value.typeId() == QMetaType::QString)
            parts << QStringLiteral("substr(%1, 1, length(%2)) = %2%3")
                         .arg(column, param, collate(options.caseInsensitive));
        else
            parts << QStringLiteral("%1 = %2%3").arg(column, param, collate(options.caseInsensitive));
    }
    Statement statement(m_db, QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3")
                                  .arg(quoteIdentifier(m_table), parts.join(QStringLiteral(" AND ")), orderByClause()));
    statement.bindAll(where.params);
    while (statement.step()) {
        const qint64 rowId = statement.asInteger(0);
        // Rows added by another program since opening are not in this cursor.
        const auto it = std::find(m_rowIds.begin(), m_rowIds.end(), rowId);
        if (it == m_rowIds.end())
            continue;
        // Ends the read before beforeScroll(), which may write.
        statement.reset();
        beforeScroll();
        placeAt(qint64(it - m_rowIds.begin()));
        setFlags(false, false);
        return true;
    }
    return false;
}

// --- editing --------------------------------------------------------------------

void Cursor::setState(CursorState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notify(CursorChange::State);
}

// Starts an edit from the row as it is stored now, not as it was when last shown. Calling it again
// during an edit or an insert does nothing, so the buffer is kept.
void Cursor::edit()
{
    requireOpen();
    if (m_state != CursorState::Browse)
        return;
    if (m_rowIds.empty())
        failNoRow();
    // No record locks in SQLite: the stored row is read again here and
    // compared with the stored one when the edit is posted.
    const qint64 rowId = bookmark();
    const auto stored = readStored(rowId);
    if (!stored)
        throw Error(Error::Kind::RecordDeleted,
                    QStringLiteral("O registo que está a tentar editar foi apagado por outro utilizador."),
                    m_db.fileName());
    const bool changed = *stored != m_current;
    m_current = *stored;
    m_cache.insert(rowId, m_current);
    // What postEdit() compares the stored row with; the buffer starts equal and takes the changes.
    m_original = *stored;
    m_buffer = *stored;
    m_modified.clear();
    // Another program changed the row since it was read, so screens are told to show the new
    // values before the edit begins.
    if (changed)
        notify(CursorChange::RowData);
    setState(CursorState::Edit);
}

void Cursor::insert()
{
    requireOpen();
    beforeScroll();
    m_buffer = m_defaults;
    m_modified.clear();
    // A new row of a range (a detail of its master) belongs to that range.
    for (int i = 0; i < m_rangeFields.size(); ++i) {
        const int column = fieldIndex(m_rangeFields[i]);
        if (column >= 0 && !m_rangeValues[i].isNull()) {
            // Marked as modified too, since postInsert() writes only marked fields and the row
            // would otherwise be stored without its range values.
            m_buffer[column] = m_rangeValues[i];
            m_modified.insert(column, true);
        }
    }
    setState(CursorState::Insert);
    notify(CursorChange::RowData);
}

void Cursor::setValue(const QString &field, const QVariant &value)
{
    const int column = requireField(field);
    if (m_state == CursorState::Browse)
        throw Error(Error::Kind::Other, QStringLiteral("A tabela %1 não está em edição.").arg(m_table),
                    m_db.fileName());
    m_buffer[column] = cursor_values::toStored(value);
    // Marked even when the value is the same as before, so the field is written on posting, and an
    // index field counts as a changed key.
    m_modified.insert(column, true);
    notify(CursorChange::RowData);
}

void Cursor::post()
{
    requireOpen();
    if (m_state == CursorState::Edit)
        postEdit();
    else if (m_state == CursorState::Insert)
        postInsert();
}

void Cursor::postEdit()
{
    // Writes only the fields that were set. Any error leaves the method before the buffer is
    // cleared, so the cursor stays in Edit with what the user typed.
    const qint64 rowId = bookmark();
    bool keyChanged = false;
    if (!m_modified.isEmpty()) {
        QVariantMap values;
        for (auto it = m_modified.cbegin(); it != m_modified.cend(); ++it) {
            values.insert(fieldNames()[it.key()], m_buffer[it.key()]);
            for (const auto &f : m_index)
                keyChanged = keyChanged || f.name.compare(fieldNames()[it.key()], Qt::CaseInsensitive) == 0;
        }
        // The check and the write share one transaction, so no other program can change the row
        // between them.
        db::atomically(m_db, [&] {
            const auto stored = readStored(rowId);
            if (!stored)
                throw Error(Error::Kind::RecordDeleted,
                            QStringLiteral("O registo que está a tentar gravar foi apagado por outro utilizador."),
                            m_db.fileName());
            // The whole row is compared, so a change made elsewhere to a field this edit did not
            // touch also stops it.
            if (*stored != m_original)
                throw Error(Error::Kind::RecordChanged,
                            QStringLiteral("O registo que está a tentar gravar foi modificado por outro utilizador."),
                            m_db.fileName());
            m_db.update(m_table, rowId, values);
        });
    }
    m_modified.clear();
    m_buffer.clear();
    m_original.clear();
    m_state = CursorState::Browse;
    m_cache.remove(rowId);
    // The row keeps a place in the list even when its new values fall outside the range or filter;
    // the next loadRowIds() leaves it out.
    if (keyChanged) {
        // The row takes its new place in index order.
        m_rowIds.erase(m_rowIds.begin() + position());
        const qint64 at = lowerBoundForRow(rowId);
        m_rowIds.insert(m_rowIds.begin() + at, rowId);
        placeAt(at, false);
        setFlags(false, false);
        notify(CursorChange::RowSet);
    } else {
        loadCurrent();
        notify(CursorChange::RowData);
    }
    notify(CursorChange::State);
}

void Cursor::postInsert()
{
    // Fields nobody set are left out of the INSERT so that SQLite fills in their declared
    // defaults. If the insert fails, the cursor stays in Insert with its buffer.
    QVariantMap values;
    for (auto it = m_modified.cbegin(); it != m_modified.cend(); ++it)
        values.insert(fieldNames()[it.key()], m_buffer[it.key()]);
    const qint64 rowId = m_db.insert(m_table, values);
    m_modified.clear();
    m_buffer.clear();
    m_state = CursorState::Browse;
    // Searched after the insert, because the probe reads the new row from the table. Range and
    // filter are not checked here, so the row just entered stays in view until the list is read
    // again.
    const qint64 at = lowerBoundForRow(rowId);
    m_rowIds.insert(m_rowIds.begin() + at, rowId);
    placeAt(at, false);
    setFlags(false, false);
    notify(CursorChange::RowSet);
    notify(CursorChange::State);
}

// Going back to Browse makes currentValues() return m_current again, so no read is needed. After
// an insert, that is the row the cursor stood on before.
void Cursor::cancel()
{
    if (m_state == CursorState::Browse)
        return;
    m_modified.clear();
    m_buffer.clear();
    m_original.clear();
    setState(CursorState::Browse);
    notify(CursorChange::RowData);
}

void Cursor::remove()
{
    requireOpen();
    // The new row was never stored, so dropping the buffer is all there is to remove.
    if (m_state == CursorState::Insert) {
        cancel();
        return;
    }
    cancel();
    if (m_rowIds.empty())
        failNoRow();
    const qint64 rowId = bookmark();
    db::atomically(m_db, [&] {
        const auto stored = readStored(rowId);
        if (!stored)
            throw Error(Error::Kind::RecordDeleted,
                        QStringLiteral("O registo que está a tentar apagar foi apagado por outro utilizador."),
                        m_db.fileName());
        // Compared with the values last read for display, so a row that someone else has since
        // changed is not deleted unseen.
        if (*stored != m_current)
            throw Error(Error::Kind::RecordChanged,
                        QStringLiteral("O registo que está a tentar apagar foi modificado por outro utilizador."),
                        m_db.fileName());
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = :id").arg(quoteIdentifier(m_table)),
                  {{QStringLiteral(":id"), rowId}});
    });
    m_cache.remove(rowId);
    m_rowIds.erase(m_rowIds.begin() + position());
    // The following row moves up into the gap and becomes current; after the last of 5 rows,
    // position 4, is removed, the smaller of 4 and 3 gives the new last row.
    placeAt(std::min(position(), recordCount() - 1), false);
    setFlags(isEmpty(), isEmpty());
    notify(CursorChange::RowSet);
}

} // namespace db
