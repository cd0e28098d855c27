#pragma once

#include "platform/types/money.h"

#include <QString>

#include <optional>

namespace db
{
class Database;
class Statement;
} // namespace db

// What the balance engine reads of a journal line (a row of PLA_MOV): the
// accounts in the three charts (empty when the line names none), the
// period index, the side and the amount.
struct JournalLine {
    QString MovCon;
    QString MovAna;
    QString MovCus;
    int MovMes = 0;
    bool MovDeb = true;
    Money MovValor;
};

// The columns of PLA_MOV a JournalLine is read from, in the order
// journalLineFrom expects them, starting at column `first`.
inline constexpr const char *JournalLineColumns = "MovCon, MovAna, MovCus, MovMes, MovDeb, MovValor";

// A line from a row selected with JournalLineColumns. An empty period
// reads as -1 (no period), so that it is refused rather than posted to
// the opening column.
JournalLine journalLineFrom(const db::Statement &row, int first = 0);

// The line stored under that row id; nullopt when there is none.
std::optional<JournalLine> readJournalLine(db::Database &db, qint64 rowId);
