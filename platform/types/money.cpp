/*
 * Turns typed text, stored doubles and raw counts into exact amounts, and amounts back into text.
 * Input is widened to 128 bits, checked against the 64-bit range and only then narrowed.
 * Unreadable text comes back as nullopt, while a result too large to hold throws. Rounding of
 * counts goes through one integer division, shared by the rounding and the display code, so a
 * shown figure and a rounded one agree.
 */
#include "platform/types/money.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace
{

// Gives 1 for n of 0 or less; callers keep n within 0 to 4.
std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The most digits a whole part can have: those of the largest count.
constexpr int MaxWholeDigits = 15;
static_assert(std::numeric_limits<std::int64_t>::max() / Money::Scale >= 100'000'000'000'000 &&
              std::numeric_limits<std::int64_t>::max() / Money::Scale < 1'000'000'000'000'000);

} // namespace

MoneyOverflow::MoneyOverflow() : std::overflow_error(text().toStdString())
{
}

// Formatting uses divRound but not narrow, so building the message cannot itself throw
// MoneyOverflow.
QString MoneyOverflow::text()
{
    return QStringLiteral("Valor demasiado grande: os montantes não podem ultrapassar %1.")
        .arg(Money::fromRaw(std::numeric_limits<std::int64_t>::max()).toString(4));
}

Money::Wide Money::divRound(Wide value, Wide divisor)
{
    if (divisor < 0) {
        value = -value;
        divisor = -divisor;
    }
    const Wide q = value / divisor;
    // The remainder takes the sign of the value, hence absR. The direction comes from value and
    // not from q, which may be 0: -5 / 10 gives q 0, r -5, and the result is -1.
    const Wide r = value % divisor;
    const Wide absR = r < 0 ? -r : r;
    if (2 * absR >= divisor)
        return value < 0 ? q - 1 : q + 1;
    return q;
}

std::optional<std::int64_t> Money::roundReal(double count)
{
    const double r = std::round(count);
    // 2^63 is exact as a double; NaN fails both comparisons.
    constexpr double limit = 9223372036854775808.0;
    // The upper bound is exclusive because the largest count is 2^63 - 1. The test must precede
    // the cast, which is undefined for a double out of range.
    if (!(r >= -limit && r < limit))
        return std::nullopt;
    return static_cast<std::int64_t>(r);
}

Money Money::fromStoredReal(double count)
{
    const std::optional<std::int64_t> raw = roundReal(count);
    if (!raw)
        throw MoneyOverflow();
    return Money(*raw);
}

std::optional<Money> Money::parse(const QString &input, int maxDecimals)
{
    QString text = input.trimmed();
    text.remove(QLatin1Char(' '));
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    // The sign goes before separators are located, so the positions below count digits only.
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    if (text.isEmpty())
        return std::nullopt;

    const int lastDot = text.lastIndexOf(QLatin1Char('.'));
    const int lastComma = text.lastIndexOf(QLatin1Char(','));
    int decimalPos = -1;
    QChar thousands;
    if (lastDot >= 0 && lastComma >= 0) {
        // Both present: the last one is the decimal separator.
        decimalPos = std::max(lastDot, lastComma);
        thousands = decimalPos == lastDot ? QLatin1Char(',') : QLatin1Char('.');
    } else if (lastComma >= 0) {
        if (text.count(QLatin1Char(',')) > 1)
            return std::nullopt;
        decimalPos = lastComma;
    } else if (lastDot >= 0) {
        const int dots = text.count(QLatin1Char('.'));
        const int after = text.size() - lastDot - 1;
        // "1.234" and "1.234.567" are grouped; "0.123", ".123" and "1234.567" are decimals.
        if (dots > 1 || (after == 3 && lastDot <= 3 && lastDot > 0 && text.at(0) != QLatin1Char('0')))
            thousands = QLatin1Char('.');
        else
            decimalPos = lastDot;
    }

    QString whole = decimalPos >= 0 ? text.left(decimalPos) : text;
    const QString frac = decimalPos >= 0 ? text.mid(decimalPos + 1) : QString();
    if (!thousands.isNull()) {
        // Thousands groups must be of three digits.
        const QStringList groups = whole.split(thousands);
        for (int i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3)
                return std::nullopt;
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return std::nullopt;
        whole = groups.join(QString());
    }
    if (whole.isEmpty() && frac.isEmpty())
        return std::nullopt;
    // Fifteen digits keep toLongLong from overflowing, but 999999999999999 units still exceed the
    // count, so fits() is needed below. Leading zeros count as digits.
    if (frac.size() > std::clamp(maxDecimals, 0, 4) || whole.size() > MaxWholeDigits)
        return std::nullopt;
    // Also stops separators left over in the whole part, and digits of other scripts, which
    // isDigit() accepts.
    for (QChar c : whole + frac)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;

    const Wide units = whole.isEmpty() ? 0 : whole.toLongLong();
    // Pads to four decimals: "5" gives 5 * 1000 = 5000, "56" gives 5600.
    const Wide f = frac.isEmpty() ? 0 : frac.toLongLong() * pow10(4 - static_cast<int>(frac.size()));
    const Wide raw = negative ? -(units * Scale + f) : units * Scale + f;
    if (!fits(raw))
        return std::nullopt;
    return Money(static_cast<std::int64_t>(raw));
}

Money Money::rounded(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const std::int64_t step = pow10(4 - decimals);
    // Rounding up can leave the range: the largest count at 0 decimals becomes 922337203685478 *
    // 10000, and narrow throws.
    return Money(narrow(divRound(m_raw, step) * step));
}

QString Money::toString(int decimals, bool thousands) const
{
    decimals = std::clamp(decimals, 0, 4);
    const std::int64_t step = pow10(4 - decimals);
    const std::int64_t scaled = static_cast<std::int64_t>(divRound(m_raw, step));
    const std::int64_t div = pow10(decimals);
    // The sign is read after rounding, so a count of -10 at two decimals shows "0,00" without a
    // minus.
    const bool negative = scaled < 0;
    // In unsigned arithmetic, so that the lowest count has a magnitude too.
    const std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    QString whole = QString::number(mag / static_cast<std::uint64_t>(div));
    if (thousands)
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    QString out = negative ? QStringLiteral("-") + whole : whole;
    if (decimals > 0)
        out += QLatin1Char(',') +
               QString::number(mag % static_cast<std::uint64_t>(div)).rightJustified(decimals, QLatin1Char('0'));
    return out;
}

QString Money::toPlainString(int decimals) const
{
    // Without thousands dots, the only separator to replace is the decimal comma.
    QString s = toString(decimals, false);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}
