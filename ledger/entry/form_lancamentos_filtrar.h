#pragma once

#include "core/helpers/instancia_unica.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// Narrows the journal grid to a range of amounts or to the lines whose
// description holds a piece of text; the entry screen's filter button
// stays down while such a filter is in force.
class TFormLancamentosFiltrar : public QDialog
{
    Q_OBJECT

public:
    explicit TFormLancamentosFiltrar(QWidget *parent = nullptr);

    QLineEdit *EditFiltraValDe = nullptr;
    QLineEdit *EditFiltraValAte = nullptr;
    QPushButton *BtnFiltrarVal = nullptr;
    QLineEdit *EditFiltraDes = nullptr;
    QPushButton *BtnFiltrarDes = nullptr;
    QPushButton *btnSair = nullptr;

    int Mostrar();

    void FormShow();
    void EditFiltraValAteEnter();
    void BtnFiltrarValClick();
    void BtnFiltrarDesClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    InstanciaUnica<TFormLancamentosFiltrar> m_instancia;
};

extern TFormLancamentosFiltrar *FormLancamentosFiltrar;
