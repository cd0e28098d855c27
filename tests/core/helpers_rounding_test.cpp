/*
 * Pins how Arredondar rounds, with one table for double and one for Money: halves go away from
 * zero, judged on the decimal number as written.
 */
#include "core/helpers/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(HelpersRounding, DoubleHalfAwayFromZeroOnTheDecimalValue)
{
    struct Case {
        int decimals;
        double value;
        double expected;
    };
    // The double nearest to 1.005 lies just below it, so multiplying by 100 and rounding would
    // give 1.00, not 1.01. Decimals of 7 and -1 round like 0: 2.5 gives 3 and 2.4 gives 2.
    const Case cases[] = {
        {2, 2.345, 2.35},
        {2, 2.344, 2.34},
        {2, -2.345, -2.35},
        {2, -2.349, -2.35},
        {2, -2.344, -2.34},
        {2, 1.005, 1.01},
        {2, -1.005, -1.01},
        {2, 2.675, 2.68},
        {2, 0.285, 0.29},
        {0, 0.5, 1.0},
        {0, -0.5, -1.0},
        {0, 2.5, 3.0},
        {7, 2.5, 3.0},
        {-1, 2.4, 2.0},
        {1, 0.05, 0.1},
        {3, 1.0005, 1.001},
        {4, 1.00005, 1.0001},
        {2, 9.995, 10.0},
        {2, -9.995, -10.0},
        {2, 1234567.005, 1234567.01},
        {2, 100.0 / 123.0 * 123.0, 100.0},
        {2, -0.001, 0.0},
        {2, 0.0, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Arredondar(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;

    // The table cannot show this, since EXPECT_DOUBLE_EQ takes 0.0 and -0.0 as equal.
    EXPECT_FALSE(std::signbit(Arredondar(2, -0.001))); // no negative zero
    EXPECT_TRUE(std::isnan(Arredondar(2, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_DOUBLE_EQ(Arredondar(2, 1e20), 1e20);
}

TEST(HelpersRounding, MoneyIsExact)
{
    struct Case {
        int decimals;
        qint64 raw;
        qint64 expected;
    };
    // Raw values count ten-thousandths: 23450 is 2.3450, which at two decimals becomes 2.35, or
    // 23500.
    const Case cases[] = {
        {2, 23450, 23500}, {2, 23449, 23400},  {2, -23450, -23500}, {2, -23490, -23500},
        {0, 5000, 10000},  {0, -5000, -10000}, {7, 25000, 30000},   {3, 10005, 10010},
        {4, 12345, 12345}, {1, -550, -1000},   {1, -499, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Arredondar(c.decimals, Money::fromRaw(c.raw)).raw(), c.expected) << c.decimals << " " << c.raw;
}
