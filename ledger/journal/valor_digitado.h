#pragma once

#include "platform/types/money.h"

#include <QString>

#include <optional>

// The books are kept in cents: an amount typed into a value field (the
// entry screen, the amend dialog, the automated entries) has at most two
// decimals. A third decimal is no amount at all, never rounded; so is any
// text Money::parse does not read.
inline constexpr int DecimaisDigitados = 2;
std::optional<Money> LerValorDigitado(const QString &texto);

// How an amount stands in the value field of the entry screens:
// thousands dots and a decimal comma, with two decimals or as many as
// the amount has (up to four, in lines an earlier build stored), so that
// showing a stored value never changes it.
QString TextoDoValor(Money valor);
