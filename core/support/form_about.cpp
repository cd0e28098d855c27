#include "core/support/form_about.h"

#include "core/help/enderecos_fabricante.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/ui/interaction.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormAbout::TFormAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormAbout"));
    setWindowTitle(QStringLiteral("Acerca ..."));

    auto *imagem = new QLabel(this);
    imagem->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    LabelFullName = new QLabel(this);
    LabelFullName->setObjectName(QStringLiteral("LabelFullName"));
    QFont titulo = LabelFullName->font();
    titulo.setPointSize(titulo.pointSize() + 4);
    titulo.setBold(true);
    LabelFullName->setFont(titulo);
    LabelVersion = new QLabel(this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    LabelVerDate = new QLabel(this);
    LabelVerDate->setObjectName(QStringLiteral("LabelVerDate"));
    LabelCopyright = new QLabel(this);
    LabelCopyright->setObjectName(QStringLiteral("LabelCopyright"));
    LabelCopyDate = new QLabel(this);
    LabelCopyDate->setObjectName(QStringLiteral("LabelCopyDate"));
    LabelInternet = new QLabel(this);
    LabelInternet->setObjectName(QStringLiteral("LabelInternet"));
    LabelInternet->setTextFormat(Qt::RichText);
    connect(LabelInternet, &QLabel::linkActivated, this, [] { AbrirPaginaFabricante(QStringLiteral("/")); });

    BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setDefault(true);
    connect(BtnFechar, &QPushButton::clicked, this, &TFormAbout::CloseAboutBox);

    auto *textos = new QVBoxLayout;
    textos->addWidget(LabelFullName);
    textos->addWidget(LabelVersion);
    textos->addWidget(LabelVerDate);
    textos->addSpacing(12);
    textos->addWidget(LabelCopyright);
    textos->addWidget(LabelCopyDate);
    auto *internet = new QHBoxLayout;
    internet->addWidget(new QLabel(QStringLiteral("Internet:"), this));
    internet->addWidget(LabelInternet, 1);
    textos->addLayout(internet);
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(imagem, 0, Qt::AlignTop);
    corpo->addLayout(textos, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(corpo);
    layout->addWidget(BtnFechar, 0, Qt::AlignRight);
}

void TFormAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormAbout::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    const QString codigo = ID ? ID->CodigoPrograma : QString();
    setWindowTitle(QStringLiteral("Acerca do ") + codigo + QStringLiteral(" . . ."));
    LabelFullName->setText(ID ? ID->NomePrograma : QString());
    LabelVersion->setText(QStringLiteral("Versão ") + (ID ? ID->Versao : QString()));
    LabelVerDate->setText(ID ? ID->Publicacao : QString());
    const QString ano = QString::number(QDate::currentDate().year());
    LabelCopyright->setText(QStringLiteral("Copyright © Tremonvalde 2009-") + ano);
    LabelCopyDate->setText(QStringLiteral("Todos os direitos reservados 2009-") + ano);
    const QUrl sitio = UrlFabricante(QStringLiteral("/"));
    LabelInternet->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(sitio.toString(QUrl::FullyEncoded), sitio.host()));
}

void TFormAbout::CloseAboutBox()
{
    accept();
}

int MostrarAcerca(QWidget *dono)
{
    TFormAbout acerca(dono);
    return ui::interaction().showModal(acerca);
}

void RegistarAcerca()
{
    RegistarOpcao(QStringLiteral("TFormAbout"),
                  [] { return MostrarAcerca(ID ? ID->JanelaPrincipal.data() : nullptr); });
}
