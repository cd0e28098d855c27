/*
 * Covers the small text, number and code page helpers, mostly through tables of input and expected
 * result. The cases lean towards the edges: empty text, negative counts, too many digits, months
 * out of range and characters that the target code page lacks.
 */
#include "core/helpers/debug_point.h"
#include "core/helpers/numbers.h"
#include "core/helpers/oem_text.h"
#include "core/helpers/text.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(HelpersText, TrimsAndFills)
{
    const QString tabbed = QStringLiteral(" \tA b\t \r\n");
    // Trimming on the right takes spaces, tabs and line ends alike, but the leading space and tab
    // stay.
    EXPECT_EQ(ApararDireita(tabbed), QStringLiteral(" \tA b"));
    EXPECT_EQ(ApararDireitaTexto(tabbed), QStringLiteral(" \tA b"));
    EXPECT_EQ(Aparar(tabbed), QStringLiteral("A b"));
    EXPECT_TRUE(EstaVazio(QStringLiteral("  \t")));
    EXPECT_TRUE(EstaVazio(QString()));
    EXPECT_FALSE(EstaVazio(QStringLiteral("  x ")));

    EXPECT_EQ(RepetirTexto(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(RepetirTexto(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(RepetirTexto(QStringLiteral("ab"), -2), QString());
    EXPECT_EQ(Espacos(3), QStringLiteral("   "));
    EXPECT_EQ(Espacos(-1), QString());

    // A width smaller than the text never cuts it. In the last case 11 characters get 18 dots to
    // reach 29.
    EXPECT_EQ(PreencherDireita(QStringLiteral("ABC"), 2, u'.'), QStringLiteral("ABC"));
    EXPECT_EQ(PreencherDireita(QStringLiteral("ABC"), 3, u'.'), QStringLiteral("ABC"));
    EXPECT_EQ(PreencherDireita(QStringLiteral("Tema activo"), 29, u'.'),
              QStringLiteral("Tema activo.................."));
    EXPECT_EQ(BoolParaTexto(true), QStringLiteral("True"));
    EXPECT_EQ(BoolParaTexto(false), QStringLiteral("False"));
    PontoDepuracao(1);
}

TEST(HelpersNumbers, Digits)
{
    struct Case {
        const char *text;
        bool onlyDigits;
        int value;
    };
    // The value is built from at most the first nine digits, with other characters skipped: the
    // first row holds eleven digits and yields 501234567. Nine digits always fit an int, so twelve
    // nines give 999999999 instead of overflowing.
    const Case cases[] = {
        {"PT 501 234 567 89", false, 501234567},
        {"123", true, 123},
        {"", false, 0},
        {"abc", false, 0},
        {"0012", true, 12},
        {"999999999999", true, 999999999},
        {"12 ", false, 12},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SoDigitos(QString::fromUtf8(c.text)), c.onlyDigits) << c.text;
        EXPECT_EQ(DigitosParaInteiro(QString::fromUtf8(c.text)), c.value) << c.text;
    }
    // Digits of other scripts are not 0-9.
    EXPECT_FALSE(SoDigitos(QStringLiteral("١٢٣")));
}

TEST(HelpersNumbers, TaxNumberCheck)
{
    struct Case {
        const char *nif;
        bool valid;
    };
    // The first eight digits are weighted 9 down to 2 and summed. The check digit is 11 minus the
    // remainder of the sum by 11, or 0 when that remainder is 0 or 1. For 501234567 the sum is
    // 122, remainder 1, so the last digit would have to be 0.
    const Case cases[] = {
        {"123456789", true},                                              // sum 156, remainder 2, check 9
        {"123456788", false},  {"500000000", true},                       // sum 45, remainder 1: check 0
        {"500000001", false},  {"110000005", true},                       // sum 17, remainder 6: check 5
        {"110000000", false},  {"501234567", false}, {"100000010", true}, // sum 11, remainder 0: check 0
        {"12345678", false},                                              // eight digits
        {"12345678A", false},                                             // eight digits and a letter
        {"1234567890", false}, {" 23456789", false}, {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NifValido(QString::fromUtf8(c.nif)), c.valid) << c.nif;
}

TEST(HelpersNumbers, DaysOfTheMonth)
{
    EXPECT_EQ(DiasDoMes(2024, 2), 29);
    EXPECT_EQ(DiasDoMes(2023, 2), 28);
    // 1900 divides by 100 but not by 400, so it is no leap year; 2000 is.
    EXPECT_EQ(DiasDoMes(1900, 2), 28);
    EXPECT_EQ(DiasDoMes(2000, 2), 29);
    EXPECT_EQ(DiasDoMes(2015, 4), 30);
    EXPECT_EQ(DiasDoMes(2015, 12), 31);
    EXPECT_THROW(DiasDoMes(2015, 13), std::out_of_range);
    EXPECT_THROW(DiasDoMes(2015, 0), std::out_of_range);
}

TEST(HelpersOem, TableAsciiAndOtherCharacters)
{
    const QString ascii = QStringLiteral("Balancete 2015; conta 21.1 (A-Z) ~!");
    EXPECT_EQ(ConverterParaOem(ascii), ascii.toLatin1());

    // Starts at -1 so that the 0 expected below proves the count was written.
    int replaced = -1;
    EXPECT_EQ(ConverterParaOem(QStringLiteral("Ação çÇ ÁÉÍÓÚ õÕ º ª € ©"), &replaced),
              QByteArray("A\x87\x84o \x87\x80 \x86\x90\x8B\x9F\x96 \x94\x99 \xA7 \xA6 \xEE \xB8"));
    EXPECT_EQ(replaced, 0);

    // Outside the table: the DOS page's byte where it has one (ü, £), else "?".
    EXPECT_EQ(ConverterParaOem(QStringLiteral("ü£ŠΩ日"), &replaced), QByteArray("\x81\x9C?\xEA?"));
    EXPECT_EQ(replaced, 2);
}
