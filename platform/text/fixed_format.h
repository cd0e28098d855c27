#pragma once

#include "platform/types/money.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// Strict readers of the numbers and dates in exchange files. Unlike the
// readers of typed input they accept one form only, so that a column cut
// in the wrong place or a stray letter is refused instead of read as
// something else. Blanks around the value are ignored.
namespace text
{

// An optional sign and decimal digits; nullopt for anything else, for an
// empty text and for a value beyond 64 bits.
std::optional<qint64> parseInteger(QStringView text);

// An optional sign, digits, and optionally `separator` followed by
// digits; no thousands separators. Digits beyond the fourth decimal are
// rounded half away from zero. nullopt for anything else, for an empty
// text and for an amount that does not fit.
std::optional<Money> parseDecimal(QStringView text, QChar separator);

// True when a number text as parseDecimal reads it has a digit other
// than 0 after its second decimal: an amount in fractions of a cent,
// which the books (kept in cents) never take. "1.2300" has none.
bool hasFractionOfCent(QStringView text, QChar separator);
// What the messages of the importers say of such an amount, after it.
inline const QString FractionOfCentReason =
    QStringLiteral("tem fracções de cêntimo: os valores só podem ter duas casas decimais");

// "dd/MM/yyyy" with a real day of that month; an invalid date otherwise.
QDate parseDayMonthYear(QStringView text);

} // namespace text
