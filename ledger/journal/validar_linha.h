#pragma once

#include "ledger/journal/linha_lancamento.h"
#include "ledger/journal/opcoes_lancamentos.h"

namespace db
{
class Database;
}

// The entry fields of the new-document panel, by the names of the screen.
enum class CampoLinha { Nenhum, EditDat, EditInt, EditDia, EditGer, EditVal, EditDes, EditAna, EditCus, EditDC };

// The outcome of the line validation: the first field that fails, or
// Nenhum when the line can be posted. The validation shows no message:
// the screen gives the error sound and puts the focus on the field.
struct ResultadoValidacao {
    CampoLinha campo = CampoLinha::Nenhum;

    bool ok() const { return campo == CampoLinha::Nenhum; }
};

// Tests the typed line in this order, stopping at the first failure:
//  1. the day lies in 1..UltimoDiaDoPeriodo(ano, MovMes)   -> EditDat
//  2. the internal number is above 0                        -> EditInt
//  3. the journal is above 0                                -> EditDia
//  4. a general, analytic or cost-centre account is given   -> EditGer
//  5. the value is not 0, unless AceitaValorZero is on      -> EditVal
//  6. the description is not empty                          -> EditDes
//  7. a side is chosen                                      -> EditDC
//  8. a given general account exists with type "M"          -> EditGer
//  9. a given analytic account exists with type "M"         -> EditAna
// 10. a given cost centre exists with type "M"              -> EditCus
// `ano` is the working year (TForm1.AnoActual); `firma` the company-year
// file. Database errors propagate.
ResultadoValidacao ValidarLinha(db::Database &firma, const LinhaLancamento &linha, int ano,
                                const OpcoesLancamentos &opcoes);
