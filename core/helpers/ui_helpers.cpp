#include "core/helpers/ui_helpers.h"

#include "core/id/tid.h"
#include "core/main_window/form1.h"

#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QTabWidget>
#include <QWidget>

QPoint PosicaoCentrada(const QRect &reference, const QSize &dialog, bool belowToolBar, int dy,
                       bool referenceIsMainWindow, bool showToolBar, bool showSideBar)
{
    // Integer division truncates toward zero, also for a dialog larger
    // than its reference.
    int top = reference.top() + (reference.height() - dialog.height()) / 2;
    int left = reference.left() + (reference.width() - dialog.width()) / 2;
    if (belowToolBar) {
        if (!referenceIsMainWindow) {
            top += 30;
        } else {
            top += showToolBar ? 30 : 6;
            if (showSideBar && dialog.width() < reference.width())
                left += 91;
        }
    }
    return {left, top + dy};
}

void CentrarJanela(QWidget *dialog, const QWidget *reference, bool belowToolBar, int dy)
{
    if (!dialog || !reference)
        return;
    // A window not shown yet has no size of its own: it is placed at the
    // size its contents give it, the size it then shows with, so that it
    // opens at the same place every time.
    if (!dialog->isVisible()) {
        dialog->ensurePolished();
        if (QLayout *l = dialog->layout())
            l->activate();
        if (!dialog->testAttribute(Qt::WA_Resized))
            dialog->adjustSize();
    }
    const bool principal = qobject_cast<const TForm1 *>(reference) != nullptr;
    const bool barra = ID ? ID->MostrarBarraFerramentas : true;
    const bool lateral = ID ? ID->MostrarMenuLateral : true;
    dialog->move(PosicaoCentrada(reference->frameGeometry(), dialog->frameGeometry().size(), belowToolBar, dy,
                                 principal, barra, lateral));
}

void BloquearDesenho(QWidget *form)
{
    if (form)
        form->setUpdatesEnabled(false);
}

DesactivacaoTemporaria::DesactivacaoTemporaria(QWidget *w) : m_w(w)
{
    if (m_w)
        m_w->setEnabled(false);
}

DesactivacaoTemporaria::~DesactivacaoTemporaria()
{
    if (m_w)
        m_w->setEnabled(true);
}

void DesbloquearDesenho(QWidget *form)
{
    if (!form)
        return;
    form->setUpdatesEnabled(true);
    form->repaint();
}

QLabel *CriarIconeAba(QTabWidget *abas, const char *nome)
{
    auto *icone = new QLabel(abas);
    icone->setObjectName(QLatin1String(nome));
    icone->setPixmap(abas->style()->standardIcon(QStyle::SP_DirIcon).pixmap(16, 16));
    icone->setContentsMargins(4, 0, 4, 0);
    abas->setCornerWidget(icone, Qt::TopLeftCorner);
    IconeAbaSegundoTema(icone);
    return icone;
}

void IconeAbaSegundoTema(QLabel *icone)
{
    if (icone)
        icone->setVisible(!(ID && ID->NomeTema == QLatin1String("Default")));
}
