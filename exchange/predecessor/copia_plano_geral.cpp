#include "exchange/predecessor/copia_plano_geral.h"

#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFileInfo>

void CopiarPlanoGeral(db::Database &firma, const QString &origem, bool semClasses21e22)
{
    const QFileInfo fonte(origem);
    if (fonte.canonicalFilePath() == QFileInfo(firma.fileName()).canonicalFilePath())
        throw ErroCopiaPlano(QStringLiteral("O plano de contas não pode ser importado da própria firma:\r\n   ") +
                             QDir::toNativeSeparators(origem));
    {
        db::Database leitura;
        leitura.open(origem, db::OpenMode::ReadOnly);
        if (!leitura.tableExists(QStringLiteral("PLA_GER")))
            throw ErroCopiaPlano(QStringLiteral("O ficheiro não tem plano de contas geral:\r\n   ") +
                                 QDir::toNativeSeparators(origem));
    }
    db::Transaction transaccao(firma);
    firma.dropTable(QStringLiteral("PLA_GER"));
    firma.copyTableFrom(origem, QStringLiteral("PLA_GER"));
    if (semClasses21e22)
        firma.exec(QStringLiteral("DELETE FROM PLA_GER WHERE PlaTip = 'M' AND (substr(PlaCon, 1, 2) = '21' OR "
                                  "substr(PlaCon, 1, 2) = '22')"));
    transaccao.commit();
}
