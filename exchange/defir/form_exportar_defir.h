#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/defir/exportacao_defir.h"
#include "exchange/form_exportacao.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class TRadioGroup;

// Settings of the DEFIR export, section "DEFIR": read when the dialog is
// shown, all written after a completed export.
struct DefinicoesDefir {
    bool usarPastaTemp = false;
    bool caracteresDos = false;
    int factor = 1;
    int separador = 0; // 0 comma, 1 point
    int decimais = 2;
    int tipo = 0;  // TipoBalanceteDefir
    QString pasta; // the destination folder when the temporary folder is not used

    static DefinicoesDefir Ler();
    bool Gravar() const;
};

// The export of the trial balance for DEFIR Pro.
class TFormExportarDefir : public TFormExportacao
{
    Q_OBJECT

public:
    explicit TFormExportarDefir(QWidget *parent = nullptr);

    QLineEdit *EditPasta = nullptr;
    QCheckBox *CheckBoxSNC = nullptr;
    QLineEdit *EditFicheiro = nullptr;
    QCheckBox *CheckBoxDOS = nullptr;
    QSpinBox *SpinEditFactor = nullptr;
    QSpinBox *SpinEditDecimais = nullptr;
    QComboBox *ComboBoxVirgula = nullptr;
    QLabel *LabelAno = nullptr;
    QSpinBox *SpinEditMes = nullptr;
    TRadioGroup *RadioGroupTipoB = nullptr;

    void FormShow() override;
    void CheckBoxSNCClick();
    void EditPastaButtonClick();
    void btnGravarClick() override;
    // Writes the file; false when the name is refused. Throws when the
    // file cannot be written.
    bool ExportarBalancete();
    OpcoesDefir Opcoes() const;

private:
    QString m_pastaGuardada; // the folder of the settings, while the temporary one is shown
    InstanciaUnica<TFormExportarDefir> m_instancia;
};

extern TFormExportarDefir *FormExportarDefir;
