/*
 * Builds the six rows that the charts of OperacoesFecho811 can call for; showing, validating and
 * running them is left to the base class. No chart uses all six: SNC takes three, the Angolan
 * chart five and the Mozambican two.
 */
#include "exchange/year_end/form_fim_de_ano_transferencias_811.h"

#include "core/main_window/registo_opcoes.h"

TFormFimDeAnoTransferencias811 *FormFimDeAnoTransferencias811 = nullptr;

namespace
{
const QString kClasse = QStringLiteral("TFormFimDeAnoTransferencias811");
} // namespace

TFormFimDeAnoTransferencias811::TFormFimDeAnoTransferencias811(QWidget *parent)
    : TFormFimDeAnoTransferencias(&OperacoesFecho811, 990001, parent)
{
    setObjectName(QStringLiteral("FormFimDeAnoTransferencias811"));
    // Each name must equal the `nome` of an operation in OperacoesFecho811, or the row is never
    // shown.
    const LinhaGrupo g61 = AdicionarGrupo(QStringLiteral("61e71"), 111);
    const LinhaGrupo g66 = AdicionarGrupo(QStringLiteral("66e76"), 114);
    const LinhaGrupo g67 = AdicionarGrupo(QStringLiteral("67e77"), 115);
    const LinhaGrupo g68 = AdicionarGrupo(QStringLiteral("68e78"), 112);
    const LinhaGrupo g69 = AdicionarGrupo(QStringLiteral("69e79"), 113);
    const LinhaGrupo g6978 = AdicionarGrupo(QStringLiteral("69e78"), 116);
    CheckBox61e71 = g61.caixa;
    EditConta61e71 = g61.conta;
    CheckBox66e76 = g66.caixa;
    EditConta66e76 = g66.conta;
    CheckBox67e77 = g67.caixa;
    EditConta67e77 = g67.conta;
    CheckBox68e78 = g68.caixa;
    EditConta68e78 = g68.conta;
    CheckBox69e79 = g69.caixa;
    EditConta69e79 = g69.conta;
    CheckBox69e78 = g6978.caixa;
    EditConta69e78 = g6978.conta;
    // Comes after the rows: this call records the chart, and a row added later would stay hidden
    // for a company on it.
    MostrarOperacoes(PaisPlano::Portugal);

    m_instancia.Tomar(FormFimDeAnoTransferencias811, this, kClasse, [this] { return Mostrar(); });
}
