#pragma once

#include "platform/report/value.h"

#include <QString>

namespace report
{

// Number patterns in the Portuguese notation: "#.##0,00" means thousands
// separated by "." and two decimals after ",". "0" is a required digit,
// "#" an optional one; text in quotes and any other character are copied.
// Up to three sections separated by ";": positive, negative, zero. An
// empty negative section falls back to the positive one with a leading
// "-"; an empty zero section prints nothing (a blank zero). Money is
// rounded exactly, half away from zero.
QString formatNumber(const Value &value, const QString &pattern);

// The number of decimals the pattern's first section shows at most.
int patternDecimals(const QString &pattern);

// Date patterns as Qt writes them ("dd/MM/yyyy", "MMMM yyyy"), with
// Portuguese month and day names.
QString formatDate(const QDate &date, const QString &pattern);

// A value as a text object shows it: numbers through the number pattern,
// dates through the date pattern, anything else as it is; empty patterns
// give the default display.
QString formatValue(const Value &value, const QString &numberPattern, const QString &datePattern);

} // namespace report
