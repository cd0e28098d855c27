#pragma once

#include "core/charts/chart.h"

#include <QString>

namespace db
{
class Database;
}

// Lookups the account dialogs use to keep a chart's hierarchy sound.
// Codes compare exactly and in binary order ("a" sorts after "Z").

// The first code, in code order, that begins with `code` and is longer
// than it (a child or a deeper descendant); empty when there is none.
QString FirstSubAccount(db::Database &db, Chart chart, const QString &code);

// The nearest shorter code that exists in the chart: the code is cut to
// its first 6 characters when it has 7 or more, and then loses one
// character at a time down to one. Empty when none exists.
QString ExistingParentAccount(db::Database &db, Chart chart, const QString &code);

// The named field of the account with that code, as text (money as
// "1234,50"); empty when there is no such account. A field that the
// chart's table does not have is refused with a db::Error: the name is
// never put into SQL unless it is one of the table's declared fields.
QString AccountFieldValue(db::Database &db, Chart chart, const QString &field, const QString &code);
