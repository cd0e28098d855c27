#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/year_end/form_fim_de_ano_transferencias.h"

// Carries the results into the year's net result at the year's end: the
// movement accounts 811 to 817 into 818 on the SNC chart, 82 to 87 into 88
// on the Angolan chart.
class TFormFimDeAnoTransferencias818 : public TFormFimDeAnoTransferencias
{
    Q_OBJECT

public:
    explicit TFormFimDeAnoTransferencias818(QWidget *parent = nullptr);

private:
    InstanciaUnica<TFormFimDeAnoTransferencias818> m_instancia;
};

extern TFormFimDeAnoTransferencias818 *FormFimDeAnoTransferencias818;
