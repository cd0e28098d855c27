#pragma once

#include "platform/types/money.h"

// Rounds half away from zero, negative values too, to 1, 2, 3 or 4
// decimals; any other number of decimals rounds to a whole number.
Money Arredondar(int decimals, Money value);

// The same on a double, for rates and shares computed in floating point:
// the value is first read as the decimal it stands for (at most 15
// significant digits and 12 decimals), so 1.005 rounds to 1.01 although
// the nearest double lies just below it. NaN and infinities come back
// unchanged.
double Arredondar(int decimals, double value);
