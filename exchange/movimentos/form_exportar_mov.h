#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/form_exportacao.h"
#include "exchange/movimentos/movimentos_mov.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

// The export of journal lines to the movement exchange file.
class TFormExportarMov : public TFormExportacao
{
    Q_OBJECT

public:
    explicit TFormExportarMov(QWidget *parent = nullptr);

    QLineEdit *EditPasta = nullptr;
    QCheckBox *CheckBoxSNC = nullptr;
    QLineEdit *EditFicheiro = nullptr;
    QLabel *LabelAno1 = nullptr;
    QLabel *LabelAno2 = nullptr;
    QSpinBox *SpinEditMesIni = nullptr;
    QSpinBox *SpinEditDiaIni = nullptr;
    QSpinBox *SpinEditMesFim = nullptr;
    QSpinBox *SpinEditDiaFim = nullptr;

    void FormShow() override;
    void CheckBoxSNCClick();
    void EditPastaButtonClick();
    void btnGravarClick() override;
    // Writes the file; false when the name is refused. Throws when the
    // file cannot be written.
    bool ExportarMovimentos();
    IntervaloMov Intervalo() const;

private:
    InstanciaUnica<TFormExportarMov> m_instancia;
};

extern TFormExportarMov *FormExportarMov;
