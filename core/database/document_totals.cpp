#include "core/database/document_totals.h"

#include "core/helpers/rounding.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

namespace
{

// Only the lines that name a general account count, as in the check of
// the document's balance: the totals shown and the value "/" proposes
// then agree with the error flag. A line without a side counts as a
// credit.
const QString kQueryLanca = QStringLiteral(
    "SELECT MovMes AS \"Mês\", MovNint AS NInt,"
    " COALESCE(SUM(CASE WHEN COALESCE(MovCon, '') = '' THEN 0 WHEN MovDeb THEN COALESCE(MovValor, 0) ELSE 0 END), 0)"
    " AS TotDebitos,"
    " COALESCE(SUM(CASE WHEN COALESCE(MovCon, '') = '' OR MovDeb THEN 0 ELSE COALESCE(MovValor, 0) END), 0)"
    " AS TotCreditos,"
    " COALESCE(SUM(CASE WHEN COALESCE(MovCon, '') = '' THEN 0 WHEN MovDeb THEN -COALESCE(MovValor, 0)"
    " ELSE COALESCE(MovValor, 0) END), 0) AS PorLancar"
    " FROM PLA_MOV WHERE MovMes = :ParMes AND MovNint = :ParNint GROUP BY MovMes, MovNint");

} // namespace

bool DocumentTotals::porLancarVisivel() const
{
    return !Arredondar(2, PorLancar).isZero();
}

DocumentTotals computeDocumentTotals(db::Database &database, int mes, qint64 nint)
{
    // Read after every line typed: prepared once.
    db::StatementUse use(database.cachedStatement(kQueryLanca));
    db::Statement &query = use.statement();
    query.bind(":ParMes", mes);
    query.bind(":ParNint", nint);
    DocumentTotals totals;
    if (!query.step())
        return totals;
    totals.hasRows = true;
    totals.TotDebitos = query.asMoney(QStringLiteral("TotDebitos"));
    totals.TotCreditos = query.asMoney(QStringLiteral("TotCreditos"));
    totals.PorLancar = query.asMoney(QStringLiteral("PorLancar"));
    return totals;
}
