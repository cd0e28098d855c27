/*
 * Gives the shared table form the settings for the income statement by nature and, on print, hands
 * it CalcularDemNat and the layout name. The settings are fixed when the form is built, while the
 * databases are looked up through Fontes() at the click.
 */
#include "reports/statements/form_mapa_dem_nat.h"

#include "core/database/tdm.h"
#include "core/dialogs/oferta_tabelas_angola.h"
#include "core/main_window/registo_opcoes.h"
#include "reports/statements/demonstracoes_tabela.h"

TFormMapaDemNat *FormMapaDemNat = nullptr;

namespace
{

TFormMapaDemonstracaoTabela::Configuracao opcoes()
{
    TFormMapaDemonstracaoTabela::Configuracao o;
    o.dialogo.cabecalho = QStringLiteral("Demonstração de Resultados por Naturezas");
    o.dialogo.tituloGrupo = QStringLiteral(" Opções ");
    o.dialogo.topicoAjuda = QStringLiteral("Mapas_Demonstracoes");
    o.dialogo.tituloNotas = QStringLiteral("Análise da Tabela de Demonstração");
    o.dialogo.etiquetaNotas = QStringLiteral("Análise da Tabela de Demonstração");
    o.dialogo.regras = {QStringLiteral("Contas não existentes no quadro \r\n"), true};
    o.dialogo.tabela = {2, 4};
    // Only the address is kept, so DefinicaoDemNat() must return an object that outlives the form.
    o.tabela = &DefinicaoDemNat();
    o.campoNome = QStringLiteral("DN_Descritivo");
    o.camposListas = {QStringLiteral("DN_ContasSD"), QStringLiteral("DN_ContasSC"), QStringLiteral("DN_ContasMenosSD"),
                      QStringLiteral("DN_ContasMenosSC")};
    o.mesPorDefeito = 13;
    o.itensTipo = {QStringLiteral("Demonstração Individual"), QStringLiteral("Demonstração Consolidada")};
    o.tipoConsolidado = QStringLiteral("Consolidada");
    // A pointer to a member of TDM, not to an object, so this can be built before any TDM exists.
    o.espelho = &TDM::mQ_TabDemNat;
    return o;
}

} // namespace

TFormMapaDemNat::TFormMapaDemNat(QWidget *parent) : TFormMapaDemonstracaoTabela(opcoes(), parent)
{
    setObjectName(QStringLiteral("FormMapaDemNat"));
    m_instancia.Tomar(FormMapaDemNat, this, QStringLiteral("TFormMapaDemNat"), AccaoDialogoModal(this));
}

void TFormMapaDemNat::BtnImprimirClick()
{
    const FontesDemonstracao f = Fontes();
    // Names the one table this statement asks about; the other members of the argument keep their
    // defaults. A false return ends the click with nothing printed.
    if (!ContinuarImpressaoComTabelas(f.comum, f.firma, {.demNat = true}, this))
        return;
    ImprimirDemonstracao(&CalcularDemNat, QStringLiteral("MapaDemNat_AO"), true);
}
