#pragma once

#include "exchange/movimentos/form_importacao.h"
#include "exchange/movimentos/movimentos_mov.h"

class QCheckBox;
class QLineEdit;

// The import of a movement exchange file into the open company-year.
class TFormImportarMov : public TFormImportacao
{
    Q_OBJECT

public:
    explicit TFormImportarMov(QWidget *parent = nullptr);
    ~TFormImportarMov() override;

    QLineEdit *EditPasta = nullptr;
    QCheckBox *CheckBoxSNC = nullptr;
    QLineEdit *EditFicheiro = nullptr;
    QCheckBox *CheckBoxIgnoreDups = nullptr;

    void FormShow() override;
    void CheckBoxSNCClick();
    void EditPastaButtonClick();
    void btnGravarClick() override;
    // The checks and the import; false when refused. Throws on failure
    // (the transaction has then rolled back).
    bool ImportarMovimentos();
};

extern TFormImportarMov *FormImportarMov;
