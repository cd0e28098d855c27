#pragma once

#include "core/helpers/instancia_unica.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Reads the predecessor's journal of the open company-year again, so that
// lines entered there after the first import are converted by running the
// conversion again. Created at start-up; shown from the conversion dialog.
class TFormPoc2sncImportarMov : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPoc2sncImportarMov(QWidget *parent = nullptr);

    QLabel *LabelCabecalho = nullptr;
    QCheckBox *CheckBoxConfirmar = nullptr;
    QProgressBar *ProgressBarImportPlaMov = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;
    QPlainTextEdit *Notas = nullptr;

    int Mostrar();
    void FormShow();
    void CheckBoxConfirmarClick();
    void btnGravarClick();
    void btnSairClick();

protected:
    void reject() override;

private:
    bool m_aImportar = false;
    InstanciaUnica<TFormPoc2sncImportarMov> m_instancia;
};

extern TFormPoc2sncImportarMov *FormPoc2sncImportarMov;
