#include "core/main_window/registo_opcoes.h"

#include <QPointer>

void RegistarDialogoModal(const QString &nome, QDialog *dialogo)
{
    QPointer<QDialog> d(dialogo);
    RegistarOpcao(nome, [d]() { return d ? ui::interaction().showModal(*d) : int(QDialog::Rejected); });
}
