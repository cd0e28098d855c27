#include "reports/tables/frame_tabelas.h"

#include "core/database/funcs_snc.h"
#include "core/database/tdm.h"
#include "core/helpers/debug_trace.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "core/main_window/tecla_ajuda.h"
#include "reports/tables/barra_lateral_tabelas.h"
#include "reports/tables/grelha_tabela.h"
#include "reports/tables/pagina_definicao.h"
#include "reports/tables/pagina_recapitulativos.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TFrameTabelas *FrameTabelas = nullptr;

void RegistarFrameTabelas()
{
    RegistarFrame(TForm1::TAB_TABELAS, [](QWidget *pagina) { return new TFrameTabelas(pagina); });
}

bool ResolverEdicoesDasTabelas()
{
    return !FrameTabelas || FrameTabelas->ResolverEdicoesPendentes(true);
}

TFrameTabelas::TFrameTabelas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameTabelas"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TabControlTabelas = new QTabWidget(this);
    TabControlTabelas->setObjectName(QStringLiteral("TabControlTabelas"));
    SpLabelFrameTabelasTabIcon = CriarIconeAba(TabControlTabelas, "SpLabelFrameTabelasTabIcon");
    TabControlTabelas->addTab(new QWidget, QString());
    TabControlTabelas->setTabEnabled(0, false);
    TabControlTabelas->addTab(criarAbaLista(1), QStringLiteral("Movimentos"));
    TabControlTabelas->addTab(criarAbaLista(2), QStringLiteral("Diários"));
    TabControlTabelas->addTab(criarAbaAutomaticos(), QStringLiteral("Automáticos"));

    for (const DefinicaoPagina &d : DefinicoesPaginas()) {
        auto *p = new PaginaDefinicao(d);
        const int aba = d.aba;
        p->Visivel = [this, aba] { return aMostrar(aba); };
        p->ImprimirTabela = [this](int tag) { ImprimirTabela(tag); };
        p->Ajuda = [this](int tag) { Ajuda(tag); };
        PaginasDefinicao << p;
    }
    TabControlTabelas->addTab(PaginaDaTabela(QStringLiteral("IvaMes")), QStringLiteral("IVA Periódico"));
    TabControlTabelas->addTab(PaginaDaTabela(QStringLiteral("BalCon")), QStringLiteral("Balanço"));
    TabControlTabelas->addTab(PaginaDaTabela(QStringLiteral("Fluxos")), QStringLiteral("Fluxos de Caixa"));

    NxPageControl_DEM = new QTabWidget;
    NxPageControl_DEM->setObjectName(QStringLiteral("NxPageControl_DEM"));
    NxPageControl_DEM->addTab(PaginaDaTabela(QStringLiteral("DemFun")), QStringLiteral("Demonstração por Funções"));
    NxPageControl_DEM->addTab(PaginaDaTabela(QStringLiteral("DemNat")), QStringLiteral("Demonstração por Naturezas"));
    TabControlTabelas->addTab(NxPageControl_DEM, QStringLiteral("Demonstrações"));

    NxPageControl_IES = new QTabWidget;
    NxPageControl_IES->setObjectName(QStringLiteral("NxPageControl_IES"));
    NxPageControl_IES->addTab(PaginaDaTabela(QStringLiteral("IvaAno")), QStringLiteral("IVA Anual - Anexo L"));
    NxPageControl_IES->addTab(PaginaDaTabela(QStringLiteral("BalA04")), QStringLiteral("Balanço - Anexo A"));
    NxPageControl_IES->addTab(PaginaDaTabela(QStringLiteral("DemA03")), QStringLiteral("Demonstração - Anexo A"));
    NxPageControl_IES->addTab(PaginaDaTabela(QStringLiteral("DemI05")), QStringLiteral("Demonstração - Anexo I"));
    PaginaRecap = new PaginaRecapitulativos;
    PaginaRecap->Visivel = [this] { return aMostrar(8); };
    PaginaRecap->Ajuda = [this](int tag) { Ajuda(tag); };
    NxPageControl_IES->addTab(PaginaRecap, QStringLiteral("Recapitulativos - Anexos O e P"));
    TabControlTabelas->addTab(NxPageControl_IES, QStringLiteral("IES"));
    layout->addWidget(TabControlTabelas);
    DefinirContextosAjuda();

    connect(TabControlTabelas, &QTabWidget::currentChanged, this, [this](int aba) {
        TabControlTabelasActiveTabChange(aba);
        carregarAba(aba);
    });
    connect(NxPageControl_DEM, &QTabWidget::currentChanged, this, [this](int p) { NxPageControl_DEMChange(p); });
    connect(NxPageControl_IES, &QTabWidget::currentChanged, this, [this](int p) { NxPageControl_IESChange(p); });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *antes, QWidget *depois) { aoMudarFoco(antes, depois); });
    connect(DM, &TDM::CabecalhoDetalhesAutoMudou, this, [this](const QString &texto) {
        DBGridEhTabAutDet->cabecalho()->setText(texto);
        actualizarBotoesLinhas();
    });
    aplicarTema();
    // A statement opened from the menus reads the definition tables.
    if (m_instancia.Tomar(FrameTabelas, this))
        RegistarAntesDeAbrirDialogo([] { return ResolverEdicoesDasTabelas(); });
}

void TFrameTabelas::DefinirContextosAjuda()
{
    DefinirContextoAjuda(TabControlTabelas, 1860);
    // Tabs 1 to 6: movement types, journals, templates, periodic VAT,
    // balance sheet, cash flows.
    const int abas[] = {1920, 1930, 1960, 1940, 1980, 2010};
    for (int aba = 1; aba <= 6; ++aba)
        DefinirContextoAjuda(TabControlTabelas->widget(aba), abas[aba - 1]);
    for (int p = 0; p < NxPageControl_DEM->count(); ++p)
        DefinirContextoAjuda(NxPageControl_DEM->widget(p), 1970);
    // Annex L, annex A balance sheet, annex A and annex I statements,
    // recapitulations.
    const int paginasIes[] = {1940, 1980, 1970, 1970, 1990};
    for (int p = 0; p < NxPageControl_IES->count(); ++p)
        DefinirContextoAjuda(NxPageControl_IES->widget(p), paginasIes[p]);
}

TFrameTabelas::~TFrameTabelas()
{
    if (m_instancia.Tomada())
        RegistarAntesDeAbrirDialogo({});
}

PaginaDefinicao *TFrameTabelas::PaginaDaTabela(const QString &nome) const
{
    for (PaginaDefinicao *p : PaginasDefinicao)
        if (p->definicao().nome == nome)
            return p;
    return nullptr;
}

QPushButton *TFrameTabelas::Botao(int tag) const
{
    for (QPushButton *b : m_botoes)
        if (b->property("Tag").toInt() == tag)
            return b;
    return nullptr;
}

GrelhaTabela *TFrameTabelas::GrelhaDaAba(int aba) const
{
    switch (aba) {
    case 1:
        return DBGridEhTabLan;
    case 2:
        return DBGridEhTabDia;
    case 3:
        return DBGridEhTabAutTit;
    default:
        return nullptr;
    }
}

bool TFrameTabelas::aMostrar(int aba) const
{
    if (Form1 && Form1->PaginaActiva() != TForm1::TAB_TABELAS)
        return false;
    return TabControlTabelas && TabControlTabelas->currentIndex() == aba;
}

bool TFrameTabelas::PedidoDaJanela(PedidoFrame pedido, int valor)
{
    switch (pedido) {
    case PedidoFrame::Aba:
        if (valor < 0 || valor > 8)
            return false;
        if (TabControlTabelas->currentIndex() == valor)
            carregarAba(valor);
        else
            TabControlTabelas->setCurrentIndex(valor);
        return true;
    case PedidoFrame::MostrarAbas:
        TabControlTabelas->tabBar()->setVisible(valor != 0);
        return true;
    case PedidoFrame::FocoPrincipal: {
        const int aba = TabControlTabelas->currentIndex();
        if (aba >= 1 && aba <= 3)
            focarGrelha(aba * 10 + 1);
        return true;
    }
    case PedidoFrame::PaginaDemonstracoes:
        NxPageControl_DEM->setCurrentIndex(valor);
        return true;
    case PedidoFrame::PaginaIes:
        NxPageControl_IES->setCurrentIndex(valor);
        return true;
    case PedidoFrame::Tema:
        aplicarTema();
        return true;
    case PedidoFrame::PaginaMostrada:
        carregarAba(TabControlTabelas->currentIndex());
        return true;
    case PedidoFrame::PaginaOcultada:
        // Other windows read these tables: nothing is left half edited.
        ResolverEdicoesPendentes(false);
        return true;
    default:
        return false;
    }
}

void TFrameTabelas::aplicarTema()
{
    IconeAbaSegundoTema(SpLabelFrameTabelasTabIcon);
    if (!ID)
        return;
    for (GrelhaTabela *g : {DBGridEhTabLan, DBGridEhTabDia, DBGridEhTabAutTit, DBGridEhTabAutDet})
        g->setFixedColour(ID->CorGrelhaFixa);
    for (PaginaDefinicao *p : PaginasDefinicao)
        p->Grelha->setFixedColour(ID->CorGrelhaFixa);
}

void TFrameTabelas::carregarAba(int aba)
{
    if (!DM || !DM->DatabaseComum.Connected() || aba < 1)
        return;
    switch (aba) {
    case 1:
    case 2: {
        db::Cursor &t = aba == 1 ? DM->tbTabLan : DM->tbTabDia;
        if (!t.isOpen())
            t.open();
        RefreshKeepPosition(aba == 1 ? DM->mQ_TabLan : DM->mQ_TabDia);
        break;
    }
    case 3:
        for (db::Cursor *t : {&DM->tbTabAutoTit, &DM->tbTabAutoDet})
            if (!t->isOpen())
                t->open();
        RefreshKeepPosition(DM->mQ_TabAutoTit);
        RefreshKeepPosition(DM->mQ_TabAutoDet);
        actualizarBotoesLinhas();
        break;
    default:
        for (PaginaDefinicao *p : PaginasDefinicao)
            if (p->definicao().aba == aba)
                p->Carregar();
        if (aba == 8)
            PaginaRecap->Carregar();
        break;
    }
    if (GrelhaTabela *g = GrelhaDaAba(aba))
        g->sincronizar();
    DebugTrace(QStringLiteral("TabControlTabelasEnter ") + QString::number(aba));
}

void TFrameTabelas::TabControlTabelasEnter()
{
    carregarAba(TabControlTabelas->currentIndex());
}

void TFrameTabelas::aoMudarFoco(QWidget *antes, QWidget *depois)
{
    // Entering the tab control with the keyboard focus reads the tab's
    // tables again; the dialogs it opens are windows of their own.
    const auto dentro = [this](QWidget *w) {
        return w && (w == TabControlTabelas || TabControlTabelas->isAncestorOf(w));
    };
    if (!dentro(antes) && dentro(depois) && (!antes || antes->window() == window()))
        TabControlTabelasEnter();
}

void TFrameTabelas::TabControlTabelasActiveTabChange(int tab)
{
    if (!Form1 || Form1->PaginaActiva() != TForm1::TAB_TABELAS || m_aSincronizar)
        return;
    m_aSincronizar = true;
    const auto grupo = [](GrupoLateral g) -> TRadioGroup * {
        switch (g) {
        case GrupoLateral::Principal1:
            return Form1->RzRadioGroupPrincipal1;
        case GrupoLateral::Principal2:
            return Form1->RzRadioGroupPrincipal2;
        case GrupoLateral::Principal3:
            return Form1->RzRadioGroupPrincipal3;
        case GrupoLateral::Principal4:
            return Form1->RzRadioGroupPrincipal4;
        case GrupoLateral::Tabelas1:
            return Form1->RzRadioGroupTabelas1;
        case GrupoLateral::Tabelas2:
            return Form1->RzRadioGroupTabelas2;
        case GrupoLateral::Tabelas3:
            return Form1->RzRadioGroupTabelas3;
        }
        return nullptr;
    };
    const QList<EscolhaLateral> escolhas =
        EscolhasDaBarraLateral(Form1->MAIN_Notebook->currentIndex(), tab, NxPageControl_DEM->currentIndex(),
                               NxPageControl_IES->currentIndex(), Form1->RzRadioGroupPrincipal3->ItemIndex() >= 0);
    for (const EscolhaLateral &e : escolhas)
        if (TRadioGroup *g = grupo(e.grupo))
            g->SetItemIndex(e.item);
    m_aSincronizar = false;
}

void TFrameTabelas::NxPageControl_DEMChange(int pagina)
{
    if (Form1 && Form1->PaginaActiva() == TForm1::TAB_TABELAS)
        Form1->RzRadioGroupTabelas2->SetItemIndex(ItemDaPaginaDem(pagina));
}

void TFrameTabelas::NxPageControl_IESChange(int pagina)
{
    if (Form1 && Form1->PaginaActiva() == TForm1::TAB_TABELAS)
        Form1->RzRadioGroupTabelas3->SetItemIndex(pagina);
}

void TFrameTabelas::Ajuda(int tag)
{
    static const char *const topicosAjuda[] = {nullptr,          "Tabelas_Movimentos",   "Tabelas_Diarios",
                                               "Tabelas_IVA",    "Tabelas_IVA",          "Tabelas_Balancos",
                                               "Tabelas_Fluxos", "Tabelas_Demonstracao", "Tabelas_Recapitulativos"};
    if (tag >= 1 && tag <= 8)
        AbrirTopicoAjuda(QLatin1String(topicosAjuda[tag]), this);
}

bool TFrameTabelas::ResolverEdicoesPendentes(bool permitirVoltar)
{
    for (PaginaDefinicao *p : PaginasDefinicao)
        if (!p->ResolverEdicaoPendente(permitirVoltar))
            return false;
    return PaginaRecap->ResolverEdicaoPendente(permitirVoltar);
}

void TFrameTabelas::focarGrelha(int tag)
{
    const int aba = tag / 10;
    GrelhaTabela *g = aba == 4 ? DBGridEhTabAutDet : GrelhaDaAba(aba);
    if (g)
        g->grelha()->setFocus();
}
