#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

// A money result that falls outside the 64-bit count: refused, never
// wrapped around or turned into a double.
class MoneyOverflow : public std::overflow_error
{
public:
    MoneyOverflow();
    // The text shown to the user.
    static QString text();
};

// An exact amount of money: a signed 64-bit count of ten-thousandths.
// Stored as INTEGER in the databases; never converted through a double
// when it is stored or summed. Every operation that could leave the count's
// range throws MoneyOverflow instead.
class Money
{
public:
    static constexpr std::int64_t Scale = 10000;

    // The one rule of every money computation, shared with the report
    // layer: compute in 128 bits, keep the result only when it fits the
    // 64-bit count.
    using Wide = __int128;
    static constexpr bool fits(Wide value)
    {
        return value >= std::numeric_limits<std::int64_t>::min() && value <= std::numeric_limits<std::int64_t>::max();
    }
    // The value as a count; MoneyOverflow when it does not fit.
    static constexpr std::int64_t narrow(Wide value)
    {
        if (!fits(value))
            throw MoneyOverflow();
        return static_cast<std::int64_t>(value);
    }
    // Divides rounding half away from zero; `divisor` is not 0.
    static Wide divRound(Wide value, Wide divisor);
    // A count held in a double, rounded half away from zero; nullopt when
    // it is not finite or lies outside the 64-bit count.
    static std::optional<std::int64_t> roundReal(double count);

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromCents(std::int64_t cents) { return Money(narrow(Wide(cents) * 100)); }
    static constexpr Money fromUnits(std::int64_t units) { return Money(narrow(Wide(units) * Scale)); }
    // A money column found holding a REAL (where SQLite leaves an integer
    // sum that overflowed, or a hand edit) still counts ten-thousandths:
    // rounded to the nearest count; MoneyOverflow when the value is not
    // finite or lies outside the range. Every reader of a money column
    // (statement, cursor, report data set) reads a REAL this way.
    static Money fromStoredReal(double count);

    // Reads "1.234,56", "1234,56", "1234.56", "-12", "12,3456" and similar.
    // A single separator followed by exactly three digits and preceded by
    // at most three digits ("1.234") is read as a thousands separator when
    // it is a dot and as a decimal separator when it is a comma.
    // More than `maxDecimals` decimals (0 to 4) are refused (nullopt), as
    // is a value outside the range (at most 922.337.203.685.477,5807 either
    // way) and any other text.
    static std::optional<Money> parse(const QString &text, int maxDecimals = 4);

    constexpr std::int64_t raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    constexpr Money abs() const { return m_raw < 0 ? -*this : *this; }

    // Rounded to `decimals` (0..4) half away from zero.
    Money rounded(int decimals = 2) const;

    // Portuguese display: "1.234,56" (thousands dots, decimal comma),
    // two decimals by default, rounded half away from zero.
    QString toString(int decimals = 2, bool thousands = true) const;
    // Plain machine text with a decimal point and two decimals: "1234.56".
    QString toPlainString(int decimals = 2) const;

    constexpr Money operator-() const { return Money(narrow(-Wide(m_raw))); }
    constexpr Money operator+(Money o) const { return Money(narrow(Wide(m_raw) + o.m_raw)); }
    constexpr Money operator-(Money o) const { return Money(narrow(Wide(m_raw) - o.m_raw)); }
    constexpr Money operator*(std::int64_t n) const { return Money(narrow(Wide(m_raw) * n)); }
    constexpr Money &operator+=(Money o) { return *this = *this + o; }
    constexpr Money &operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(std::int64_t raw) : m_raw(raw) {}
    std::int64_t m_raw = 0;
};
