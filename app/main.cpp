#include "platform/ui/resources.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::initResources();
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Contabilidade PelkoSNC - Angola"));
    w.show();
    return app.exec();
}
