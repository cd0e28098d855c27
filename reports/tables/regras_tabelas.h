#pragma once

#include <QString>

class TDM;

namespace db
{
class CursorBase;
class Database;
} // namespace db

// What the tables frame checks and does around deleting a row of the
// reference tables of journal entry.

// The journal lines of the company-year `firma` that name journal
// `diario` or movement type `codigo`.
qint64 LinhasComDiario(db::Database &firma, qint64 diario);
qint64 LinhasComTipoMovimento(db::Database &firma, qint64 codigo);

// Why a journal or a movement type that journal lines still name cannot
// be deleted.
QString TextoDiarioEmUso(qint64 diario, qint64 linhas);
QString TextoTipoMovimentoEmUso(qint64 codigo, qint64 linhas);

// What the safe delete confirmation shows for the row of the delete
// button `tag` (13, 23, 33, 43), read from the editable table's row.
struct EtiquetasApagar {
    QString item;
    QString descricao;
};
EtiquetasApagar EtiquetasParaApagar(int tag, const db::CursorBase &tabela);

// Deletes the automated-entry group on which the module's group table
// stands together with every line of that group, all or nothing; the
// lists follow. False when nothing was deleted (the user was told why).
bool ApagarGrupoAutomatico(TDM &dm);
