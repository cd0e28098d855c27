#pragma once

#include <QString>

namespace db
{
class Cursor;
}

// Editing a row of an editable table through the shared error handlers
// (table_error_handlers.h): the user is told what went wrong, the table is
// read again where the handler says so, and the operation is tried again
// only when the handler and the user's answer say so. `dataSet` is the
// table's name in the database module ("tbTabDia"). Errors other than the
// database's reach the caller.

// Starts editing the current row. False when it could not be edited.
bool EditarRegisto(db::Cursor &table, const QString &dataSet);

// Posts the edit or the new row. False when nothing was written: after a
// duplicate key or a lock the user refused to wait for, the table stays in
// its editing state with the user's values. SQLite has no record locks,
// so a row that another program changed or deleted while it was edited
// is found only here; it gets the edit's message: a changed row is read
// again and edited anew (the caller shows the new values), a deleted one
// leaves the table browsing the rows that remain.
bool GravarRegisto(db::Cursor &table, const QString &dataSet);

// Deletes the current row. False when it was not deleted.
bool ApagarRegisto(db::Cursor &table, const QString &dataSet);
