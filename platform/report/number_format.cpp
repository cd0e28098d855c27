#include "platform/report/number_format.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <vector>

namespace report
{

namespace
{

// Splits on ";" outside quoted text.
QStringList sections(const QString &pattern)
{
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
                if (!afterComma)
                    s.thousands = true;
            } else {
                s.hasDigits = true;
                if (afterComma) {
                    ++s.maxFrac;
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

struct Digits {
    bool negative = false;
    QString whole; // without leading zeros; empty for zero
    QString frac;  // exactly the requested decimals
    bool isZero() const { return whole.isEmpty() && frac.count(QLatin1Char('0')) == frac.size(); }
};

Digits digitsOf(const Value &v, int decimals)
{
    Digits d;
    QString plain;
    if (v.kind() == Value::Kind::Float) {
        const double x = v.asFloat();
        d.negative = x < 0;
        plain = QString::number(std::fabs(x), 'f', decimals);
    } else {
        // Int and Money exactly, through the ten-thousandths, rounded half
        // away from zero as Money rounds.
        const Money m = v.asMoney();
        d.negative = m.isNegative();
        const int exact = decimals < 4 ? decimals : 4;
        static constexpr std::uint64_t powers[] = {1, 10, 100, 1000, 10000};
        const auto raw = static_cast<std::uint64_t>(m.abs().raw());
        const std::uint64_t step = powers[4 - exact];
        const std::uint64_t scaled = raw / step + (2 * (raw % step) >= step ? 1 : 0);
        const std::uint64_t whole = scaled / powers[exact];
        if (whole > 0)
            d.whole = QString::number(whole);
        if (exact > 0)
            d.frac = QString::number(scaled % powers[exact]).rightJustified(exact, QLatin1Char('0'));
        if (decimals > 4)
            d.frac += QString(decimals - 4, QLatin1Char('0'));
        if (d.isZero())
            d.negative = false;
        return d;
    }
    const int dot = plain.indexOf(QLatin1Char('.'));
    d.whole = dot < 0 ? plain : plain.left(dot);
    d.frac = dot < 0 ? QString() : plain.mid(dot + 1);
    while (d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
    if (d.isZero())
        d.negative = false;
    return d;
}

QString apply(const Section &s, const Digits &d)
{
    QString whole = d.whole;
    if (whole.size() < s.minInt)
        whole = QString(s.minInt - whole.size(), QLatin1Char('0')) + whole;
    if (s.thousands)
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    QString frac = d.frac;
    while (frac.size() > s.minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString number = whole;
    if (!frac.isEmpty())
        number += QLatin1Char(',') + frac;
    return s.prefix + number + s.suffix;
}

// A pattern cut into its sections and each section read, as the reports
// use a few patterns over and over.
struct Pattern {
    QStringList parts;
    std::vector<Section> sections;
};

const Pattern &parsed(const QString &pattern)
{
    thread_local QHash<QString, Pattern> cache;
    auto it = cache.constFind(pattern);
    if (it != cache.constEnd())
        return it.value();
    if (cache.size() > 256)
        cache.clear();
    Pattern p;
    p.parts = sections(pattern);
    for (const QString &part : p.parts)
        p.sections.push_back(parseSection(part));
    return cache.insert(pattern, std::move(p)).value();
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
    if (!positive.hasDigits)
        return positive.prefix + positive.suffix;
    const Digits digits = digitsOf(value, positive.maxFrac);
    if (digits.isZero() && parts.size() >= 3) {
        if (parts[2].isEmpty())
            return QString();
        const Section &zero = p.sections[2];
        return zero.hasDigits ? apply(zero, digitsOf(value, zero.maxFrac)) : zero.prefix + zero.suffix;
    }
    if (digits.negative) {
        if (parts.size() >= 2 && !parts[1].isEmpty()) {
            const Section &negative = p.sections[1];
            Digits abs = digitsOf(value, negative.maxFrac);
            abs.negative = false;
            return negative.hasDigits ? apply(negative, abs) : negative.prefix + negative.suffix;
        }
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
    if (value.isNumber() && !numberPattern.isEmpty())
        return formatNumber(value, numberPattern);
    if (value.kind() == Value::Kind::Date)
        return formatDate(value.asDate(), datePattern);
    return value.toDisplay();
}

} // namespace report
