#include "core/dialogs/enter_muda_foco.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace
{

// The program's own dialogs carry the names of its forms (TForm...,
// TFrame...); Qt's standard dialogs (file chooser, print, page set-up) and
// the report preview keep their keys, so that Enter in a file name saves.
bool dialogoDoPrograma(const QWidget *janela)
{
    return QByteArray(janela->metaObject()->className()).startsWith('T');
}

class FiltroEnter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
            return false;
        if (tecla->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto *w = qobject_cast<QWidget *>(alvo);
        if (!w || !qobject_cast<QDialog *>(w->window()) || !dialogoDoPrograma(w->window()))
            return false;
        QWidget *campo = w;
        // The line edit inside a spin or combo box stands for its box.
        if (qobject_cast<QLineEdit *>(w) && w->parentWidget() &&
            (qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget())))
            campo = w->parentWidget();
        if (auto *combo = qobject_cast<QComboBox *>(campo); combo && combo->view() && combo->view()->isVisible())
            return false;
        if (campo->property(kEnterProprio).toBool())
            return false;
        // On a button Enter presses it, as Space does: the buttons of the
        // dialogs are no default buttons, so that Enter in a field walks
        // on, and without this the walk would end on "Gravar" with Enter
        // doing nothing. Only the button the key goes to is pressed; held
        // down, the key presses it once.
        if (qobject_cast<QPushButton *>(campo) || qobject_cast<QToolButton *>(campo)) {
            if (!tecla->isAutoRepeat())
                static_cast<QAbstractButton *>(campo)->click();
            return true;
        }
        if (!qobject_cast<QLineEdit *>(campo) && !qobject_cast<QAbstractSpinBox *>(campo) &&
            !qobject_cast<QComboBox *>(campo))
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(campo, &tab);
        return true;
    }
};

QPointer<FiltroEnter> &instalado()
{
    static QPointer<FiltroEnter> filtro;
    return filtro;
}

} // namespace

void InstalarEnterMudaFoco()
{
    if (instalado() || !qApp)
        return;
    instalado() = new FiltroEnter(qApp);
    qApp->installEventFilter(instalado());
}

void RetirarEnterMudaFoco()
{
    delete instalado();
}

void EntregarEnter(QWidget *campo, QObject *filtro)
{
    campo->setProperty(kEnterProprio, true);
    campo->installEventFilter(filtro);
}
