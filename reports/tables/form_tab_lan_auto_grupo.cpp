#include "reports/tables/form_tab_lan_auto_grupo.h"

#include "core/database/tdm.h"
#include "core/main_window/form1.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TFormTabLanAutoGrupo *FormTabLanAutoGrupo = nullptr;

namespace
{

int firmaActual()
{
    return Form1 ? Form1->FirmaActual : 0;
}

} // namespace

RestricaoFirma RestricaoDoGrupo(int soFirmaX, int firmaActual)
{
    RestricaoFirma r;
    r.marcada = soFirmaX > 0;
    r.activa = soFirmaX <= 0 || soFirmaX == firmaActual;
    r.texto = QStringLiteral("Uso exclusivo da firma ") + QString::number(r.activa ? firmaActual : soFirmaX);
    return r;
}

int SoFirmaXAGravar(const RestricaoFirma &caixa, bool marcada, int soFirmaX, int firmaActual)
{
    if (!caixa.activa)
        return soFirmaX;
    return marcada ? firmaActual : 0;
}

TFormTabLanAutoGrupo::TFormTabLanAutoGrupo(QWidget *parent)
    : DialogoTabela(QStringLiteral("Lançamentos automatizados - Grupos"), parent)
{
    setObjectName(QStringLiteral("FormTabLanAutoGrupo"));
    EditCod = new QSpinBox(this);
    EditCod->setRange(0, 999);
    EditDes = new QLineEdit(this);
    EditDes->setMaxLength(30);
    auto *opcoes = new QGroupBox(QStringLiteral(" Opções "), this);
    auto *l = new QVBoxLayout(opcoes);
    CheckBoxSoFirmaX = new QCheckBox(opcoes);
    CheckBoxOrdenado = new QCheckBox(QStringLiteral("Lançamentos ordenados pela conta origem"), opcoes);
    CheckBoxOrdenado->setEnabled(false);
    l->addWidget(CheckBoxSoFirmaX);
    l->addWidget(CheckBoxOrdenado);
    campos()->addRow(QStringLiteral("&Código"), EditCod);
    campos()->addRow(QStringLiteral("&Descritivo"), EditDes);
    campos()->addRow(opcoes);
    m_instancia.Tomar(FormTabLanAutoGrupo, this);
}

db::Cursor &TFormTabLanAutoGrupo::tabela() const
{
    return DM->tbTabAutoTit;
}

void TFormTabLanAutoGrupo::FormShow()
{
    const bool inserir = aInserir();
    const db::Cursor &t = tabela();
    EditCod->setReadOnly(!inserir);
    EditCod->setFocusPolicy(inserir ? Qt::StrongFocus : Qt::NoFocus);
    EditCod->setValue(inserir ? 0 : int(t.asInteger(QStringLiteral("AT_Codigo"))));
    EditDes->setText(inserir ? QString() : t.asString(QStringLiteral("AT_Descricao")));
    CheckBoxOrdenado->setChecked(!inserir && t.asBool(QStringLiteral("AT_OrdemConOri")));
    m_soFirmaX = inserir ? 0 : int(t.asInteger(QStringLiteral("AT_SoFirmaX")));
    m_restricao = RestricaoDoGrupo(m_soFirmaX, firmaActual());
    CheckBoxSoFirmaX->setText(m_restricao.texto);
    CheckBoxSoFirmaX->setChecked(m_restricao.marcada);
    CheckBoxSoFirmaX->setEnabled(m_restricao.activa);
    if (inserir)
        EditCod->setFocus();
    else
        EditDes->setFocus();
}

void TFormTabLanAutoGrupo::btnGravarClick()
{
    if (aInserir() && !codigoNovoAceite(EditCod, "Tab_AutoTit", "AT_Codigo"))
        return;
    if (!prepararRegisto())
        return;
    db::Cursor &t = tabela();
    if (aInserir())
        t.setInteger(QStringLiteral("AT_Codigo"), EditCod->value());
    t.setString(QStringLiteral("AT_Descricao"), EditDes->text());
    t.setBool(QStringLiteral("AT_OrdemConOri"), CheckBoxOrdenado->isChecked());
    t.setInteger(QStringLiteral("AT_SoFirmaX"),
                 SoFirmaXAGravar(m_restricao, CheckBoxSoFirmaX->isChecked(), m_soFirmaX, firmaActual()));
    gravarEFechar();
}
