#pragma once

#include "platform/db/schema.h"

#include <QList>
#include <QString>

// The company-year database (UserDB/NNN/SNC_FirmaNNN_YYYY.abs): the three
// charts with their balances per period, the journal, the structure stamp
// and the account-conversion table. The indexes of the general chart
// carry the table's name in front ("PLA_GER_ixPlaCon"), because the
// national charts of the template and a renamed PLA_GER_PT repeat them.
const QList<db::TableDef> &companyTables();

// The tables of the template Std_SNC_Firma000.abs: the tables above plus
// the Angolan and Mozambican general charts PLA_GER_AO and PLA_GER_MZ
// (the template's own PLA_GER is the Portuguese chart).
const QList<db::TableDef> &companyTemplateTables();

// The tables of a company file made with the Angolan chart, as the seed
// company 999 is: PLA_GER holds the Angolan chart, the Portuguese one is
// kept as PLA_GER_PT beside PLA_GER_MZ.
const QList<db::TableDef> &angolanCompanyTables();

// The layout of PLA_GER under another name (PLA_GER_AO, PLA_GER_MZ,
// PLA_GER_PT), with its indexes renamed to match.
db::TableDef generalChartTable(const QString &name);

// Number of period columns of each chart: period indexes 0 to 15.
inline constexpr int ChartPeriodCount = 16;

// The current structure stamp of a company file (table PLA_Control).
inline constexpr int CompanyStructureBuild = 20100508;
inline constexpr const char *CompanyStructureVersion = "8.0.10";
