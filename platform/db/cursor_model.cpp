/*
 * Presents a cursor's rows as a Qt table model whose cells are read when a view asks for them. A
 * notification from the cursor reaches onCursorChange, which turns it into a model reset, a row
 * insertion or a dataChanged signal. A view's request goes from data() through cellData() to
 * rowValues(), which keeps the last row read, and displayText() then gives the text. That kept row
 * and the column-to-field mapping hold only for the cursor's present content, so each reset
 * rebuilds the mapping and the other row notifications forget the row.
 */
#include "platform/db/cursor_model.h"

#include <QSize>

#include <algorithm>

namespace db
{

CursorModel::CursorModel(QObject *parent) : QAbstractTableModel(parent)
{
}

CursorModel::CursorModel(CursorBase &cursor, const QList<CursorColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent)
{
    // Set before setCursor(), so that its single reset already maps these columns to fields.
    m_columns = columns;
    setCursor(&cursor);
}

CursorModel::~CursorModel() = default;

void CursorModel::setCursor(CursorBase *cursor)
{
    // Subscription, cursor and mapping change inside one reset, so views drop every index taken
    // from the old cursor. The old subscription ends before m_cursor moves, and a null cursor
    // leaves the model empty, with no subscription.
    beginResetModel();
    m_subscription.reset();
    m_cursor = cursor;
    if (m_cursor)
        m_subscription = m_cursor->subscribe([this](CursorChange change) { onCursorChange(change); });
    resolveColumns();
    endResetModel();
}

void CursorModel::setColumns(const QList<CursorColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    resolveColumns();
    endResetModel();
}

// Called between beginResetModel and endResetModel. Forgets the row read last, allows one new
// error report and looks up each column's field number again, since a query run anew may have
// other fields. Without a cursor each column maps to -1, which cellData shows as empty.
void CursorModel::resolveColumns()
{
    m_errorReported = false;
    m_lastRow = -1;
    m_lastValues.clear();
    m_fieldColumns.clear();
    for (const auto &c : m_columns)
        m_fieldColumns << (m_cursor ? m_cursor->fieldIndex(c.field) : -1);
}

void CursorModel::onCursorChange(CursorChange change)
{
    switch (change) {
    case CursorChange::RowSet:
        beginResetModel();
        resolveColumns();
        endResetModel();
        break;
    case CursorChange::RowsInserted: {
        // The cursor holds the rows already; the view learns where they
        // went and keeps what it shows elsewhere, but for the rows the
        // same write changed. Those above the new rows keep their numbers
        // and are told first: a view lays the new rows out later and may
        // paint again only from them down.
        const auto [first, count] = m_cursor->insertedRows();
        // Model rows, from 0. With rows 5 and 6 inserted (first 5, count 2) and rows 3 to 8
        // changed, changedLast is 8: rows 3 and 4 are announced before the insertion, rows 7 and 8
        // after it. The new rows need no dataChanged of their own.
        const auto [changedFirst, changedCount] = m_cursor->changedRows();
        const qint64 changedLast = changedFirst + changedCount - 1;
        m_lastRow = -1;
        if (changedCount > 0 && changedFirst < first)
            rowsChanged(changedFirst, std::min(changedLast, first - 1));
        beginInsertRows(QModelIndex(), int(first), int(first + count - 1));
        endInsertRows();
        if (changedCount > 0 && changedLast >= first + count)
            rowsChanged(std::max(changedFirst, first + count), changedLast);
        break;
    }
    case CursorChange::RowData:
    case CursorChange::State: {
        // The kept values may be those of the changed row, so they are forgotten before
        // dataChanged makes a view ask again. With no current record, rowOfRecNo gives -1 and
        // nothing is announced.
        m_lastRow = -1;
        const int row = rowOfRecNo(m_cursor->recNo());
        if (row >= 0 && row < rowCount())
            rowsChanged(row, row);
        break;
    }
    case CursorChange::Scrolled:
        break;
    }
}

void CursorModel::rowsChanged(qint64 first, qint64 last)
{
    // An empty range is accepted and ignored. Without columns the bottom right index would have
    // column -1 and be invalid, so nothing is sent then either.
    if (first <= last && !m_columns.isEmpty())
        emit dataChanged(index(int(first), 0), index(int(last), columnCount() - 1));
}

int CursorModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    if (parent.isValid() || !m_cursor)
        return 0;
    return int(m_cursor->recordCount());
}

int CursorModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// The returned reference is to the one kept row and changes with the next call for another row.
// Callers need a cursor and a row from 0 up, because -1 marks that nothing is kept.
const QList<QVariant> &CursorModel::rowValues(int row) const
{
    if (row != m_lastRow) {
        m_lastValues = m_cursor->readRowAt(recNoOfRow(row));
        // Noted only after the read succeeds: if readRowAt throws, m_lastRow and m_lastValues
        // still belong together.
        m_lastRow = row;
    }
    return m_lastValues;
}

QString CursorModel::displayText(const QVariant &value, CursorColumn::Kind kind)
{
    // Null shows as empty for every kind, so a missing number can be told from a stored 0.
    if (value.isNull())
        return QString();
    switch (kind) {
    case CursorColumn::Kind::Money:
        try {
            return cursor_values::toMoney(value).toString();
        } catch (const MoneyOverflow &) {
            return moneyOutOfRangeText();
        }
    case CursorColumn::Kind::Date: {
        const QDate date = cursor_values::toDate(value);
        return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    case CursorColumn::Kind::Integer:
        return QString::number(cursor_values::toInteger(value));
    case CursorColumn::Kind::Bool:
        // A yes/no column has no text; cellData gives its value as a check state instead.
        return QString();
    case CursorColumn::Kind::Text:
        break;
    }
    return cursor_values::toString(value);
}

QVariant CursorModel::data(const QModelIndex &index, int role) const
{
    try {
        return cellData(index, role);
    } catch (...) {
        reportLater(std::current_exception());
        return {};
    }
}

// Queues the error for the event loop, with the model as the call's context, so a model destroyed
// meanwhile drops the call. Later errors are swallowed until resolveColumns clears the flag.
void CursorModel::reportLater(std::exception_ptr error) const
{
    if (m_errorReported)
        return;
    m_errorReported = true;
    QMetaObject::invokeMethod(
        const_cast<CursorModel *>(this), [error] { std::rethrow_exception(error); }, Qt::QueuedConnection);
}

QVariant CursorModel::cellData(const QModelIndex &index, int role) const
{
    if (!m_cursor || !index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    const CursorColumn &column = m_columns[index.column()];
    // Answered before the row is fetched, so asking for the alignment costs no read.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.alignment);
    const int field = m_fieldColumns[index.column()];
    if (field < 0)
        return {};
    const QList<QVariant> &values = rowValues(index.row());
    // value() gives a null QVariant when the row came back shorter than expected or empty, where
    // operator[] would be out of bounds.
    const QVariant value = values.value(field);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(value, column.kind);
    case Qt::CheckStateRole:
        if (column.kind == CursorColumn::Kind::Bool)
            return cursor_values::toBool(value) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::EditRole:
        return value;
    default:
        return {};
    }
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range get Qt's default, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const CursorColumn &column = m_columns[section];
    switch (role) {
    case Qt::DisplayRole: {
        // "Band|Title" captions show the band above the title.
        QString texto = column.caption;
        return texto.replace(QLatin1Char('|'), QLatin1Char('\n'));
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    default:
        return {};
    }
}

} // namespace db
