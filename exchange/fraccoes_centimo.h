#pragma once

#include "ledger/journal/verificar_documento.h"
#include "platform/types/money.h"

#include <QString>

#include <vector>

namespace db
{
class Database;
}

// A journal line whose amount has a non-zero digit beyond the cents
// (5,005), as earlier builds could write. The exported files carry two
// decimals, so a year holding such a line cannot be written correctly.
struct LinhaFraccaoCentimo {
    PosicaoDocumento documento;
    QString conta;
    Money valor;

    bool operator==(const LinhaFraccaoCentimo &) const = default;
};

// Every such line of the company-year, in document order (period,
// number, then the order in which the lines were written).
std::vector<LinhaFraccaoCentimo> LinhasComFraccoesDeCentimo(db::Database &firma);

// The message that refuses an export because of them: it lists the lines
// (period, number, account, amount) and tells the user to correct them.
QString TextoFraccoesDeCentimo(const std::vector<LinhaFraccaoCentimo> &linhas);

// Throws ErroExportacao with that message when the company-year holds
// such lines; the exports call it before they create their file.
void RecusarFraccoesDeCentimo(db::Database &firma);
