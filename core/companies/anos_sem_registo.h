#pragma once

#include <QList>

namespace db
{
class Database;
}

// A year is offered on the companies page by its row in FirmasControl,
// and opened from its file. Opening a new year gives the complete file
// its name first and writes the row after it: a program stopped between
// the two leaves the file of a year that follows one of the company's
// years, with no row (or with the row of an earlier deleted year). Such a
// file is that year, and is registered as the opening would have.

// The year's row of the company in FirmasControl: a row that exists (a
// year that was deleted) is revived at period 0 with its own locks; a new
// row takes the company's tax number, period 0, fiscal year start 1 and
// no locks.
void RegistarAnoNovo(db::Database &comum, int firma, int ano);

struct AnoRegistado {
    int firma = 0;
    int ano = 0;

    bool operator==(const AnoRegistado &) const = default;
};

// Registers, for every company of the list, the year after one of its
// years (not deleted) whose file is in the data folder, opens as a sound
// company-year file and has no row that is not deleted; then the year
// after that, and so on. Returns the years registered. Throws db::Error
// when the common file cannot be written.
QList<AnoRegistado> RegistarAnosSemRegisto(db::Database &comum);
