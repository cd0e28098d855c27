#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/tables/dialogo_tabela.h"

class QLineEdit;
class QSpinBox;

// Inserts or amends a journal of the common database (Tab_Diarios): its
// number and its description. The number of a journal never changes.
class TFormTabDiaInserir : public DialogoTabela
{
    Q_OBJECT

public:
    explicit TFormTabDiaInserir(QWidget *parent = nullptr);

    QSpinBox *EditCod = nullptr;
    QLineEdit *EditDes = nullptr;

    void FormShow() override;
    void btnGravarClick() override;
    db::Cursor &tabela() const override;

private:
    InstanciaUnica<TFormTabDiaInserir> m_instancia;
};

extern TFormTabDiaInserir *FormTabDiaInserir;
