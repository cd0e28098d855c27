#include "core/dialogs/acesso_supervisor.h"

#include "core/dialogs/form_aviso_red.h"
#include "core/id/tid.h"

#include <QLabel>

#include <memory>

bool AcessoSupervisor()
{
    if (ID && ID->Supervisor)
        return true;
    AvisoAcessoRestrito(
        {QStringLiteral("<b>A opção que seleccionou é potencialmente perigosa</b>, e por esse motivo está reservada a "
                        "utilizadores com <i>Direitos de Supervisor</i>."),
         QStringLiteral("<br><br>Se pretende realmente efectuar esta operação, entre no programa como "
                        "<b>Supervisor</b> e volte a seleccionar a opção.")});
    return false;
}

void AvisoAcessoRestrito(const QStringList &linhas)
{
    std::unique_ptr<TFormAvisoRed> local;
    TFormAvisoRed *aviso = FormAvisoRed;
    if (!aviso) {
        local = std::make_unique<TFormAvisoRed>(ID ? ID->JanelaPrincipal.data() : nullptr);
        aviso = local.get();
    }
    aviso->LimparMemo();
    aviso->LabelTitle2->setText(QStringLiteral("Opção de acesso restricto"));
    aviso->LabelTitle3->setText(QStringLiteral("Reservado ao Supervisor do sistema"));
    for (const QString &linha : linhas)
        aviso->AdicionarLinha(linha);
    aviso->Mostrar();
}
