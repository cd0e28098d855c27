#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/movimentos/form_importacao.h"
#include "exchange/movimentos/listagem_kv.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

// The import of a journal listing printed by another accounting program.
class TFormImportarMovKV : public TFormImportacao
{
    Q_OBJECT

public:
    explicit TFormImportarMovKV(QWidget *parent = nullptr);

    QLineEdit *EditFileName = nullptr;
    QComboBox *ComboBoxDiario = nullptr;
    QSpinBox *SpinEditNint = nullptr;
    QSpinBox *SpinEditMes = nullptr;

    void FormShow() override;
    void EditFileNameButtonClick();
    void btnGravarClick() override;
    // The checks and the import: the lines imported, nothing when
    // refused. Throws on failure (the transaction has then rolled back).
    std::optional<qint64> ImportarMovimentos();

private:
    InstanciaUnica<TFormImportarMovKV> m_instancia;
};

extern TFormImportarMovKV *FormImportarMovKV;
