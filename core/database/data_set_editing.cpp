#include "core/database/data_set_editing.h"

#include "core/database/table_error_handlers.h"
#include "platform/db/cursor.h"

namespace
{

bool refresca(DataAction accao)
{
    return accao == DataAction::RefreshAbort || accao == DataAction::RefreshRetry;
}

bool tentaDeNovo(DataAction accao)
{
    return accao == DataAction::Retry || accao == DataAction::RefreshRetry;
}

} // namespace

bool EditarRegisto(db::Cursor &table, const QString &dataSet)
{
    for (;;) {
        try {
            table.edit();
            return true;
        } catch (const db::Error &e) {
            const DataAction accao = TratarErroDeDados(DataSetOperation::Edit, e, dataSet);
            if (refresca(accao))
                table.refresh();
            if (!tentaDeNovo(accao))
                return false;
        }
    }
}

bool GravarRegisto(db::Cursor &table, const QString &dataSet)
{
    for (;;) {
        try {
            table.post();
            return true;
        } catch (const db::Error &e) {
            const bool desactualizado =
                e.kind() == db::Error::Kind::RecordChanged || e.kind() == db::Error::Kind::RecordDeleted;
            if (!desactualizado) {
                if (!tentaDeNovo(TratarErroDeDados(DataSetOperation::Post, e, dataSet)))
                    return false;
                continue;
            }
            const DataAction accao = TratarErroDeDados(DataSetOperation::Edit, e, dataSet);
            // The user's values belong to a row that is no longer there
            // as it was read.
            table.cancel();
            if (refresca(accao))
                table.refresh();
            if (tentaDeNovo(accao))
                EditarRegisto(table, dataSet);
            return false;
        }
    }
}

bool ApagarRegisto(db::Cursor &table, const QString &dataSet)
{
    for (;;) {
        try {
            table.remove();
            return true;
        } catch (const db::Error &e) {
            const DataAction accao = TratarErroDeDados(DataSetOperation::Delete, e, dataSet);
            if (refresca(accao))
                table.refresh();
            if (!tentaDeNovo(accao))
                return false;
        }
    }
}
