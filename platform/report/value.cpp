/*
 * Holds the typed values a report calculates with, and adds, compares and displays them. The
 * factories set a kind and the field that carries it; the operators check the kinds, settle a
 * common one through numericKind and build a new Value. Exact work runs on 64-bit amounts in
 * ten-thousandths, widened to Int128 for each step and narrowed by checked, so a result that does
 * not fit throws Error instead of wrapping. In money and double work a null beside a number counts
 * as zero, while arithmetic on two nulls gives null.
 */
#include "platform/report/value.h"

#include "platform/report/error.h"

#include <optional>

namespace report
{

namespace
{

using Int128 = Money::Wide;

// Money's own rule, reported as an error of the layout being run.
[[noreturn]] void overflow()
{
    throw Error(MoneyOverflow::text());
}

// Takes the wide result so that the test comes before the narrowing: after a cast the lost high
// bits could no longer be noticed.
std::int64_t checked(Int128 v)
{
    if (!Money::fits(v))
        overflow();
    return static_cast<std::int64_t>(v);
}

// The amount in ten-thousandths, a common footing for mixed kinds: Int 3 gives 30000. A Float is
// rounded to that unit by asMoney and null falls to 0. Throws when an Int no longer fits once
// scaled.
std::int64_t rawOf(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Int:
        return checked(Int128(v.asInt()) * Money::Scale);
    case Value::Kind::Money:
        return v.asMoney().raw();
    case Value::Kind::Float:
        return v.asMoney().raw();
    default:
        return 0;
    }
}

// The kind two numbers are combined in: Int with Int stays Int; Money on
// either side keeps the exact money; otherwise a double.
Value::Kind numericKind(const Value &a, const Value &b)
{
    // Null ranks as Int, the weakest kind, so the other operand alone decides the kind of the
    // result.
    auto k = [](const Value &v) { return v.isNull() ? Value::Kind::Int : v.kind(); };
    const auto ka = k(a), kb = k(b);
    if (ka == Value::Kind::Money || kb == Value::Kind::Money)
        return Value::Kind::Money;
    if (ka == Value::Kind::Float || kb == Value::Kind::Float)
        return Value::Kind::Float;
    return Value::Kind::Int;
}

bool numericOrNull(const Value &v)
{
    return v.isNumber() || v.isNull();
}

// Being noreturn, it lets the default branch of negated end without a value.
[[noreturn]] void mismatch(const QString &op)
{
    throw Error(QStringLiteral("Operação \"%1\" com valores de tipos incompatíveis.").arg(op));
}

} // namespace

Value Value::fromBool(bool b)
{
    Value v;
    v.m_kind = Kind::Bool;
    v.m_int = b ? 1 : 0;
    return v;
}

Value Value::fromInt(std::int64_t i)
{
    Value v;
    v.m_kind = Kind::Int;
    v.m_int = i;
    return v;
}

// m_int now counts ten-thousandths, not units, so it means nothing without m_kind.
Value Value::fromMoney(Money m)
{
    Value v;
    v.m_kind = Kind::Money;
    v.m_int = m.raw();
    return v;
}

Value Value::fromFloat(double d)
{
    Value v;
    v.m_kind = Kind::Float;
    v.m_float = d;
    return v;
}

Value Value::fromText(const QString &s)
{
    Value v;
    v.m_kind = Kind::Text;
    v.m_text = s;
    return v;
}

// An invalid date becomes null, so kind Date implies a valid date; date arithmetic that leaves
// QDate's range therefore yields null as well.
Value Value::fromDate(const QDate &d)
{
    if (!d.isValid())
        return Value();
    Value v;
    v.m_kind = Kind::Date;
    v.m_date = d;
    return v;
}

Value Value::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Value();
    // Tested before the switch because the id of a custom metatype is given at run time and cannot
    // be a case label.
    if (v.metaType() == QMetaType::fromType<Money>())
        return fromMoney(v.value<Money>());
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return fromBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromFloat(v.toDouble());
    case QMetaType::QDate:
        return fromDate(v.toDate());
    case QMetaType::QDateTime:
        // The time of day is dropped: two moments of one day become equal values.
        return fromDate(v.toDateTime().date());
    case QMetaType::QByteArray:
        return fromText(QString::fromUtf8(v.toByteArray()));
    default:
        return fromText(v.toString());
    }
}

Money Value::asMoney() const
{
    switch (m_kind) {
    case Kind::Money:
        return Money::fromRaw(m_int);
    case Kind::Int:
        return Money::fromRaw(checked(Int128(m_int) * Money::Scale));
    case Kind::Float: {
        // Scaled first, then rounded to a whole ten-thousandth; an empty result means the amount
        // cannot be held.
        const std::optional<std::int64_t> raw = Money::roundReal(m_float * Money::Scale);
        if (!raw)
            overflow();
        return Money::fromRaw(*raw);
    }
    default:
        return Money();
    }
}

double Value::asFloat() const
{
    switch (m_kind) {
    case Kind::Int:
    case Kind::Bool:
        return static_cast<double>(m_int);
    case Kind::Money:
        return static_cast<double>(m_int) / Money::Scale;
    case Kind::Float:
        return m_float;
    default:
        return 0;
    }
}

bool Value::truthy() const
{
    switch (m_kind) {
    case Kind::Null:
        return false;
    case Kind::Bool:
    case Kind::Int:
    case Kind::Money:
        // For Money this tests the raw amount, so 0.0001 is true although it displays as zero.
        return m_int != 0;
    case Kind::Float:
        return m_float != 0;
    case Kind::Text:
        // Only emptiness counts: the text "0" is true.
        return !m_text.isEmpty();
    case Kind::Date:
        return true;
    }
    return false;
}

QString Value::toDisplay() const
{
    switch (m_kind) {
    case Kind::Null:
        return QString();
    case Kind::Bool:
        return m_int ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    case Kind::Int:
        return QString::number(m_int);
    case Kind::Money:
        return Money::fromRaw(m_int).toString(2);
    case Kind::Float: {
        // Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as 0,3; from 1e15 up
        // the exponent form appears.
        QString s = QString::number(m_float, 'g', 15);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    case Kind::Text:
        return m_text;
    case Kind::Date:
        return m_date.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return QString();
}

Value operator+(const Value &a, const Value &b)
{
    using K = Value::Kind;
    // Text wins over the other kinds and must be tested first. The other side joins as displayed:
    // Money with two decimals, null as nothing.
    if (a.kind() == K::Text || b.kind() == K::Text)
        return Value::fromText(a.toDisplay() + b.toDisplay());
    if (a.kind() == K::Date && (b.kind() == K::Int || b.isNull()))
        return Value::fromDate(a.asDate().addDays(b.asInt()));
    if (b.kind() == K::Date && a.kind() == K::Int)
        return Value::fromDate(b.asDate().addDays(a.asInt()));
    if (!numericOrNull(a) || !numericOrNull(b))
        mismatch(QStringLiteral("+"));
    if (a.isNull() && b.isNull())
        return Value();
    switch (numericKind(a, b)) {
    case K::Int:
        return Value::fromInt(checked(Int128(a.asInt()) + b.asInt()));
    case K::Money:
        return Value::fromMoney(Money::fromRaw(checked(Int128(rawOf(a)) + rawOf(b))));
    default:
        return Value::fromFloat(a.asFloat() + b.asFloat());
    }
}

Value Value::negated() const
{
    switch (m_kind) {
    case Kind::Null:
        return Value();
    case Kind::Int:
        // Negated in Int128 because the lowest 64-bit integer has no positive counterpart in 64
        // bits.
        return fromInt(checked(-Int128(m_int)));
    case Kind::Money:
        return fromMoney(Money::fromRaw(checked(-Int128(m_int))));
    case Kind::Float:
        return fromFloat(-m_float);
    default:
        mismatch(QStringLiteral("-"));
    }
}

Value operator-(const Value &a, const Value &b)
{
    using K = Value::Kind;
    // Days from b to a, positive when a is later: 10 March minus 7 March is 3.
    if (a.kind() == K::Date && b.kind() == K::Date)
        return Value::fromInt(b.asDate().daysTo(a.asDate()));
    if (a.kind() == K::Date && (b.kind() == K::Int || b.isNull()))
        return Value::fromDate(a.asDate().addDays(-b.asInt()));
    if (!numericOrNull(a) || !numericOrNull(b))
        mismatch(QStringLiteral("-"));
    return a + b.negated();
}

Value operator*(const Value &a, const Value &b)
{
    using K = Value::Kind;
    if (!numericOrNull(a) || !numericOrNull(b))
        mismatch(QStringLiteral("*"));
    if (a.isNull() && b.isNull())
        return Value();
    switch (numericKind(a, b)) {
    case K::Int:
        return Value::fromInt(checked(Int128(a.asInt()) * b.asInt()));
    case K::Money:
        // Both factors carry the scale, so one is divided out: 1.5 * 2 is 15000 * 20000 / 10000 =
        // 30000, which is 3.
        return Value::fromMoney(Money::fromRaw(checked(Money::divRound(Int128(rawOf(a)) * rawOf(b), Money::Scale))));
    default:
        return Value::fromFloat(a.asFloat() * b.asFloat());
    }
}

Value operator/(const Value &a, const Value &b)
{
    using K = Value::Kind;
    if (!numericOrNull(a) || !numericOrNull(b))
        mismatch(QStringLiteral("/"));
    if (a.isNull() && b.isNull())
        return Value();
    const K kind = numericKind(a, b);
    if (kind == K::Float) {
        if (b.asFloat() == 0)
            throw Error(QStringLiteral("Divisão por zero."));
        return Value::fromFloat(a.asFloat() / b.asFloat());
    }
    // A null divisor gives 0 here too, and so throws like a zero.
    const std::int64_t divisor = rawOf(b);
    if (divisor == 0)
        throw Error(QStringLiteral("Divisão por zero."));
    // Int survives only an even division: 6 / 3 is Int 2, but 7 / 2 goes on as 70000 * 10000 /
    // 20000 = 35000, Money 3.5.
    if (kind == K::Int && b.asInt() != 0 && a.asInt() % b.asInt() == 0)
        return Value::fromInt(a.asInt() / b.asInt());
    // Anything else is exact to the ten-thousandth, rounded half away from zero.
    return Value::fromMoney(Money::fromRaw(checked(Money::divRound(Int128(rawOf(a)) * Money::Scale, divisor))));
}

// Negative, zero or positive as -1, 0 or 1. Null equals a numeric zero, and also an empty text,
// since kinds with no rule of their own are compared as displayed; a date against a text thus goes
// by its day first.
int Value::compare(const Value &a, const Value &b)
{
    using K = Value::Kind;
    auto sign = [](auto d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); };
    if (a.isNull() && b.isNull())
        return 0;
    if (numericOrNull(a) && numericOrNull(b)) {
        if (numericKind(a, b) == K::Float)
            return sign(a.asFloat() - b.asFloat());
        // Int 2 and Money 2 meet as 20000 and are equal. Through rawOf this can throw for an Int
        // too large to scale, even against another Int.
        return sign(Int128(rawOf(a)) - rawOf(b));
    }
    if (a.kind() == K::Date && b.kind() == K::Date)
        return sign(b.asDate().daysTo(a.asDate()));
    if (a.kind() == K::Bool && b.kind() == K::Bool)
        return sign(a.asInt() - b.asInt());
    return sign(QString::compare(a.toDisplay(), b.toDisplay()));
}

} // namespace report
