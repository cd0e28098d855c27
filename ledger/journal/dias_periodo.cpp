#include "ledger/journal/dias_periodo.h"

#include "core/helpers/numbers.h"

int UltimoDiaDoPeriodo(int ano, int periodo)
{
    if (periodo < 1 || periodo > 12)
        return 31;
    // 2001 is a common year: a working year not yet known never allows
    // 29 February.
    const int anoValido = ano >= 1 && ano <= 9999 ? ano : 2001;
    return DiasDoMes(anoValido, periodo);
}
