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
    : TFormFimDeAnoTransferencias(QStringLiteral("Transferências das contas 81x para a conta 818"), 990002,
                                  TituloTransferencia818, parent)
{
    setObjectName(QStringLiteral("FormFimDeAnoTransferencias818"));
    const LinhaGrupo g = AdicionarGrupo("CheckBox61e71", QStringLiteral("Transferir as contas da 811 à 817 para a"),
                                        "EditConta61e71", 111, QStringLiteral("818"));
    CheckBox61e71 = g.caixa;
    EditConta61e71 = g.conta;
    // A fixed statement, not a choice.
    CheckBox61e71->setEnabled(false);

    if (!FormFimDeAnoTransferencias818) {
        FormFimDeAnoTransferencias818 = this;
        RegistarOpcao(kClasse, [this] { return Mostrar(); });
    }
}

TFormFimDeAnoTransferencias818::~TFormFimDeAnoTransferencias818()
{
    if (FormFimDeAnoTransferencias818 == this) {
        RegistarOpcao(kClasse, {});
        FormFimDeAnoTransferencias818 = nullptr;
    }
}

QList<GrupoTransferencia> TFormFimDeAnoTransferencias818::Grupos() const
{
    return {GrupoTransferencia818(EditConta61e71->text())};
}

QList<QLineEdit *> TFormFimDeAnoTransferencias818::DestinosAValidar() const
{
    return {EditConta61e71};
}
