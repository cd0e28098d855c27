#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/year_end/form_fim_de_ano.h"

class QCheckBox;
class QProgressBar;

// Opens the next year of the open company: its file made from the
// current year's with an empty journal and zero balances, its year row,
// and the program switched to it at the opening period.
class TFormFimDeAnoNovo : public TFormFimDeAno
{
    Q_OBJECT

public:
    explicit TFormFimDeAnoNovo(QWidget *parent = nullptr);

    // Step markers, ticked as the steps finish; not for the user.
    QCheckBox *CheckBox1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;

    void FormShow() override;
    void btnGravarClick() override;

    // Computed when the dialog is shown, relative to the program folder.
    QString FicheiroActual;
    QString FicheiroNovo;

private:
    InstanciaUnica<TFormFimDeAnoNovo> m_instancia;
};

extern TFormFimDeAnoNovo *FormFimDeAnoNovo;
