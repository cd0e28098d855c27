#pragma once

#include "core/charts/roll_up.h"
#include "ledger/balance_engine/journal_line.h"
#include "ledger/balance_engine/posting_result.h"

#include <QString>

#include <array>
#include <memory>

namespace db
{
class Database;
}

// The description callers give an account the engine opens on the spot.
inline const QString AutoOpenedDescription = QStringLiteral("* ABERTO AUTOMATICAMENTE *");

// Keeps the period balances of the three charts in step with the journal.
//
// The engine works inside whatever transaction its caller holds and never
// starts, commits or rolls one back. It keeps its prepared statements, so
// one engine serves a whole run; it must not outlive its database.
// Database errors are not caught: they reach the caller as db::Error.
class BalanceEngine
{
public:
    // `rollUpLimit` is the setting "Tamanho máximo intermédias...", clamped
    // to 1..15 here.
    explicit BalanceEngine(db::Database &db, int rollUpLimit = DefaultRollUpLimit);
    ~BalanceEngine();
    BalanceEngine(const BalanceEngine &) = delete;
    BalanceEngine &operator=(const BalanceEngine &) = delete;

    // Adds the line's amount (or, with `reverse`, its negative, in the same
    // column) to the debit or credit column of the line's period on the
    // line's account and every accumulating ancestor, in the general chart
    // and, when asked, the analytic and cost-centre charts. A missing
    // account is opened with `autoDesc`, a missing two-character ledger
    // account above it with "* ABERTO AUTOMATICAMENTE *". A period outside
    // 0..15 is refused before anything is written (an InvalidPeriod event).
    PostingResult IntegrarMovimento(const JournalLine &line, bool reverse, bool withAna, bool withCus,
                                    const QString &autoDesc);

    int rollUpLimit() const { return m_rollUpLimit; }

private:
    class ChartPoster;

    int m_rollUpLimit;
    std::array<std::unique_ptr<ChartPoster>, 3> m_charts;
};
