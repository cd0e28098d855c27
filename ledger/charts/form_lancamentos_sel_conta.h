#pragma once

#include "core/charts/chart.h"
#include "core/helpers/instancia_unica.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class GrelhaPlano;

namespace db
{
class Cursor;
}

// The account picker: the one way to choose a general account (tab 1),
// an analytic account (2), a cost centre (3) or a movement code (4).
// Callers set the tab of SpTBXTabControlLancaSelConta and Procura, call
// Mostrar(), and take a changed Procura (with AnaSeleccionada and
// CusSeleccionado on tab 1, CodigoSeleccionado on tab 4) as the choice;
// Procura is left as it was when the user cancels. Each showing reads its
// list again when another workstation has written the file since.
class TFormLancamentosSelConta : public QDialog
{
    Q_OBJECT

public:
    explicit TFormLancamentosSelConta(QWidget *parent = nullptr);
    ~TFormLancamentosSelConta() override;

    // The protocol.
    QString Procura;
    QString AnaSeleccionada;
    QString CusSeleccionado;
    int CodigoSeleccionado = 0;
    int ModoOrdem = 1; // tab 1: 1 by code, 2 by description

    // Tabs 1 to 4 (item 0 is the title); the strip itself is hidden.
    QTabWidget *SpTBXTabControlLancaSelConta = nullptr;
    QLabel *LabelTitulo = nullptr;
    GrelhaPlano *DBGridEh_SelPlaGer = nullptr;
    GrelhaPlano *DBGridEh_SelPlaAna = nullptr;
    GrelhaPlano *DBGridEh_SelPlaCus = nullptr;
    GrelhaPlano *DBGridEh_SelTabLan = nullptr;
    QPushButton *btnSelGeral = nullptr;
    QPushButton *btnSelAna = nullptr;
    QPushButton *btnSelCus = nullptr;
    QPushButton *btnSelTabLan = nullptr;
    QPushButton *btnNovaContaGer = nullptr;
    QPushButton *btnNovaContaAna = nullptr;
    QPushButton *btnNovoCentroCusto = nullptr;
    QGroupBox *RadioGroupGer = nullptr;
    QGroupBox *RadioGroupAna = nullptr;
    QGroupBox *RadioGroupCus = nullptr;
    QCheckBox *CheckBoxTrocaDescri = nullptr;

    // The new-account button of tab 1 to 3.
    QPushButton *BotaoNovaConta(int aba) const;
    // Item index of the order group of tab 1 to 3 (0 "&Conta", 1
    // "&Descrição"); setting it runs the group's click handler.
    int OrdemItemIndex(int aba) const;
    void SetOrdemItemIndex(int aba, int item);
    GrelhaPlano *GrelhaDaAba(int aba) const;

    // Shows the picker modally through the interaction seam.
    int Mostrar();
    // The account dialog's reflection buttons: the picker on the tab of
    // `chart` without its new-account button; Procura afterwards.
    QString EscolherSemNovaConta(Chart chart, const QString &procura);

    // Handlers.
    void FormShow();
    void FormClose();
    void RadioGroupClick(int aba);
    void btnSeleccionarClick();
    void CheckBoxTrocaDescriClick();
    void NovaConta(int tag);

private:
    db::Cursor &cursorDaAba(int aba) const;
    QWidget *criarAbaPlano(int aba);
    QWidget *criarAbaTiposLancamento();

    QRadioButton *m_ordem[3][2] = {};
    InstanciaUnica<TFormLancamentosSelConta> m_instancia;
};

extern TFormLancamentosSelConta *FormLancamentosSelConta;
