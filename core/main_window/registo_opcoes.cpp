#include "core/main_window/registo_opcoes.h"

#include <QPointer>

AccaoOpcao AccaoDialogoModal(QDialog *dialogo)
{
    QPointer<QDialog> d(dialogo);
    return [d]() { return d ? ui::interaction().showModal(*d) : int(QDialog::Rejected); };
}

void RegistarDialogoModal(const QString &nome, QDialog *dialogo)
{
    RegistarOpcao(nome, AccaoDialogoModal(dialogo));
}

void AvisarOpcaoNaoDisponivel(QWidget *dono, int tag)
{
    ui::MessageRequest pedido;
    pedido.owner = dono;
    pedido.text = QStringLiteral("Opção não disponível");
    pedido.type = ui::MessageType::Warning;
    pedido.buttons = ui::Button::Ok;
    pedido.caption = QStringLiteral("Opcao: ") + QString::number(tag);
    pedido.system = true;
    ui::interaction().message(pedido);
}

namespace
{
const QString kAntesDeAbrirDialogo = QStringLiteral("TForm1.AntesDeAbrirDialogo");
}

void RegistarAntesDeAbrirDialogo(std::function<bool()> accao)
{
    if (!accao) {
        RegistarOpcaoComValores(kAntesDeAbrirDialogo, {});
        return;
    }
    RegistarOpcaoComValores(kAntesDeAbrirDialogo,
                            [accao = std::move(accao)](const QVariantList &) { return QVariant(accao()); });
}

bool AntesDeAbrirDialogo()
{
    const std::optional<QVariant> continuar = ExecutarOpcaoComValores(kAntesDeAbrirDialogo);
    return !continuar || continuar->toBool();
}
