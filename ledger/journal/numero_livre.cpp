#include "ledger/journal/numero_livre.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"

qint64 NumeroLivre(db::Database &firma, int mes, qint64 desde)
{
    // Run after every document that balances: prepared once. The numbers
    // come in order, one row per line, and the first gap ends the search.
    db::StatementUse uso(firma.cachedStatement(QStringLiteral(
        "SELECT MovNint FROM PLA_MOV WHERE MovMes = :mes AND MovNint >= :desde ORDER BY MovMes, MovNint")));
    db::Statement &numeros = uso.statement();
    numeros.bind(":mes", mes).bind(":desde", desde);
    qint64 livre = desde;
    while (numeros.step()) {
        const qint64 usado = numeros.asInteger(0);
        if (usado > livre)
            break;
        livre = usado + 1;
    }
    return livre;
}
