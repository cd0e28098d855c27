#pragma once

#include "ledger/journal/linha_lancamento.h"
#include "platform/types/money.h"

#include <optional>

namespace db
{
class Database;
}

// The value and side that balance a document.
struct SaldoProposto {
    Money valor;
    LadoLinha lado = LadoLinha::Nenhum;
};

// What the "/" key fills in for the document being typed (the working
// period and the number in the entry field, not the grid's current
// line): the difference of its totals on the side that is short,
// counting only the lines that name a general account, as the check of
// the document does; nullopt when the document already balances or has
// no lines: the screen then sounds the error and posts nothing.
std::optional<SaldoProposto> SaldarDocumento(db::Database &firma, int mes, qint64 nint);
