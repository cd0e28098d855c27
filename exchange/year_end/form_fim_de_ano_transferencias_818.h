#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/year_end/form_fim_de_ano_transferencias.h"

// Carries the results into the year's net result at the year's end: the
// movement accounts 811 to 817 into 818 on the SNC chart, 82 to 87 into 88
// on the Angolan chart, 81 and 82 into 83 and then 83 and 85 into 88 on
// the Mozambican chart.
class TFormFimDeAnoTransferencias818 : public TFormFimDeAnoTransferencias
{
    Q_OBJECT

public:
    explicit TFormFimDeAnoTransferencias818(QWidget *parent = nullptr);

    QCheckBox *CheckBox83e85 = nullptr;  // on the Mozambican chart only
    QLineEdit *EditConta83e85 = nullptr; // Tag 112

private:
    InstanciaUnica<TFormFimDeAnoTransferencias818> m_instancia;
};

extern TFormFimDeAnoTransferencias818 *FormFimDeAnoTransferencias818;
