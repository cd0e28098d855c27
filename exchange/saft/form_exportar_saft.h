#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/form_exportacao.h"
#include "exchange/saft/escritor_saft.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class TRadioGroup;

// The export of the accounting audit file SAF-T (PT) of the open
// company-year. The dialog gathers the file name, the VAT region and
// rates; EscritorSaft writes the file.
class TFormExportarSaft : public TFormExportacao
{
    Q_OBJECT

public:
    explicit TFormExportarSaft(QWidget *parent = nullptr);

    QLineEdit *EditFileName = nullptr;
    QCheckBox *RzCheckBox1 = nullptr;
    QCheckBox *RzCheckBox2 = nullptr;
    QCheckBox *RzCheckBox3 = nullptr;
    QCheckBox *RzCheckBox4 = nullptr;
    QCheckBox *RzCheckBox5 = nullptr;
    QCheckBox *RzCheckBox6 = nullptr;
    TRadioGroup *RadioGroupIVAtipo = nullptr;
    QSpinBox *SpinEditIVAnor = nullptr;
    QSpinBox *SpinEditIVAint = nullptr;
    QSpinBox *SpinEditIVAred = nullptr;
    QLabel *LabelAno = nullptr;

    void FormShow() override;
    void EditFileNameButtonClick();
    void btnGravarClick() override;
    // Writes the file named in EditFileName; false when the name is
    // refused or the user does not want a file the tax authority would
    // refuse (the company's identification). Throws when the file cannot
    // be written.
    bool ExportarAuditFile();
    // The options of the export as the dialog and the working context give them.
    OpcoesSaft Opcoes() const;

private:
    QString m_pastaInicial; // where the save dialog starts
    QString m_ficheiroInicial;
    InstanciaUnica<TFormExportarSaft> m_instancia;
};

extern TFormExportarSaft *FormExportarSaft;
