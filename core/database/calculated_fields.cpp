#include "core/database/calculated_fields.h"

#include "platform/db/cursor_base.h"

Money SomaDosPeriodos(const db::CursorBase &cursor, const QList<QVariant> &row, Chart chart, bool debito)
{
    Money total;
    for (int p = 0; p < PeriodColumns; ++p) {
        const int campo = cursor.fieldIndex(balanceColumn(chart, debito, p));
        if (campo >= 0)
            total += db::cursor_values::toMoney(row.value(campo));
    }
    return total;
}

TotaisDaConta TotaisDaLinha(const db::CursorBase &cursor, Chart chart)
{
    TotaisDaConta totais;
    if (!cursor.isOpen() || (cursor.isEmpty() && cursor.state() != db::CursorState::Insert))
        return totais;
    for (int p = 0; p < PeriodColumns; ++p)
        for (const bool debito : {true, false}) {
            const QString campo = balanceColumn(chart, debito, p);
            if (cursor.hasField(campo))
                (debito ? totais.TotalDebitos : totais.TotalCreditos) += cursor.asMoney(campo);
        }
    return totais;
}
