/*
 * Turns numbers and dates into Portuguese text by way of patterns. A pattern is cut at its
 * semicolons, each piece is read into a Section, and the result is cached per thread, so a pattern
 * is read again only after the cache has been emptied. formatNumber rounds the value to digits
 * first and then picks the section by sign and zero, since a small value may become zero at the
 * decimals shown. The chosen section and its digits meet in apply, which builds the text.
 */
#include "platform/report/number_format.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace report
{

namespace
{

// Splits on ";" outside quoted text.
QStringList sections(const QString &pattern)
{
    // The quotes stay in the pieces, because parseSection needs them to tell literal text from
    // placeholders. There is at least one piece even for an empty pattern, and a closing ";" adds
    // an empty one: "0;" gives "0" and "".
    QStringList out;
    QString current;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

// What one section asks for. "#.##0,0#" gives minInt 1, minFrac 1, maxFrac 2 and thousands set.
// hasDigits stays false for a section of plain text, which formatNumber prints without a number.
struct Section {
    QString prefix;
    QString suffix;
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    bool thousands = false;
    bool hasDigits = false;
};

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Goes through the text in three stages: before, inside and after the number. The first literal or
// quote after the number ends it for good, so in "0 0" the second zero is copied into the suffix.
Section parseSection(const QString &text)
{
    Section s;
    QChar quote;
    bool inNumber = false, afterNumber = false, afterComma = false;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inNumber || afterNumber ? s.suffix : s.prefix) += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            if (inNumber) {
                inNumber = false;
                afterNumber = true;
            }
            continue;
        }
        if (isPlaceholder(c) && !afterNumber) {
            inNumber = true;
            if (c == QLatin1Char(',')) {
                afterComma = true;
            } else if (c == QLatin1Char('.')) {
                // After the comma a "." has no effect: it neither groups nor is copied.
                if (!afterComma)
                    s.thousands = true;
            } else {
                s.hasDigits = true;
                if (afterComma) {
                    ++s.maxFrac;
                    // The least decimals reach as far as the last "0": "0,#0" has two of them,
                    // "0,0#" one.
                    if (c == QLatin1Char('0'))
                        s.minFrac = s.maxFrac;
                } else if (c == QLatin1Char('0')) {
                    ++s.minInt;
                }
            }
            continue;
        }
        if (inNumber) {
            inNumber = false;
            afterNumber = true;
        }
        (afterNumber ? s.suffix : s.prefix) += c;
    }
    return s;
}

// The digits as ASCII: a few bytes each, kept without an allocation.
struct Digits {
    bool negative = false;
    std::string whole; // without leading zeros; empty for zero
    std::string frac;  // exactly the requested decimals
    bool isZero() const { return whole.empty() && frac.find_first_not_of('0') == std::string::npos; }
};

// Fills the buffer from its end, as the last digit comes first. The largest 64-bit value has
// exactly 20 digits. Zero gives "0", not an empty text, which digitsOf relies on for its decimals.
void appendDecimal(std::string &out, std::uint64_t v)
{
    char buffer[20];
    char *end = buffer + sizeof buffer;
    char *p = end;
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v);
    out.append(p, end);
}

Digits digitsOf(const Value &v, int decimals)
{
    Digits d;
    if (v.kind() == Value::Kind::Float) {
        const double x = v.asFloat();
        d.negative = x < 0;
        const QByteArray plain = QByteArray::number(std::fabs(x), 'f', decimals);
        const qsizetype dot = plain.indexOf('.');
        const QByteArrayView whole(plain.constData(), dot < 0 ? plain.size() : dot);
        qsizetype zeros = 0;
        // 0.50 leaves whole empty and frac "50"; apply puts back the zeros that minInt asks for.
        while (zeros < whole.size() && whole[zeros] == '0')
            ++zeros;
        d.whole.assign(whole.data() + zeros, std::size_t(whole.size() - zeros));
        if (dot >= 0)
            d.frac.assign(plain.constData() + dot + 1, std::size_t(plain.size() - dot - 1));
        // -0.004 at two decimals is "0.00" and must not keep its sign.
        if (d.isZero())
            d.negative = false;
        return d;
    }
    // Int and Money exactly, through the ten-thousandths, rounded half
    // away from zero as Money rounds.
    const Money m = v.asMoney();
    d.negative = m.isNegative();
    const int exact = decimals < 4 ? decimals : 4;
    static constexpr std::uint64_t powers[] = {1, 10, 100, 1000, 10000};
    // The magnitude in unsigned arithmetic: the lowest count has one too.
    const auto raw = d.negative ? 0 - static_cast<std::uint64_t>(m.raw()) : static_cast<std::uint64_t>(m.raw());
    // With 1234.5678 and two decimals, raw is 12345678 and step 100: the quotient 123456 goes up
    // by one because twice 78 reaches 100, and 123457 splits into "1234" and "57". At four
    // decimals step is 1 and nothing is rounded.
    const std::uint64_t step = powers[4 - exact];
    const std::uint64_t scaled = raw / step + (2 * (raw % step) >= step ? 1 : 0);
    const std::uint64_t whole = scaled / powers[exact];
    if (whole > 0)
        appendDecimal(d.whole, whole);
    if (exact > 0) {
        // The remainder loses its leading zeros as a number: 1.05 leaves 5, which is filled up to
        // "05".
        appendDecimal(d.frac, scaled % powers[exact]);
        d.frac.insert(0, std::size_t(exact) - d.frac.size(), '0');
    }
    if (decimals > 4)
        d.frac.append(std::size_t(decimals - 4), '0');
    if (d.isZero())
        d.negative = false;
    return d;
}

// The digits laid out by the section, in one text: the whole part padded
// to its least digits and grouped by thousands, the decimals without the
// zeros beyond the least ones.
QString apply(const Section &s, const Digits &d)
{
    const qsizetype digits = qsizetype(d.whole.size());
    const qsizetype pad = std::max<qsizetype>(0, s.minInt - digits);
    const qsizetype wholeSize = pad + digits;
    qsizetype fracSize = qsizetype(d.frac.size());
    while (fracSize > s.minFrac && d.frac[std::size_t(fracSize - 1)] == '0')
        --fracSize;
    QString out;
    out.reserve(s.prefix.size() + wholeSize + wholeSize / 3 + 1 + fracSize + s.suffix.size());
    out += s.prefix;
    for (qsizetype i = 0; i < wholeSize; ++i) {
        // Counts from the right, padding zeros included: in "1234567" the dots fall before i = 1
        // and i = 4, giving "1.234.567".
        if (s.thousands && i > 0 && (wholeSize - i) % 3 == 0)
            out += QLatin1Char('.');
        out += QLatin1Char(i < pad ? '0' : d.whole[std::size_t(i - pad)]);
    }
    // With no decimals left the comma goes too: 2.00 under "0,##" gives "2".
    if (fracSize > 0) {
        out += QLatin1Char(',');
        out += QLatin1StringView(d.frac.data(), fracSize);
    }
    out += s.suffix;
    return out;
}

// A pattern cut into its sections and each section read, as the reports
// use a few patterns over and over.
struct Pattern {
    // The two lists run in parallel. The raw parts are kept because an empty section and one
    // holding only "\"\"" read alike once parsed, yet formatNumber treats them differently.
    QStringList parts;
    std::vector<Section> sections;
};

// The reference holds until a later call on the same thread empties the cache, so use it before
// asking for another pattern.
const Pattern &parsed(const QString &pattern)
{
    // The pattern asked for last first: a column of numbers asks for one
    // pattern row after row. The cache's entries stay where they are
    // until it is cleared.
    thread_local std::unordered_map<QString, Pattern> cache;
    thread_local QString lastPattern;
    thread_local const Pattern *last = nullptr;
    if (last && pattern == lastPattern)
        return *last;
    auto it = cache.find(pattern);
    if (it == cache.end()) {
        // Emptying also leaves last pointing at a destroyed entry; it is set again below before
        // the function returns.
        if (cache.size() > 256)
            cache.clear();
        Pattern p;
        p.parts = sections(pattern);
        for (const QString &part : p.parts)
            p.sections.push_back(parseSection(part));
        it = cache.emplace(pattern, std::move(p)).first;
    }
    lastPattern = pattern;
    last = &it->second;
    return *last;
}

} // namespace

int patternDecimals(const QString &pattern)
{
    return parsed(pattern).sections.front().maxFrac;
}

QString formatNumber(const Value &value, const QString &pattern)
{
    if (!value.isNumber())
        return value.toDisplay(); // a missing value prints nothing, not a zero
    const Pattern &p = parsed(pattern);
    const QStringList &parts = p.parts;
    const Section &positive = p.sections.front();
    // A first section without digits prints its text for each number, whatever its sign, and the
    // other sections are not looked at.
    if (!positive.hasDigits)
        return positive.prefix + positive.suffix;
    const Digits digits = digitsOf(value, positive.maxFrac);
    if (digits.isZero() && parts.size() >= 3) {
        if (parts[2].isEmpty())
            return QString();
        // The value is rounded afresh for this section, which may show more decimals: 0.004 is
        // zero for "0,00" but gives "0,004" under a zero section "0,000".
        const Section &zero = p.sections[2];
        return zero.hasDigits ? apply(zero, digitsOf(value, zero.maxFrac)) : zero.prefix + zero.suffix;
    }
    if (digits.negative) {
        if (parts.size() >= 2 && !parts[1].isEmpty()) {
            const Section &negative = p.sections[1];
            Digits abs = digitsOf(value, negative.maxFrac);
            // The section carries its own sign, such as brackets, and apply writes none.
            abs.negative = false;
            return negative.hasDigits ? apply(negative, abs) : negative.prefix + negative.suffix;
        }
        // The sign goes before the prefix as well: -5 under "(0)" gives "-(5)".
        return QStringLiteral("-") + apply(positive, digits);
    }
    return apply(positive, digits);
}

QString formatDate(const QDate &date, const QString &pattern)
{
    if (!date.isValid())
        return QString();
    static const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    return portuguese.toString(date, pattern.isEmpty() ? QStringLiteral("dd/MM/yyyy") : pattern);
}

QString formatValue(const Value &value, const QString &numberPattern, const QString &datePattern)
{
    // A number without a pattern falls through to the default display, whereas a date without one
    // still gets the default of formatDate.
    if (value.isNumber() && !numberPattern.isEmpty())
        return formatNumber(value, numberPattern);
    if (value.kind() == Value::Kind::Date)
        return formatDate(value.asDate(), datePattern);
    return value.toDisplay();
}

} // namespace report
