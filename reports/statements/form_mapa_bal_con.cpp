/*
 * Supplies the balance sheet's settings to the shared table form and starts its printing. The form
 * adds no controls of its own: what sets it apart is in opcoes(), and BtnImprimirClick passes the
 * base form the function that computes the rows and the name of the layout.
 */
#include "reports/statements/form_mapa_bal_con.h"

#include "core/database/tdm.h"
#include "core/dialogs/oferta_tabelas_angola.h"
#include "core/main_window/registo_opcoes.h"
#include "reports/statements/demonstracoes_tabela.h"

TFormMapaBalCon *FormMapaBalCon = nullptr;

namespace
{

TFormMapaDemonstracaoTabela::Configuracao opcoes()
{
    TFormMapaDemonstracaoTabela::Configuracao o;
    o.dialogo.cabecalho = QStringLiteral("Balanço Individual ou Consolidado");
    o.dialogo.tituloGrupo = QStringLiteral(" Opções ");
    o.dialogo.topicoAjuda = QStringLiteral("Mapas_Balancos");
    o.dialogo.tituloNotas = QStringLiteral("Análise da Tabela do Balanço");
    o.dialogo.etiquetaNotas = QStringLiteral("Análise da Tabela do Balanço");
    o.dialogo.regras = {QStringLiteral("Contas não existentes no quadro \r\n"), false};
    o.dialogo.tabela = {2, 1};
    o.tabela = &DefinicaoBalCon();
    o.campoNome = QStringLiteral("BC_Descritivo");
    o.camposListas = {QStringLiteral("BC_ContasSD"), QStringLiteral("BC_ContasSC"), QStringLiteral("BC_ContasMenosSD"),
                      QStringLiteral("BC_ContasMenosSC")};
    o.mesPorDefeito = 14;
    o.itensTipo = {QStringLiteral("Balanço Individual"), QStringLiteral("Balanço Consolidado")};
    // Agrees in gender with Balanço; the income statement forms use Consolidada, to match the
    // second entry of their own itensTipo.
    o.tipoConsolidado = QStringLiteral("Consolidado");
    o.espelho = &TDM::mQ_TabBalCon;
    return o;
}

} // namespace

TFormMapaBalCon::TFormMapaBalCon(QWidget *parent) : TFormMapaDemonstracaoTabela(opcoes(), parent)
{
    setObjectName(QStringLiteral("FormMapaBalCon"));
    m_instancia.Tomar(FormMapaBalCon, this, QStringLiteral("TFormMapaBalCon"), AccaoDialogoModal(this));
}

void TFormMapaBalCon::BtnImprimirClick()
{
    const FontesDemonstracao f = Fontes();
    // Either pointer is null while its database is not connected, and both are handed on as they
    // are. A false answer ends the click before the statement is computed.
    if (!ContinuarImpressaoComTabelas(f.comum, f.firma, {.balanco = true}, this))
        return;
    ImprimirDemonstracao(&CalcularBalCon, QStringLiteral("MapaBalCon"), true);
}
