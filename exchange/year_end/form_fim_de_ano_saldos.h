#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/year_end/form_fim_de_ano.h"
#include "exchange/year_end/saldos_ano_seguinte.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// Carries the closing balances of the open year into the next year's
// file as opening documents, then rebuilds that year's balances; the
// program then works in the next year, which the user chooses again on
// the companies page.
class TFormFimDeAnoSaldos : public TFormFimDeAno
{
    Q_OBJECT

public:
    explicit TFormFimDeAnoSaldos(QWidget *parent = nullptr);

    QCheckBox *CheckBoxGer = nullptr; // Tag 1
    QCheckBox *CheckBoxAna = nullptr; // Tag 2
    QLineEdit *EditAnaIni = nullptr;
    QLineEdit *EditAnaFim = nullptr;
    QCheckBox *CheckBoxCus = nullptr; // Tag 3
    QLineEdit *EditCusIni = nullptr;
    QLineEdit *EditCusFim = nullptr;
    QComboBox *ComboBoxDiario = nullptr;
    QSpinBox *SpinEditNint = nullptr;

    void FormShow() override;
    void CheckBoxClick(QCheckBox *caixa);
    void btnGravarClick() override;

    PedidoSaldos Pedido() const;

    // Computed when the dialog is shown, relative to the program folder.
    QString FicheiroActual;
    QString FicheiroNovo;

private:
    InstanciaUnica<TFormFimDeAnoSaldos> m_instancia;
};

extern TFormFimDeAnoSaldos *FormFimDeAnoSaldos;
