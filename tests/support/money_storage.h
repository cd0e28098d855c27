#pragma once

#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"

#include <QStringList>

// The values of the money fields of `tables` (those present in the file)
// stored otherwise than as an integer count: a REAL left by a sum that
// overflowed, a text. Each as "table.field rowid: value"; empty when
// every amount is a count the program reads back exactly.
inline QStringList DinheiroMalGuardado(db::Database &d, const QList<db::TableDef> &tables)
{
    QStringList mal;
    for (const db::TableDef &t : tables) {
        if (!d.tableExists(t.name))
            continue;
        for (const db::FieldDef &f : t.fields) {
            if (f.type != db::FieldType::Money)
                continue;
            db::Statement s(d, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE typeof(%1) NOT IN ('integer', 'null')")
                                   .arg(db::quoteIdentifier(f.name), db::quoteIdentifier(t.name)));
            while (s.step())
                mal << QStringLiteral("%1.%2 %3: %4").arg(t.name, f.name, s.asString(0), s.asString(1));
        }
    }
    return mal;
}
