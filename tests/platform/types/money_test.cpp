/*
 * Checks a money value counted in ten-thousandths within 64 bits, so 1.234,56 has the raw value
 * 12345600. Text is parsed into that count, arithmetic works on it, and formatting rounds it to
 * two decimals unless more are asked for. Parsing answers text it can't hold with an empty
 * optional, whereas arithmetic, rounding and conversion from units, cents or a stored real throw
 * MoneyOverflow.
 */
#include "platform/types/money.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

TEST(Money, ParsesPortugueseAndPlainFormats)
{
    struct Case {
        const char *text;
        std::int64_t raw;
    } cases[] = {
        {"1.234,56", 12345600},
        {"1234.56", 12345600},
        {"1234,56", 12345600},
        {"-12", -120000},
        {"0,98", 9800},
        {"12,3456", 123456},
        {"1.234.567,8", 12345678000},
        {"1,234.50", 12345000},
        {"1.234", 12340000},
        {"0.125", 1250},
        {" 7 ", 70000},
        {",5", 5000},
    };
    // With both separators present the last one marks the decimals, so 1,234.50 gives 12345000. A
    // lone comma marks decimals, but a lone dot before three digits groups thousands: 1.234 is
    // 12340000, while 0.125 is read as a decimal and gives 1250.
    for (const auto &c : cases) {
        auto m = Money::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->raw(), c.raw) << c.text;
    }
    // Among the refusals are a repeated comma, a group that isn't three digits (1.23.4) and a
    // fifth decimal, which the count couldn't hold without rounding.
    for (const char *bad : {"", "-", "abc", "1,2,3", "1.23.4", "12,34567", "1 2x"})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Money, ParsingTakesAtMostTheDecimalsAsked)
{
    struct Case {
        const char *text;
        int decimals;
        // Empty where the text must be refused. The limit counts the digits written, not their
        // value: 1,230 fails with two decimals even though 1,23 would fit.
        std::optional<std::int64_t> raw;
    } cases[] = {
        {"12,34", 2, 123400},      {"12,3", 2, 123000},    {"1.234", 2, 12340000}, // thousands, not decimals
        {"1.234,56", 2, 12345600}, {"12,345", 2, {}},      {"10,0050", 2, {}},     {"0,001", 2, {}},
        {"1,230", 2, {}},          {"0.125", 2, {}},       {"12,345", 3, 123450},  {"12", 0, 120000},
        {"12,5", 0, {}},           {"12,3456", 9, 123456}, // never more than the count holds
    };
    for (const auto &c : cases) {
        const std::optional<Money> m = Money::parse(QString::fromUtf8(c.text), c.decimals);
        EXPECT_EQ(m ? std::optional<std::int64_t>(m->raw()) : std::nullopt, c.raw) << c.text << " " << c.decimals;
    }
}

TEST(Money, FormatsWithTwoDecimalsRoundingHalfAwayFromZero)
{
    EXPECT_EQ(Money::fromRaw(12345600).toString(), "1.234,56");
    EXPECT_EQ(Money::fromRaw(12345600).toPlainString(), "1234.56");
    // 10050 is 1,005, exactly half a cent over, and moves away from zero to 1,01; its negative
    // goes to -1,01. One ten-thousandth nearer zero, -10049 falls back to -1,00.
    EXPECT_EQ(Money::fromRaw(10050).toString(), "1,01");
    EXPECT_EQ(Money::fromRaw(-10050).toString(), "-1,01");
    EXPECT_EQ(Money::fromRaw(-10049).toString(), "-1,00");
    EXPECT_EQ(Money::fromRaw(12345678900000).toString(), "1.234.567.890,00");
    EXPECT_EQ(Money().toString(), "0,00");
    EXPECT_EQ(Money::fromRaw(-50).toString(), "-0,01");
}

TEST(Money, ArithmeticIsExact)
{
    // 0,10 is a raw 1000, so ten additions give exactly 10000, one unit; summing 0.1 ten times in
    // binary floating point would miss 1.
    Money a = *Money::parse("0,10");
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum += a;
    EXPECT_EQ(sum, Money::fromUnits(1));
    EXPECT_LT(Money::fromCents(-1), Money());
}

namespace
{

constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
// One further from zero than Max, so Min has no positive counterpart: negating it, taking its
// absolute value or multiplying it by -1 must overflow.
constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();

} // namespace

TEST(Money, EveryOperationRefusesAResultOutsideTheRange)
{
    const Money max = Money::fromRaw(Max), min = Money::fromRaw(Min), one = Money::fromRaw(1);
    const struct {
        const char *name;
        // Deferred so that an overflow is thrown inside the loop's try block, not while the table
        // is built. The lambdas capture locals by reference, so they must run within this test.
        std::function<Money()> operation;
        std::optional<std::int64_t> raw; // nullopt: refused
    } cases[] = {
        {"max + 1", [&] { return max + one; }, std::nullopt},
        {"max + 0", [&] { return max + Money(); }, Max},
        {"min - 1", [&] { return min - one; }, std::nullopt},
        {"min + 1 - 1", [&] { return min + one - one; }, Min},
        {"max += 1",
         [&] {
             Money m = max;
             return m += one;
         },
         std::nullopt},
        {"min -= 1",
         [&] {
             Money m = min;
             return m -= one;
         },
         std::nullopt},
        {"-min", [&] { return -min; }, std::nullopt},
        {"abs(min)", [&] { return min.abs(); }, std::nullopt},
        {"-max", [&] { return -max; }, -Max},
        {"max * 2", [&] { return max * 2; }, std::nullopt},
        {"max * -1", [&] { return max * -1; }, -Max},
        {"min * -1", [&] { return min * -1; }, std::nullopt},
        {"10^14 units * 100", [&] { return Money::fromUnits(100'000'000'000'000) * 100; }, std::nullopt},
        {"fromUnits beyond the range", [&] { return Money::fromUnits(922'337'203'685'478); }, std::nullopt},
        {"fromCents beyond the range", [&] { return Money::fromCents(Max / 10); }, std::nullopt},
        {"max rounded to cents", [&] { return max.rounded(2); }, Max - 7},
        {"max rounded to units", [&] { return max.rounded(0); }, std::nullopt},
        {"min rounded to units", [&] { return min.rounded(0); }, std::nullopt},
    };
    // Rounding can itself overflow: max ends in 5807, which drops to 5800 for cents (Max - 7) but
    // for units would go up to the next whole one, past the range.
    for (const auto &c : cases) {
        if (c.raw) {
            EXPECT_EQ(c.operation().raw(), *c.raw) << c.name;
        } else {
            // Caught by hand because the message is compared too; a result returned instead of a
            // throw is reported with its raw value.
            try {
                const Money wrong = c.operation();
                ADD_FAILURE() << c.name << " gave " << wrong.raw();
            } catch (const MoneyOverflow &e) {
                EXPECT_EQ(QString::fromStdString(e.what()), MoneyOverflow::text()) << c.name;
            }
        }
    }
    EXPECT_EQ(MoneyOverflow::text(),
              QStringLiteral("Valor demasiado grande: os montantes não podem ultrapassar 922.337.203.685.477,5807."));
    // The extremes still display.
    EXPECT_EQ(min.toString(4), QStringLiteral("-922.337.203.685.477,5808"));
}

TEST(Money, ParseAcceptsNoMoreThanTheTypeHolds)
{
    const struct {
        const char *text;
        std::optional<std::int64_t> raw;
    } cases[] = {
        {"99.999.999.999.999,9999", 999'999'999'999'999'999},
        {"922.337.203.685.477,5807", Max},
        {"-922.337.203.685.477,5808", Min},
        {"922337203685477.5807", Max},
        {"922.337.203.685.477,5808", std::nullopt},
        {"-922.337.203.685.477,5809", std::nullopt},
        {"999.999.999.999.999,99", std::nullopt},
        {"1.000.000.000.000.000", std::nullopt},
        {"9999999999999999", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<Money> m = Money::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(m.has_value(), c.raw.has_value()) << c.text;
        if (m && c.raw) {
            EXPECT_EQ(m->raw(), *c.raw) << c.text;
        }
    }
}

TEST(Money, AStoredRealCountsTenThousandthsAndOneOutOfRangeIsRefused)
{
    const struct {
        double stored;
        std::optional<std::int64_t> raw;
    } cases[] = {
        {12345.0, 12345},
        {12345.5, 12346},
        {-12345.5, -12346},
        {9.0e18, 9'000'000'000'000'000'000},
        {-9223372036854775808.0, Min},
        // What SQLite leaves when ten of the largest amounts are summed.
        {9.999999999999999990e18, std::nullopt},
        {9223372036854775808.0, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    // Halves go away from zero, as 12345.5 gives 12346. 2^63 must be refused even though Max
    // converted to double rounds up to that same value, while -2^63 is exactly Min and fits.
    for (const auto &c : cases) {
        if (c.raw) {
            EXPECT_EQ(Money::fromStoredReal(c.stored).raw(), *c.raw) << c.stored;
        } else {
            EXPECT_THROW(Money::fromStoredReal(c.stored), MoneyOverflow) << c.stored;
        }
    }
}
