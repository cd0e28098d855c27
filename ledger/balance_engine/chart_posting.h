#pragma once

#include "core/charts/chart.h"
#include "ledger/balance_engine/posting_result.h"

#include <QList>
#include <QString>

#include <optional>

// The account types the engine knows: only movement accounts take amounts,
// the others accumulate their descendants.
inline const QString MovementType = QStringLiteral("M");
inline const QString LedgerType = QStringLiteral("R");

// The description of a two-character ledger account the engine opens,
// whatever its caller asked for the account itself.
inline const QString LedgerOpenedDescription = QStringLiteral("* ABERTO AUTOMATICAMENTE *");

// Declared widths of a chart's code and description columns.
struct ChartWidths {
    int code;
    int description;
};
ChartWidths chartWidths(Chart chart);

// SQL shared by the engine and the rebuild.
QString findAccountTypeSql(Chart chart); // :code -> the type, no row when missing
QString insertAccountSql(Chart chart);   // :type, :code, :description

// The steps that decide whether a line's account in one chart takes the
// amount: open a missing account (type "M", the caller's description) and
// a missing two-character ledger account above it (type "R"), then refuse
// an account that cannot be found or is not a movement account. Events are
// appended in the order met. `Store` gives typeOf(code) ->
// std::optional<QString> and open(code, type, description).
template <class Store>
bool acceptsAmount(Store &store, Chart chart, const QString &code, const QString &autoDesc, int codeWidth,
                   QList<PostingEvent> &events)
{
    std::optional<QString> type = store.typeOf(code);
    // A code longer than its column could never be found again once
    // stored: it is reported missing instead of opening a cut copy.
    if (!type && code.size() <= codeWidth) {
        store.open(code, MovementType, autoDesc);
        events.append({PostingEventKind::Opened, chart, code});
        type = MovementType;
    }
    if (code.size() > 2) {
        const QString ledger = code.left(2);
        if (!store.typeOf(ledger)) {
            store.open(ledger, LedgerType, LedgerOpenedDescription);
            events.append({PostingEventKind::LedgerOpened, chart, ledger});
        }
    }
    if (!type) {
        events.append({PostingEventKind::Missing, chart, code});
        return false;
    }
    if (*type != MovementType) {
        events.append({PostingEventKind::NotMovement, chart, code});
        return false;
    }
    return true;
}
