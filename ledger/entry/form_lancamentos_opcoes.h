/*
 * Declares a dialog whose boxes hold a working copy of the options: Mostrar loads them,
 * btnGravarClick writes them back and btnSair leaves them unused.
 */
#pragma once

#include "core/helpers/instancia_unica.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

// The five entry options of the main window, kept in the settings file.
class TFormLancamentosOpcoes : public QDialog
{
    Q_OBJECT

public:
    explicit TFormLancamentosOpcoes(QWidget *parent = nullptr);

    // The boxes start unticked and mean nothing until FormShow has loaded them.
    QCheckBox *CheckBoxLimpaGeral = nullptr;
    QCheckBox *CheckBoxLimpaValor = nullptr;
    QCheckBox *CheckBoxLimpaDescricao = nullptr;
    QCheckBox *CheckBoxUsarRefAuto = nullptr;
    QCheckBox *CheckBoxAceitaZero = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnAjuda = nullptr;

    int Mostrar();

    void FormShow();
    void btnGravarClick();
    void btnAjudaClick();

private:
    InstanciaUnica<TFormLancamentosOpcoes> m_instancia;
};

extern TFormLancamentosOpcoes *FormLancamentosOpcoes;
