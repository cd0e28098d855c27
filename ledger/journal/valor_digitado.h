#pragma once

#include "platform/types/money.h"

#include <QString>

// How an amount stands in the value field of the entry screens:
// thousands dots and a decimal comma, with two decimals or as many as
// the amount has (up to four), so that showing a typed value never
// changes it. The field takes back exactly what Money::parse reads.
QString TextoDoValor(Money valor);
