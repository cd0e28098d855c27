#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

// An exact amount of money: a signed 64-bit count of ten-thousandths.
// Stored as INTEGER in the databases; never converted through a double
// when it is stored or summed.
class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents * 100); }
    static constexpr Money fromUnits(std::int64_t units) { return Money(units * Scale); }

    // Reads "1.234,56", "1234,56", "1234.56", "-12", "12,3456" and similar.
    // A single separator followed by exactly three digits and preceded by
    // at most three digits ("1.234") is read as a thousands separator when
    // it is a dot and as a decimal separator when it is a comma.
    // More than four decimals are refused (nullopt), as is any other text.
    static std::optional<Money> parse(const QString &text);

    constexpr std::int64_t raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    constexpr Money abs() const { return Money(m_raw < 0 ? -m_raw : m_raw); }

    // Rounded to `decimals` (0..4) half away from zero.
    Money rounded(int decimals = 2) const;

    // Portuguese display: "1.234,56" (thousands dots, decimal comma),
    // two decimals by default, rounded half away from zero.
    QString toString(int decimals = 2, bool thousands = true) const;
    // Plain machine text with a decimal point and two decimals: "1234.56".
    QString toPlainString(int decimals = 2) const;

    // Percentage of this amount, exact to the ten-thousandth before
    // rounding: `rateHundredths` is the rate times 100 (12% = 1200).
    Money percent(std::int64_t rateHundredths) const;

    constexpr Money operator-() const { return Money(-m_raw); }
    constexpr Money operator+(Money o) const { return Money(m_raw + o.m_raw); }
    constexpr Money operator-(Money o) const { return Money(m_raw - o.m_raw); }
    constexpr Money operator*(std::int64_t n) const { return Money(m_raw * n); }
    constexpr Money &operator+=(Money o) { m_raw += o.m_raw; return *this; }
    constexpr Money &operator-=(Money o) { m_raw -= o.m_raw; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(std::int64_t raw) : m_raw(raw) {}
    std::int64_t m_raw = 0;
};
