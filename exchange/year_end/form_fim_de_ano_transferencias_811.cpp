#include "exchange/year_end/form_fim_de_ano_transferencias_811.h"

#include "core/main_window/registo_opcoes.h"

#include <QCheckBox>
#include <QLineEdit>

TFormFimDeAnoTransferencias811 *FormFimDeAnoTransferencias811 = nullptr;

namespace
{
const QString kClasse = QStringLiteral("TFormFimDeAnoTransferencias811");
const QString k811 = QStringLiteral("811");
} // namespace

TFormFimDeAnoTransferencias811::TFormFimDeAnoTransferencias811(QWidget *parent)
    : TFormFimDeAnoTransferencias(QStringLiteral("Transferências da classe 6 e 7 para a conta 811"), 990001,
                                  TituloTransferencia811, parent)
{
    setObjectName(QStringLiteral("FormFimDeAnoTransferencias811"));
    const LinhaGrupo g1 = AdicionarGrupo("CheckBox61e71", QStringLiteral("Transferir contas 61..67 e 71..77 para a"),
                                         "EditConta61e71", 111, k811);
    const LinhaGrupo g2 = AdicionarGrupo("CheckBox68e78", QStringLiteral("Transferir contas 68 e 78 para a conta"),
                                         "EditConta68e78", 112, k811);
    const LinhaGrupo g3 = AdicionarGrupo("CheckBox69e79", QStringLiteral("Transferir contas 69 e 79 para a conta"),
                                         "EditConta69e79", 113, k811);
    CheckBox61e71 = g1.caixa;
    EditConta61e71 = g1.conta;
    CheckBox68e78 = g2.caixa;
    EditConta68e78 = g2.conta;
    CheckBox69e79 = g3.caixa;
    EditConta69e79 = g3.conta;

    if (!FormFimDeAnoTransferencias811) {
        FormFimDeAnoTransferencias811 = this;
        RegistarOpcao(kClasse, [this] { return Mostrar(); });
    }
}

TFormFimDeAnoTransferencias811::~TFormFimDeAnoTransferencias811()
{
    if (FormFimDeAnoTransferencias811 == this) {
        RegistarOpcao(kClasse, {});
        FormFimDeAnoTransferencias811 = nullptr;
    }
}

QList<GrupoTransferencia> TFormFimDeAnoTransferencias811::Grupos() const
{
    return GruposTransferencia811(CheckBox61e71->isChecked(), EditConta61e71->text(), CheckBox68e78->isChecked(),
                                  EditConta68e78->text(), CheckBox69e79->isChecked(), EditConta69e79->text());
}

QList<QLineEdit *> TFormFimDeAnoTransferencias811::DestinosAValidar() const
{
    QList<QLineEdit *> edits;
    if (CheckBox61e71->isChecked())
        edits << EditConta61e71;
    if (CheckBox68e78->isChecked())
        edits << EditConta68e78;
    if (CheckBox69e79->isChecked())
        edits << EditConta69e79;
    return edits;
}
