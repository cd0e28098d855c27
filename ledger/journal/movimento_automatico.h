#pragma once

#include <QString>

#include <optional>

namespace db
{
class Database;
}

// The first counterpart group of a movement code (a row of Tab_Lanca in
// the common database): what the posting of a typed line needs.
struct MovimentoAutomatico {
    int LanCodigo = 0;
    bool LanAuto = false;  // an automatic counterpart is wanted
    QString LanConta1;     // counterpart account
    int LanPerIva1 = 0;    // VAT rate in whole percent, 0 for none
    QString LanContaIva1;  // VAT account
    bool LanIva50 = false; // only half of the VAT goes to the VAT account
};

// The row of that movement code; nullopt when there is none.
std::optional<MovimentoAutomatico> LerMovimentoAutomatico(db::Database &comum, int codigo);
