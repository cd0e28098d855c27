#include "ledger/journal/divisao_iva.h"

#include "core/helpers/rounding.h"

DivisaoIva DividirIva(Money valor, int taxa, bool iva50)
{
    // valor * 100 / (taxa + 100), cut toward zero to ten-thousandths: a
    // cut at the fourth decimal never moves a value across the half-cent
    // that decides the rounding to cents, so the result is the exact one.
    // The product is formed in 128 bits: the largest amounts times 100 do
    // not fit the count.
    const Money baseExacta = Money::fromRaw(Money::narrow(Money::Wide(valor.raw()) * 100 / (taxa + 100)));
    Money base = Arredondar(2, baseExacta);
    Money iva = valor - base;
    if (iva50) {
        // The same cut, for the same reason, when halving.
        iva = Arredondar(2, Money::fromRaw(iva.raw() / 2));
        base = valor - iva;
    }
    return {base, iva};
}
