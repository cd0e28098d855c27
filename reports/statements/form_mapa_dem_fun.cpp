/*
 * Sets up the shared table form for the income statement by function and prints it through
 * ImprimirDemonstracao. Before that, the print button puts this one table and the plan found in
 * the company's file to ConfirmarTabelaDoPlano, and a refusal stops there.
 */
#include "reports/statements/form_mapa_dem_fun.h"

#include "core/database/tdm.h"
#include "core/dialogs/oferta_tabelas_angola.h"
#include "core/main_window/registo_opcoes.h"
#include "reports/statements/demonstracoes_tabela.h"

TFormMapaDemFun *FormMapaDemFun = nullptr;

namespace
{

TFormMapaDemonstracaoTabela::Configuracao opcoes()
{
    TFormMapaDemonstracaoTabela::Configuracao o;
    o.dialogo.cabecalho = QStringLiteral("Demonstração de Resultados por Funções");
    o.dialogo.tituloGrupo = QStringLiteral(" Opções ");
    o.dialogo.topicoAjuda = QStringLiteral("Mapas_Demonstracoes");
    o.dialogo.tituloNotas = QStringLiteral("Análise da Tabela de Demonstração");
    o.dialogo.etiquetaNotas = QStringLiteral("Análise da Tabela de Demonstração");
    o.dialogo.regras = {QStringLiteral("Contas não existentes no quadro \r\n"), true};
    // Group 2, item 3: btnConfigurarClick selects this entry in RzRadioGroupTabelas2, so the
    // number has to follow that group's order.
    o.dialogo.tabela = {2, 3};
    o.tabela = &DefinicaoDemFun();
    o.campoNome = QStringLiteral("DF_Descritivo");
    o.camposListas = {QStringLiteral("DF_ContasSD"), QStringLiteral("DF_ContasSC"), QStringLiteral("DF_ContasMenosSD"),
                      QStringLiteral("DF_ContasMenosSC")};
    o.mesPorDefeito = 13;
    o.itensTipo = {QStringLiteral("Demonstração Individual"), QStringLiteral("Demonstração Consolidada")};
    o.tipoConsolidado = QStringLiteral("Consolidada");
    o.espelho = &TDM::mQ_TabDemFun;
    return o;
}

} // namespace

TFormMapaDemFun::TFormMapaDemFun(QWidget *parent) : TFormMapaDemonstracaoTabela(opcoes(), parent)
{
    setObjectName(QStringLiteral("FormMapaDemFun"));
    m_instancia.Tomar(FormMapaDemFun, this, QStringLiteral("TFormMapaDemFun"), AccaoDialogoModal(this));
}

void TFormMapaDemFun::BtnImprimirClick()
{
    const FontesDemonstracao f = Fontes();
    // Both pointers are dereferenced here, so the question is skipped when either database is
    // closed and control goes on to ImprimirDemonstracao. Only a false answer stops the print.
    if (f.comum && f.firma && !ConfirmarTabelaDoPlano(*f.comum, PlanoDoFicheiro(*f.firma), kTabelaDemFun))
        return;
    ImprimirDemonstracao(&CalcularDemFun, QStringLiteral("MapaDemFun"), true);
}
