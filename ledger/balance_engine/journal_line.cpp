#include "ledger/balance_engine/journal_line.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"

JournalLine journalLineFrom(const db::Statement &row, int first)
{
    JournalLine line;
    line.MovCon = row.asString(first);
    line.MovAna = row.asString(first + 1);
    line.MovCus = row.asString(first + 2);
    line.MovMes = row.isNull(first + 3) ? -1 : int(row.asInteger(first + 3));
    line.MovDeb = row.asBool(first + 4);
    line.MovValor = row.asMoney(first + 5);
    return line;
}

std::optional<JournalLine> readJournalLine(db::Database &db, qint64 rowId)
{
    db::Statement select(
        db, QStringLiteral("SELECT %1 FROM PLA_MOV WHERE rowid = :row").arg(QLatin1String(JournalLineColumns)));
    select.bind("row", rowId);
    if (!select.step())
        return std::nullopt;
    return journalLineFrom(select);
}
