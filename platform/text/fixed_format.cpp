#include "platform/text/fixed_format.h"

#include <limits>

namespace text
{

namespace
{

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Consumes a sign; true when it was a minus.
bool takeSign(QStringView &t)
{
    if (t.isEmpty())
        return false;
    const bool negative = t.front() == QLatin1Char('-');
    if (negative || t.front() == QLatin1Char('+'))
        t = t.mid(1);
    return negative;
}

// Accumulates digits into `value`; false on a non-digit or an overflow.
bool addDigits(QStringView digits, qint64 &value)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    for (QChar c : digits) {
        if (!isDigit(c))
            return false;
        const int d = c.unicode() - '0';
        if (value > (max - d) / 10)
            return false;
        value = value * 10 + d;
    }
    return true;
}

} // namespace

std::optional<qint64> parseInteger(QStringView text)
{
    QStringView t = text.trimmed();
    const bool negative = takeSign(t);
    if (t.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    if (!addDigits(t, value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<Money> parseDecimal(QStringView text, QChar separator)
{
    QStringView t = text.trimmed();
    const bool negative = takeSign(t);
    const qsizetype at = t.indexOf(separator);
    const QStringView whole = at < 0 ? t : t.left(at);
    QStringView fraction = at < 0 ? QStringView() : t.mid(at + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    qint64 units = 0;
    if (!addDigits(whole, units) || units > std::numeric_limits<qint64>::max() / Money::Scale)
        return std::nullopt;
    for (QChar c : fraction)
        if (!isDigit(c))
            return std::nullopt;
    qint64 tenThousandths = 0;
    for (int i = 0; i < 4; ++i)
        tenThousandths = tenThousandths * 10 + (i < fraction.size() ? fraction[i].unicode() - '0' : 0);
    if (fraction.size() > 4 && fraction[4] >= QLatin1Char('5'))
        ++tenThousandths;
    const qint64 raw = units * Money::Scale;
    if (raw > std::numeric_limits<qint64>::max() - tenThousandths)
        return std::nullopt;
    const Money m = Money::fromRaw(raw + tenThousandths);
    return negative ? -m : m;
}

bool hasFractionOfCent(QStringView text, QChar separator)
{
    const QStringView t = text.trimmed();
    const qsizetype at = t.indexOf(separator);
    if (at < 0)
        return false;
    for (qsizetype i = at + 3; i < t.size(); ++i)
        if (isDigit(t[i]) && t[i] != QLatin1Char('0'))
            return true;
    return false;
}

QDate parseDayMonthYear(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.size() != 10 || t[2] != QLatin1Char('/') || t[5] != QLatin1Char('/'))
        return QDate();
    qint64 d = 0, m = 0, y = 0;
    if (!addDigits(t.mid(0, 2), d) || !addDigits(t.mid(3, 2), m) || !addDigits(t.mid(6, 4), y))
        return QDate();
    return QDate(int(y), int(m), int(d)); // invalid when the day is not in the month
}

} // namespace text
