#include "core/dialogs/dialogo_apagar.h"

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

const QString DialogoApagar::kPergunta = QStringLiteral("Deseja apagar este registo ?");
const QString DialogoApagar::kConfirmar = QStringLiteral("&Marque esta caixa para confirmar a operação");

DialogoApagar::DialogoApagar(Modo modo, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_modo(modo)
{
    setModal(true);
    setStyleSheet(QStringLiteral("DialogoApagar { border: 2px solid #808080; }") +
                  (seguro() ? QStringLiteral("QLabel#LabelQuestion { font-weight: bold; color: #8b0000; }"
                                             "QLabel#LabelItem { font-weight: bold; }")
                            : QStringLiteral("QLabel#LabelQuestion { font-weight: bold; }"
                                             "QLabel#LabelItem { font-weight: bold; color: #c00000; }")));

    Imagem = new QLabel(this);
    Imagem->setPixmap(
        style()->standardIcon(seguro() ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    LabelQuestion = new QLabel(kPergunta, this);
    LabelQuestion->setObjectName(QStringLiteral("LabelQuestion"));
    LabelItem = new QLabel(this);
    LabelItem->setObjectName(QStringLiteral("LabelItem"));
    LabelDesc = new QLabel(this);
    LabelDesc->setObjectName(QStringLiteral("LabelDesc"));
    LabelDesc->setWordWrap(true);
    // What is to be deleted shows as it was typed (a name, a description).
    LabelItem->setTextFormat(Qt::PlainText);
    LabelDesc->setTextFormat(Qt::PlainText);
    const auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    // Created in the order Tab visits them: the box first in the safe mode.
    if (seguro()) {
        CheckBoxConfirmar = new QCheckBox(kConfirmar, this);
        CheckBoxConfirmar->setObjectName(QStringLiteral("CheckBoxConfirmar"));
        btnApagar = botao("btnApagar", QStringLiteral("&Apagar"));
        btnSair = botao("btnSair", QStringLiteral("&Sair"));
        connect(CheckBoxConfirmar, &QCheckBox::toggled, this, [this] { CheckBoxConfirmarClick(); });
    } else {
        btnSair = botao("btnSair", QStringLiteral("&Sair"));
        btnApagar = botao("btnApagar", QStringLiteral("&Apagar"));
    }
    btnSair->setDefault(true);
    connect(btnSair, &QPushButton::clicked, this, [this] { done(CodigoModal(ui::ModalResult::No)); });
    connect(btnApagar, &QPushButton::clicked, this, [this] {
        // In the safe mode only a ticked box confirms, whatever pressed the
        // button.
        if (!CheckBoxConfirmar || CheckBoxConfirmar->isChecked())
            done(CodigoModal(ui::ModalResult::Yes));
    });

    auto *grelha = new QGridLayout(this);
    grelha->addWidget(Imagem, 0, 0, 3, 1, Qt::AlignTop);
    grelha->addWidget(LabelQuestion, 0, 1);
    grelha->addWidget(LabelItem, 1, 1);
    grelha->addWidget(LabelDesc, 2, 1);
    if (CheckBoxConfirmar)
        grelha->addWidget(CheckBoxConfirmar, 3, 0, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSair);
    botoes->addWidget(btnApagar);
    grelha->addLayout(botoes, grelha->rowCount(), 0, 1, 2);

    if (seguro()) {
        // The question blinks, as a warning that this cannot be undone.
        auto *pisca = new QTimer(this);
        connect(pisca, &QTimer::timeout, this, [this] { LabelQuestion->setVisible(!LabelQuestion->isVisible()); });
        pisca->start(600);
    }

    Repor();
}

ui::ModalResult DialogoApagar::Mostrar()
{
    if (seguro()) {
        CheckBoxConfirmar->setChecked(false);
        CheckBoxConfirmarClick();
    } else {
        BeepAviso();
    }
    const ui::ModalResult r = ResultadoModal(ui::interaction().showModal(*this));
    Repor();
    if (seguro() && r != ui::ModalResult::Yes)
        return ui::ModalResult::No;
    return r;
}

void DialogoApagar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring over a window that has gone is simply skipped.
    CentrarJanela(this, JanelaReferencia.data(), true, 0);
    if (seguro()) {
        BeepErro();
        CheckBoxConfirmar->setChecked(false);
        CheckBoxConfirmarClick();
    }
    btnSair->setFocus();
}

void DialogoApagar::CheckBoxConfirmarClick()
{
    btnApagar->setEnabled(CheckBoxConfirmar->isChecked());
}

void DialogoApagar::done(int r)
{
    QDialog::done(r);
    Repor();
}

void DialogoApagar::reject()
{
    done(CodigoModal(ui::ModalResult::No));
}

void DialogoApagar::Repor()
{
    Tag = 0;
    resize(kLargura, seguro() ? 170 : 140);
    LabelQuestion->setText(kPergunta);
    if (seguro())
        LabelQuestion->setVisible(true); // it may have been blinking
    LabelItem->clear();
    LabelDesc->clear();
    JanelaReferencia = ID ? ID->JanelaPrincipal.data() : nullptr;
}
