#pragma once

#include "core/charts/chart.h"

#include <QList>
#include <QString>

// Something unusual the balance engine met while posting a line.
enum class PostingEventKind {
    Opened,        // the account was missing and was opened (the amount reached it)
    LedgerOpened,  // its two-character ledger account was missing and was opened
    Missing,       // the account could not be found: nothing posted in that chart
    NotMovement,   // the account does not take amounts: nothing posted in that chart
    InvalidPeriod, // the line's period is not 0..15: nothing posted anywhere
    Overflow,      // a balance the line adds to would leave the range of money: nothing posted anywhere
};
// How many kinds there are, for tables indexed by kind.
inline constexpr int PostingEventKinds = int(PostingEventKind::Overflow) + 1;

struct PostingEvent {
    PostingEventKind kind;
    Chart chart;
    QString code; // the account concerned (for Overflow, the one whose balance would not fit); the period, for
                  // InvalidPeriod

    // The message of the event ("211 -> A conta não é de movimento").
    QString text() const;
    // True when the amount did not reach the event's chart.
    bool isFailure() const;

    bool operator==(const PostingEvent &) const = default;
};

// Every event of one posting, in the order met: general, analytic, then
// cost-centre chart; within a chart the account opened, its ledger
// account opened, then "não existente" or "não é de movimento".
struct PostingResult {
    QList<PostingEvent> events;

    bool isClean() const { return events.isEmpty(); }
    // True when some amount did not reach a chart the line names. Callers
    // classify by this, never by the last text alone: an opened account
    // met after a failure would otherwise hide it.
    bool hasFailure() const;
    // The text of the last event, empty when there was none: the message
    // the bulk logs show.
    QString lastText() const;
    // Why a refused posting was refused: the last failure's text, naming
    // the account at fault, when there is one (an account opened after it
    // goes with the rollback and explains nothing); else the last event's.
    QString refusalText() const;
};
