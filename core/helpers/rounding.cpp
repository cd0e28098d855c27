#include "core/helpers/rounding.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

namespace
{

int effectiveDecimals(int decimals)
{
    return decimals >= 1 && decimals <= 4 ? decimals : 0;
}

} // namespace

Money Arredondar(int decimals, Money value)
{
    return value.rounded(effectiveDecimals(decimals));
}

double Arredondar(int decimals, double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return value == 0.0 ? 0.0 : value;
    decimals = effectiveDecimals(decimals);

    // The decimal the double stands for: 15 significant digits are what a
    // double holds for certain; never more than 12 decimals.
    const double magnitude = std::fabs(value);
    const int integerDigits = magnitude >= 1.0 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
    const int fractionDigits = std::clamp(15 - integerDigits, decimals, 12);
    const QByteArray text = QByteArray::number(magnitude, 'f', fractionDigits);

    // Digits kept (integer part and `decimals` fraction digits), then half
    // away from zero on the next digit.
    const qsizetype point = text.indexOf('.');
    QByteArray digits = point < 0 ? text : text.left(point) + text.mid(point + 1, decimals);
    const char next = point < 0 || point + 1 + decimals >= text.size() ? '0' : text.at(point + 1 + decimals);
    if (next >= '5') {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i < 0)
            digits.prepend('1');
        else
            digits[i] = char(digits[i] + 1);
    }
    if (decimals > 0)
        digits.insert(digits.size() - decimals, '.');
    const double rounded = digits.toDouble();
    if (rounded == 0.0)
        return 0.0;
    return value < 0 ? -rounded : rounded;
}
