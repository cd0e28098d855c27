#pragma once

#include "core/helpers/instancia_unica.h"
#include "core/main_window/frame_principal.h"
#include "ledger/banks/conciliacao_bancaria.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class GrelhaPlano;

// The bank page of the main window: the list of bank accounts and, on the
// second tab, the reconciliation of the chosen one with the bank
// statement, line by line, with the account's posted and reconciled
// totals.
class TFrameBancos : public QWidget, public IFramePrincipal
{
    Q_OBJECT

public:
    explicit TFrameBancos(QWidget *parent = nullptr);
    ~TFrameBancos() override;

    bool PedidoDaJanela(PedidoFrame pedido, int valor) override;
    bool DefinirSqlDaQuery(const QString &query, const QString &sql) override;

    ConciliacaoBancaria &Conciliacao() { return *m_conciliacao; }

    // Tab 0 is the icon label; 1 the list, 2 the reconciliation.
    QTabWidget *TabControlBancos = nullptr;
    QTableView *DBGridEhBancosLista = nullptr;
    QPushButton *BtnSelectBanco = nullptr;
    QLabel *LabelPlaCon = nullptr;
    QLabel *LabelPlaDes = nullptr;
    QLabel *LabelSumValor = nullptr;
    QLabel *LabelSumConciliado = nullptr;
    QToolButton *SpeedButtonActualizar = nullptr;
    QToolButton *SpeedButtonPin = nullptr;
    GrelhaPlano *DBGridEhBancos = nullptr;
    QPushButton *SpTBXSpeedButton1 = nullptr; // "&Consolidar"
    QPushButton *SpTBXSpeedButton2 = nullptr; // "Anular Consolidação"
    QCheckBox *SpTBXCheckBox1 = nullptr;
    QPushButton *BtnImprimir = nullptr;

    // Handlers.
    void SeleccionarBanco();
    void TabControlBancosEnter();
    void Consolidar(int tag);
    void SpeedButtonActualizarClick(int tag);
    void SpTBXCheckBox1Click();
    void BtnImprimirClick();

    // The report of the reconciliation is built elsewhere; until it sets
    // this, printing answers that the option is not available.
    static std::function<void(const ImpressaoBanco &)> ImprimirConciliacao;

private:
    std::array<db::CursorBase *, 3> cursoresDaFirma();
    QWidget *criarLista();
    QWidget *criarConciliacao();
    void mostrarTotais();
    void sincronizarLista();
    void aoMudarFoco(QWidget *antes, QWidget *depois);

    std::unique_ptr<ConciliacaoBancaria> m_conciliacao;
    db::CursorBase::Subscription m_listaMudou;
    bool m_aSincronizar = false;
    InstanciaUnica<TFrameBancos> m_instancia;
};

extern TFrameBancos *FrameBancos;

// Registers the frame for the bank page of the main window; called before
// the main window is created.
void RegistarFrameBancos();
