#include "reports/dialogs/pedido_mapa.h"

#include "core/database/program_paths.h"
#include "core/helpers/file_check.h"
#include "core/id/tid.h"
#include "platform/db/error.h"
#include "platform/ui/interaction.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"

namespace
{

QVariant procurar(const QList<QPair<QString, QVariant>> &lista, const QString &nome)
{
    for (const auto &[n, v] : lista)
        if (n == nome)
            return v;
    return {};
}

void avisarErroDaQuery(const QString &detalhe, QWidget *owner)
{
    ui::MessageRequest pedido;
    pedido.owner = owner;
    pedido.type = ui::MessageType::Error;
    pedido.buttons = ui::Button::Ok;
    pedido.text = QStringLiteral("Não foi possível obter os dados do mapa.\r\n\r\n") + detalhe;
    ui::interaction().message(pedido);
}

} // namespace

QVariant PedidoMapa::parametro(const QString &nome) const
{
    return procurar(parametros, nome);
}

QVariant PedidoMapa::variavel(const QString &nome) const
{
    return procurar(variaveis, nome);
}

bool ImprimirMapaConsulta(const PedidoMapa &pedido, QWidget *owner)
{
    const QString mapa = FicheiroMapa(pedido.nomeMapa);
    if (!(ID && ID->ModoDevelop) && !FicheiroExisteOuAvisa(NaPastaDoPrograma(mapa), owner))
        return false;

    // The queries are installed with the layouts: a missing one is a broken
    // installation, never a reason to print the rows of an earlier report.
    const QString query = NaPastaDoPrograma(FicheiroQueryMapa(pedido.query()));
    if (!FicheiroExisteOuAvisa(query, owner)) {
        QueryMapas().Close();
        return false;
    }
    TQueryMapas &q = QueryMapas();
    try {
        q.Close();
        q.setDatabaseName(QStringLiteral("dbFirma"));
        q.loadFromFile(query);
        q.Prepare();
        for (const auto &[nome, valor] : pedido.parametros)
            q.setParam(nome, valor);
        q.Open();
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
    if (!PrepareReport(mapa, pedido.doublePass, true))
        return false;
    DefinirCategoria(QStringLiteral(" Opções deste mapa"));
    for (const auto &[nome, valor] : pedido.variaveis) {
        if (valor.typeId() == QMetaType::QString)
            DefinirVariavelTexto(nome, valor.toString());
        else
            frxReport1().variables().set(nome, valor);
    }
    ShowReport(false);
    return true;
}
