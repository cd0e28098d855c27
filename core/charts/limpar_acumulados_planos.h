#pragma once

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// Sets the 16 debit and 16 credit balance columns of every account of the
// three charts to 0, before the balances are rebuilt from the journal.
// Moves `progress` (may be null) over the rows of the three charts, one
// hundredth at a time. All or nothing: in a transaction of its own, or a
// savepoint of the caller's; returns true, throws db::Error.
bool LimparAcumuladosPlanos(db::Database &db, ui::Progress *progress);
