#include "reports/tables/regras_tabelas.h"

#include "core/database/data_set_editing.h"
#include "core/database/tdm.h"
#include "core/id/tid.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

qint64 LinhasComDiario(db::Database &firma, qint64 diario)
{
    return firma
        .scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovDiario = :c"), {{QStringLiteral(":c"), diario}})
        .toLongLong();
}

qint64 LinhasComTipoMovimento(db::Database &firma, qint64 codigo)
{
    return firma
        .scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovDesCod = :c"), {{QStringLiteral(":c"), codigo}})
        .toLongLong();
}

namespace
{

QString linhasQueUsam(qint64 linhas)
{
    return linhas == 1 ? QStringLiteral("Existe 1 linha de lançamentos da firma aberta que o usa.")
                       : QStringLiteral("Existem %1 linhas de lançamentos da firma aberta que o usam.").arg(linhas);
}

} // namespace

QString TextoDiarioEmUso(qint64 diario, qint64 linhas)
{
    return QStringLiteral("Não é possível apagar o diário %1.\r\n\r\n").arg(diario) + linhasQueUsam(linhas);
}

QString TextoTipoMovimentoEmUso(qint64 codigo, qint64 linhas)
{
    return QStringLiteral("Não é possível apagar o tipo de movimento %1.\r\n\r\n").arg(codigo) + linhasQueUsam(linhas);
}

EtiquetasApagar EtiquetasParaApagar(int tag, const db::CursorBase &tabela)
{
    const auto etiquetas = [&tabela](const char *codigo, const char *descricao) {
        return EtiquetasApagar{QStringLiteral("Código ") + tabela.asString(QLatin1String(codigo)) +
                                   QStringLiteral(" :"),
                               tabela.asString(QLatin1String(descricao))};
    };
    switch (tag) {
    case 13:
        return etiquetas("LanCodigo", "LanDescri");
    case 23:
        return etiquetas("DiaCod", "DiaDes");
    case 33:
        return etiquetas("AT_Codigo", "AT_Descricao");
    case 43:
        // Lines have no code of their own: the group's stands for them.
        return etiquetas("AD_Codigo", "AD_Descricao");
    default:
        return {};
    }
}

bool ApagarGrupoAutomatico(TDM &dm)
{
    db::Cursor &grupos = dm.tbTabAutoTit;
    if (!grupos.isOpen() || grupos.isEmpty())
        return false;
    const qint64 codigo = grupos.asInteger(QStringLiteral("AT_Codigo"));
    const QString nome = dm.NomeDoDataSet(grupos);
    for (;;) {
        try {
            // The lines go with their group: a group made later with the
            // same code must start with none.
            db::Transaction transaccao(dm.DatabaseComum.database());
            if (!ApagarRegisto(grupos, nome)) {
                transaccao.rollback();
                grupos.refresh();
                return false;
            }
            dm.DatabaseComum.database().exec(QStringLiteral("DELETE FROM Tab_AutoDet WHERE AD_Codigo = :c"),
                                             {{QStringLiteral(":c"), codigo}});
            transaccao.commit();
            break;
        } catch (const db::Error &e) {
            // Undone as a whole: the group list is read again as stored.
            grupos.refresh();
            const DataAction accao = dm.TableDeleteError(e, nome);
            if (accao != DataAction::Retry && accao != DataAction::RefreshRetry)
                return false;
            if (!grupos.findKey({codigo}))
                return false;
        }
    }
    if (dm.tbTabAutoDet.isOpen())
        dm.tbTabAutoDet.refresh();
    dm.MEM_tbAfterChanges(dm.Tag(grupos));
    return true;
}
