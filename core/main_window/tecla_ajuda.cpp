#include "core/main_window/tecla_ajuda.h"

#include "core/help/topicos_ajuda.h"
#include "core/main_window/ligacoes_externas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace
{

const char *const kPropriedade = "topicoAjuda";

class TeclaAjuda : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *tecla = static_cast<QKeyEvent *>(event);
        if (tecla->key() != Qt::Key_F1 || tecla->modifiers() != Qt::NoModifier)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        AbrirTopicoAjuda(TopicoAjudaDe(widget), widget->window());
        return true;
    }
};

QPointer<TeclaAjuda> &instalada()
{
    static QPointer<TeclaAjuda> filtro;
    return filtro;
}

} // namespace

void DefinirTopicoAjuda(QWidget *widget, const QString &topico)
{
    if (widget)
        widget->setProperty(kPropriedade, topico);
}

void DefinirContextoAjuda(QWidget *widget, int contexto)
{
    DefinirTopicoAjuda(widget, TopicoDoContexto(contexto));
}

QString TopicoAjudaDe(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString topico = w->property(kPropriedade).toString();
        if (!topico.isEmpty())
            return topico;
    }
    return QStringLiteral("Apresentacao");
}

void InstalarTeclaAjuda()
{
    if (instalada() || !qApp)
        return;
    instalada() = new TeclaAjuda(qApp);
    qApp->installEventFilter(instalada());
}

void RetirarTeclaAjuda()
{
    delete instalada();
}
