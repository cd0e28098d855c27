#pragma once

#include "platform/types/money.h"

#include <QtGlobal>

namespace db
{
class Database;
}

// The totals of one journal document (the lines of one period and
// internal number) of a company-year file, summing only the lines that
// name a general account: the same rule as the document's error flag.
struct DocumentTotals {
    Money TotDebitos;
    Money TotCreditos;
    Money PorLancar; // credits minus debits
    bool hasRows = false;

    // The document does not balance once rounded to cents: the entry
    // screen shows its difference in red.
    bool porLancarVisivel() const;
};

// Reads the totals of the document (mes, nint). A document without lines
// gives every total 0 and hasRows false; one whose lines name no general
// account gives every total 0 and hasRows true.
DocumentTotals computeDocumentTotals(db::Database &database, int mes, qint64 nint);
