#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/tables/dialogo_tabela.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// Inserts or amends a line of an automated-entry group (Tab_AutoDet): the
// two accounts, the description and the amount of a pair of journal
// lines, or, with "Saldar a conta origem", the pair that settles the
// origin account's balance. A new line belongs to the group the tables
// frame stands on; a line never changes its group. The accounts are kept
// as typed: the automated entries check them when they post.
class TFormTabLanAutoLinha : public DialogoTabela
{
    Q_OBJECT

public:
    explicit TFormTabLanAutoLinha(QWidget *parent = nullptr);

    QSpinBox *EditCod = nullptr;
    QLabel *LabelGrupo = nullptr;
    QLineEdit *EditDes = nullptr;
    QLabel *LabelContaDeb = nullptr;
    QLineEdit *EditContaDeb = nullptr;
    QLabel *LabelContaCre = nullptr;
    QLineEdit *EditContaCre = nullptr;
    QLineEdit *EditValor = nullptr;
    QCheckBox *CheckBoxAuto = nullptr;
    QCheckBox *CheckBoxSaldar = nullptr;

    void FormShow() override;
    void btnGravarClick() override;
    db::Cursor &tabela() const override;

    void CheckBoxSaldarClick();
    void EditContaDebButtonClick() { escolherConta(EditContaDeb); }
    void EditContaCreButtonClick() { escolherConta(EditContaCre); }

private:
    InstanciaUnica<TFormTabLanAutoLinha> m_instancia;
};

extern TFormTabLanAutoLinha *FormTabLanAutoLinha;
