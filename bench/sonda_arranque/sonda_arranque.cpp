// A Qt generic plugin for the start-up benchmark. The program under
// measure loads it (QT_QPA_GENERIC_PLUGINS=sonda_arranque) and is not
// changed in any way: the plugin watches the application's events, writes
// "pronto" on standard output when the main window paints for the first
// time, and ends the event loop. A dialog shown before that (a message
// at start-up) is written as "dialogo: " and its title instead, so that
// the benchmark never waits on it.
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGenericPlugin>
#include <QWidget>

#include <cstdio>

namespace
{

class SondaArranque : public QObject
{
public:
    SondaArranque() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject *objecto, QEvent *evento) override
    {
        if (m_dito || !objecto->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(objecto);
        if (evento->type() == QEvent::Paint && widget->window()->inherits("TForm1"))
            dizer("pronto");
        else if (evento->type() == QEvent::Show && qobject_cast<QDialog *>(widget))
            dizer("dialogo: " + widget->windowTitle().toUtf8());
        return false;
    }

private:
    void dizer(const QByteArray &texto)
    {
        m_dito = true;
        std::fprintf(stdout, "%s\n", texto.constData());
        std::fflush(stdout);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }

    bool m_dito = false;
};

} // namespace

class SondaArranquePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "sonda_arranque.json")

public:
    QObject *create(const QString &, const QString &) override { return new SondaArranque; }
};

#include "sonda_arranque.moc"
