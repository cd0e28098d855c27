#pragma once

#include "core/helpers/instancia_unica.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// Deletes the journal line under the journal cursor, or its whole
// document, taking the amounts out of the charts first, in one
// transaction (AlteracaoLancamentos).
class TFormLancamentosApagar : public QDialog
{
    Q_OBJECT

public:
    explicit TFormLancamentosApagar(QWidget *parent = nullptr);

    QLabel *LabelQuestion = nullptr;
    QLabel *LabelItem = nullptr;
    QLabel *LabelDesc = nullptr;
    QCheckBox *CheckBoxLin = nullptr;
    QCheckBox *CheckBoxDoc = nullptr;
    QPushButton *btnApagar = nullptr;
    QPushButton *btnSair = nullptr;

    int Mostrar();

    void FormShow();
    void CheckBoxClick(int tag);
    void btnApagarClick();
    void FormClose();

private:
    qint64 m_idLinha = 0;
    InstanciaUnica<TFormLancamentosApagar> m_instancia;
};

extern TFormLancamentosApagar *FormLancamentosApagar;
