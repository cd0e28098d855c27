#pragma once

#include <QString>

namespace db
{
class Database;
}

// The balance sheet and the income statement by nature are computed from
// definition tables of the common database, shared by every company of
// the office. The installation's common template holds them in their
// Portuguese form (TabBalCon, TabDemNat) and in their Angolan one
// (AO_TabBalCon, AO_TabDemNat), which the maintenance copies over the
// working ones.
struct TabelasMapas {
    bool balanco = false; // TabBalCon
    bool demNat = false;  // TabDemNat

    bool alguma() const { return balanco || demNat; }
};

// Which of the two working tables are the Portuguese ones: a table whose
// row descriptions are more like those of the template's Portuguese table
// than like those of its Angolan version. A table the user has adapted
// stays on the side it came from. Only the tables asked in `quais` are
// looked at; none is when the template is missing. Throws db::Error
// when a file cannot be read.
TabelasMapas TabelasPortuguesas(db::Database &comum, const QString &modeloComum, TabelasMapas quais);
