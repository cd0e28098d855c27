#pragma once

#include <QString>

// The bank frame's list of bank accounts: the ledger and movement accounts
// of the bank deposits of the company's own general chart. The file tells
// its chart by the national charts kept beside PLA_GER (the new-company
// dialog renames the template's Portuguese chart to PLA_GER_PT when it
// installs another): the SNC chart keeps its banks under 12 and 13, the
// Angolan under 42, 43 and 44, the Mozambican under 12.
inline const QString kSqlBancosLista = QStringLiteral(
    "WITH plano(pais) AS (\n"
    "  SELECT CASE\n"
    "    WHEN NOT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'PLA_GER_PT') THEN 'PT'\n"
    "    WHEN EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'PLA_GER_MZ') THEN 'AO'\n"
    "    ELSE 'MZ' END),\n"
    "  bancos(pais, prefixo) AS (\n"
    "  VALUES ('PT', '12'), ('PT', '13'), ('AO', '42'), ('AO', '43'), ('AO', '44'), ('MZ', '12'))\n"
    "SELECT\tP1.\"PlaTip\", P1.\"PlaCon\", P1.\"PlaDes\"\n"
    "  FROM \"PLA_GER\" P1\n"
    " WHERE ( substr(P1.\"PlaCon\", 1, 2) IN (SELECT prefixo FROM bancos JOIN plano USING (pais)) ) "
    "and ( P1.\"PlaTip\" IN ('R','M') )\n"
    " ORDER BY P1.\"PlaCon\" ASC");
