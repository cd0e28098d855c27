#include "ledger/journal/saldar_documento.h"

#include "core/database/document_totals.h"

std::optional<SaldoProposto> SaldarDocumento(db::Database &firma, int mes, qint64 nint)
{
    const DocumentTotals totais = computeDocumentTotals(firma, mes, nint);
    if (!totais.hasRows || totais.PorLancar.isZero())
        return std::nullopt;
    if (totais.TotCreditos < totais.TotDebitos)
        return SaldoProposto{totais.TotDebitos - totais.TotCreditos, LadoLinha::Credito};
    return SaldoProposto{totais.TotCreditos - totais.TotDebitos, LadoLinha::Debito};
}
