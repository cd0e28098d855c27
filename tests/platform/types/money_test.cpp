#include "platform/types/money.h"

#include <gtest/gtest.h>

TEST(Money, ParsesPortugueseAndPlainFormats)
{
    struct Case {
        const char *text;
        std::int64_t raw;
    } cases[] = {
        {"1.234,56", 12345600}, {"1234.56", 12345600}, {"1234,56", 12345600}, {"-12", -120000},
        {"0,98", 9800},         {"12,3456", 123456},   {"1.234.567,8", 12345678000}, {"1,234.50", 12345000},
        {"1.234", 12340000},    {"0.125", 1250},       {" 7 ", 70000},               {",5", 5000},
    };
    for (const auto &c : cases) {
        auto m = Money::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->raw(), c.raw) << c.text;
    }
    for (const char *bad : {"", "-", "abc", "1,2,3", "1.23.4", "12,34567", "1 2x"})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Money, FormatsWithTwoDecimalsRoundingHalfAwayFromZero)
{
    EXPECT_EQ(Money::fromRaw(12345600).toString(), "1.234,56");
    EXPECT_EQ(Money::fromRaw(12345600).toPlainString(), "1234.56");
    EXPECT_EQ(Money::fromRaw(10050).toString(), "1,01");
    EXPECT_EQ(Money::fromRaw(-10050).toString(), "-1,01");
    EXPECT_EQ(Money::fromRaw(-10049).toString(), "-1,00");
    EXPECT_EQ(Money::fromRaw(12345678900000).toString(), "1.234.567.890,00");
    EXPECT_EQ(Money().toString(), "0,00");
    EXPECT_EQ(Money::fromRaw(-50).toString(), "-0,01");
}

TEST(Money, ArithmeticAndPercentAreExact)
{
    Money a = *Money::parse("0,10");
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum += a;
    EXPECT_EQ(sum, Money::fromUnits(1));
    EXPECT_EQ(Money::fromCents(98).percent(1200).raw(), 1176);  // 0,98 * 12% = 0,1176
    EXPECT_EQ(Money::fromCents(-5).percent(5000).rounded(2), Money::fromCents(-3));
    EXPECT_LT(Money::fromCents(-1), Money());
}
