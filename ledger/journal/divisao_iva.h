#pragma once

#include "platform/types/money.h"

// The parts of a value that includes VAT: the net part for the
// counterpart account and the VAT part for the VAT account. They always
// add up to the value exactly.
struct DivisaoIva {
    Money base;
    Money iva;

    bool operator==(const DivisaoIva &) const = default;
};

// Splits `valor` at the rate `taxa` (whole percent, 0 or above): the net
// part is valor * 100 / (taxa + 100) rounded to cents half away from
// zero, the VAT part the rest. With `iva50` only half of the VAT, rounded
// to cents half away from zero, goes to the VAT part and the net part
// takes the rest. Computed on exact amounts, never through a double:
// 100.00 at 23 gives 81.30 + 18.70 (half: 90.65 + 9.35), 0.98 at 12 gives
// 0.88 + 0.10. A rate below 0 is refused by the caller (no split exists).
// Throws MoneyOverflow when a part falls outside the range of Money.
DivisaoIva DividirIva(Money valor, int taxa, bool iva50);
