#pragma once

#include "platform/db/schema.h"

#include <QList>

// The common database (UserDB/SNC_DbFirmas.abs): companies and their
// years, users, the reference tables of journal entry and the definition
// tables of the statutory reports. Index names are unique in the file:
// where two tables share an index name, each carries its table's name in
// front ("TabBalCon_ixOrdem").
const QList<db::TableDef> &commonTables();

// The tables of the installation's template of the common database: the
// tables above plus the Angolan definition tables AO_TabBalCon,
// AO_TabDemNat and AO_TabFluxos (layouts of TabBalCon, TabDemNat and
// TabFluxos), which only the template holds.
const QList<db::TableDef> &commonTemplateTables();

// The current structure stamp of the common database (table CONTROL).
inline constexpr int CommonStructureBuild = 20141209;
inline constexpr const char *CommonStructureVersion = "8.1.10";
