#include "core/dialogs/form_apagar_item.h"

#include "core/dialogs/resultado_modal.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TFormApagarItem *FormApagarItem = nullptr;

const QString TFormApagarItem::kPergunta = QStringLiteral("Deseja apagar este registo ?");

TFormApagarItem::TFormApagarItem(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormApagarItem"));
    setModal(true);
    setStyleSheet(QStringLiteral("TFormApagarItem { border: 2px solid #808080; }"
                                 "QLabel#LabelQuestion { font-weight: bold; }"
                                 "QLabel#LabelItem { font-weight: bold; color: #c00000; }"));

    Imagem = new QLabel(this);
    Imagem->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    LabelQuestion = new QLabel(kPergunta, this);
    LabelQuestion->setObjectName(QStringLiteral("LabelQuestion"));
    LabelItem = new QLabel(this);
    LabelItem->setObjectName(QStringLiteral("LabelItem"));
    LabelDesc = new QLabel(this);
    LabelDesc->setObjectName(QStringLiteral("LabelDesc"));
    LabelDesc->setWordWrap(true);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnApagar = new QPushButton(QStringLiteral("&Apagar"), this);
    btnApagar->setObjectName(QStringLiteral("btnApagar"));
    btnSair->setDefault(true);
    connect(btnSair, &QPushButton::clicked, this, [this] { done(CodigoModal(ui::ModalResult::No)); });
    connect(btnApagar, &QPushButton::clicked, this, [this] { done(CodigoModal(ui::ModalResult::Yes)); });

    auto *grelha = new QGridLayout(this);
    grelha->addWidget(Imagem, 0, 0, 3, 1, Qt::AlignTop);
    grelha->addWidget(LabelQuestion, 0, 1);
    grelha->addWidget(LabelItem, 1, 1);
    grelha->addWidget(LabelDesc, 2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSair);
    botoes->addWidget(btnApagar);
    grelha->addLayout(botoes, 3, 0, 1, 2);

    Repor();
    m_instancia.Tomar(FormApagarItem, this);
}

ui::ModalResult TFormApagarItem::Mostrar()
{
    BeepAviso();
    const int codigo = ui::interaction().showModal(*this);
    Repor();
    return ResultadoModal(codigo);
}

void TFormApagarItem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring over a window that has gone is simply skipped.
    CentrarJanela(this, JanelaReferencia.data(), true, 0);
    btnSair->setFocus();
}

void TFormApagarItem::done(int r)
{
    QDialog::done(r);
    Repor();
}

void TFormApagarItem::reject()
{
    done(CodigoModal(ui::ModalResult::No));
}

void TFormApagarItem::Repor()
{
    Tag = 0;
    resize(400, 140);
    LabelQuestion->setText(kPergunta);
    LabelItem->clear();
    LabelDesc->clear();
    JanelaReferencia = ID ? ID->JanelaPrincipal.data() : nullptr;
}
