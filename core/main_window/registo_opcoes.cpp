#include "core/main_window/registo_opcoes.h"

#include <QPointer>

void RegistarDialogoModal(const QString &nome, QDialog *dialogo)
{
    QPointer<QDialog> d(dialogo);
    RegistarOpcao(nome, [d]() { return d ? ui::interaction().showModal(*d) : int(QDialog::Rejected); });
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
