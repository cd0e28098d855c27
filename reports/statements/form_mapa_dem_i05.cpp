#include "reports/statements/form_mapa_dem_i05.h"

#include "core/companies/formulario_portugues.h"
#include "core/database/tdm.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/db/error.h"
#include "reports/statements/demonstracoes_celulas.h"

#include <QSpinBox>

TFormMapaDemI05 *FormMapaDemI05 = nullptr;

namespace
{

TFormMapaDemonstracaoTabela::Configuracao opcoes()
{
    TFormMapaDemonstracaoTabela::Configuracao o;
    o.dialogo.cabecalho = QStringLiteral("IES - Demonstração - Anexo I - Quadro 05");
    o.dialogo.tituloGrupo = QStringLiteral(" Opções ");
    o.dialogo.topicoAjuda = QStringLiteral("Mapas_Demonstracoes");
    o.dialogo.tituloNotas = QStringLiteral("Análise da Tabela de Demonstração");
    o.dialogo.etiquetaNotas = QStringLiteral("Análise da Tabela de Demonstração");
    o.dialogo.regras = {QStringLiteral("Contas não existentes no quadro \r\n   "), true};
    o.dialogo.tabela = {3, 3};
    o.mesPorDefeito = 13;
    o.espelho = &TDM::mQ_TabDemI05;
    return o;
}

} // namespace

TFormMapaDemI05::TFormMapaDemI05(QWidget *parent) : TFormMapaDemonstracaoTabela(opcoes(), parent)
{
    setObjectName(QStringLiteral("FormMapaDemI05"));
    m_instancia.Tomar(FormMapaDemI05, this, QStringLiteral("TFormMapaDemI05"), AccaoDialogoModal(this));
}

// Each cell becomes a name with its account lists, the shape VerificarListasContas takes. A closed
// common database gives no rows rather than an error.
std::vector<LinhaDefinicao> TFormMapaDemI05::LinhasDaTabela()
{
    std::vector<LinhaDefinicao> linhas;
    if (db::Database *comum = Fontes().comum)
        for (const LinhaCelula &l : LerTabDemI05(*comum))
            linhas.push_back({SemBrancosIniciais(l.nome), l.listas});
    return linhas;
}

QStringList TFormMapaDemI05::NotasDaTabela()
{
    db::Database *comum = Fontes().comum;
    const QStringList invalidos = comum ? QuadrosInvalidos(LerTabDemI05(*comum), 2, false) : QStringList();
    if (invalidos.isEmpty())
        return {};
    return {QStringLiteral("Quadros sem um número de 01 a 99, não impressos: ") + invalidos.join(QStringLiteral(", ")),
            QString()};
}

void TFormMapaDemI05::BtnImprimirClick()
{
    const FontesDemonstracao f = Fontes();
    if (f.firma && !ConfirmarFormularioPortugues(*f.firma, QStringLiteral("O Quadro 05 do Anexo I da IES")))
        return;
    // Declared outside the try because the report is printed after it, once the calculation has
    // succeeded.
    VariaveisMapa variaveis;
    try {
        db::Database &comum = f.Comum();
        const std::vector<LinhaCelula> linhas = LerTabDemI05(comum);
        if (linhas.empty())
            throw db::Error(
                db::Error::Kind::Other,
                QStringLiteral("A tabela TabDemI05 não tem linhas: configure a tabela antes de imprimir o mapa."));
        // Planos returns a temporary that lives until the whole expression ends, long enough for
        // the calculation to read its current plan.
        variaveis =
            VariaveisDemI05(f.contexto.ano, CalcularDemI05(Planos(false).actual, linhas, SpinEditMesFim1->value()));
    } catch (const db::Error &e) {
        AvisarErro(e.message());
        return;
    }
    ImprimirCelulas(QStringLiteral("MapaDemI05"), variaveis);
}
