#include "core/dialogs/form_apagar_item_seguro.h"

#include "core/dialogs/resultado_modal.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

TFormApagarItemSeguro *FormApagarItemSeguro = nullptr;

const QString TFormApagarItemSeguro::kPergunta = QStringLiteral("Deseja apagar este registo ?");
const QString TFormApagarItemSeguro::kConfirmar = QStringLiteral("&Marque esta caixa para confirmar a operação");

TFormApagarItemSeguro::TFormApagarItemSeguro(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormApagarItemSeguro"));
    setModal(true);
    setStyleSheet(QStringLiteral("TFormApagarItemSeguro { border: 2px solid #808080; }"
                                 "QLabel#LabelQuestion { font-weight: bold; color: #8b0000; }"
                                 "QLabel#LabelItem { font-weight: bold; }"));

    Imagem = new QLabel(this);
    Imagem->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    LabelQuestion = new QLabel(kPergunta, this);
    LabelQuestion->setObjectName(QStringLiteral("LabelQuestion"));
    LabelItem = new QLabel(this);
    LabelItem->setObjectName(QStringLiteral("LabelItem"));
    LabelDesc = new QLabel(this);
    LabelDesc->setObjectName(QStringLiteral("LabelDesc"));
    LabelDesc->setWordWrap(true);
    CheckBoxConfirmar = new QCheckBox(kConfirmar, this);
    CheckBoxConfirmar->setObjectName(QStringLiteral("CheckBoxConfirmar"));
    btnApagar = new QPushButton(QStringLiteral("&Apagar"), this);
    btnApagar->setObjectName(QStringLiteral("btnApagar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setDefault(true);
    connect(CheckBoxConfirmar, &QCheckBox::toggled, this, [this] { CheckBoxConfirmarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(CodigoModal(ui::ModalResult::No)); });
    connect(btnApagar, &QPushButton::clicked, this, [this] {
        // Only a ticked box confirms, whatever pressed the button.
        if (CheckBoxConfirmar->isChecked())
            done(CodigoModal(ui::ModalResult::Yes));
    });

    auto *grelha = new QGridLayout(this);
    grelha->addWidget(Imagem, 0, 0, 3, 1, Qt::AlignTop);
    grelha->addWidget(LabelQuestion, 0, 1);
    grelha->addWidget(LabelItem, 1, 1);
    grelha->addWidget(LabelDesc, 2, 1);
    grelha->addWidget(CheckBoxConfirmar, 3, 0, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSair);
    botoes->addWidget(btnApagar);
    grelha->addLayout(botoes, 4, 0, 1, 2);

    // The question blinks, as a warning that this cannot be undone.
    auto *pisca = new QTimer(this);
    connect(pisca, &QTimer::timeout, this, [this] { LabelQuestion->setVisible(!LabelQuestion->isVisible()); });
    pisca->start(600);

    Repor();
    m_instancia.Tomar(FormApagarItemSeguro, this);
}

ui::ModalResult TFormApagarItemSeguro::Mostrar()
{
    CheckBoxConfirmar->setChecked(false);
    CheckBoxConfirmarClick();
    const int codigo = ui::interaction().showModal(*this);
    const ui::ModalResult r = ResultadoModal(codigo);
    Repor();
    return r == ui::ModalResult::Yes ? r : ui::ModalResult::No;
}

void TFormApagarItemSeguro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentrarJanela(this, JanelaReferencia.data(), true, 0);
    BeepErro();
    CheckBoxConfirmar->setChecked(false);
    CheckBoxConfirmarClick();
    btnSair->setFocus();
}

void TFormApagarItemSeguro::CheckBoxConfirmarClick()
{
    btnApagar->setEnabled(CheckBoxConfirmar->isChecked());
}

void TFormApagarItemSeguro::done(int r)
{
    QDialog::done(r);
    Repor();
}

void TFormApagarItemSeguro::reject()
{
    done(CodigoModal(ui::ModalResult::No));
}

void TFormApagarItemSeguro::Repor()
{
    Tag = 0;
    resize(kLargura, 170);
    LabelQuestion->setText(kPergunta);
    LabelQuestion->setVisible(true);
    LabelItem->clear();
    LabelDesc->clear();
    JanelaReferencia = ID ? ID->JanelaPrincipal.data() : nullptr;
}
