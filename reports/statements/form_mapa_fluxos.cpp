#include "reports/statements/form_mapa_fluxos.h"

#include "core/database/tdm.h"
#include "core/dialogs/oferta_tabelas_angola.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/db/error.h"
#include "reports/statements/demonstracoes_tabela.h"

#include <QSpinBox>

TFormMapaFluxos *FormMapaFluxos = nullptr;

namespace
{

TFormMapaDemonstracaoTabela::Configuracao opcoes()
{
    TFormMapaDemonstracaoTabela::Configuracao o;
    o.dialogo.cabecalho = QStringLiteral("Demonstração de Fluxos de Caixa");
    o.dialogo.tituloGrupo = QStringLiteral(" Opções ");
    o.dialogo.topicoAjuda = QStringLiteral("Mapas_Fluxos");
    o.dialogo.tituloNotas = QStringLiteral("Análise da Tabela de Fluxos de Caixa");
    o.dialogo.etiquetaNotas = QStringLiteral("Análise da Tabela de Fluxos de Caixa");
    o.dialogo.regras = {QStringLiteral("Contas não existentes no quadro \r\n"), true};
    o.dialogo.tabela = {2, 2};
    o.tabela = &DefinicaoFluxos();
    o.campoNome = QStringLiteral("FC_Descritivo");
    o.camposListas = {QStringLiteral("FC_ContasSD"), QStringLiteral("FC_ContasSC"), QStringLiteral("FC_ContasMenosSD"),
                      QStringLiteral("FC_ContasMenosSC")};
    o.mesPorDefeito = 13;
    o.itensTipo = {};
    o.tipoConsolidado = QStringLiteral("");
    o.espelho = &TDM::mQ_TabFluxos;
    return o;
}

} // namespace

TFormMapaFluxos::TFormMapaFluxos(QWidget *parent) : TFormMapaDemonstracaoTabela(opcoes(), parent)
{
    setObjectName(QStringLiteral("FormMapaFluxos"));
    m_instancia.Tomar(FormMapaFluxos, this, QStringLiteral("TFormMapaFluxos"), AccaoDialogoModal(this));
    connect(SpinEditMesFim1, &QSpinBox::valueChanged, this, [this] {
        if (isVisible())
            FormActivate();
    });
}

void TFormMapaFluxos::BtnImprimirClick()
{
    const FontesDemonstracao f = Fontes();
    if (!ContinuarImpressaoComTabelas(f.comum, f.firma, {.fluxos = true}, this))
        return;
    ImprimirDemonstracao(&CalcularFluxos, QStringLiteral("MapaFluxos"), false);
}

QStringList TFormMapaFluxos::NotasDaTabela()
{
    const int mes = SpinEditMesFim1->value();
    try {
        const FontesDemonstracao f = Fontes();
        db::Database &comum = f.Comum();
        // The year's flows are the periods from January to the reference one.
        const DocumentosDesequilibrados desequilibrados =
            f.firma ? ContarDesequilibrados(*f.firma, 1, mes) : DocumentosDesequilibrados();
        return NotasConferenciaFluxos(ConferirFluxos(CalcularFluxos(comum, Planos(false), mes)), mes, desequilibrados);
    } catch (const db::Error &e) {
        return {QStringLiteral("Não foi possível conferir a variação de caixa com os fluxos das actividades."),
                e.message(), QString()};
    }
}
