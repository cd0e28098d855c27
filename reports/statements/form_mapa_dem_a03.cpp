/*
 * Prints annex A's income statement as cells passed to the report as variables. The table read by
 * LerTabDemA03 feeds two paths: on activation the base form asks for its rows and notes to check
 * the account lists, and on print CalcularDemA03 works out the amounts from those rows and the
 * current year's accounts. Each path reads the table again, so an edit made in between is picked
 * up.
 */
#include "reports/statements/form_mapa_dem_a03.h"

#include "core/companies/formulario_portugues.h"
#include "core/database/tdm.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/db/error.h"
#include "reports/statements/demonstracoes_celulas.h"

#include <QSpinBox>

TFormMapaDemA03 *FormMapaDemA03 = nullptr;

namespace
{

TFormMapaDemonstracaoTabela::Configuracao opcoes()
{
    TFormMapaDemonstracaoTabela::Configuracao o;
    o.dialogo.cabecalho = QStringLiteral("IES - Demonstração - Anexo A - Quadro 04");
    o.dialogo.tituloGrupo = QStringLiteral(" Opções ");
    o.dialogo.topicoAjuda = QStringLiteral("Mapas_Demonstracoes");
    o.dialogo.tituloNotas = QStringLiteral("Análise da Tabela de Demonstração");
    o.dialogo.etiquetaNotas = QStringLiteral("Análise da Tabela de Demonstração");
    o.dialogo.regras = {QStringLiteral("Contas não existentes no quadro \r\n   "), true};
    o.dialogo.tabela = {3, 2};
    // No tabela, campoNome or camposListas is set here: LinhasDaTabela supplies the rows to be
    // checked instead.
    o.mesPorDefeito = 13;
    o.espelho = &TDM::mQ_TabDemA03;
    return o;
}

} // namespace

TFormMapaDemA03::TFormMapaDemA03(QWidget *parent) : TFormMapaDemonstracaoTabela(opcoes(), parent)
{
    setObjectName(QStringLiteral("FormMapaDemA03"));
    m_instancia.Tomar(FormMapaDemA03, this, QStringLiteral("TFormMapaDemA03"), AccaoDialogoModal(this));
}

// With the common database closed the list is empty, so no account list is checked.
std::vector<LinhaDefinicao> TFormMapaDemA03::LinhasDaTabela()
{
    std::vector<LinhaDefinicao> linhas;
    if (db::Database *comum = Fontes().comum)
        for (const LinhaCelula &l : LerTabDemA03(*comum))
            linhas.push_back({SemBrancosIniciais(l.nome), l.listas});
    return linhas;
}

QStringList TFormMapaDemA03::NotasDaTabela()
{
    db::Database *comum = Fontes().comum;
    const QStringList invalidos = comum ? QuadrosInvalidos(LerTabDemA03(*comum), 3, true) : QStringList();
    if (invalidos.isEmpty())
        return {};
    // The empty string becomes a blank line when FormActivate joins the notes, keeping this one
    // apart from the account checks that follow.
    return {QStringLiteral("Quadros sem um número de 01 a 99, não impressos: ") + invalidos.join(QStringLiteral(", ")),
            QString()};
}

void TFormMapaDemA03::BtnImprimirClick()
{
    const FontesDemonstracao f = Fontes();
    if (f.firma &&
        !ConfirmarFormularioPortugues(*f.firma, QStringLiteral("A Demonstração de Resultados do Anexo A da IES")))
        return;
    VariaveisMapa variaveis;
    try {
        db::Database &comum = f.Comum();
        const std::vector<LinhaCelula> linhas = LerTabDemA03(comum);
        // Throwing db::Error sends the empty table through the same catch and message as a
        // database failure, so no report is opened.
        if (linhas.empty())
            throw db::Error(
                db::Error::Kind::Other,
                QStringLiteral("A tabela TabDemA03 não tem linhas: configure a tabela antes de imprimir o mapa."));
        variaveis =
            VariaveisDemA03(f.contexto.ano, CalcularDemA03(Planos(false).actual, linhas, SpinEditMesFim1->value()));
    } catch (const db::Error &e) {
        AvisarErro(e.message());
        return;
    }
    ImprimirCelulas(QStringLiteral("MapaDemA03"), variaveis);
}
