#pragma once

#include <QString>

// The bank frame's list of bank accounts (the Angolan chart's ledger and
// movement accounts under 42, 43 and 44).
inline const QString kSqlBancosLista = QStringLiteral("SELECT\tP1.\"PlaTip\", P1.\"PlaCon\", P1.\"PlaDes\"\n"
                                                      "  FROM \"PLA_GER\" P1\n"
                                                      " WHERE ( substr(P1.\"PlaCon\", 1, 2) IN ('42','43','44') ) "
                                                      "and ( P1.\"PlaTip\" IN ('R','M') )\n"
                                                      " ORDER BY P1.\"PlaCon\" ASC");
