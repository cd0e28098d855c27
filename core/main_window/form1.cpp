/*
 * Builds the main window, fills its pages with frames and keeps menus, side bar, tool bar and
 * theme in step with the options held in ID. The constructor creates the widgets first, and
 * FormCreate then makes the frames, reads the settings, points the connections at their files and
 * shows the login page. The window speaks to the frames through PedirAoFrame, without knowing
 * their types. A page change passes through aoMudarPagina, which tells the page that leaves before
 * the one that comes. On closing, the last company and year go back to the settings.
 */
#include "core/main_window/form1.h"

#include "core/charts/legendas_fim_de_ano.h"
#include "core/charts/roll_up.h"

#include "core/app_module/tapp.h"
#include "core/database/tdm.h"
#include "core/helpers/debug_trace.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/bancos_lista_sql.h"
#include "core/main_window/outlook_bar.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/text/ini_file.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TForm1 *Form1 = nullptr;

namespace
{

// The dots that pad the keys are part of them. The login frame repeats the three "Mostrar" keys as
// literals, so a key changed here must be changed there too.
const QString kSistema = QStringLiteral("Sistema e Interface");
const QString kUltimaFirma = QStringLiteral("Ultima firma seleccionada....");
const QString kUltimoAno = QStringLiteral("Ultimo ano seleccionado......");
const QString kAbas = QStringLiteral("Mostrar abas nas janelas.....");
const QString kMenuLateral = QStringLiteral("Mostrar menu lateral.........");
const QString kBarraFerramentas = QStringLiteral("Mostrar barra de ferramentas.");
const QString kTemaActivo = QStringLiteral("Tema activo..................");

const QString kLancamentos = QStringLiteral("Lançamentos");
const QString kPlanoGeral = QStringLiteral("Plano Geral");
const QString kTamanhoIntermedias = QStringLiteral("Tamanho máximo intermédias...");

// The page Tags, by page index.
constexpr int kTagPagina[TForm1::kPaginas] = {10, 1, 2, 3, 4, 5, 6, 7, 99, 9};

// Indexed by page like kTagPagina, so both must keep the order of the TAB_ constants: index 8 is
// TAB_MODELOS with Tag 99, and index 0 is TAB_LOGIN with Tag 10.
const char *const kNomePagina[TForm1::kPaginas] = {"TAB_LOGIN",   "TAB_FIRMAS", "TAB_LANCAMENTOS", "TAB_PLANOS",
                                                   "TAB_TABELAS", "TAB_MAPAS",  "TAB_UTIL",        "TAB_CLEAN",
                                                   "TAB_MODELOS", "TAB_BANCOS"};

// Themes whose look the side bar draws the lighter way.
bool estiloWindowsLive(const QString &tema)
{
    // Compares whole names with their case. An unlisted or empty name gives false, and so the
    // Office2007 style in AplicarTema.
    return tema == QLatin1String("Default") || tema == QLatin1String("Office 2003") ||
           tema == QLatin1String("Office 2007 Blue") || tema == QLatin1String("Office 2007 Silver") ||
           tema == QLatin1String("Vista Blue");
}

} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    // These come first because the rest of the constructor puts their widgets into the top
    // container and the splitter, and FormCreate uses them all.
    CriarMenus();
    CriarBarraIcones();
    CriarBarraLateral();
    CriarPaginas();
    CriarBarraEstado();

    MAIN_TOOLBAR = new QWidget(this);
    MAIN_TOOLBAR->setObjectName(QStringLiteral("MAIN_TOOLBAR"));
    auto *topo = new QVBoxLayout(MAIN_TOOLBAR);
    topo->setContentsMargins(0, 0, 0, 0);
    topo->setSpacing(0);
    topo->addWidget(SpTBXToolbarMainOpc);
    topo->addWidget(SpTBXToolbarMainIcons);
    // Menu and icon bar share one container in the place of the menu bar, so hiding MAIN_TOOLBAR
    // hides both, while the icon bar can also be hidden alone.
    setMenuWidget(MAIN_TOOLBAR);

    MAIN_SPLITTER = new QSplitter(Qt::Horizontal, this);
    MAIN_SPLITTER->setObjectName(QStringLiteral("MAIN_SPLITTER"));
    MAIN_SPLITTER->addWidget(MAIN_DockPanel);
    MAIN_SPLITTER->addWidget(MAIN_PAGE);
    // Extra width goes to the pages and the side bar keeps its own. Dragging cannot collapse the
    // pages.
    MAIN_SPLITTER->setStretchFactor(0, 0);
    MAIN_SPLITTER->setStretchFactor(1, 1);
    MAIN_SPLITTER->setCollapsible(1, false);
    MAIN_SPLITTER->setSizes({LarguraMenuLateral, 990 - LarguraMenuLateral});
    // handle(1) is the one between side bar and pages; QSplitter keeps handle(0) hidden. Its mouse
    // release reaches MAIN_SPLITTERMouseUp through eventFilter.
    MAIN_SPLITTER->handle(1)->installEventFilter(this);
    setCentralWidget(MAIN_SPLITTER);

    // Sizes of the design: side bar and icon tool bar shown.
    setMinimumSize(990, 700);
    resize(1024, 740);

    // While the first window runs this, Form1 is still null and frames built inside cannot use it;
    // ID->JanelaPrincipal is already set by then. A later window leaves the global with the first.
    FormCreate();
    if (!Form1)
        Form1 = this;
}

TForm1::~TForm1()
{
    // Each pointer is cleared only when it is this window's, so that destroying a second window
    // does not cut off the first.
    if (Form1 == this)
        Form1 = nullptr;
    if (ID && ID->JanelaPrincipal == this)
        ID->JanelaPrincipal = nullptr;
}

void TForm1::CriarPaginas()
{
    MAIN_PAGE = new QStackedWidget(this);
    MAIN_PAGE->setObjectName(QStringLiteral("MAIN_PAGE"));
    MAIN_PAGE->setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i < kPaginas; ++i) {
        auto *p = new QWidget(MAIN_PAGE);
        p->setObjectName(QString::fromLatin1(kNomePagina[i]));
        p->setProperty("Tag", kTagPagina[i]);
        p->setAttribute(Qt::WA_StyledBackground, true);
        auto *l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        MAIN_PAGE->addWidget(p);
        m_paginas[std::size_t(i)] = p;
    }
    // Connected after the pages are added, because adding the first one already emits
    // currentChanged. The index is then stored, so that the first real change knows which page it
    // leaves.
    connect(MAIN_PAGE, &QStackedWidget::currentChanged, this, &TForm1::aoMudarPagina);
    m_paginaAnterior = MAIN_PAGE->currentIndex();
}

void TForm1::FormCreate()
{
    // 1. The pages have no tabs: they change only through the program.
    if (ID)
        ID->JanelaPrincipal = this;

    // 2. The frames of the pages that have one, each filling its page, no
    // tab active.
    for (const int p : {TAB_LOGIN, TAB_FIRMAS, TAB_LANCAMENTOS, TAB_PLANOS, TAB_TABELAS, TAB_BANCOS}) {
        // A page without a registered factory stays empty; Frame then returns null for it and
        // requests to it return false.
        if (const FabricaFrame fabrica = FabricaDoFrame(p)) {
            QWidget *pagina = Pagina(p);
            if (QWidget *frame = fabrica(pagina)) {
                pagina->layout()->addWidget(frame);
                // Stored before the request below, since PedirAoFrame finds the frame through this
                // array.
                m_frames[std::size_t(p)] = frame;
                if (p != TAB_LOGIN)
                    PedirAoFrame(p, PedidoFrame::Aba, 0);
            }
        }
    }

    // 3. The bank frame's list of bank accounts.
    if (auto *bancos = dynamic_cast<IFramePrincipal *>(Frame(TAB_BANCOS)))
        bancos->DefinirSqlDaQuery(QStringLiteral("Q_BancosLista"), kSqlBancosLista);

    // 4. The developer's menu only in developer mode.
    SpTBXSubmenuDEVELOP->menuAction()->setVisible(ID && ID->ModoDevelop);

    // May be null. The steps below then fall back on the values in ID or on fixed ones, and
    // nothing is stored.
    IniFile *ini = FicheiroConfiguracao;

    // 5. View options and theme.
    if (ID && ini) {
        ID->MostrarAbas = ini->readBool(kSistema, kAbas, true);
        ID->MostrarMenuLateral = ini->readBool(kSistema, kMenuLateral, true);
        ID->MostrarBarraFerramentas = ini->readBool(kSistema, kBarraFerramentas, true);
    }
    if (ID)
        AplicarOpcoesVisualizar();
    // The theme comes from the settings, with 13 when the key is missing; without settings it is
    // the one in ID, and without ID again 13.
    AplicarTema(ini ? int(ini->readInteger(kSistema, kTemaActivo, 13)) : (ID ? ID->TemaActivo : 13));

    // 6. The last company and year.
    if (ini) {
        // Missing keys are created with -1, which stands for no company and no year chosen.
        if (!ini->keyExists(kSistema, kUltimaFirma))
            ini->writeInteger(kSistema, kUltimaFirma, -1);
        if (!ini->keyExists(kSistema, kUltimoAno))
            ini->writeInteger(kSistema, kUltimoAno, -1);
    }
    NomeFirma.clear();
    ContribuinteFirma.clear();
    FirmaActual = ini ? int(ini->readInteger(kSistema, kUltimaFirma, -1)) : -1;
    AnoActual = ini ? int(ini->readInteger(kSistema, kUltimoAno, -1)) : -1;
    MesActual = -1;

    // 7. Entry options.
    LerOpcoesLancamentos();

    // 8. The login frame tells when the database module found a database
    // still connected.
    PedirAoFrame(TAB_LOGIN, PedidoFrame::BasesLigadas, DM && DM->BasesLigadasNoArranque ? 1 : 0);

    // 9. The connections point at their files; nothing is connected here.
    // Both open shared (the company file is opened exclusively only for
    // maintenance); the multi-user switch of the network version is the
    // database layer's journal choice, not a mode of the connection.
    FicheiroDatabaseComum = QStringLiteral("UserDB/SNC_DbFirmas.abs");
    FicheiroDatabaseFirma = QStringLiteral("UserDB/000/SNC_Firma000.abs");
    if (DM) {
        // An existing function is kept. This one reads the global Form1 at each call instead of
        // capturing the window, so it answers false once the window is gone.
        if (!DM->PaginaDeLancamentosVisivel)
            DM->PaginaDeLancamentosVisivel = [] { return Form1 && Form1->PaginaActiva() == TAB_LANCAMENTOS; };
        // Each connection is closed before its mode and file name change, so the new values apply
        // from the next Connect.
        DM->DatabaseComum.Disconnect();
        DM->DatabaseComum.setMode(db::OpenMode::Shared);
        DM->DatabaseComum.setDatabaseFileName(FicheiroDatabaseComum);
        DM->DatabaseFirma.Disconnect();
        DM->DatabaseFirma.setMode(db::OpenMode::Shared);
        DM->DatabaseFirma.setDatabaseFileName(FicheiroDatabaseFirma);
    }

    // 10. Status bar.
    if (ID) {
        const bool rede = ID->VersaoRede;
        SpStatusNet->setText(ID->CodigoPrograma + QLatin1Char(' ') + ID->Versao +
                             (rede ? QStringLiteral(" - Rede") : QStringLiteral(" - Mono")));
        SpStatusNet->setToolTip(rede ? QStringLiteral("Versão de rede") : QStringLiteral("Versão mono-utilizador"));
        SpStatusData->setText(ID->DataTrabalho.date().toString(QStringLiteral("dd/MM/yyyy")));
    }
    SpStatusOutlookBar->setVisible(false);
    // Gives the login page's date field the date in ID in place of the one it set for itself.
    PedirAoFrame(TAB_LOGIN, PedidoFrame::DataTrabalho);

    // 11. The login page; tool bar and side bar wait for a company.
    PaginaGuardada = -1;
    // The login page is already the current one after construction, so no currentChanged is
    // emitted and aoMudarPagina does not run here.
    MostrarPagina(TAB_LOGIN);
    // Has to follow the view options of step 5, which may have shown the side bar. ID keeps the
    // user's choices for later.
    MAIN_TOOLBAR->setVisible(false);
    MAIN_DockPanel->setVisible(false);
}

void TForm1::LerOpcoesLancamentos()
{
    IniFile *ini = FicheiroConfiguracao;
    if (!ini)
        return;
    // Writes the default when the key is missing and then reads it back, so the settings file ends
    // up listing the options. Without a settings file the fields keep what they had.
    const auto opcao = [ini](const QString &chave, bool defeito) {
        if (!ini->keyExists(kLancamentos, chave))
            ini->writeBool(kLancamentos, chave, defeito);
        return ini->readBool(kLancamentos, chave, defeito);
    };
    AceitaValorZero = opcao(QStringLiteral("Aceita lançamentos a zero...."), true);
    LimparConta = opcao(QStringLiteral("Limpar conta automaticamente."), false);
    LimparValor = opcao(QStringLiteral("Limpar valor automaticamente."), false);
    LimparDescricao = opcao(QStringLiteral("Limpar descrição automatica.."), false);
    ReflexoesContrapartidas = opcao(QStringLiteral("Reflexões nas contrapartidas."), true);
    if (!ini->keyExists(kPlanoGeral, kTamanhoIntermedias))
        ini->writeInteger(kPlanoGeral, kTamanhoIntermedias, 10);
    // The balance engine cannot roll up with a limit outside 1..15.
    TamanhoMaximoIntermedias = clampRollUpLimit(int(ini->readInteger(kPlanoGeral, kTamanhoIntermedias, 10)));
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_mostrada)
        return;
    // Qt sends a show event each time the window is shown again. The flag limits what follows to
    // the first, and is set before the trace window opens.
    m_mostrada = true;
    // The developer's trace window, when there is room for it beside.
    const QScreen *ecra = QGuiApplication::primaryScreen();
    if (ID && ID->ModoDevelop && ecra && ecra->geometry().width() > 1500)
        ExecutarOpcaoRegistada(QStringLiteral("TFormDevelop"));
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TForm1::FormClose()
{
    // Lets events still in the queue run first, since they may change the company or year stored
    // below.
    QCoreApplication::processEvents();
    IniFile *ini = FicheiroConfiguracao;
    if (!ini)
        return;
    // Written only when different. A missing key reads as -1, so with no company chosen nothing is
    // written.
    if (ini->readInteger(kSistema, kUltimaFirma, -1) != FirmaActual)
        ini->writeInteger(kSistema, kUltimaFirma, FirmaActual);
    if (ini->readInteger(kSistema, kUltimoAno, -1) != AnoActual)
        ini->writeInteger(kSistema, kUltimoAno, AnoActual);
}

int TForm1::PaginaActiva() const
{
    return MAIN_PAGE->currentIndex();
}

void TForm1::MostrarPagina(int pagina)
{
    if (pagina >= 0 && pagina < kPaginas)
        MAIN_PAGE->setCurrentIndex(pagina);
}

QWidget *TForm1::Frame(int pagina) const
{
    return pagina >= 0 && pagina < kPaginas ? m_frames[std::size_t(pagina)] : nullptr;
}

bool TForm1::PedirAoFrame(int pagina, PedidoFrame pedido, int valor)
{
    // A null here covers three cases at once: a page number out of range, a page without a frame,
    // and a frame that does not implement the interface. False can also mean that the frame does
    // not know the request.
    auto *frame = dynamic_cast<IFramePrincipal *>(Frame(pagina));
    return frame && frame->PedidoDaJanela(pedido, valor);
}

void TForm1::aoMudarPagina(int pagina)
{
    // Pages 0, 2 and 9 open and close what they show as they come and go.
    const auto comHook = [](int p) { return p == TAB_LOGIN || p == TAB_LANCAMENTOS || p == TAB_BANCOS; };
    const int anterior = m_paginaAnterior;
    // Updated before any request is sent, so that a frame which changes the page again in its
    // answer starts from the right previous page.
    m_paginaAnterior = pagina;
    // The entry screen's document query starts over each time its page
    // comes or goes; the journal frame reopens it.
    if ((anterior == TAB_LANCAMENTOS || pagina == TAB_LANCAMENTOS) && anterior != pagina && DM) {
        // Reset before the requests below, because the journal frame reopens its query in answer
        // to them and must not find the old values.
        DM->ParMes = -1;
        DM->ParNint = -1;
    }
    // Going from the entries to the banks sends PaginaOcultada to page 2 and then PaginaMostrada
    // to page 9. comHook also keeps an index of -1 away from kTagPagina.
    if (comHook(anterior)) {
        DebugTrace(QStringLiteral("- MAIN_PAGE_TAB_Hide ") + QString::number(kTagPagina[anterior]));
        PedirAoFrame(anterior, PedidoFrame::PaginaOcultada);
    }
    if (comHook(pagina)) {
        DebugTrace(QStringLiteral("- MAIN_PAGE_TAB_Show ") + QString::number(kTagPagina[pagina]));
        PedirAoFrame(pagina, PedidoFrame::PaginaMostrada);
    }
    // The tables frame reads its tables when its page comes, and leaves
    // none half edited when it goes: other windows read them.
    if (anterior == TAB_TABELAS && pagina != anterior)
        PedirAoFrame(TAB_TABELAS, PedidoFrame::PaginaOcultada);
    if (pagina == TAB_TABELAS && pagina != anterior)
        PedirAoFrame(TAB_TABELAS, PedidoFrame::PaginaMostrada);
}

void TForm1::AplicarOpcoesVisualizar()
{
    if (!ID)
        return;
    const auto mostrarAbas = [this](bool mostrar) {
        VerAbasSuperiores->setChecked(mostrar);
        for (const int p : {TAB_FIRMAS, TAB_LANCAMENTOS, TAB_PLANOS, TAB_TABELAS})
            PedirAoFrame(p, PedidoFrame::MostrarAbas, mostrar ? 1 : 0);
        m_abasVisiveis = mostrar;
    };

    // The side bar and the tab strips are never both hidden; what these
    // rules force is not written to the settings.
    if (ID->MostrarAbas != m_abasVisiveis) {
        // With the tabs on screen and both options off, the tabs go and the side bar is forced on.
        // If the tabs were already hidden, the next block brings them back instead.
        mostrarAbas(ID->MostrarAbas);
        if (!ID->MostrarAbas)
            ID->MostrarMenuLateral = true;
    }
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // whole window is not yet shown, as during FormCreate.
    if (ID->MostrarMenuLateral != !MAIN_DockPanel->isHidden()) {
        VerMenuLateral->setChecked(ID->MostrarMenuLateral);
        MAIN_DockPanel->setVisible(ID->MostrarMenuLateral);
        SpStatusOutlookBar->setChecked(!ID->MostrarMenuLateral);
        // The minimum follows what is shown: without the side bar it drops from 990 to 796, and
        // without the icon bar the height below drops from 700 to 655.
        setMinimumWidth(ID->MostrarMenuLateral ? 990 : 796);
        if (!ID->MostrarMenuLateral && !m_abasVisiveis) {
            ID->MostrarAbas = true;
            mostrarAbas(true);
        }
    }
    if (ID->MostrarBarraFerramentas != !SpTBXToolbarMainIcons->isHidden()) {
        VerBarrasFerramentas->setChecked(ID->MostrarBarraFerramentas);
        SpTBXToolbarMainIcons->setVisible(ID->MostrarBarraFerramentas);
        setMinimumHeight(ID->MostrarBarraFerramentas ? 700 : 655);
    }
    update();
}

void TForm1::OcultarMenuLateral()
{
    // ID and the ticks are left alone, so this is a passing state: MostrarMenuLateral, or the next
    // AplicarOpcoesVisualizar, can bring the panel back.
    MAIN_DockPanel->setVisible(false);
}

void TForm1::MostrarMenuLateral()
{
    // The status-bar button is checked while the side bar is hidden by choice, and that choice
    // wins here.
    if (ID && ID->MostrarMenuLateral && !SpStatusOutlookBar->isChecked())
        MAIN_DockPanel->setVisible(true);
}

void TForm1::AplicarTema(int numero)
{
    if (APP)
        APP->CarregarTema(numero);
    // The active number is read back from ID after loading, or normalised when there is no ID, so
    // the tick does not rest on the raw argument.
    const int activo = ID ? ID->TemaActivo : NormalizarTema(numero);
    const QString nome = ID ? ID->NomeTema : QString();

    // Hidden themes tick nothing.
    const auto it = ItensTema.find(activo);
    if (it != ItensTema.end() && it->second->isVisible())
        it->second->setChecked(true);
    else if (QAction *marcado = m_grupoTemas->checkedAction())
        marcado->setChecked(false);

    MAIN_Outlook->SetEstilo(estiloWindowsLive(nome) ? TOutlookBar::Estilo::WindowsLive
                                                    : TOutlookBar::Estilo::Office2007);

    if (ID) {
        const auto fundo = [](QWidget *w, const QColor &cor) {
            // The "#name" selector limits the colour to the widget itself; a bare rule would pass
            // on to its children. It depends on the widget having an object name.
            w->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(w->objectName(), cor.name()));
        };
        fundo(FormaDecorativa1, ID->CorPaineis);
        fundo(FormaDecorativa2, ID->CorPaineis2);
        fundo(FormaDecorativa3, ID->CorBorda);
        fundo(Pagina(TAB_LOGIN), ID->CorPaginas);
        fundo(Pagina(TAB_CLEAN), ID->CorPaginas);
    }
    // The frames show their tab icons (all but the plain look) and give
    // their grids the fixed-cell colour.
    for (const int p : {TAB_FIRMAS, TAB_LANCAMENTOS, TAB_PLANOS, TAB_TABELAS, TAB_BANCOS})
        PedirAoFrame(p, PedidoFrame::Tema);
    // The theme's fonts and margins change what the side bar's captions need.
    AjustarLarguraMenuLateral();
}

void TForm1::MudarTemaManual(QAction *item)
{
    AplicarTema(item->data().toInt());
}

void TForm1::SpTBXSubmenuTemasMapasInitPopup()
{
    const int estilo = ID ? ID->EstiloMapas : 0;
    // Styles 2 to 4 keep their number and any other value ticks item 1, so 0 or 7 gives 1. This
    // keeps at(), which throws on a missing entry, within the known items.
    const int tag = estilo >= 2 && estilo <= 4 ? estilo : 1;
    ItensEstiloMapas.at(tag)->setChecked(true);
}

void TForm1::SpTBXSubmenuFimAnoInitPopup()
{
    // The captions are set each time the menu opens, as another company may have another chart.
    // With no company connected, or a chart that cannot be read, the Portuguese ones are used.
    PaisPlano plano = PaisPlano::Portugal;
    if (DM && DM->DatabaseFirma.Connected()) {
        try {
            plano = PlanoDoFicheiro(DM->DatabaseFirma.database());
        } catch (const std::exception &e) {
            // The menu still opens; the file's fault shows where it is used.
            qWarning("Year-end menu: the company's chart could not be read: %s", e.what());
        }
    }
    const LegendasFimDeAno legendas = LegendasTransferenciasFimDeAno(plano);
    SpTBXItemTransf811->setText(legendas.classes6e7);
    SpTBXItemTransf818->setText(legendas.resultados);
}

void TForm1::MAIN_OutlookSelect()
{
    DebugTrace(QStringLiteral("MAIN_OutlookSelect"));
    // Without a session the selection ends here and the page does not change.
    if (!SessaoAberta()) {
        RecusarSemSessao(0);
        return;
    }
    const int grupo = MAIN_Outlook->GroupIndex();
    if (grupo < 0)
        return;
    MAIN_DockPanelCaption->setText(MAIN_Outlook->Caption(grupo));
    MAIN_Notebook->setCurrentIndex(grupo);
    switch (grupo) {
    case 0:
        // The four radio groups are asked in order and the first with a chosen item decides: a
        // choice in both the first and the third shows the entries. With no choice in any, the
        // blank page appears.
        if (RzRadioGroupPrincipal1->ItemIndex() >= 0)
            MostrarPagina(TAB_LANCAMENTOS);
        else if (RzRadioGroupPrincipal2->ItemIndex() >= 0)
            MostrarPagina(TAB_PLANOS);
        else if (RzRadioGroupPrincipal3->ItemIndex() >= 0)
            MostrarPagina(TAB_TABELAS);
        else if (RzRadioGroupPrincipal4->ItemIndex() < 0)
            MostrarPagina(TAB_CLEAN);
        else
            MostrarPagina(TAB_FIRMAS);
        break;
    case 1:
        MostrarPagina(TAB_TABELAS);
        break;
    case 2:
        MostrarPagina(TAB_MAPAS);
        break;
    case 3:
        MostrarPagina(TAB_UTIL);
        break;
    case 4:
        MostrarPagina(TAB_BANCOS);
        // Sent after the page is shown, so the tab is chosen once the frame has had its
        // PaginaMostrada.
        PedirAoFrame(TAB_BANCOS, PedidoFrame::Aba, 1);
        break;
    default:
        break;
    }
    // The page takes the focus first and passes it to the next widget in the chain. The ancestor
    // test matters for an empty page, whose next widget lies outside it.
    QWidget *pagina = MAIN_PAGE->currentWidget();
    pagina->setFocus();
    if (QWidget *primeiro = pagina->nextInFocusChain(); primeiro && pagina->isAncestorOf(primeiro))
        primeiro->setFocus(Qt::TabFocusReason);
}

void TForm1::MAIN_SPLITTERMouseUp()
{
    // Only a side bar dragged wider than its set width is brought back; a narrower one stays as
    // the user left it.
    if (MAIN_DockPanel->isHidden() || MAIN_DockPanel->width() <= LarguraMenuLateral)
        return;
    const QList<int> tamanhos = MAIN_SPLITTER->sizes();
    int total = 0;
    for (int t : tamanhos)
        total += t;
    // The total is kept and the pages receive the difference: if the set width were 200, sizes of
    // 260 and 740 would become 200 and 800.
    MAIN_SPLITTER->setSizes({LarguraMenuLateral, std::max(0, total - LarguraMenuLateral)});
}

void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    const bool medidas = event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange;
    // Font and style events can arrive while the constructor is still running, before these
    // widgets exist.
    if (medidas && MAIN_Outlook && MAIN_Notebook && MAIN_DockPanel)
        AjustarLarguraMenuLateral();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (MAIN_SPLITTER && watched == MAIN_SPLITTER->handle(1) && event->type() == QEvent::MouseButtonRelease)
        MAIN_SPLITTERMouseUp();
    // The release is passed on and not consumed, so the splitter handle can finish its own drag.
    return QMainWindow::eventFilter(watched, event);
}

QString TForm1::FicheiroAnoSeguinte() const
{
    // Company 7 in 2025 gives "UserDB/007/SNC_Firma007_2026.abs". It needs a company and a year to
    // be chosen: a year of -1 would give 0000.
    return QString::asprintf("UserDB/%03d/SNC_Firma%03d_%04d.abs", FirmaActual, FirmaActual, AnoActual + 1);
}
