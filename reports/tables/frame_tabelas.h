#pragma once

#include "core/helpers/instancia_unica.h"
#include "core/main_window/frame_principal.h"

#include <QList>
#include <QWidget>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QLabel;
class QTabWidget;
class GrelhaTabela;
class PaginaDefinicao;
class PaginaRecapitulativos;

namespace db
{
class Cursor;
}

// The tables page of the main window: the reference tables of the common
// database that every company shares. Tabs 1 to 3 list the movement
// types, the journals and the automated-entry groups with their lines,
// maintained through their dialogs; tabs 4 to 8 edit the account lists of
// the statements' definition tables (tab 7 holds the two income
// statements, tab 8 the annual-return tables and the recapitulation
// settings). The lists show the database module's mirror queries; the
// dialogs and lists write its editable tables.
class TFrameTabelas : public QWidget, public IFramePrincipal
{
    Q_OBJECT

public:
    explicit TFrameTabelas(QWidget *parent = nullptr);
    ~TFrameTabelas() override;

    bool PedidoDaJanela(PedidoFrame pedido, int valor) override;

    // Tab 0 is the icon label; the tables are tabs 1 to 8.
    QTabWidget *TabControlTabelas = nullptr;
    QLabel *SpLabelFrameTabelasTabIcon = nullptr;
    QTabWidget *NxPageControl_DEM = nullptr;
    QTabWidget *NxPageControl_IES = nullptr;

    GrelhaTabela *DBGridEhTabLan = nullptr;
    GrelhaTabela *DBGridEhTabDia = nullptr;
    GrelhaTabela *DBGridEhTabAutTit = nullptr;
    GrelhaTabela *DBGridEhTabAutDet = nullptr;
    // The buttons of the list tabs by their Tag (11 ... 43, 101, 201, 301).
    QPushButton *Botao(int tag) const;
    QPushButton *btnTabMovEdit = nullptr;
    QPushButton *btnTabMovIns = nullptr;
    QPushButton *btnTabMovDel = nullptr;
    QPushButton *btnTabMovImp = nullptr;
    QPushButton *btnTabDiarioEdit = nullptr;
    QPushButton *btnTabDiarioIns = nullptr;
    QPushButton *btnTabDiarioDel = nullptr;
    QPushButton *btnTabDiarioImp = nullptr;
    // The hidden order selectors of the movement types (tab 1) and the
    // journals (tab 2): both stay in code order.
    QGroupBox *RadioGroupOrdem[2] = {};

    // The definition pages, in the order of DefinicoesPaginas(), and the
    // recapitulation settings.
    QList<PaginaDefinicao *> PaginasDefinicao;
    PaginaDefinicao *PaginaDaTabela(const QString &nome) const;
    PaginaRecapitulativos *PaginaRecap = nullptr;

    // Handlers.
    void TabControlTabelasEnter();
    void TabControlTabelasExit() {}
    void TabControlTabelasActiveTabChange(int tab);
    void NxPageControl_DEMChange(int pagina);
    void NxPageControl_IESChange(int pagina);
    void TabelaInsert(int tag);
    void TabelaDelete(int tag);
    void Ajuda(int tag);
    void ImprimirTabela(int tag);
    // The order of the editable table of tab `aba` (1 or 2): item 0 by
    // code, 1 by description.
    void RadioGroupOrdemTabelas(int aba, int item);

    // The list of a list tab (1 to 3; the groups on tab 3).
    GrelhaTabela *GrelhaDaAba(int aba) const;
    // Saves or drops, as the user answers, what the definition pages hold
    // unsaved; false when the user chose to go back to it.
    bool ResolverEdicoesPendentes(bool permitirVoltar);

private:
    QWidget *criarAbaLista(int aba);
    // F1 on a tab page opens the help of the tables it holds.
    void DefinirContextosAjuda();
    QWidget *criarAbaAutomaticos();
    QPushButton *botao(QWidget *pai, const QString &texto, int tag);
    void carregarAba(int aba);
    bool aMostrar(int aba) const;
    void focarGrelha(int tag);
    void aoMudarFoco(QWidget *antes, QWidget *depois);
    void actualizarBotoesLinhas();
    void aplicarTema();

    QList<QPushButton *> m_botoes;
    bool m_aSincronizar = false;
    InstanciaUnica<TFrameTabelas> m_instancia;
};

extern TFrameTabelas *FrameTabelas;

// Registers the frame for the tables page of the main window; called
// before the main window is created.
void RegistarFrameTabelas();

// For the windows that read the definition tables (the statements): the
// tables frame's unsaved changes are saved or dropped as the user answers
// first. False when the user chose to go back to them.
bool ResolverEdicoesDasTabelas();
