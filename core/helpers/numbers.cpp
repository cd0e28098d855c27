#include "core/helpers/numbers.h"

#include <QDate>

#include <stdexcept>

namespace
{

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool SoDigitos(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

int DigitosParaInteiro(const QString &text)
{
    int value = 0;
    int taken = 0;
    for (const QChar c : text) {
        if (!isDigit(c))
            continue;
        value = value * 10 + (c.unicode() - '0');
        if (++taken == 9)
            break;
    }
    return value;
}

bool NifValido(const QString &text)
{
    if (text.size() != 9 || !SoDigitos(text))
        return false;
    int sum = 0;
    for (int i = 1; i <= 8; ++i)
        sum += (10 - i) * (text.at(i - 1).unicode() - '0');
    const int r = sum % 11;
    const int check = r > 1 ? 11 - r : 0;
    return text.at(8).unicode() - '0' == check;
}

int DiasDoMes(int year, int month)
{
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        throw std::out_of_range("Mês ou ano inválido");
    return QDate(year, month, 1).daysInMonth();
}
