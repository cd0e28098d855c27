#pragma once

#include <QtGlobal>

namespace db
{
class Database;
}

// The first internal number from `desde` on that no line of period `mes`
// uses, as the file holds the journal now: the number a new document
// takes without joining another one (another workstation's among them).
qint64 NumeroLivre(db::Database &firma, int mes, qint64 desde);
