#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/tables/dialogo_tabela.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

// Inserts or amends a movement type of the common database (Tab_Lanca):
// its code, the description written into the journal line and the one
// shown when choosing it, and for an automatic type the counterpart
// account, the VAT rate and the VAT account from which the entry screen
// posts the counterpart lines.
class TFormTabMovInserir : public DialogoTabela
{
    Q_OBJECT

public:
    explicit TFormTabMovInserir(QWidget *parent = nullptr);

    QSpinBox *EditCod = nullptr;
    QLineEdit *EditDes = nullptr;
    QLineEdit *EditObs = nullptr;
    QCheckBox *CheckBoxLancaAuto = nullptr;
    QCheckBox *CheckBoxMultiplo = nullptr;
    QGroupBox *GroupBoxAuto = nullptr;
    // The counterpart accounts by Tag 11 to 14, the VAT accounts by 21 to
    // 23, the rates of the three sets; only the first set is editable.
    QLineEdit *EditContrapartida1 = nullptr;
    QLineEdit *EditContrapartida2 = nullptr;
    QLineEdit *EditContrapartida3 = nullptr;
    QLineEdit *EditContrapartida4 = nullptr;
    QLineEdit *EditContaIva1 = nullptr;
    QLineEdit *EditContaIva2 = nullptr;
    QLineEdit *EditContaIva3 = nullptr;
    QSpinBox *EditTaxaIva1 = nullptr;
    QSpinBox *EditTaxaIva2 = nullptr;
    QSpinBox *EditTaxaIva3 = nullptr;
    QCheckBox *CheckBoxSo50Iva1 = nullptr;

    void FormShow() override;
    void btnGravarClick() override;
    db::Cursor &tabela() const override;

    void CheckBoxLancaAutoClick();
    // Enter in the code: a code already taken is told at once. True when
    // the key is swallowed.
    bool EditCodKeyDown();
    void EditDesKeyDown();
    // Enter in an account field: an account that is not a movement
    // account opens the picker. True when the key is swallowed.
    bool EditContrapartidaKeyDown(QLineEdit *campo);
    void EscolheContaGeral(QLineEdit *campo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool contaDeMovimento(const QString &codigo) const;
    // The account fields the user can change, in the order they are checked.
    QList<QLineEdit *> contasEditaveis() const;
    QLineEdit *m_linhaCodigo = nullptr; // the spin box's own line
    InstanciaUnica<TFormTabMovInserir> m_instancia;
};

extern TFormTabMovInserir *FormTabMovInserir;

inline constexpr const char *kTextoContaInvalida = "A conta \"%1\" não existe ou não é de movimento.";
