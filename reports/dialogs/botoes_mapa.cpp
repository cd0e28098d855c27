/*
 * Builds the row of buttons the report dialogs share, and centres and colours such a dialog when
 * it shows. The buttons are children of the dialog, which deletes them; just the style button is
 * connected here, so the caller connects the others and lays them all out.
 */
#include "reports/dialogs/botoes_mapa.h"

#include "core/app_module/tapp.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/ligacoes_externas.h"
#include "platform/ui/interaction.h"

#include <QDialog>
#include <QPushButton>

BotoesMapa CriarBotoesMapa(QDialog *dialogo)
{
    BotoesMapa b;
    b.imprimir = new QPushButton(QStringLiteral("&Imprimir"), dialogo);
    b.imprimir->setObjectName(QStringLiteral("btnImprimir"));
    b.imprimir->setDefault(true);
    b.sair = new QPushButton(QStringLiteral("&Sair"), dialogo);
    b.sair->setObjectName(QStringLiteral("btnSair"));
    b.ajuda = new QPushButton(QStringLiteral("?"), dialogo);
    b.ajuda->setObjectName(QStringLiteral("btnAjuda"));
    b.ajuda->setToolTip(QStringLiteral("Ajuda"));
    b.estilo = new QPushButton(QStringLiteral("Estilo"), dialogo);
    b.estilo->setObjectName(QStringLiteral("BtnDesignReport"));
    b.estilo->setToolTip(QStringLiteral("Estilo do Mapa (cores)"));
    // Push buttons in a dialog are auto-default, so Enter would press whichever has the focus.
    // With that off, Enter goes to the print button.
    for (QPushButton *p : {b.sair, b.ajuda, b.estilo})
        p->setAutoDefault(false);
    QObject::connect(b.estilo, &QPushButton::clicked, dialogo, [] {
        if (APP)
            APP->ActionEscolherEstiloExecute();
    });
    return b;
}

void MostrarDialogoMapa(QDialog *dialogo, const QList<QWidget *> &grupos)
{
    CentrarJanela(dialogo, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    if (!ID || !ID->CorPaineis.isValid())
        return;
    // A plain widget does not paint its own Window colour, so the palette needs the auto-fill to
    // show.
    for (QWidget *g : grupos) {
        QPalette p = g->palette();
        p.setColor(QPalette::Window, ID->CorPaineis);
        g->setPalette(p);
        g->setAutoFillBackground(true);
    }
}

void AbrirAjudaMapa(const QString &topico)
{
    AbrirTopicoAjuda(topico, ui::activeWindow());
}
