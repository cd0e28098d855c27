#pragma once

#include "ledger/balance_engine/posting_result.h"

#include <QtGlobal>

#include <functional>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// Told of every journal line whose posting met something unusual, in
// journal order, with the line's row id in PLA_MOV. Returning false ends
// the pass after that line: the lines after it are not posted.
using LineEventsHandler = std::function<bool(qint64 rowId, const PostingResult &result)>;

// Journal order: by period and internal number, then in the order the
// lines were written.
inline constexpr const char *JournalOrder = "MovMes, MovNint, rowid";
// Account order, as the file maintenance has always walked the journal.
inline constexpr const char *AccountOrder = "MovCon, rowid";

// Rebuilds the balances of the three charts from the journal:
// LimparAcumuladosPlanos, then IntegrarMovimento for every line in journal
// order, with both the analytic and the cost-centre charts and
// "* ABERTO AUTOMATICAMENTE *" for the accounts it opens. `clearing` and
// `posting` (either may be null) follow the two passes. All or nothing
// on error: in a transaction of its own, or a savepoint of the caller's
// (db::Error is thrown after the rollback). True when every line was
// posted; false when `onEvents` stopped the pass, the lines before the
// stop staying posted.
// The program rebuilds with FastRebuildBalances: this line-by-line
// rebuild through the balance engine is the reference the tests check
// the fast one (and the charts every road leaves) against.
bool RebuildBalances(db::Database &db, int rollUpLimit, const LineEventsHandler &onEvents,
                     ui::Progress *clearing = nullptr, ui::Progress *posting = nullptr);

// The same rebuild computed in memory: one pass over the journal in
// journal order adds every line to its accounts, then each account of the
// three charts is written once. Columns, opened accounts and the events of
// every line are those of RebuildBalances.
bool FastRebuildBalances(db::Database &db, int rollUpLimit, const LineEventsHandler &onEvents,
                         ui::Progress *clearing = nullptr, ui::Progress *posting = nullptr);
// The same, meeting the lines (and telling their events) in `order`, an
// ORDER BY list of PLA_MOV.
bool FastRebuildBalancesInOrder(db::Database &db, const char *order, int rollUpLimit, const LineEventsHandler &onEvents,
                                ui::Progress *clearing = nullptr, ui::Progress *posting = nullptr);
