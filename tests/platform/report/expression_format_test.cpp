/*
 * Checks how report values become text, from single number patterns up to whole text boxes, and
 * that money arithmetic stays exact. The pattern tests call formatNumber directly, while the text
 * box tests send a small layout through load, variables and prepare() and read the first text of
 * the first page. The remaining tests cover the variable list, with its category headings and
 * quoted texts, and Value arithmetic up to the limits of the 64-bit count behind Money.
 */
#include "report_fixtures.h"

#include "platform/report/number_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace report;
using namespace report_fixtures;

namespace
{

// The value is given as text and turned into Money by the fixture's money(), so no binary fraction
// stands between the case and the formatter.
struct FormatCase {
    const char *value;
    const char *pattern;
    const char *expected;
};

class NumberPattern : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(NumberPattern, FormatsMoneyExactlyWithPortugueseSeparators)
{
    const FormatCase c = GetParam();
    EXPECT_EQ(formatNumber(Value::fromMoney(money(c.value)), QString::fromUtf8(c.pattern)),
              QString::fromUtf8(c.expected));
}

// Patterns use "." for thousands and "," for decimals, with sections for positive, negative and
// zero split by ";". A negative section supplies its own sign: -1234.5 under "(#.##0,00)" gives
// "(1.234,50)" with no minus. Rounding can carry through every digit, as 999999999999.9999 to two
// places becomes 1.000.000.000.000,00. "#" after the comma marks an optional place, so 12.3 prints
// "12,3" under "0,0###".
INSTANTIATE_TEST_SUITE_P(Patterns, NumberPattern,
                         ::testing::Values(FormatCase{"1234567.891", "#.##0,00", "1.234.567,89"},
                                           FormatCase{"-1234.5", "#.##0,00", "-1.234,50"},
                                           FormatCase{"999999999999.9999", "#.##0,00", "1.000.000.000.000,00"},
                                           FormatCase{"0.005", "0,00", "0,01"},        // half away from zero
                                           FormatCase{"-0.005", "0,00", "-0,01"},      // for negatives too
                                           FormatCase{"-0.004", "#.##0,00", "0,00"},   // no minus on a zero
                                           FormatCase{"0", "#.##0,00;-#.##0,00;", ""}, // empty zero section: blank
                                           FormatCase{"0", "#.##0,00;-#.##0,00;'-'", "-"},
                                           FormatCase{"-1234.5", "#.##0,00;(#.##0,00)", "(1.234,50)"},
                                           FormatCase{"12.3456", "#.##0,0###", "12,3456"},
                                           FormatCase{"12.3", "#.##0,0###", "12,3"}, FormatCase{"0.5", "#", "1"},
                                           FormatCase{"5", "0000", "0005"},
                                           FormatCase{"1234.5", "#.##0,00 'Kz'", "1.234,50 Kz"},
                                           FormatCase{"1234.5", "0,00", "1234,50"}));

// The extremes of the count print whole, the lowest too (its magnitude
// is one more than the highest count).
TEST(NumberPattern, TheLargestAmountsTheBooksCanHoldPrintWhole)
{
    // A raw count is in ten-thousandths: 9223372036854775807 is 922337203685477.5807, which prints
    // as ",58" with two places.
    const auto formatted = [](std::int64_t raw, const char *pattern) {
        return formatNumber(Value::fromMoney(Money::fromRaw(raw)), QString::fromLatin1(pattern));
    };
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(formatted(highest, "#.##0,00"), QStringLiteral("922.337.203.685.477,58"));
    // Negating the highest count is still in range. Negating the lowest would overflow, so that
    // one is passed as it is.
    EXPECT_EQ(formatted(-highest, "#.##0,00;(#.##0,00)"), QStringLiteral("(922.337.203.685.477,58)"));
    EXPECT_EQ(formatted(lowest, "#.##0,0000"), QStringLiteral("-922.337.203.685.477,5808"));
    // Without decimals .5808 rounds away from zero, so the last digit goes from 7 to 8 in
    // magnitude.
    EXPECT_EQ(formatted(lowest, "#.##0"), QStringLiteral("-922.337.203.685.478"));
}

struct TextCase {
    const char *text;   // a text box's content
    const char *format; // its number format
    const char *expected;
};

class TextExpression : public ::testing::TestWithParam<TextCase>
{
};

// Renders one text box over the variables a report dialog hands over.
TEST_P(TextExpression, RendersAsTheLayoutAuthorExpects)
{
    const TextCase c = GetParam();
    // The text is escaped because expressions hold "<", ">" and quotes that would break the XML.
    // Both arguments go into one arg() call, so a "%" sequence in the first is not filled in by
    // the second. The format goes in unescaped and must therefore hold no XML special characters.
    const QString xml = smallPage(
        QStringLiteral(
            R"(<band type="reportTitle" height="10"><text x="0" y="0" w="80" h="10" format="%1">%2</text></band>)")
            .arg(QString::fromUtf8(c.format), QString::fromUtf8(c.text).toHtmlEscaped()));
    auto r = loaded(xml);
    auto &v = r->variables();
    // A name that starts with a space is a category heading, not a variable that expressions can
    // read.
    v.set(QStringLiteral(" Opções deste mapa"), QVariant());
    v.set(QStringLiteral("Titulo do Mapa"), ReportVariables::quoted(QStringLiteral("Balancete do Razão - Geral")));
    // Program texts arrive as quoted literals: the outer quotes go and the doubled one becomes a
    // single quote, giving O'Neill.
    v.set(QStringLiteral("Firma"), QStringLiteral("'Sapataria O''Neill'"));
    v.set(QStringLiteral("Nivel do Plano"), 2);
    v.set(QStringLiteral("Fontes pequenas"), true);
    v.set(QStringLiteral("Saldo"), QVariant::fromValue(money("-1234.5")));
    v.set(QStringLiteral("Data"), QDate(2024, 3, 5));
    // A text without quotes is not parsed as an expression; it prints as it stands.
    v.set(QStringLiteral("Texto solto"), QStringLiteral("não citado"));
    ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
    EXPECT_EQ(texts(r->prepared().pages.front()).value(0), QString::fromUtf8(c.expected));
}

// Each bracketed expression is evaluated on its own and the text between is kept, so "[7 / 2] [6 /
// 3] [7 MOD 2]" gives "3,50 2 1". Arithmetic is decimal: 0.1 + 0.2 equals 0.3, and -1234.5 * 2 +
// 0.01 is -2468.99. Names with spaces need angle brackets inside an expression. COPY counts from
// 1, so nine characters of the title are "Balancete".
INSTANTIATE_TEST_SUITE_P(
    Expressions, TextExpression,
    ::testing::Values(
        TextCase{"[Titulo do Mapa]", "", "Balancete do Razão - Geral"},
        TextCase{"Firma: [Firma]", "", "Firma: Sapataria O'Neill"}, TextCase{"[Texto solto]", "", "não citado"},
        TextCase{"[Saldo]", "#.##0,00", "-1.234,50"}, TextCase{"[Saldo]", "", "-1.234,50"},
        TextCase{"[ABS(Saldo)]", "#.##0,00", "1.234,50"}, TextCase{"[Saldo * 2 + 0.01]", "#.##0,00", "-2.468,99"},
        TextCase{"[0.1 + 0.2 = 0.3]", "", "Verdadeiro"}, TextCase{"[7 / 2] [6 / 3] [7 MOD 2]", "", "3,50 2 1"},
        TextCase{"[IIF(Saldo < 0, 'Credor', 'Devedor')]", "", "Credor"},
        TextCase{"[IIF(<Nivel do Plano> >= 2 AND NOT <Fontes pequenas>, 'a', 'b')]", "", "b"},
        TextCase{"['Nível ' + <Nivel do Plano> + ' de 4']", "", "Nível 2 de 4"},
        TextCase{"[UPPER(COPY(<Titulo do Mapa>, 1, 9))]", "", "BALANCETE"}, TextCase{"[Data]", "", "05/03/2024"},
        TextCase{"[FORMAT(Data, 'd ''de'' MMMM ''de'' yyyy')]", "", "5 de março de 2024"},
        TextCase{"[Date] [YEAR(Date) - 1]", "", "05/03/2024 2023"},
        TextCase{"[FORMAT(Saldo, '#.##0,00;#.##0,00 C')]", "", "1.234,50 C"},
        TextCase{"Literal ['[']x[']']", "", "Literal [x]"}));

TEST(ReportVariablesList, KeepsOrderCategoriesAndUnquotedTexts)
{
    ReportVariables v;
    v.set(QStringLiteral(" Variaveis do Programa"), QVariant());
    v.set(QStringLiteral("Pasta do sistema"), QStringLiteral("'/opt/x/System'"));
    v.set(QStringLiteral(" Firma"), QStringLiteral("ignorado"));
    v.set(QStringLiteral("FirmaNumero"), QStringLiteral("'1'"));
    v.set(QStringLiteral("Estilo do Mapa"), 3);
    // Headings count as entries too: two categories and three variables.
    ASSERT_EQ(v.entries().size(), 5u);
    EXPECT_TRUE(v.entries()[0].isCategory);
    // A heading keeps no value, even when one is given, as "ignorado" was.
    EXPECT_TRUE(v.entries()[2].value.isNull());
    EXPECT_EQ(v.entries()[1].category, QStringLiteral(" Variaveis do Programa"));
    // A variable belongs to the last heading set before it.
    EXPECT_EQ(v.entries()[3].category, QStringLiteral(" Firma"));
    // Lookup ignores case, and the quotes make '1' a text instead of a number.
    EXPECT_EQ(v.value(QStringLiteral("firmanumero")).kind(), Value::Kind::Text);
    EXPECT_EQ(v.value(QStringLiteral("FirmaNumero")).asText(), QStringLiteral("1"));
    EXPECT_EQ(v.value(QStringLiteral("Estilo do Mapa")).kind(), Value::Kind::Int);
    EXPECT_FALSE(v.contains(QStringLiteral(" Firma")));

    // Quoting and unquoting must give back the same text, also for an empty one and for one made
    // only of quotes.
    for (const QString &text : {QString(), QStringLiteral("It's"), QStringLiteral("''"), QStringLiteral("a'b'c")})
        EXPECT_EQ(ReportVariables::unquoted(ReportVariables::quoted(text)), text);
    // A single quote inside the literal is neither doubled nor the end, so there is no value at
    // all instead of a partial one.
    EXPECT_FALSE(ReportVariables::unquoted(QStringLiteral("'a'b'")).has_value());
    EXPECT_FALSE(ReportVariables::unquoted(QStringLiteral("abc")).has_value());
}

TEST(ExactMoney, SumsOfManyCentsStayExact)
{
    // The sum starts from a default Value, and adding Money to it must give Money. In binary
    // floating point 100000 additions of 0.01 would drift from 1000.
    Value sum;
    for (int i = 0; i < 100000; ++i)
        sum = sum + Value::fromMoney(money("0.01"));
    EXPECT_EQ(sum.kind(), Value::Kind::Money);
    EXPECT_EQ(sum.asMoney(), money("1000"));
    // Quotients are rounded to four places, not cut: -6.66666... becomes -6.6667.
    EXPECT_EQ((Value::fromMoney(money("10")) / Value::fromInt(3)).asMoney(), money("3.3333"));
    EXPECT_EQ((Value::fromMoney(money("-20")) / Value::fromInt(3)).asMoney(), money("-6.6667"));
}

TEST(ExactMoney, OverflowIsRefusedWithTheMessageOfMoneyItself)
{
    const Value max = Value::fromMoney(Money::fromRaw(std::numeric_limits<std::int64_t>::max()));
    const Value one = Value::fromMoney(Money::fromRaw(1));
    // Each operation waits in a lambda so that its exception is thrown inside the try below. In
    // the second, the first subtraction still fits, as the lowest count is one further from zero
    // than the highest; only the next one overflows. The last two overflow while the other operand
    // becomes Money, since 1e15 is above 922337203685477.5807, even though the amount added is
    // zero.
    const std::function<Value()> refused[] = {
        [&] { return max + one; },
        [&] { return max.negated() - one - one; },
        [&] { return max * Value::fromInt(2); },
        [&] { return Value::fromInt(std::numeric_limits<std::int64_t>::max()) + Value::fromMoney(Money()); },
        [&] { return Value::fromFloat(1e15) + Value::fromMoney(Money()); },
    };
    for (const auto &operation : refused) {
        try {
            operation();
            ADD_FAILURE() << "not refused";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), MoneyOverflow::text());
        }
    }
    // Evaluated from left to right, no step leaves the range, so touching the limit is not
    // refused.
    EXPECT_EQ((max - one + one).asMoney(), max.asMoney());
}

} // namespace
