#include "exchange/predecessor/dialogo_poc2snc.h"

#include "core/dialogs/linha_botoes.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "ledger/entry/dialogo_entrada.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

PartesDialogoPoc2snc MontarDialogoPoc2snc(QDialog *dialogo, const QString &cabecalho, const QStringList &notas)
{
    PartesDialogoPoc2snc p;
    dialogo->setWindowTitle(QStringLiteral(" Importação de ficheiros ..."));
    dialogo->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialogo->setModal(true);
    auto *layout = new QVBoxLayout(dialogo);
    p.cabecalho = entrada::TituloDialogo(cabecalho, dialogo);
    p.cabecalho->setObjectName(QStringLiteral("LabelCabecalho"));
    layout->addWidget(p.cabecalho);
    p.corpo = new QVBoxLayout;
    layout->addLayout(p.corpo);
    layout->addWidget(new QLabel(QStringLiteral("Notas"), dialogo));
    p.notas = new QPlainTextEdit(dialogo);
    p.notas->setObjectName(QStringLiteral("Notas"));
    p.notas->setReadOnly(true);
    p.notas->setPlainText(notas.join(QLatin1Char('\n')));
    layout->addWidget(p.notas);
    const LinhaBotoes botoes = CriarLinhaBotoes(dialogo, QStringLiteral("&Importar"), QStringLiteral("&Sair"));
    p.gravar = botoes.gravar;
    p.sair = botoes.sair;
    layout->addLayout(botoes.linha);
    return p;
}

void CentrarSobreConversao(QDialog *dialogo)
{
    const QWidget *activa = QApplication::activeWindow();
    const QWidget *sobre = activa && activa != dialogo ? activa : (ID ? ID->JanelaPrincipal.data() : nullptr);
    CentrarJanela(dialogo, sobre, true, 0);
}
