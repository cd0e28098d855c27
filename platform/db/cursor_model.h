#pragma once

#include "platform/db/cursor_base.h"

#include <QAbstractTableModel>
#include <QList>

#include <exception>

namespace db
{

// A grid's column over a cursor field.
struct CursorColumn {
    enum class Kind { Text, Integer, Money, Date, Bool };

    QString field;
    QString caption;
    int width = 80; // pixels
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Kind kind = Kind::Text;
};

// A table model over a Cursor or QueryCursor: one row per cursor row, read
// on demand without moving the cursor; reset or updated on the cursor's
// notifications. Which row is current is the views' business (see
// rowOfRecNo / recNoOfRow). The cursor must outlive the model, or the
// model must be detached with setCursor(nullptr).
//
// data() never throws: an error reading a row leaves its cells empty and
// is thrown again once from a queued call, where the application's error
// report takes it (see ui::Application); the next reset of the model
// reports a new one.
class CursorModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CursorModel(QObject *parent = nullptr);
    CursorModel(CursorBase &cursor, const QList<CursorColumn> &columns, QObject *parent = nullptr);
    ~CursorModel() override;

    void setCursor(CursorBase *cursor);
    CursorBase *cursor() const { return m_cursor; }
    void setColumns(const QList<CursorColumn> &columns);
    const QList<CursorColumn> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // A cell's data, as cellData gives it. Views ask while painting, where
    // an exception would end the program or come back at every repaint:
    // the cell stays empty and the error is reported once, from the event
    // loop, after the painting. Models of their own cells override cellData.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const final;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Model row of a cursor record number (from 1) and back; -1 / 0 when
    // there is none.
    static int rowOfRecNo(qint64 recNo) { return recNo > 0 ? int(recNo - 1) : -1; }
    static qint64 recNoOfRow(int row) { return row >= 0 ? row + 1 : 0; }

    // The text shown for a stored value in a column of that kind.
    static QString displayText(const QVariant &value, CursorColumn::Kind kind);
    // What a money cell shows for a value beyond the range of money (a
    // damaged file, or a total of columns that do not add up within it):
    // a grid never throws while it paints.
    static QString moneyOutOfRangeText() { return QStringLiteral("#####"); }

protected:
    // A cell's data: the column's field of the row, shown by its kind. It
    // may throw; data() catches.
    virtual QVariant cellData(const QModelIndex &index, int role) const;
    // The values of a row in the cursor's field order, read once for all
    // the cells and roles asked of it.
    const QList<QVariant> &rowValues(int row) const;

private:
    void onCursorChange(CursorChange change);
    // Tells the views that the rows from `first` to `last` may show other values.
    void rowsChanged(qint64 first, qint64 last);
    void resolveColumns();
    void reportLater(std::exception_ptr error) const;

    CursorBase *m_cursor = nullptr;
    CursorBase::Subscription m_subscription;
    QList<CursorColumn> m_columns;
    QList<int> m_fieldColumns;
    // The last row read, so that the columns of one row read it once.
    mutable int m_lastRow = -1;
    mutable QList<QVariant> m_lastValues;
    mutable bool m_errorReported = false;
};

} // namespace db
