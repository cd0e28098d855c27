#include "ledger/journal/movimento_automatico.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"

std::optional<MovimentoAutomatico> LerMovimentoAutomatico(db::Database &comum, int codigo)
{
    db::Statement query(comum, QStringLiteral("SELECT LanCodigo, LanAuto, LanConta1, LanPerIva1, LanContaIva1, "
                                              "LanIva50 FROM Tab_Lanca WHERE LanCodigo = :codigo LIMIT 1"));
    query.bind(":codigo", codigo);
    if (!query.step())
        return std::nullopt;
    MovimentoAutomatico m;
    m.LanCodigo = static_cast<int>(query.asInteger(0));
    m.LanAuto = query.asBool(1);
    m.LanConta1 = query.asString(2);
    m.LanPerIva1 = static_cast<int>(query.asInteger(3));
    m.LanContaIva1 = query.asString(4);
    m.LanIva50 = query.asBool(5);
    return m;
}
