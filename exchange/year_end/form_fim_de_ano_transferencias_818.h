#pragma once

#include "exchange/year_end/form_fim_de_ano_transferencias.h"

// Clears the movement accounts 811 to 817 into 818 at the year's end.
class TFormFimDeAnoTransferencias818 : public TFormFimDeAnoTransferencias
{
    Q_OBJECT

public:
    explicit TFormFimDeAnoTransferencias818(QWidget *parent = nullptr);
    ~TFormFimDeAnoTransferencias818() override;

protected:
    QList<GrupoTransferencia> Grupos() const override;
    QList<QLineEdit *> DestinosAValidar() const override;
};

extern TFormFimDeAnoTransferencias818 *FormFimDeAnoTransferencias818;
