/*
 * Edits the report margins held by the identity object ID. Each showing loads the fields from ID,
 * and btnGravarClick compares them with it: only a difference is stored in ID and then in the
 * configuration. The exit code tells the caller which it was, Ok after a change and Cancel when
 * nothing differed.
 */
#include "core/dialogs/form_mapas_margens_lib.h"

#include "core/dialogs/resultado_modal.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFormMapasMargensLIB *FormMapasMargensLIB = nullptr;

namespace
{

// The starting 10 is what the field shows when there is no ID to load from. The range also limits
// loaded values: a margin of -3 in ID would appear as 0, and btnGravarClick would then see a
// difference.
QSpinBox *margem(QWidget *pai, const char *nome, int tag, int maximo)
{
    auto *s = new QSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setProperty("Tag", tag);
    s->setRange(0, maximo);
    s->setValue(10);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

} // namespace

TFormMapasMargensLIB::TFormMapasMargensLIB(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FormMapasMargensLIB"));
    setWindowTitle(QStringLiteral(" Mapas"));
    setModal(true);

    LabelCabecalho = new QLabel(QStringLiteral("Configuração das margens nos mapas"), this);
    LabelCabecalho->setStyleSheet(QStringLiteral("font-weight: bold;"));
    MargemSup = margem(this, "MargemSup", 1, MargemMaximaVertical);
    MargemEsq = margem(this, "MargemEsq", 2, MargemMaximaHorizontal);
    MargemDir = margem(this, "MargemDir", 3, MargemMaximaHorizontal);
    MargemInf = margem(this, "MargemInf", 4, MargemMaximaVertical);
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    connect(btnGravar, &QPushButton::clicked, this, &TFormMapasMargensLIB::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);

    auto *campos = new QFormLayout;
    // QFormLayout makes each label the buddy of its field, so the letter after "&" leads to the
    // spin box.
    campos->addRow(QStringLiteral("&Superior"), MargemSup);
    campos->addRow(QStringLiteral("&Esquerda"), MargemEsq);
    campos->addRow(QStringLiteral("&Direita"), MargemDir);
    campos->addRow(QStringLiteral("&Inferior"), MargemInf);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    auto *l = new QVBoxLayout(this);
    l->addWidget(LabelCabecalho);
    l->addLayout(campos);
    l->addLayout(botoes);

    m_instancia.Tomar(FormMapasMargensLIB, this);
}

void TFormMapasMargensLIB::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    // Loading at every showing drops edits left in the fields by an earlier "&Sair".
    CarregarMargens();
    // Starting on the exit button keeps a stray key from altering a margin.
    btnSair->setFocus();
}

void TFormMapasMargensLIB::CarregarMargens()
{
    if (!ID)
        return;
    MargemSup->setValue(ID->MargemSuperior);
    MargemEsq->setValue(ID->MargemEsquerda);
    MargemDir->setValue(ID->MargemDireita);
    MargemInf->setValue(ID->MargemInferior);
}

void TFormMapasMargensLIB::btnGravarClick()
{
    if (!ID) {
        done(CodigoModal(ui::ModalResult::Cancel));
        return;
    }
    // All four must match to skip the write: 10, 10, 10, 10 against the same values ends in Cancel
    // without touching the file.
    if (MargemSup->value() == ID->MargemSuperior && MargemEsq->value() == ID->MargemEsquerda &&
        MargemDir->value() == ID->MargemDireita && MargemInf->value() == ID->MargemInferior) {
        done(CodigoModal(ui::ModalResult::Cancel));
        return;
    }
    // GravarConfiguracao is given only the section, not the values, so ID must hold the new
    // margins before the call.
    ID->MargemSuperior = MargemSup->value();
    ID->MargemEsquerda = MargemEsq->value();
    ID->MargemDireita = MargemDir->value();
    ID->MargemInferior = MargemInf->value();
    if (!ID->GravarConfiguracao(TID::SecMapas)) {
        // The margins stay in use for this run; the user learns that they
        // will not be there next time.
        Mensagem(QStringLiteral("Não foi possível gravar a configuração dos mapas no ficheiro de configuração."),
                 ui::MessageType::Error, ui::Button::Ok);
    }
    // Ok is returned after a failed write too, because ID already carries the new margins.
    done(CodigoModal(ui::ModalResult::Ok));
}
