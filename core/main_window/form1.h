#pragma once

#include "core/helpers/instancia_unica.h"
#include "core/main_window/frame_principal.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QString>

#include <array>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TOutlookBar;
class TRadioGroup;

// The main window: the menus, the icon tool bar, the side bar, the pages
// that hold the frames, the status bar, and the working context (company,
// year, period, entry options) that the rest of the program reads. Every
// numbered item ends in the dispatcher ExecutarOpcao, the help items in
// MenuAjuda. Closing it ends the program.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // The pages of MAIN_PAGE.
    enum Pagina {
        TAB_LOGIN = 0,
        TAB_FIRMAS = 1,
        TAB_LANCAMENTOS = 2,
        TAB_PLANOS = 3,
        TAB_TABELAS = 4,
        TAB_MAPAS = 5,
        TAB_UTIL = 6,
        TAB_CLEAN = 7,
        TAB_MODELOS = 8,
        TAB_BANCOS = 9,
    };
    static constexpr int kPaginas = 10;

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // A change of user ends the session: the identity's user and rights are
    // cleared and the windows the session left open close.
    void TerminarSessao();

    // Working context.
    int PaginaGuardada = -1;
    QString NomeFirma;
    QString ContribuinteFirma;
    int FirmaActual = -1;
    int AnoActual = -1;
    int MesActual = -1;
    bool LimparConta = false;
    bool LimparValor = false;
    bool LimparDescricao = false;
    bool ReflexoesContrapartidas = true;
    bool AceitaValorZero = true;
    int TamanhoMaximoIntermedias = 10;
    // The files the database module's two connections were pointed at,
    // relative to the program folder.
    QString FicheiroDatabaseComum;
    QString FicheiroDatabaseFirma;

    // The dispatcher and the help items, by Tag.
    void ExecutarOpcao(int tag);
    void MenuAjuda(int tag);
    void SeleccionarOpcaoClick(QAction *item);

    void AplicarOpcoesVisualizar();
    void OcultarMenuLateral();
    void MostrarMenuLateral();
    void AplicarTema(int numero);
    void MudarTemaManual(QAction *item);
    void MAIN_OutlookSelect();
    void MAIN_SPLITTERMouseUp();
    void SpTBXSubmenuTemasMapasInitPopup();
    // The year-end transfers of the menu named by the result accounts of
    // the open company's chart (the SNC ones while none is open); run as
    // the menu opens.
    void SpTBXSubmenuFimAnoInitPopup();

    // Pages and their frames.
    int PaginaActiva() const;
    void MostrarPagina(int pagina);
    QWidget *Pagina(int pagina) const { return m_paginas.at(std::size_t(pagina)); }
    QWidget *Frame(int pagina) const;
    // Asks the frame on `pagina`; false when there is none or it did not
    // do it.
    bool PedirAoFrame(int pagina, PedidoFrame pedido, int valor = 0);
    // Whether the frames' tab strips are shown.
    bool AbasVisiveis() const { return m_abasVisiveis; }

    // The relative path of the company file of the year after the open one.
    QString FicheiroAnoSeguinte() const;

    // Menus, tool bars and status bar.
    QWidget *MAIN_TOOLBAR = nullptr;
    QMenuBar *SpTBXToolbarMainOpc = nullptr;
    QToolBar *SpTBXToolbarMainIcons = nullptr;
    QMenu *SpTBXSubmenuFicheiros = nullptr;
    QMenu *SpTBXSubmenuTabelas = nullptr;
    QMenu *SpTBXSubmenuLancamentos = nullptr;
    QMenu *SpTBXSubmenuFimAno = nullptr;
    QMenu *SpTBXSubmenuMapas = nullptr;
    QMenu *SpTBXSubmenuBancos = nullptr;
    QMenu *SpTBXSubmenuImobilizado = nullptr;
    QMenu *SpTBXSubmenuUtil = nullptr; // "&Utilidades"
    QMenu *SpTBXSubmenuExpImp = nullptr;
    QMenu *SpTBXSubmenuVisualizar = nullptr;
    QMenu *SpTBXSubmenuTemas = nullptr;
    QMenu *SpTBXSubmenuTemasMapas = nullptr;
    QAction *SpTBXItemConfigurar = nullptr;
    QAction *SpTBXSeparatorUtilAvan = nullptr;
    QMenu *SpTBXSubmenuUtilAvan = nullptr; // "Avançado", hidden by the start-up
    QMenu *SpTBXSubmenuAjuda = nullptr;
    QMenu *SpTBXSubmenuDEVELOP = nullptr;
    QAction *VerMenuLateral = nullptr;
    QAction *VerBarrasFerramentas = nullptr;
    QAction *VerAbasSuperiores = nullptr;
    QToolButton *SpTBXSubmenuFirma = nullptr;
    QToolButton *SpTBXSubmenuAno = nullptr;
    QToolButton *SpTBXSubmenuMes = nullptr;
    QLabel *SpTBXLabelFirma = nullptr;
    QFrame *FormaDecorativa1 = nullptr;
    QFrame *FormaDecorativa2 = nullptr;
    QFrame *FormaDecorativa3 = nullptr;
    // The theme items by theme number; the report-style items by Tag.
    std::map<int, QAction *> ItensTema;
    std::map<int, QAction *> ItensEstiloMapas;
    QAction *SpTBXItemTransf811 = nullptr;
    QAction *SpTBXItemTransf818 = nullptr;
    // The period items by Tag (1000 to 1014).
    std::map<int, QAction *> ItensPeriodo;

    // Side bar.
    QFrame *MAIN_DockPanel = nullptr;
    // The side bar's width, to which a drag wider snaps back.
    int LarguraMenuLateral = 175;
    QLabel *MAIN_DockPanelCaption = nullptr;
    QStackedWidget *MAIN_Notebook = nullptr;
    TOutlookBar *MAIN_Outlook = nullptr;
    QSplitter *MAIN_SPLITTER = nullptr;
    QStackedWidget *MAIN_PAGE = nullptr;

    TRadioGroup *RzRadioGroupPrincipal1 = nullptr;
    TRadioGroup *RzRadioGroupPrincipal2 = nullptr;
    TRadioGroup *RzRadioGroupPrincipal3 = nullptr;
    TRadioGroup *RzRadioGroupPrincipal4 = nullptr;
    TRadioGroup *RzRadioGroupTabelas1 = nullptr;
    TRadioGroup *RzRadioGroupTabelas2 = nullptr;
    TRadioGroup *RzRadioGroupTabelas3 = nullptr;
    TRadioGroup *RadioGroupMapas1 = nullptr;
    TRadioGroup *RadioGroupMapas2 = nullptr;
    TRadioGroup *RadioGroupMapas3 = nullptr;
    TRadioGroup *RadioGroupUtil1 = nullptr;
    TRadioGroup *RadioGroupUtil2 = nullptr;
    TRadioGroup *RadioGroupUtil3 = nullptr;
    TRadioGroup *RadioGroupUtil4 = nullptr;

    QLabel *SpStatusLed = nullptr;
    QToolButton *SpStatusNet = nullptr;
    QToolButton *SpStatusOutlookBar = nullptr;
    QToolButton *SpStatusFullScreen = nullptr;
    QToolButton *SpStatusUser = nullptr;
    QToolButton *SpStatusData = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Accao = void (TForm1::*)(int tag);
    struct EntradaOpcao {
        int de;
        int ate;
        Accao accao;
    };
    static const std::vector<EntradaOpcao> &TabelaOpcoes();

    void FormCreate();
    void FormClose();
    void CriarMenus();
    void CriarBarraIcones();
    void CriarBarraLateral();
    // The side bar as wide as its captions need in the font and theme in use.
    void AjustarLarguraMenuLateral();
    void CriarPaginas();
    void CriarBarraEstado();
    // An entry of a menu's table: an item (object name, caption in UTF-8,
    // Tag, shortcut as a combined key) or, without a name, a separator.
    struct EntradaMenu {
        const char *nome = nullptr;
        const char *texto = nullptr;
        int tag = 0;
        int atalho = 0;
    };
    static const EntradaMenu Separador;
    QAction *ItemMenu(QMenu *menu, const char *nome, const QString &texto, int tag,
                      const QKeySequence &atalho = QKeySequence());
    // The entries of a table in a menu, in order; the items run their
    // option by Tag or, in the help menus, open their help topic. Returns
    // the items.
    QList<QAction *> ItensMenu(QMenu *menu, std::initializer_list<EntradaMenu> entradas, bool ajuda = false);
    void LigarGrupo(TRadioGroup *grupo);
    void aoMudarPagina(int pagina);
    void LerOpcoesLancamentos();

    // Dispatcher actions, by kind of Tag.
    void OpcaoFirmas(int tag);
    void OpcaoPlanos(int tag);
    void OpcaoLancamentos(int tag);
    void OpcaoFimDeAno(int tag);
    void OpcaoBancos(int tag);
    void OpcaoSupervisor(int tag);
    void OpcaoDialogo(int tag);
    void OpcaoModelos(int tag);
    void OpcaoDevelop(int tag);
    void OpcaoCopias(int tag);
    void OpcaoAparte(int tag);
    void OpcaoCalculadora(int tag);
    void OpcaoSair(int tag);
    void OpcaoGrupoPrincipal(int tag);
    void OpcaoGrupoTabelas(int tag);
    void OpcaoGrupoMapas(int tag);
    void OpcaoGrupoUtil(int tag);
    void OpcaoMenuLateral(int tag);
    void OpcaoEcraInteiro(int tag);
    void OpcaoLogin(int tag);
    void OpcaoVisualizar(int tag);
    void OpcaoPeriodo(int tag);
    void OpcaoTabelas(int tag);
    void OpcaoMapas(int tag);
    void OpcaoExportarImportar(int tag);

    // Nothing of the program answers without somebody logged in (before the
    // first login and after a change of user): the dispatcher and the side
    // bar refuse every option but leaving the program and the full-screen
    // switch; the login page offers help and its own repairs.
    static bool OpcaoSemSessao(int tag);
    bool SessaoAberta() const;
    void RecusarSemSessao(int tag);
    // The dispatcher's patterns.
    bool AbrirDialogo(const QString &classe);
    void Aparte(const QString &classe);
    void AparteSemRetorno(const QString &classe);
    void VoltarAsFirmas();
    void OpcaoNaoDisponivel(int tag);
    void AjudaNaoDisponivel(int tag);
    void AbrirTopicoAjuda(const QString &topico);
    void AvisoAnoExistente(bool existente);

    std::array<QWidget *, kPaginas> m_paginas{};
    std::array<QWidget *, kPaginas> m_frames{};
    QActionGroup *m_grupoTemas = nullptr;
    QActionGroup *m_grupoEstilos = nullptr;
    QActionGroup *m_grupoPeriodos = nullptr;
    int m_paginaAnterior = -1;
    int m_tagEmCurso = 0;
    bool m_mostrada = false;
    bool m_abasVisiveis = true;
    // Tags of the side-bar groups running now: a group's own selections
    // inside its handler do not run it again.
    std::set<int> m_gruposEmCurso;
    InstanciaUnica<TForm1> m_instancia;
};

// The main window; null outside its lifetime.
extern TForm1 *Form1;
