#include "reports/tables/form_tab_dia_inserir.h"

#include "core/database/tdm.h"
#include "reports/tables/frame_tabelas.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

TFormTabDiaInserir *FormTabDiaInserir = nullptr;

TFormTabDiaInserir::TFormTabDiaInserir(QWidget *parent) : DialogoTabela(QStringLiteral("Tabela de Diários"), parent)
{
    setObjectName(QStringLiteral("FormTabDiaInserir"));
    EditCod = new QSpinBox(this);
    EditCod->setRange(0, 99);
    EditDes = new QLineEdit(this);
    EditDes->setMaxLength(30);
    campos()->addRow(QStringLiteral("&Código"), EditCod);
    campos()->addRow(QStringLiteral("&Descritivo"), EditDes);
    m_instancia.Tomar(FormTabDiaInserir, this);
}

db::Cursor &TFormTabDiaInserir::tabela() const
{
    return DM->tbTabDia;
}

void TFormTabDiaInserir::FormShow()
{
    const bool inserir = aInserir();
    EditCod->setReadOnly(!inserir);
    EditCod->setFocusPolicy(inserir ? Qt::StrongFocus : Qt::NoFocus);
    if (inserir) {
        if (FrameTabelas)
            FrameTabelas->RadioGroupOrdemTabelas(2, 0);
        EditCod->setValue(0);
        EditDes->clear();
        EditCod->setFocus();
    } else {
        EditCod->setValue(int(tabela().asInteger(QStringLiteral("DiaCod"))));
        EditDes->setText(tabela().asString(QStringLiteral("DiaDes")));
        EditDes->setFocus();
    }
}

void TFormTabDiaInserir::btnGravarClick()
{
    if (aInserir() && !codigoNovoAceite(EditCod, "Tab_Diarios", "DiaCod"))
        return;
    if (!prepararRegisto())
        return;
    if (aInserir())
        tabela().setInteger(QStringLiteral("DiaCod"), EditCod->value());
    tabela().setString(QStringLiteral("DiaDes"), EditDes->text());
    gravarEFechar();
}
