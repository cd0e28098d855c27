#pragma once

#include <QString>

namespace db
{
class Database;
}

// The tables the copy of the Angola report tables may replace.
struct EscolhaTabelasAngola {
    bool balanco = false; // TabBalCon from AO_TabBalCon
    bool demNat = false;  // TabDemNat from AO_TabDemNat
    bool fluxos = false;  // TabFluxos from AO_TabFluxos
};

// Replaces the rows of the chosen definition tables of the working common
// database by those of their Angolan versions in the template of the
// common database, all or nothing: the template must hold each Angolan
// table with every column of the working table before anything changes,
// and the rows of all the chosen tables are replaced in one transaction.
// Returns how many tables were replaced. Throws db::Error, having changed
// nothing.
int CopiarTabelasAngola(db::Database &comum, const QString &ficheiroModelo, EscolhaTabelasAngola escolha);
