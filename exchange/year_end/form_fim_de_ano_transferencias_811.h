#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/year_end/form_fim_de_ano_transferencias.h"

// Clears the movement accounts of classes 6 and 7 into the result
// accounts at the year's end: 811 (or three chosen target accounts) on the
// SNC chart, the results 82 to 86 by their groups on the Angolan chart,
// the operating and financial results 811 and 821 on the Mozambican one.
class TFormFimDeAnoTransferencias811 : public TFormFimDeAnoTransferencias
{
    Q_OBJECT

public:
    explicit TFormFimDeAnoTransferencias811(QWidget *parent = nullptr);

    QCheckBox *CheckBox66e76 = nullptr;  // on the Angolan chart only
    QLineEdit *EditConta66e76 = nullptr; // Tag 114
    QCheckBox *CheckBox67e77 = nullptr;  // on the Angolan chart only
    QLineEdit *EditConta67e77 = nullptr; // Tag 115
    QCheckBox *CheckBox68e78 = nullptr;
    QLineEdit *EditConta68e78 = nullptr; // Tag 112
    QCheckBox *CheckBox69e79 = nullptr;
    QLineEdit *EditConta69e79 = nullptr; // Tag 113
    QCheckBox *CheckBox69e78 = nullptr;  // on the Mozambican chart only
    QLineEdit *EditConta69e78 = nullptr; // Tag 116

private:
    InstanciaUnica<TFormFimDeAnoTransferencias811> m_instancia;
};

extern TFormFimDeAnoTransferencias811 *FormFimDeAnoTransferencias811;
