#pragma once

#include "core/helpers/instancia_unica.h"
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

    QLineEdit *EditPasta = nullptr;
    QCheckBox *CheckBoxSNC = nullptr;
    QLineEdit *EditFicheiro = nullptr;
    QCheckBox *CheckBoxIgnoreDups = nullptr;

    void FormShow() override;
    void CheckBoxSNCClick();
    void EditPastaButtonClick();
    void btnGravarClick() override;
    // The checks and the import: the lines imported, nothing when
    // refused. Throws on failure (the transaction has then rolled back).
    std::optional<qint64> ImportarMovimentos();

private:
    InstanciaUnica<TFormImportarMov> m_instancia;
};

extern TFormImportarMov *FormImportarMov;
