#include "core/dialogs/caixa_paises.h"

#include "core/database/tdm.h"
#include "platform/db/statement.h"

#include <algorithm>

CaixaPaises::CaixaPaises(QWidget *parent) : QComboBox(parent)
{
    setMaxVisibleItems(10);
}

void CaixaPaises::Carregar(const QString &sigla)
{
    clear();
    addItem(QString(), QString());
    if (DM && DM->DatabaseComum.Connected()) {
        db::Statement q(DM->DatabaseComum.database(),
                        QStringLiteral("SELECT PaisSigla, PaisNome FROM Tab_Paises ORDER BY PaisSigla COLLATE PTCI"));
        while (q.step())
            addItem(q.asString(0) + QStringLiteral("  ") + q.asString(1), q.asString(0));
    }
    Escolher(sigla);
}

QString CaixaPaises::Sigla() const
{
    return currentData().toString();
}

void CaixaPaises::Escolher(const QString &sigla)
{
    int i = findData(sigla);
    if (i < 0 && !sigla.isEmpty()) {
        addItem(sigla, sigla);
        i = count() - 1;
    }
    setCurrentIndex(std::max(i, 0));
}
