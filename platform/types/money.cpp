#include "platform/types/money.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace {

std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Divides rounding half away from zero.
std::int64_t divRound(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t q = value / divisor;
    const std::int64_t r = value % divisor;
    if (2 * std::llabs(r) >= divisor)
        return value < 0 ? q - 1 : q + 1;
    return q;
}

} // namespace

std::optional<Money> Money::parse(const QString &input)
{
    QString text = input.trimmed();
    text.remove(QLatin1Char(' '));
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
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
    if (frac.size() > 4 || whole.size() > 14)
        return std::nullopt;
    for (QChar c : whole + frac)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;

    std::int64_t units = whole.isEmpty() ? 0 : whole.toLongLong();
    std::int64_t f = frac.isEmpty() ? 0 : frac.toLongLong() * pow10(4 - static_cast<int>(frac.size()));
    std::int64_t raw = units * Scale + f;
    return Money(negative ? -raw : raw);
}

Money Money::rounded(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const std::int64_t step = pow10(4 - decimals);
    return Money(divRound(m_raw, step) * step);
}

QString Money::toString(int decimals, bool thousands) const
{
    decimals = std::clamp(decimals, 0, 4);
    const std::int64_t step = pow10(4 - decimals);
    const std::int64_t scaled = divRound(m_raw, step);
    const std::int64_t div = pow10(decimals);
    const bool negative = scaled < 0;
    const std::uint64_t mag = negative ? static_cast<std::uint64_t>(-scaled) : static_cast<std::uint64_t>(scaled);
    QString whole = QString::number(mag / static_cast<std::uint64_t>(div));
    if (thousands)
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    QString out = negative ? QStringLiteral("-") + whole : whole;
    if (decimals > 0)
        out += QLatin1Char(',') + QString::number(mag % static_cast<std::uint64_t>(div)).rightJustified(decimals, QLatin1Char('0'));
    return out;
}

QString Money::toPlainString(int decimals) const
{
    QString s = toString(decimals, false);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

Money Money::percent(std::int64_t rateHundredths) const
{
    // raw * rate / 10000 (rate in hundredths of a percent point).
    return Money(divRound(m_raw * rateHundredths, 10000));
}
