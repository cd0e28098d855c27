#include "exchange/movimentos/diarios_importacao.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"

DiariosImportacao LerDiariosImportacao(db::Database &comum)
{
    DiariosImportacao d;
    int vendas = -1;
    db::Statement q(comum, QStringLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod"));
    while (q.step()) {
        const DiarioImportacao diario{q.asInteger(0), q.asString(1).trimmed()};
        if (diario.codigo == 5 && diario.descricao == QStringLiteral("Vendas"))
            vendas = int(d.diarios.size());
        d.diarios << diario;
    }
    d.proposto = vendas >= 0 ? vendas : (d.diarios.isEmpty() ? -1 : 0);
    return d;
}
