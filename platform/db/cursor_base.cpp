/*
 * Moves the current row, reads fields by name, tells observers of changes and converts stored
 * values, while the row count and the row's values come from virtual methods of the derived
 * cursor. A move first calls beforeScroll(), then goes through moveTo(), which lets
 * positionChanged() run before notify(); bof and eof are settled last. Typed reads go through
 * asVariant() and then a cursor_values conversion. While controls are disabled, notify() hands
 * changes to hold(), and the last enableControls() tells them in condensed form.
 */
#include "platform/db/cursor_base.h"

#include "platform/db/error.h"
#include "platform/db/statement.h"

#include <QMap>
#include <QtDebug>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace db
{

// The cursor owns this list by shared_ptr and each Subscription has only a weak_ptr, so a
// Subscription that outlives the cursor finds nothing to lock.
struct CursorBase::Subscription::Observers {
    // Ids start at 1, which leaves 0 to mean no subscription.
    int nextId = 1;
    QMap<int, Observer> byId; // in subscription order
};

CursorBase::Subscription::Subscription(Subscription &&other) noexcept
    : m_list(std::move(other.m_list)), m_id(other.m_id)
{
    other.m_id = 0;
}

CursorBase::Subscription &CursorBase::Subscription::operator=(Subscription &&other) noexcept
{
    // Without this test a self-move would reset() and lose the registration it is meant to keep.
    if (this != &other) {
        reset();
        m_list = std::move(other.m_list);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

CursorBase::Subscription::~Subscription()
{
    reset();
}

void CursorBase::Subscription::reset()
{
    if (auto list = m_list.lock())
        list->byId.remove(m_id);
    m_list.reset();
    m_id = 0;
}

CursorBase::CursorBase() : m_observers(std::make_shared<Subscription::Observers>())
{
}

CursorBase::~CursorBase() = default;

// --- navigation ------------------------------------------------------------------

void CursorBase::moveTo(qint64 target)
{
    // A move to the same position is silent: neither positionChanged() nor Scrolled follows.
    // Otherwise positionChanged() comes first, so that observers find the derived cursor already
    // on the new row.
    const qint64 before = m_position;
    m_position = target;
    if (before != target) {
        positionChanged();
        notify(CursorChange::Scrolled);
    }
}

void CursorBase::first()
{
    if (!m_open)
        return;
    beforeScroll();
    moveTo(0);
    m_bof = true;
    // With no rows both flags are up, so a loop that runs until eof() does not start.
    m_eof = rowCount() == 0;
}

void CursorBase::last()
{
    if (!m_open)
        return;
    beforeScroll();
    // Counted after beforeScroll(), because posting a pending row there may change the count.
    const qint64 n = rowCount();
    moveTo(n > 0 ? n - 1 : 0);
    m_eof = true;
    m_bof = n == 0;
}

void CursorBase::next()
{
    moveBy(1);
}

void CursorBase::prior()
{
    moveBy(-1);
}

qint64 CursorBase::moveBy(qint64 distance)
{
    if (!m_open || distance == 0)
        return 0;
    beforeScroll();
    const qint64 n = rowCount();
    if (n == 0) {
        m_bof = m_eof = true;
        return 0;
    }
    // Example: with 10 rows, position 7 and distance 5, target is 9 and moved is 2. As 2 differs
    // from 5, eof goes up and 2 is returned.
    const qint64 target = std::clamp(m_position + distance, qint64(0), n - 1);
    const qint64 moved = target - m_position;
    moveTo(target);
    // Asking to go past an end raises the flag; moving at all lowers both.
    m_bof = distance < 0 && moved != distance;
    m_eof = distance > 0 && moved != distance;
    return moved;
}

bool CursorBase::setRecNo(qint64 recNo)
{
    if (!m_open || recNo < 1 || recNo > rowCount())
        return false;
    // A number out of range has returned by now, so a refused move leaves a pending edit alone.
    beforeScroll();
    moveTo(recNo - 1);
    // Both flags go down even on the first or last row, unlike after first() or last().
    m_bof = m_eof = false;
    return true;
}

void CursorBase::placeAt(qint64 position, bool notifyScroll)
{
    const qint64 n = rowCount();
    const qint64 target = n == 0 ? 0 : std::clamp(position, qint64(0), n - 1);
    if (notifyScroll) {
        moveTo(target);
    } else {
        // Here positionChanged() runs even when the number stays the same, since after a change of
        // the row set another row may stand at that position.
        m_position = target;
        positionChanged();
    }
    m_bof = n == 0;
    m_eof = n == 0;
}

// --- fields ----------------------------------------------------------------------

void CursorBase::setFieldNames(const QStringList &names)
{
    m_fieldNames = names;
    m_fieldIndex.clear();
    // Names are folded here and again in fieldIndex(), which makes the lookup case-insensitive. Of
    // two names that fold alike, the later column wins.
    for (int i = 0; i < names.size(); ++i)
        m_fieldIndex.insert(names[i].toCaseFolded(), i);
}

int CursorBase::fieldIndex(const QString &field) const
{
    return m_fieldIndex.value(field.toCaseFolded(), -1);
}

int CursorBase::requireField(const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        throw Error(Error::Kind::Other, QStringLiteral("Campo desconhecido: %1").arg(field));
    return column;
}

void CursorBase::failNoRow() const
{
    throw Error(Error::Kind::Other, QStringLiteral("Não existe um registo corrente."));
}

QVariant CursorBase::asVariant(const QString &field) const
{
    const int column = requireField(field);
    // An insert has values to read even in an empty table, hence the exception for that state.
    if (!m_open || (isEmpty() && state() != CursorState::Insert))
        failNoRow();
    const QList<QVariant> &values = currentValues();
    // A row with fewer values than there are field names reads as null in the missing columns.
    return column < values.size() ? values[column] : QVariant();
}

bool CursorBase::isNull(const QString &field) const
{
    return asVariant(field).isNull();
}

QString CursorBase::asString(const QString &field) const
{
    return cursor_values::toString(asVariant(field));
}

qint64 CursorBase::asInteger(const QString &field) const
{
    return cursor_values::toInteger(asVariant(field));
}

Money CursorBase::asMoney(const QString &field) const
{
    return cursor_values::toMoney(asVariant(field));
}

bool CursorBase::asBool(const QString &field) const
{
    return cursor_values::toBool(asVariant(field));
}

QDate CursorBase::asDate(const QString &field) const
{
    return cursor_values::toDate(asVariant(field));
}

// --- notifications ---------------------------------------------------------------

CursorBase::Subscription CursorBase::subscribe(Observer observer)
{
    // The counter only goes up, so the map's key order is the order of subscription.
    const int id = m_observers->nextId++;
    m_observers->byId.insert(id, std::move(observer));
    return Subscription(m_observers, id);
}

void CursorBase::disableControls()
{
    ++m_disabled;
}

void CursorBase::enableControls()
{
    if (m_disabled == 0)
        return;
    if (--m_disabled > 0)
        return;
    // What was held is taken out and cleared before anyone is told, so that changes made by an
    // observer, or an error it throws, do not meet leftovers.
    const Held held = std::exchange(m_held, Held::Nothing);
    const bool scrolled = std::exchange(m_heldScrolled, false);
    const bool rowData = std::exchange(m_heldRowData, false);
    const bool state = std::exchange(m_heldState, false);
    // This covers Everything and also Nothing: if only a scroll was held, or no change at all,
    // observers still get one RowSet, and the other held flags are dropped as part of it.
    if (held != Held::Inserted) {
        notify(CursorChange::RowSet);
        return;
    }
    std::vector<CursorChange> changes{CursorChange::RowsInserted};
    if (scrolled)
        changes.push_back(CursorChange::Scrolled);
    if (rowData)
        changes.push_back(CursorChange::RowData);
    if (state)
        changes.push_back(CursorChange::State);
    // A destructor lowers the flag, so it also goes down when an observer throws halfway through.
    struct Told {
        bool &more;
        ~Told() { more = false; }
    } told{m_moreToTell};
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // With RowsInserted, Scrolled and State to tell, the flag is true, true and then false.
        m_moreToTell = i + 1 < changes.size();
        notify(changes[i]);
    }
}

// Everything is final until the next enable: a RowsInserted that comes after a RowSet leaves it in
// place. Repeated scrolls, row data or state changes merge into one flag each.
void CursorBase::hold(CursorChange change)
{
    switch (change) {
    case CursorChange::RowsInserted:
        // A second block is not one block any more.
        m_held = m_held == Held::Nothing ? Held::Inserted : Held::Everything;
        break;
    case CursorChange::RowSet:
        m_held = Held::Everything;
        break;
    case CursorChange::Scrolled:
        m_heldScrolled = true;
        break;
    case CursorChange::RowData:
        m_heldRowData = true;
        break;
    case CursorChange::State:
        m_heldState = true;
        break;
    }
}

// The number of exceptions in flight is kept, not just whether there is one, so a guard created
// during unwinding can still tell its own normal end from a new error.
ControlsDisabled::ControlsDisabled(CursorBase *cursor) : m_cursor(cursor), m_exceptions(std::uncaught_exceptions())
{
    if (m_cursor)
        m_cursor->disableControls();
}

ControlsDisabled::~ControlsDisabled() noexcept(false)
{
    if (!m_cursor)
        return;
    if (std::uncaught_exceptions() == m_exceptions) {
        m_cursor->enableControls();
        return;
    }
    // An exception leaving a destructor during unwinding would terminate the program, so it is
    // caught and logged here.
    try {
        m_cursor->enableControls();
    } catch (const std::exception &e) {
        qWarning("Error while ending another: %s", e.what());
    }
}

void CursorBase::notify(CursorChange change)
{
    if (m_disabled > 0) {
        hold(change);
        return;
    }
    // A copy: an observer may subscribe or unsubscribe while it is told.
    const auto observers = m_observers->byId;
    // The copy also keeps a callable alive while it runs, even if it unsubscribes itself. The
    // check against the live list skips observers removed by an earlier one; those added meanwhile
    // hear only later changes.
    for (auto it = observers.cbegin(); it != observers.cend(); ++it)
        if (m_observers->byId.contains(it.key()))
            it.value()(change);
}

// --- value conversions ------------------------------------------------------------

namespace cursor_values
{

// Dates use the same text functions as toStored(), so a date and its stored text compare equal as
// strings.
QString toString(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dateToText(value.toDate());
    case QMetaType::QDateTime:
        return dateTimeToText(value.toDateTime());
    default:
        return value.toString();
    }
}

qint64 toInteger(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::Double) {
        // A real where an integer belongs (a hand edit, an older program):
        // the nearest integer, and an error past the 64-bit range rather
        // than a number cut short or wrapped.
        if (const std::optional<std::int64_t> n = Money::roundReal(value.toDouble()))
            return *n;
        throw Error(Error::Kind::Other,
                    QStringLiteral("O valor %1 não cabe num número inteiro.").arg(value.toDouble(), 0, 'g', 17));
    }
    // Text that is not a whole number reads as 0, without an error.
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().toLongLong();
    return value.toLongLong();
}

Money toMoney(const QVariant &value)
{
    if (value.isNull())
        return Money();
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    // A sum or average computed as a real still counts ten-thousandths.
    if (value.typeId() == QMetaType::Double)
        return Money::fromStoredReal(value.toDouble());
    // Integers and text are taken as raw ten-thousandths: 12345 is 1.2345.
    return Money::fromRaw(toInteger(value));
}

bool toBool(const QVariant &value)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Any other text counts as true, "2" as well as "no".
        return !text.isEmpty() && text != QLatin1String("0") &&
               text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 &&
               text.compare(QLatin1String("F"), Qt::CaseInsensitive) != 0;
    }
    return value.toLongLong() != 0;
}

QDate toDate(const QVariant &value)
{
    if (value.isNull())
        return QDate();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // The first ten characters are the date part of an ISO text, so "2024-03-05 10:30" gives 5
    // March 2024. Text that does not parse gives an invalid date.
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QVariant toStored(const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return qint64(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::QDate:
        // An invalid date has no text form and is stored as NULL.
        return value.toDate().isValid() ? QVariant(dateToText(value.toDate())) : QVariant();
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? QVariant(dateTimeToText(value.toDateTime())) : QVariant();
    default:
        break;
    }
    // Money is a registered type whose id is not a compile-time constant, so it cannot be a case
    // label above.
    if (value.metaType() == QMetaType::fromType<Money>())
        return qint64(value.value<Money>().raw());
    return value;
}

static bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool matches(const QVariant &stored, const QVariant &wantedValue, const LocateOptions &options)
{
    const QVariant wanted = toStored(wantedValue);
    // NULL matches NULL here, unlike with "=" in SQL, and nothing else.
    if (wanted.isNull() || stored.isNull())
        return wanted.isNull() && stored.isNull();
    // A real on either side makes it a comparison of reals, so 2 matches 2.0. Two integers are
    // compared as 64-bit values, because a double cannot tell 9007199254740993 from
    // 9007199254740992. The partialKey option has no effect on two numbers.
    if (isNumber(stored) && isNumber(wanted))
        return stored.typeId() == QMetaType::Double || wanted.typeId() == QMetaType::Double
                   ? stored.toDouble() == wanted.toDouble()
                   : stored.toLongLong() == wanted.toLongLong();
    // A number against a text ends up here and is compared as text: stored 5 matches "5" but not
    // "05".
    const QString have = toString(stored);
    const QString want = toString(wanted);
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options.partialKey)
        return have.startsWith(want, cs);
    return have.compare(want, cs) == 0;
}

} // namespace cursor_values

} // namespace db
