#pragma once

#include "ledger/banks/conciliacao_bancaria.h"
#include "reports/runner/contexto_mapa.h"

// Prints the reconciliation of a bank account with the layout
// "BancosDetalhe": the lines as the data set "frxBancoDetalhe", under
// their own field names, and the account and its totals as variables.
void ImprimirBancosDetalhe(const ContextoMapa &contexto, const ImpressaoBanco &impressao);
