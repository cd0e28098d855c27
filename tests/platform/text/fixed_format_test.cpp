#include "platform/text/fixed_format.h"

#include <gtest/gtest.h>

TEST(FixedFormat, ReadsOneFormOnly)
{
    EXPECT_EQ(text::parseInteger(u" 007 "), 7);
    EXPECT_EQ(text::parseInteger(u"-12"), -12);
    EXPECT_EQ(text::parseInteger(u"9223372036854775807"), std::numeric_limits<qint64>::max());
    for (const char16_t *mau : {u"", u"  ", u"-", u"1 2", u"1a", u"1.0", u"9223372036854775808"})
        EXPECT_EQ(text::parseInteger(mau), std::nullopt) << QString::fromUtf16(mau).toStdString();

    struct Caso {
        const char16_t *texto;
        QChar separador;
        std::optional<qint64> raw;
    };
    const Caso casos[] = {
        {u"000000001234,50", u',', 12345000},
        {u"-00000001234,50", u',', -12345000},
        {u"  150.00", u'.', 1500000},
        {u".5", u'.', 5000},
        {u"12", u',', 120000},
        {u"1.23456", u'.', 12346}, // rounded at the fourth decimal
        {u"1,234.50", u'.', std::nullopt},
        {u"1.234,50", u',', std::nullopt},
        {u"12a,00", u',', std::nullopt},
        {u",", u',', std::nullopt},
        {u"", u',', std::nullopt},
        {u"99999999999999999999", u'.', std::nullopt},
    };
    for (const Caso &c : casos) {
        const auto m = text::parseDecimal(c.texto, c.separador);
        EXPECT_EQ(m ? std::optional<qint64>(m->raw()) : std::nullopt, c.raw)
            << QString::fromUtf16(c.texto).toStdString();
    }

    // Fractions of a cent: a digit other than 0 after the second decimal.
    const std::pair<const char16_t *, bool> centimos[] = {
        {u"1.23", false}, {u"1.2300", false}, {u" 1.230 ", false}, {u"12", false},
        {u"1.234", true}, {u"0.00001", true}, {u"-1.005", true},   {u"1.2300000001", true},
    };
    for (const auto &[texto, fraccao] : centimos)
        EXPECT_EQ(text::hasFractionOfCent(texto, u'.'), fraccao) << QString::fromUtf16(texto).toStdString();
    EXPECT_FALSE(text::hasFractionOfCent(u"1.234,50", u','));
    EXPECT_TRUE(text::hasFractionOfCent(u"000000001234,505", u','));

    EXPECT_EQ(text::parseDayMonthYear(u"29/02/2024"), QDate(2024, 2, 29));
    for (const char16_t *mau : {u"29/02/2023", u"31/04/2024", u"1/2/2024", u"2024-02-01", u"00/01/2024", u""})
        EXPECT_FALSE(text::parseDayMonthYear(mau).isValid()) << QString::fromUtf16(mau).toStdString();
}
