#include "core/main_window/form1.h"

#include "core/id/tid.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    SpTBXSubmenuUtil = menuBar()->addMenu(QStringLiteral("&Utilidades"));
    SpTBXSubmenuUtil->setObjectName(QStringLiteral("SpTBXSubmenuUtil"));
    SpTBXSeparatorUtilAvan = SpTBXSubmenuUtil->addSeparator();
    SpTBXSeparatorUtilAvan->setObjectName(QStringLiteral("SpTBXSeparatorUtilAvan"));
    SpTBXSubmenuUtilAvan = SpTBXSubmenuUtil->addMenu(QStringLiteral("Avançado"));
    SpTBXSubmenuUtilAvan->setObjectName(QStringLiteral("SpTBXSubmenuUtilAvan"));
    FormCreate();
    if (!Form1)
        Form1 = this;
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate()
{
    if (ID)
        ID->JanelaPrincipal = this;
}
