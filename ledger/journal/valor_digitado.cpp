#include "ledger/journal/valor_digitado.h"

std::optional<Money> LerValorDigitado(const QString &texto)
{
    return Money::parse(texto, DecimaisDigitados);
}

QString TextoDoValor(Money valor)
{
    const std::int64_t resto = valor.raw() % 100;
    const int decimais = resto == 0 ? 2 : resto % 10 == 0 ? 3 : 4;
    return valor.toString(decimais, true);
}
