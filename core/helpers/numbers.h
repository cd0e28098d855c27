#pragma once

#include <QString>

// True when the text is not empty and holds only the digits 0-9.
bool SoDigitos(const QString &text);

// The integer made of the first nine decimal digits of the text, in order,
// every other character skipped; 0 when the text holds no digit.
int DigitosParaInteiro(const QString &text);

// The Portuguese tax-number check: nine digits, the last a check digit of
// the first eight (weights 9 down to 2, modulo 11).
bool NifValido(const QString &text);

// The number of days of a month (February by the leap-year rule). Throws
// std::out_of_range for a month outside 1..12 or a year outside 1..9999.
int DiasDoMes(int year, int month);
