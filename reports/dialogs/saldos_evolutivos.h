#pragma once

#include "platform/types/money.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// One period of an account's balance evolution; an empty figure is not
// shown.
struct LinhaSaldoEvolutivo {
    QString mes;                   // "Abe", "Jan" .. "Dez", "Reg", "Enc"
    std::optional<Money> debito;   // the period's debits, when not zero
    std::optional<Money> credito;  // the period's credits, when not zero
    std::optional<Money> saldoMes; // debits - credits, when either is not zero
    std::optional<Money> saldo;    // running balance from the opening
};

// The fifteen rows, periods 0 to 14, of an account's sixteen debit and
// credit columns (the sixteenth is not shown). The running balance is
// shown up to the current period, and later only for a period that moved.
std::vector<LinhaSaldoEvolutivo> CalcularSaldosEvolutivos(const std::array<Money, 16> &debitos,
                                                          const std::array<Money, 16> &creditos, int mesActual);
