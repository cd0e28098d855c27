#pragma once

#include "core/charts/chart.h"
#include "core/helpers/instancia_unica.h"
#include "core/main_window/frame_principal.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QLabel;
class QTabWidget;
class GrelhaPlano;

namespace db
{
class Cursor;
}

// The charts page of the main window: the general chart, the analytic
// chart and the cost centres of the open company-year, each on a tab with
// its list and the buttons to insert, amend, delete and print accounts
// and to see an account's balances.
class TFramePlanos : public QWidget, public IFramePrincipal
{
    Q_OBJECT

public:
    explicit TFramePlanos(QWidget *parent = nullptr);

    bool PedidoDaJanela(PedidoFrame pedido, int valor) override;

    // Tab 0 is the icon label; tabs 1 to 3 are the charts.
    QTabWidget *TabControlPlanos = nullptr;
    QLabel *SpLabelFramePlanosTabIcon = nullptr;
    GrelhaPlano *DBGridEhTabPlaGer = nullptr;
    GrelhaPlano *DBGridEhTabPlaAna = nullptr;
    GrelhaPlano *DBGridEhTabPlaCus = nullptr;
    QGroupBox *RadioGroupGer = nullptr;
    QRadioButton *RadioGroupGerConta = nullptr;
    QRadioButton *RadioGroupGerDescricao = nullptr;
    QCheckBox *CheckBoxMostrarValoresGeral = nullptr;
    // The buttons of tab 1 to 3 ("&Inserir", "&Emendar", "Apagar",
    // "Imprimir", "&Saldos Evolutivos").
    QPushButton *BtnIns[3] = {};
    QPushButton *BtnEme[3] = {};
    QPushButton *BtnApa[3] = {};
    QPushButton *BtnImp[3] = {};
    QPushButton *btnSalEvo[3] = {};

    GrelhaPlano *GrelhaDoPlano(int tag) const;

    // Handlers; `tag` is the chart number (1 to 3).
    void InserirConta(int tag);
    void EmendarConta(int tag);
    void ApagarConta(int tag);
    void BtnImprimirClick(int tag);
    void btnSaldosEvolutivos(int tag);
    void RadioGroupGerClick();
    void CheckBoxMostrarValoresGeralClick();
    void TabControlPlanosEnter();
    void TabControlPlanosExit();
    void TabControlPlanosActiveTabChange(int tab);

    // The chart printing and the balance evolution of a chart are dialogs
    // built elsewhere; until they set these, the buttons answer that the
    // option is not available.
    static std::function<void(int plano)> AbrirMapaPlanos;
    static std::function<void(int plano)> AbrirSaldosEvolutivos;

private:
    QWidget *criarAba(int tag);
    db::Cursor &cursorDoPlano(int tag) const;
    void opcaoNaoDisponivel(int tag);
    void focarGrelha(int tag);
    void aoMudarFoco(QWidget *antes, QWidget *depois);
    InstanciaUnica<TFramePlanos> m_instancia;
};

extern TFramePlanos *FramePlanos;

// Registers the frame for the charts page of the main window; called
// before the main window is created.
void RegistarFramePlanos();
