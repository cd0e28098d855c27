#include "reports/tables/form_tab_lan_auto_linha.h"

#include "core/database/tdm.h"
#include "platform/types/money.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>

TFormTabLanAutoLinha *FormTabLanAutoLinha = nullptr;

TFormTabLanAutoLinha::TFormTabLanAutoLinha(QWidget *parent)
    : DialogoTabela(QStringLiteral("Lançamentos automatizados - Detalhe"), parent)
{
    setObjectName(QStringLiteral("FormTabLanAutoLinha"));
    EditCod = new QSpinBox(this);
    EditCod->setRange(0, 999);
    EditCod->setReadOnly(true);
    EditCod->setFocusPolicy(Qt::NoFocus);
    EditCod->setButtonSymbols(QAbstractSpinBox::NoButtons);
    LabelGrupo = new QLabel(this);
    LabelGrupo->setTextFormat(Qt::PlainText); // the group's description as typed
    auto *codigo = new QHBoxLayout;
    codigo->addWidget(EditCod);
    codigo->addWidget(LabelGrupo, 1);
    EditDes = new QLineEdit(this);
    EditDes->setMaxLength(30);
    QToolButton *botaoDeb = nullptr;
    QToolButton *botaoCre = nullptr;
    QWidget *contaDeb = campoConta(EditContaDeb, botaoDeb);
    QWidget *contaCre = campoConta(EditContaCre, botaoCre);
    LabelContaDeb = new QLabel(this);
    LabelContaCre = new QLabel(this);
    EditValor = new QLineEdit(this);
    EditValor->setMaxLength(8);
    EditValor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*([.,][0-9]{0,2})?")), EditValor));
    CheckBoxAuto = new QCheckBox(QStringLiteral("Não usar as reflexões automaticas"), this);
    CheckBoxSaldar = new QCheckBox(QStringLiteral("Saldar a conta origem"), this);
    connect(CheckBoxSaldar, &QCheckBox::clicked, this, [this] { CheckBoxSaldarClick(); });

    campos()->addRow(QStringLiteral("Código"), codigo);
    campos()->addRow(QStringLiteral("&Descritivo"), EditDes);
    campos()->addRow(LabelContaDeb, contaDeb);
    campos()->addRow(LabelContaCre, contaCre);
    campos()->addRow(QStringLiteral("&Valor a lançar"), EditValor);
    campos()->addRow(CheckBoxAuto);
    campos()->addRow(CheckBoxSaldar);
    FormTabLanAutoLinha = this;
}

TFormTabLanAutoLinha::~TFormTabLanAutoLinha()
{
    if (FormTabLanAutoLinha == this)
        FormTabLanAutoLinha = nullptr;
}

db::Cursor &TFormTabLanAutoLinha::tabela() const
{
    return DM->tbTabAutoDet;
}

void TFormTabLanAutoLinha::FormShow()
{
    const bool inserir = aInserir();
    const db::Cursor &t = tabela();
    const db::QueryCursor &grupos = DM->mQ_TabAutoTit;
    const bool comGrupo = grupos.isOpen() && !grupos.isEmpty();
    EditCod->setValue(inserir ? (comGrupo ? int(grupos.asInteger(QStringLiteral("AT_Codigo"))) : 0)
                              : int(t.asInteger(QStringLiteral("AD_Codigo"))));
    LabelGrupo->setText(comGrupo ? grupos.asString(QStringLiteral("AT_Descricao")) : QString());
    CheckBoxSaldar->setChecked(!inserir && t.asBool(QStringLiteral("AD_Saldar")));
    CheckBoxAuto->setChecked(!inserir && t.asBool(QStringLiteral("AD_NoAuto")));
    EditDes->setText(inserir ? QString() : t.asString(QStringLiteral("AD_Descricao")));
    EditContaDeb->setText(inserir ? QString() : t.asString(QStringLiteral("AD_ContaD")));
    EditContaCre->setText(inserir ? QString() : t.asString(QStringLiteral("AD_ContaC")));
    EditValor->setText((inserir ? Money() : t.asMoney(QStringLiteral("AD_Valor"))).toString(2, false));
    CheckBoxSaldarClick();
    EditDes->setFocus();
}

void TFormTabLanAutoLinha::CheckBoxSaldarClick()
{
    const bool saldar = CheckBoxSaldar->isChecked();
    LabelContaDeb->setText(saldar ? QStringLiteral("Conta Origem") : QStringLiteral("Conta a Debito"));
    LabelContaCre->setText(saldar ? QStringLiteral("Conta Destino") : QStringLiteral("Conta a Credito"));
    EditValor->setEnabled(!saldar);
}

void TFormTabLanAutoLinha::btnGravarClick()
{
    if (!prepararRegisto())
        return;
    db::Cursor &t = tabela();
    t.setInteger(QStringLiteral("AD_Codigo"), EditCod->value());
    t.setBool(QStringLiteral("AD_Saldar"), CheckBoxSaldar->isChecked());
    t.setBool(QStringLiteral("AD_NoAuto"), CheckBoxAuto->isChecked());
    t.setString(QStringLiteral("AD_Descricao"), EditDes->text());
    t.setString(QStringLiteral("AD_ContaD"), EditContaDeb->text());
    t.setString(QStringLiteral("AD_ContaC"), EditContaCre->text());
    // Kept also while the amount is not asked for.
    QString valor = EditValor->text();
    if (valor.endsWith(QLatin1Char('.')) || valor.endsWith(QLatin1Char(',')))
        valor.chop(1);
    t.setMoney(QStringLiteral("AD_Valor"), Money::parse(valor).value_or(Money()));
    gravarEFechar();
}
