#pragma once

#include "core/helpers/instancia_unica.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The notice that the ATD program now imports the SAF-T file: it offers
// the SAF-T export in place of an export of its own.
class TFormExportarATD : public QDialog
{
    Q_OBJECT

public:
    explicit TFormExportarATD(QWidget *parent = nullptr);

    QLabel *LabelCabecalho = nullptr;
    QLabel *LabelAviso = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;

    // Shows the notice and, when the user chose the SAF-T export, that
    // dialog after it.
    int Mostrar();
    void FormShow();
    void btnGravarClick();
    void btnSairClick();

private:
    bool m_exportarSaft = false;
    InstanciaUnica<TFormExportarATD> m_instancia;
};

extern TFormExportarATD *FormExportarATD;
