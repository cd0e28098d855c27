/*
 * Shows a modal notice that sends the user on to the SAF-T export. The buttons only record the
 * choice and close the dialog; Mostrar clears the choice, runs the dialog and acts on it
 * afterwards.
 */
#include "exchange/saft/form_exportar_atd.h"

#include "core/dialogs/linha_botoes.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/registo_opcoes.h"
#include "ledger/entry/dialogo_entrada.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormExportarATD *FormExportarATD = nullptr;

namespace
{
const QString kClasse = QStringLiteral("TFormExportarATD");
}

TFormExportarATD::TFormExportarATD(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormExportarATD"));
    setWindowTitle(QStringLiteral(" Exportação de ficheiros ..."));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    LabelCabecalho = entrada::TituloDialogo(QStringLiteral("Exportação para o ATD"), this);
    LabelCabecalho->setObjectName(QStringLiteral("LabelCabecalho"));
    layout->addWidget(LabelCabecalho);

    LabelAviso = new QLabel(this);
    LabelAviso->setObjectName(QStringLiteral("LabelAviso"));
    LabelAviso->setWordWrap(true);
    LabelAviso->setTextFormat(Qt::RichText);
    LabelAviso->setText(
        QStringLiteral("<p align=\"center\" style=\"color:#8b0000; font-weight:bold; font-size:14pt;\">ATENÇÃO</p>"
                       "<p>As versões recentes do ATD permitem importar directamente do ficheiro SAFT-PT.</p>"
                       "<p style=\"font-size:small;\">A exportação para o <b>ATD</b> passou a ser efectuada pela "
                       "exportação normal para o <b>SAFT-PT</b> pelo que se tornou desnecessária uma opção "
                       "específica para este fim.</p>"));
    layout->addWidget(LabelAviso, 1);

    const LinhaBotoes botoes =
        CriarLinhaBotoes(this, QStringLiteral("&Exportar através do SAFT-PT"), QStringLiteral("&Sair"));
    btnGravar = botoes.gravar;
    btnSair = botoes.sair;
    layout->addLayout(botoes.linha);
    connect(btnGravar, &QPushButton::clicked, this, &TFormExportarATD::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &TFormExportarATD::btnSairClick);

    // Comes last in the constructor because the function handed over leads to Mostrar, which needs
    // the widgets created above.
    m_instancia.Tomar(FormExportarATD, this, kClasse, [this] { return Mostrar(); });
}

int TFormExportarATD::Mostrar()
{
    // The same object can be shown again, and a choice left from the time before would open the
    // export even after the user leaves.
    m_exportarSaft = false;
    FormShow();
    const int r = ui::interaction().showModal(*this);
    // The notice is closed before the export dialog opens.
    if (m_exportarSaft)
        ExecutarOpcaoRegistada(QStringLiteral("TFormExportarSaft"));
    // This is the result of the notice itself; how the SAF-T export ended is not passed on.
    return r;
}

void TFormExportarATD::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    // The focus starts on the leaving button, so the space bar closes the notice instead of going
    // on to the export.
    btnSair->setFocus();
}

void TFormExportarATD::btnGravarClick()
{
    // Mostrar tells the two ways out by this flag and not by the dialog's result, so it has to be
    // set before the dialog ends.
    m_exportarSaft = true;
    accept();
}

void TFormExportarATD::btnSairClick()
{
    reject();
}
