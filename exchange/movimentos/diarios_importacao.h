#pragma once

#include <QList>
#include <QString>

namespace db
{
class Database;
}

// The journal choice of the imports: the journals of Tab_Diarios in the
// order of their codes, and the one proposed, the journal of code 5
// described "Vendas", else the first.
struct DiarioImportacao {
    qint64 codigo = 0;
    QString descricao;
};
struct DiariosImportacao {
    QList<DiarioImportacao> diarios;
    int proposto = -1; // index in `diarios`; -1 when there is none
};
DiariosImportacao LerDiariosImportacao(db::Database &comum);
