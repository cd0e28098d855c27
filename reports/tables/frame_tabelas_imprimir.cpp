// Printing the reference tables of the tables frame as plain listings.
#include "core/helpers/file_check.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/runner/contexto_mapa.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"
#include "reports/tables/frame_tabelas.h"
#include "reports/tables/impressao_tabelas.h"

namespace
{

const ListagemTabela kListagens[] = {
    {101, "TabMovimentos", "SELECT * FROM Tab_Lanca ORDER BY LanCodigo ASC"},
    {201, "TabDiarios", "SELECT * FROM Tab_Diarios ORDER BY DiaCod ASC"},
    // One row per line; the lines of a group in the order they were written.
    {301, "TabMovimentosAuto",
     "-- Moeda: AD_Valor\n"
     "SELECT * FROM Tab_AutoTit INNER JOIN Tab_AutoDet ON (AT_Codigo = AD_Codigo) "
     "ORDER BY AT_Codigo ASC, Tab_AutoDet.rowid ASC"},
    {401, "TabIvaPeriodico", "SELECT * FROM TabIvaMes ORDER BY Q6_Codigo ASC"},
    {501, "TabBalanco", "SELECT * FROM TabBalCon WHERE (BC_Total <> 'G') ORDER BY BC_Ordem ASC"},
    {801, "TabIvaAnual", "SELECT * FROM TabIvaAno ORDER BY AL_Codigo ASC"},
};

// The report query goes back to the company database on every way out,
// for the company's reports that follow (they point it at their own
// connection again).
struct QueryDeVoltaAFirma {
    ~QueryDeVoltaAFirma()
    {
        QueryMapas().Close();
        QueryMapas().setDatabaseName(QStringLiteral("dbFirma"));
    }
};

} // namespace

const ListagemTabela *ListagemDoTag(int tag)
{
    for (const ListagemTabela &l : kListagens)
        if (l.tag == tag)
            return &l;
    return nullptr;
}

QString FicheiroListagem(const ListagemTabela &listagem)
{
    return FicheiroMapa(QString::fromLatin1(listagem.mapa));
}

void ImprimirListagem(const ListagemTabela &listagem, const ContextoMapa &contexto, QWidget *owner)
{
    const QString layout = FicheiroListagem(listagem);
    if (!contexto.modoDevelop && !FicheiroExisteOuAvisa(contexto.ficheiro(layout), owner))
        return;
    QueryDeVoltaAFirma repor;
    LigarQueryMapas(contexto, QStringLiteral("dbComum"));
    TQueryMapas &q = QueryMapas();
    q.setSql(QString::fromLatin1(listagem.sql));
    q.Open();
    NomeMapa = QString::fromLatin1(listagem.mapa);
    if (PrepareReport(contexto, layout, false, true))
        ShowReport(contexto, false);
}

void TFrameTabelas::ImprimirTabela(int tag)
{
    const ListagemTabela *listagem = ListagemDoTag(tag);
    if (!listagem) {
        QueryDeVoltaAFirma repor;
        return;
    }
    ImprimirListagem(*listagem, ContextoMapaDoPrograma(), this);
}
