#include "reports/dialogs/pedido_mapa.h"

#include "core/helpers/file_check.h"
#include "platform/db/cursor.h"
#include "platform/db/error.h"
#include "platform/ui/interaction.h"
#include "reports/runner/contexto_mapa.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"

#include <memory>

namespace
{

db::Cursor *cursorDeConsulta(const ContextoMapa &c, int plano)
{
    switch (plano) {
    case 0:
        return c.tbSelPlaGer;
    case 1:
        return c.tbSelPlaAna;
    case 2:
        return c.tbSelPlaCus;
    default:
        return nullptr;
    }
}

// The chart's lookup follows the report query for the life of the guard,
// a failed preparation included. It is read again first: accounts opened
// or renamed since it was opened (the chart screens, the journal's
// automatic openings, an import) print under their names.
class LigacaoDetalhe
{
public:
    LigacaoDetalhe(const ContextoMapa &c, int plano) : m_contexto(c), m_cursor(cursorDeConsulta(c, plano))
    {
        if (m_cursor && m_cursor->isOpen() && m_cursor->state() == db::CursorState::Browse)
            m_cursor->refresh();
        SetMasterDetail(m_contexto, m_cursor, QStringLiteral("frxMapas"), QStringLiteral("Conta"));
    }
    ~LigacaoDetalhe() { SetMasterDetail(m_contexto, m_cursor, QString(), QString()); }
    LigacaoDetalhe(const LigacaoDetalhe &) = delete;
    LigacaoDetalhe &operator=(const LigacaoDetalhe &) = delete;

private:
    const ContextoMapa &m_contexto;
    db::Cursor *m_cursor;
};

void avisarErroDaQuery(const QString &detalhe, QWidget *owner)
{
    AvisarErroMapa(owner, QStringLiteral("Não foi possível obter os dados do mapa."), detalhe);
}

} // namespace

bool ImprimirMapaConsulta(const PedidoMapa &pedido, const ContextoMapa &contexto, QWidget *owner)
{
    const QString mapa = FicheiroMapa(pedido.nomeMapa);
    if (!contexto.modoDevelop && !FicheiroExisteOuAvisa(contexto.ficheiro(mapa), owner))
        return false;

    // The queries are installed with the layouts: a missing one is a broken
    // installation, never a reason to print the rows of an earlier report.
    const QString query = contexto.ficheiro(FicheiroQueryMapa(pedido.query()));
    if (!FicheiroExisteOuAvisa(query, owner)) {
        QueryMapas().Close();
        return false;
    }
    TQueryMapas &q = QueryMapas();
    try {
        LigarQueryMapas(contexto, QStringLiteral("dbFirma"));
        q.loadFromFile(query);
        q.Prepare();
        for (const auto &[nome, valor] : pedido.parametros)
            q.setParam(nome, valor);
        // The progress window with "Cancelar" comes up when the query takes
        // more than a moment (at once for the reports that ask to wait);
        // a cancelled query leaves the dialog as it was, with nothing said.
        if (!AbrirQueryComProgresso(q, contexto, pedido.esperar ? 0 : kMomentoDaConsultaMs))
            return false;
    } catch (const ErroQueryMapas &e) {
        q.Close();
        avisarErroDaQuery(e.message(), owner);
        return false;
    } catch (const db::Error &e) {
        q.Close();
        avisarErroDaQuery(e.message(), owner);
        return false;
    }

    NomeMapa = pedido.nomeMapa;
    const LigacaoDetalhe ligacao(contexto, pedido.planoDetalhe);
    if (!PrepareReport(contexto, mapa, pedido.doublePass, true))
        return false;
    DefinirCategoria(QStringLiteral(" Opções deste mapa"));
    for (const auto &[nome, valor] : pedido.variaveis) {
        if (valor.typeId() == QMetaType::QString)
            DefinirVariavelTexto(nome, valor.toString());
        else
            frxReport1().variables().set(nome, valor);
    }
    ShowReport(contexto, false);
    return true;
}
