#pragma once

#include "core/charts/plano_nacional.h"

#include <QString>

// The two year-end transfers as the menus name them on a company's chart:
// the first closes classes 6 and 7 into the results, the second carries
// the results into the year's net result.
struct LegendasFimDeAno {
    QString classes6e7;
    QString resultados;
};
LegendasFimDeAno LegendasTransferenciasFimDeAno(PaisPlano plano);
