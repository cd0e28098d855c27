#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/runner/query_mapas.h"

#include <QDialog>

class QDateEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The sample of a report dialog, for the program's developers: two dates,
// two numbers and an option, printed through the report runner with the
// layout "MapaExemplo" and, when it exists, its query.
class TFormMapaTeste : public QDialog
{
    Q_OBJECT

public:
    explicit TFormMapaTeste(QWidget *parent = nullptr);

    QDateEdit *DataIniEdit = nullptr;
    QDateEdit *DataFimEdit = nullptr;
    QSpinBox *EditFuncIni = nullptr;
    QSpinBox *EditFuncFim = nullptr;
    QRadioButton *RadioPrimeira = nullptr;
    QRadioButton *RadioSegunda = nullptr;
    QPushButton *BtnImprimir = nullptr;
    QPushButton *BtnSair = nullptr;
    QPushButton *btnAjuda = nullptr;

    // Its own query, read by the layout as the data set "frxMapaSample".
    TQueryMapas QuerySample;

    void FormShow();
    void BtnImprimirClick();
    void BtnSairClick();
    void FormClose();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    InstanciaUnica<TFormMapaTeste> m_instancia;
};

extern TFormMapaTeste *FormMapaTeste;
