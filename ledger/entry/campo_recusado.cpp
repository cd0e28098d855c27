#include "ledger/entry/campo_recusado.h"

#include "core/helpers/ui_helpers.h"
#include "ledger/entry/dialogo_entrada.h"
#include "platform/ui/own_look.h"

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QSpinBox>
#include <QVariant>

namespace entrada
{

namespace
{

const char *const kRecusado = "recusado";

// The line edit a spin box types in. Under a theme every widget keeps the
// palette it was polished with, so the box's colours do not reach it: it
// is given them too.
QList<QLineEdit *> editores(QWidget *campo)
{
    if (!qobject_cast<QAbstractSpinBox *>(campo))
        return {};
    return campo->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly);
}

void desmarcar(QWidget *campo)
{
    if (!CampoRecusado(campo))
        return;
    campo->setProperty(kRecusado, false);
    ui::dropOwnLook(campo);
    for (QLineEdit *texto : editores(campo))
        ui::dropOwnLook(texto);
}

// The colours of a document in error in the journal grid: the field's
// ground, and its frame and selection while it has the focus. Colours
// rather than a style sheet, so that the style paints the field as it
// paints every other: its own frame, arrows and size.
void marcar(QWidget *campo)
{
    if (CampoRecusado(campo))
        return;
    campo->setProperty(kRecusado, true);
    QPalette cores = campo->palette();
    cores.setColor(QPalette::Base, QColor(0xff, 0xe0, 0xe0));
    cores.setColor(QPalette::Button, QColor(0xff, 0xe0, 0xe0));
    cores.setColor(QPalette::Highlight, QColor(0xc0, 0x00, 0x00));
    ui::setOwnLook(campo, cores, campo->font());
    for (QLineEdit *texto : editores(campo)) {
        QPalette suas = texto->palette();
        for (const QPalette::ColorRole papel : {QPalette::Base, QPalette::Button, QPalette::Highlight})
            suas.setColor(papel, cores.color(papel));
        ui::setOwnLook(texto, suas, texto->font());
    }
    // The mark goes with the first change the user (or the program)
    // makes to what the field holds.
    const auto mudou = [campo] { desmarcar(campo); };
    if (auto *linha = qobject_cast<QLineEdit *>(campo))
        QObject::connect(linha, &QLineEdit::textChanged, campo, mudou, Qt::SingleShotConnection);
    else if (auto *numero = qobject_cast<QSpinBox *>(campo))
        QObject::connect(numero, &QSpinBox::textChanged, campo, mudou, Qt::SingleShotConnection);
    else if (auto *lista = qobject_cast<QComboBox *>(campo))
        QObject::connect(lista, &QComboBox::currentIndexChanged, campo, mudou, Qt::SingleShotConnection);
}

} // namespace

void RecusarCampo(QWidget *campo)
{
    SomErro();
    if (!campo)
        return;
    marcar(campo);
    IrParaCampo(campo);
}

bool CampoRecusado(const QWidget *campo)
{
    return campo && campo->property(kRecusado).toBool();
}

} // namespace entrada
