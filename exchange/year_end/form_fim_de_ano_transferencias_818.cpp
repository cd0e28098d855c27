/*
 * Builds the two rows for carrying the results into the net result, with the operations taken from
 * OperacoesFecho818. The second row, 83e85, appears on the Mozambican chart only.
 */
#include "exchange/year_end/form_fim_de_ano_transferencias_818.h"

#include "core/main_window/registo_opcoes.h"

#include <QCheckBox>
#include <QLineEdit>

TFormFimDeAnoTransferencias818 *FormFimDeAnoTransferencias818 = nullptr;

namespace
{
const QString kClasse = QStringLiteral("TFormFimDeAnoTransferencias818");
} // namespace

TFormFimDeAnoTransferencias818::TFormFimDeAnoTransferencias818(QWidget *parent)
    : TFormFimDeAnoTransferencias(&OperacoesFecho818, 990002, parent)
{
    setObjectName(QStringLiteral("FormFimDeAnoTransferencias818"));
    const LinhaGrupo g = AdicionarGrupo(QStringLiteral("61e71"), 111);
    const LinhaGrupo g83 = AdicionarGrupo(QStringLiteral("83e85"), 112);
    CheckBox61e71 = g.caixa;
    EditConta61e71 = g.conta;
    CheckBox83e85 = g83.caixa;
    EditConta83e85 = g83.conta;
    // Fixed statements, not choices.
    CheckBox61e71->setEnabled(false);
    CheckBox83e85->setEnabled(false);
    // setChecked works on disabled boxes too, so the shown rows are ticked here and take part in
    // the run. Their target edits remain open to change.
    MostrarOperacoes(PaisPlano::Portugal);

    m_instancia.Tomar(FormFimDeAnoTransferencias818, this, kClasse, [this] { return Mostrar(); });
}
