#pragma once

#include "core/helpers/instancia_unica.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// Replaces the open company-year's SNC general chart by the chart of
// another company-year file. Created at start-up; shown from the
// conversion dialog, which reopens the company tables afterwards.
class TFormPoc2sncImportarPlano : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPoc2sncImportarPlano(QWidget *parent = nullptr);

    QLabel *LabelCabecalho = nullptr;
    QSpinBox *EditCopiaFirma = nullptr;
    QSpinBox *EditCopiaAno = nullptr;
    QCheckBox *CheckBoxNo21 = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;
    QPlainTextEdit *Notas = nullptr;

    int Mostrar();
    void FormShow();
    void btnGravarClick();
    void btnSairClick();

protected:
    void reject() override;

private:
    bool m_aCopiar = false;
    InstanciaUnica<TFormPoc2sncImportarPlano> m_instancia;
};

extern TFormPoc2sncImportarPlano *FormPoc2sncImportarPlano;
