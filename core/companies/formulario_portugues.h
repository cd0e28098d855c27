#pragma once

#include "core/charts/plano_nacional.h"

#include <QString>

namespace db
{
class Database;
}

// The tax forms of the Portuguese tax authority (the SAF-T (PT) file, the
// periodic and annual VAT returns) are for companies that keep the
// Portuguese chart.

// The warning for a company on another chart; `formulario` is the
// subject of the sentence ("O SAF-T (PT)", "A Declaração Periódica de IVA").
QString TextoFormularioPortugues(const QString &formulario, PaisPlano plano);

// Whether the form may go on for the company-year `firma`: at once on the
// Portuguese chart; on another, only when the user, told that the form is
// the Portuguese tax authority's and does not apply to this company,
// answers Yes (No is the default).
bool ConfirmarFormularioPortugues(db::Database &firma, const QString &formulario);
// The same for the company-year open in the database module; true when
// none is open (the form has its own way of refusing then).
bool ConfirmarFormularioPortugues(const QString &formulario);
