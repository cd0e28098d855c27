#include "exchange/movimentos/diarios_importacao.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"

#include <QComboBox>

void PreencherDiariosImportacao(QComboBox &combo, db::Database &comum)
{
    combo.clear();
    int vendas = -1;
    db::Statement q(comum, QStringLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod"));
    while (q.step()) {
        const QString descricao = q.asString(1).trimmed();
        if (q.asInteger(0) == 5 && descricao == QStringLiteral("Vendas"))
            vendas = combo.count();
        combo.addItem(descricao, q.asInteger(0));
    }
    combo.setCurrentIndex(vendas >= 0 ? vendas : (combo.count() > 0 ? 0 : -1));
}
