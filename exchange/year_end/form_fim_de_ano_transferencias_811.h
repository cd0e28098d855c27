#pragma once

#include "exchange/year_end/form_fim_de_ano_transferencias.h"

// Clears the movement accounts of classes 6 and 7 into 811 (or three
// chosen target accounts) at the year's end.
class TFormFimDeAnoTransferencias811 : public TFormFimDeAnoTransferencias
{
    Q_OBJECT

public:
    explicit TFormFimDeAnoTransferencias811(QWidget *parent = nullptr);
    ~TFormFimDeAnoTransferencias811() override;

    QCheckBox *CheckBox68e78 = nullptr;
    QLineEdit *EditConta68e78 = nullptr; // Tag 112
    QCheckBox *CheckBox69e79 = nullptr;
    QLineEdit *EditConta69e79 = nullptr; // Tag 113

protected:
    QList<GrupoTransferencia> Grupos() const override;
    QList<QLineEdit *> DestinosAValidar() const override;
};

extern TFormFimDeAnoTransferencias811 *FormFimDeAnoTransferencias811;
