#pragma once

#include "core/helpers/instancia_unica.h"
#include "ledger/journal/linha_lancamento.h"
#include "ledger/journal/validar_linha.h"

#include <QDialog>

class CampoDia;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Amends the journal line under the journal cursor: the line's old
// amounts leave the charts, the line is rewritten and its new amounts
// are posted, all in one transaction (AlteracaoLancamentos).
class TFormLancamentosEmendar : public QDialog
{
    Q_OBJECT

public:
    explicit TFormLancamentosEmendar(QWidget *parent = nullptr);

    QLabel *LabelDataLanca = nullptr;
    CampoDia *EditDat = nullptr;
    QSpinBox *EditInt = nullptr;
    QComboBox *EditDia = nullptr;
    QLineEdit *EditGer = nullptr;
    QLineEdit *EditVal = nullptr;
    QLineEdit *EditDes = nullptr;
    QLineEdit *EditAna = nullptr;
    QLineEdit *EditCus = nullptr;
    QComboBox *EditDC = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnAjuda = nullptr;

    // Loads the current line and shows the dialog modally.
    int Mostrar();

    void FormShow();
    LinhaLancamento LinhaDigitada() const;
    bool ValidarLinha(bool feedback);
    // The picker of the field of Tag 4, 6, 7 or 8 (its button, Ctrl+Enter).
    void EditSelPropertiesButtonClick(int tag);
    void btnGravarClick();
    void btnAjudaClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *campoDaValidacao(CampoLinha campo) const;
    // Enter on a field: true when the focus moves on.
    bool DocumentoKeyDown(QWidget *campo);
    bool resolverConta(QLineEdit *campo, int aba);
    bool resolverDescricao();
    qint64 m_idLinha = 0;
    InstanciaUnica<TFormLancamentosEmendar> m_instancia;
};

extern TFormLancamentosEmendar *FormLancamentosEmendar;
