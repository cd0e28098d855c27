#pragma once

#include "core/helpers/instancia_unica.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

// The report-margin dialog: the four margins of the reports in
// millimetres. Loads them from the identity object each time it shows and
// writes the section "Mapas" only when a value changed.
class TFormMapasMargensLIB : public QDialog
{
    Q_OBJECT

public:
    explicit TFormMapasMargensLIB(QWidget *parent = nullptr);

    QLabel *LabelCabecalho = nullptr;
    QSpinBox *MargemSup = nullptr;
    QSpinBox *MargemEsq = nullptr;
    QSpinBox *MargemDir = nullptr;
    QSpinBox *MargemInf = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;

    // Puts the identity object's margins into the four fields.
    void CarregarMargens();
    void btnGravarClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    InstanciaUnica<TFormMapasMargensLIB> m_instancia;
};

extern TFormMapasMargensLIB *FormMapasMargensLIB;
