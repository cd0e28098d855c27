// The main window's components: menus, icon tool bar, side bar and
// status bar, with the Tags the dispatcher works on.
#include "core/app_module/tapp.h"
#include "core/main_window/form1.h"
#include "core/main_window/outlook_bar.h"
#include "core/main_window/radio_group.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Makes a flat text button for the status bar. The Tag is kept in the dynamic property "Tag",
// which the click handler in CriarBarraEstado reads back; nothing is connected here, so a new
// button does nothing until its caller connects it.
QToolButton *itemEstado(QStatusBar *barra, const char *nome, int tag, const QString &dica, bool permanente)
{
    auto *b = new QToolButton(barra);
    b->setObjectName(QString::fromLatin1(nome));
    b->setProperty("Tag", tag);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Permanent widgets stand at the right end and stay visible during a temporary status message;
    // the others stand at the left and are covered by it.
    if (permanente)
        barra->addPermanentWidget(b);
    else
        barra->addWidget(b);
    return b;
}

// A menu of the menu bar, or a submenu, under its object name.
template <class Pai> QMenu *submenu(Pai *pai, const char *nome, const QString &texto)
{
    // Works for a QMenuBar and for a QMenu alike, as both have addMenu, and the parent given owns
    // the new menu. Entries appear in the order of the calls.
    QMenu *m = pai->addMenu(texto);
    m->setObjectName(QString::fromLatin1(nome));
    return m;
}

QFrame *formaDecorativa(QWidget *pai, const char *nome)
{
    auto *f = new QFrame(pai);
    f->setObjectName(QString::fromLatin1(nome));
    f->setFixedSize(14, 14);
    return f;
}

} // namespace

// Keeps the Tag in the action's data and hands the action itself to SeleccionarOpcaoClick when
// triggered. Items of the menus, of the tool bar's drop-downs and of the periods are all made
// here, so they take the same route.
QAction *TForm1::ItemMenu(QMenu *menu, const char *nome, const QString &texto, int tag, const QKeySequence &atalho)
{
    QAction *a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nome));
    a->setData(tag);
    // A table entry without a shortcut carries 0, which makes an empty key sequence, and the
    // action is then left without one.
    if (!atalho.isEmpty())
        a->setShortcut(atalho);
    connect(a, &QAction::triggered, this, [this, a] { SeleccionarOpcaoClick(a); });
    return a;
}

// The null name is the mark by which ItensMenu knows a separator; the remaining fields are not
// read for it.
const TForm1::EntradaMenu TForm1::Separador{};

// The list returned leaves the separators out, so a caller's index counts items only. The flag
// `ajuda` is not cosmetic: the two sets of Tags overlap. Tag 51 opens the new year through the
// dispatcher but checks for updates through MenuAjuda, and 11, 52 and 61 differ in the same way.
QList<QAction *> TForm1::ItensMenu(QMenu *menu, std::initializer_list<EntradaMenu> entradas, bool ajuda)
{
    QList<QAction *> itens;
    for (const EntradaMenu &e : entradas) {
        if (!e.nome) {
            menu->addSeparator();
            continue;
        }
        // The captions hold accented letters and are read as UTF-8; the object names are plain
        // ASCII, for which Latin-1 is enough.
        const QString texto = QString::fromUtf8(e.texto);
        if (!ajuda) {
            itens << ItemMenu(menu, e.nome, texto, e.tag, QKeySequence(e.atalho));
            continue;
        }
        QAction *a = menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(e.nome));
        a->setData(e.tag);
        // The Tag is copied into the lambda. The entry belongs to the initializer list, which is
        // gone by the time somebody clicks.
        connect(a, &QAction::triggered, this, [this, tag = e.tag] { MenuAjuda(tag); });
        itens << a;
    }
    return itens;
}

// Builds the menu bar from left to right: the order of the statements is the order on screen. A
// menu that mixes items and submenus is filled in several calls, because a table holds items and
// separators only. The pointers needed later are kept in members on the way.
void TForm1::CriarMenus()
{
    SpTBXToolbarMainOpc = new QMenuBar(this);
    SpTBXToolbarMainOpc->setObjectName(QStringLiteral("SpTBXToolbarMainOpc"));
    // Keeps the bar inside the window on platforms that would move it to the system's own menu
    // bar.
    SpTBXToolbarMainOpc->setNativeMenuBar(false);
    QMenuBar *mb = SpTBXToolbarMainOpc;

    // The three decorative shapes of the menu bar, coloured by the theme.
    auto *formas = new QWidget(mb);
    auto *lf = new QHBoxLayout(formas);
    lf->setContentsMargins(4, 2, 6, 2);
    lf->setSpacing(3);
    FormaDecorativa1 = formaDecorativa(formas, "FormaDecorativa1");
    FormaDecorativa2 = formaDecorativa(formas, "FormaDecorativa2");
    FormaDecorativa3 = formaDecorativa(formas, "FormaDecorativa3");
    lf->addWidget(FormaDecorativa1);
    lf->addWidget(FormaDecorativa2);
    lf->addWidget(FormaDecorativa3);
    // Fixed once the three shapes are in the layout, as the hint depends on them: 3 × 14 for the
    // shapes, 2 × 3 between them and 4 + 6 at the sides give 58 pixels of width, and 14 + 2 + 2
    // give 18 of height.
    formas->setFixedSize(formas->sizeHint());
    mb->setCornerWidget(formas, Qt::TopRightCorner);

    SpTBXSubmenuFicheiros = submenu(mb, "SpTBXSubmenuFicheiros", QStringLiteral("&Ficheiros"));
    // The fourth value is the shortcut as one integer, so a plain key goes in as it is, while
    // Alt+X has to be joined with toCombined first.
    ItensMenu(SpTBXSubmenuFicheiros, {
                                         {"SpTBXItemFirmas", "Gestão de &Firmas", 10, Qt::Key_F2},
                                         Separador,
                                         {"SpTBXItemPlanoGer", "Plano &Geral", 11, Qt::Key_F6},
                                         {"SpTBXItemPlanoAna", "Plano &Analítico", 12, Qt::Key_F7},
                                         {"SpTBXItemPlanoCus", "Plano &C. Custo", 13, Qt::Key_F8},
                                         Separador,
                                         {"SpTBXItemSair", "&Sair", 99, (Qt::ALT | Qt::Key_X).toCombined()},
                                     });

    SpTBXSubmenuTabelas = submenu(mb, "SpTBXSubmenuTabelas", QStringLiteral("&Tabelas"));
    ItensMenu(SpTBXSubmenuTabelas, {
                                       {"SpTBXItemTabMov", "Tipos de &Movimentos", 2001, Qt::Key_F4},
                                       {"SpTBXItemTabDia", "Tipos de &Diários", 2002, Qt::Key_F3},
                                       {"SpTBXItemTabAuto", "Lançamentos Automatizados", 2003},
                                       Separador,
                                       {"SpTBXItemTabIvaMes", "IVA &Periódico", 2004},
                                       {"SpTBXItemTabBalCon", "Balanço", 2005},
                                       {"SpTBXItemTabFluxos", "Fluxos de Caixa", 2006},
                                       {"SpTBXItemTabDemFun", "Demonstração por Funções", 2007},
                                       {"SpTBXItemTabDemNat", "Demonstração por Naturezas", 2008},
                                       Separador,
                                       {"SpTBXItemTabIvaAno", "IVA &Anual - Anexo L", 2009},
                                       {"SpTBXItemTabBalA04", "Balanço - Anexo A", 2010},
                                       {"SpTBXItemTabDemA03", "Demonstração - Anexo A", 2011},
                                       {"SpTBXItemTabDemI05", "Demonstração - Anexo I", 2012},
                                       {"SpTBXItemTabRecap", "Recapitulativos - Anexos O e P", 2013},
                                   });

    SpTBXSubmenuLancamentos = submenu(mb, "SpTBXSubmenuLancamentos", QStringLiteral("&Lançamentos"));
    ItensMenu(SpTBXSubmenuLancamentos, {
                                           {"SpTBXItemLancaNormais", "Lançamentos &Normais", 41, Qt::Key_F5},
                                           {"SpTBXItemLancaAuto", "Lançamentos &Automatizados", 42},
                                       });

    SpTBXSubmenuFimAno = submenu(mb, "SpTBXSubmenuFimAno", QStringLiteral("&Fim de Ano"));
    const QList<QAction *> fimAno =
        ItensMenu(SpTBXSubmenuFimAno, {
                                          {"SpTBXItemAnoNovo", "Abertura do novo &Ano", 51},
                                          Separador,
                                          {"SpTBXItemTransf811", "Transferências da classe 6 e 7 para a 811", 52},
                                          {"SpTBXItemTransf818", "Transferências das contas 811 a 817 para a 818", 53},
                                          Separador,
                                          {"SpTBXItemSaldos", "Transferência de &Saldos para o ano seguinte", 54},
                                      });
    // The positions skip the separators: 0 is the opening of the new year, 1 is Tag 52 and 2 is
    // Tag 53. An item added before them shifts both numbers.
    SpTBXItemTransf811 = fimAno.at(1);
    SpTBXItemTransf818 = fimAno.at(2);
    connect(SpTBXSubmenuFimAno, &QMenu::aboutToShow, this, &TForm1::SpTBXSubmenuFimAnoInitPopup);

    SpTBXSubmenuMapas = submenu(mb, "SpTBXSubmenuMapas", QStringLiteral("&Mapas"));
    ItensMenu(SpTBXSubmenuMapas, {
                                     {"SpTBXItemMapa5001", "Balancetes", 5001},
                                     {"SpTBXItemMapa5002", "Extractos de Contas", 5002},
                                     {"SpTBXItemMapa5003", "Diários de Movimentos", 5003},
                                     Separador,
                                     {"SpTBXItemMapa5004", "Declaração Periódica de IVA", 5004},
                                     {"SpTBXItemMapa5005", "Balanço", 5005},
                                     {"SpTBXItemMapa5006", "Fluxos de Caixa", 5006},
                                     {"SpTBXItemMapa5007", "Demonstração por Funções", 5007},
                                     {"SpTBXItemMapa5008", "Demonstração por Naturezas", 5008},
                                     {"SpTBXItemMapa5009", "Mapa de Exploração", 5009},
                                     Separador,
                                     {"SpTBXItemMapa5010", "Declaração Anual de IVA - Anexo L", 5010},
                                     {"SpTBXItemMapa5011", "Balanço - Anexo A", 5011},
                                     {"SpTBXItemMapa5012", "Demonstração - Anexo A", 5012},
                                     {"SpTBXItemMapa5013", "Demonstração - Anexo I", 5013},
                                     {"SpTBXItemMapa5014", "Recapitulativos - Anexos O e P", 5014},
                                 });

    SpTBXSubmenuBancos = submenu(mb, "SpTBXSubmenuBancos", QStringLiteral("Bancos"));
    ItensMenu(SpTBXSubmenuBancos, {{"SpTBXItemConciliacao", "Conciliação bancária", 61}});
    SpTBXSubmenuImobilizado = submenu(mb, "SpTBXSubmenuImobilizado", QStringLiteral("Imobilizado"));
    // The menu exists but its entry in the bar is hidden. That goes through menuAction, because
    // visibility set on the QMenu itself concerns the popup.
    SpTBXSubmenuImobilizado->menuAction()->setVisible(false);

    SpTBXSubmenuUtil = submenu(mb, "SpTBXSubmenuUtil", QStringLiteral("&Utilidades"));
    // The separator that ends the table divides these two items from the export submenu, which is
    // added by the next call.
    ItensMenu(SpTBXSubmenuUtil, {
                                    {"SpTBXItemCopias", "Cópias de &Segurança", 91},
                                    {"SpTBXItemManutencao", "&Manutenção de ficheiros", 92},
                                    Separador,
                                });
    SpTBXSubmenuExpImp = submenu(SpTBXSubmenuUtil, "SpTBXSubmenuExpImp", QStringLiteral("Exportar / Importar dados"));
    // These Tags run from 9801 to 9807 in menu order. The side bar offers some of the same work in
    // groups 143 and 144, in another order.
    ItensMenu(SpTBXSubmenuExpImp, {
                                      {"SpTBXItemSaft", "Exportar para o SAF-T PT", 9801},
                                      {"SpTBXItemLomvara", "Importar do PelkoGes / PelkoLite", 9802},
                                      {"SpTBXItemDefir", "Exportar para o DEFIR", 9803},
                                      {"SpTBXItemATD", "Exportar para o ATD", 9804},
                                      Separador,
                                      {"SpTBXItemExpMov", "Exportar movimentos", 9805},
                                      {"SpTBXItemImpMov", "Importar movimentos", 9806},
                                      {"SpTBXItemImpMovKV", "Importar movimentos (KV)", 9807},
                                  });
    SpTBXSubmenuUtil->addSeparator();

    SpTBXSubmenuVisualizar = submenu(SpTBXSubmenuUtil, "SpTBXSubmenuVisualizar", QStringLiteral("&Visualizar"));
    const QList<QAction *> ver =
        ItensMenu(SpTBXSubmenuVisualizar, {
                                              {"VerMenuLateral", "Menu lateral", 941},
                                              {"VerBarrasFerramentas", "Barras de ferramentas", 942},
                                              {"VerAbasSuperiores", "Abas superiores", 943},
                                          });
    VerMenuLateral = ver.at(0);
    VerBarrasFerramentas = ver.at(1);
    VerAbasSuperiores = ver.at(2);
    // All three start ticked, which agrees with m_abasVisiveis starting as true. Setting the tick
    // from code does not emit triggered, so no option runs while the menus are being built.
    for (QAction *a : ver) {
        a->setCheckable(true);
        a->setChecked(true);
    }

    SpTBXSubmenuTemas = submenu(SpTBXSubmenuUtil, "SpTBXSubmenuTemas", QStringLiteral("&Temas do ecrã"));
    m_grupoTemas = new QActionGroup(this);
    // At most one theme is ticked, and none is allowed too. With this policy a click on the ticked
    // theme clears its tick and still emits triggered, whereas the default policy would keep one
    // ticked at all times.
    m_grupoTemas->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    struct ItemTema {
        const char *texto;
        int tema;
        bool visivel;
    };
    // The row order is the menu order and says nothing of the theme's number: the first row is
    // theme 13. The hidden rows still become actions, so ItensTema has an entry for each number in
    // this table.
    const ItemTema temas[] = {
        {"Tremonvalde (normal)", 13, true},
        {"Leopardo", 5, true},
        {"Office 2007 Azul", 9, true},
        {"Office 2007 Prata", 11, true},
        {"Office 2007 Preto", 10, true},
        {"Office 2003", 8, true},
        {"Areia", 4, true},
        {"Aluminio", 0, true},
        {"Cinzento Claro", 6, true},
        {"Desactivar Temas", 99, true},
        {"Athen", 1, false},
        {"Dream", 2, false},
        {"Eos", 3, false},
        {"Vista Blue", 12, false},
        {"Office XP", 7, false},
    };
    for (const ItemTema &t : temas) {
        // A separator goes before 99 and before 1, with the visibility of its row. Theme 1 is the
        // first of the hidden rows, so the separator ahead of it is hidden as well; another row
        // put first in that block would need this test changed.
        if (t.tema == 99 || t.tema == 1)
            SpTBXSubmenuTemas->addSeparator()->setVisible(t.visivel);
        QAction *a = SpTBXSubmenuTemas->addAction(QString::fromUtf8(t.texto));
        // The object name comes from the theme's number, not its position: theme 13 is
        // SpTBXItemTema13.
        a->setObjectName(QStringLiteral("SpTBXItemTema%1").arg(t.tema));
        a->setData(t.tema);
        a->setCheckable(true);
        a->setVisible(t.visivel);
        m_grupoTemas->addAction(a);
        ItensTema[t.tema] = a;
        connect(a, &QAction::triggered, this, [this, a] { MudarTemaManual(a); });
    }

    SpTBXSubmenuTemasMapas = submenu(SpTBXSubmenuUtil, "SpTBXSubmenuTemasMapas", QStringLiteral("Configurar mapas"));
    // This group keeps Qt's default policy: once a style is ticked, exactly one stays ticked, and
    // clicking it again does not clear it.
    m_grupoEstilos = new QActionGroup(this);
    struct ItemEstilo {
        const char *nome;
        const char *texto;
        int tag;
    };
    const ItemEstilo estilos[] = {
        {"PopupEstiloAzul2", "Estilo Azul (normal)", 1}, {"PopupEstiloCinzento2", "Estilo Cinzento", 2},
        {"PopupEstiloMono2", "Estilo Monocromático", 3}, {"PopupEstiloCoresVivas2", "Estilo Cores Vivas", 4},
        {"PopupMargens2", "Configurar margens", 21},
    };
    for (const ItemEstilo &e : estilos) {
        if (e.tag == 21)
            SpTBXSubmenuTemasMapas->addSeparator();
        QAction *a = SpTBXSubmenuTemasMapas->addAction(QString::fromUtf8(e.texto));
        a->setObjectName(QString::fromLatin1(e.nome));
        a->setData(e.tag);
        // Tag 21 is a command and not a choice, so it gets no tick and stays out of the group; in
        // the group, choosing the margins would take part in the styles' exclusion. It is still
        // stored in ItensEstiloMapas with the others.
        if (e.tag != 21) {
            a->setCheckable(true);
            m_grupoEstilos->addAction(a);
        }
        ItensEstiloMapas[e.tag] = a;
        // The application module does the work; this copy only forwards.
        connect(a, &QAction::triggered, this, [this, tag = e.tag] {
            // Without the application module the click changes no style, but the routine below
            // still runs for the style items.
            if (APP)
                APP->PopupReportStylesOnClick(tag);
            // After a style is chosen, the routine that runs as the submenu opens is run once
            // more. The margins item does not need it, as it has no tick.
            if (tag != 21)
                SpTBXSubmenuTemasMapasInitPopup();
        });
    }
    connect(SpTBXSubmenuTemasMapas, &QMenu::aboutToShow, this, &TForm1::SpTBXSubmenuTemasMapasInitPopup);
    SpTBXSubmenuUtil->addSeparator();

    const QList<QAction *> util =
        ItensMenu(SpTBXSubmenuUtil, {
                                        {"SpTBXItemConfigurar", "&Configurar programa", 93},
                                        {"SpTBXItemChaves", "Configurar chaves de acesso", 97},
                                        {"SpTBXItemMudarUtilizador", "Mudar de utilizador", 198},
                                    });
    // Position 0 of the list is Tag 93. The item is made and then hidden, so the member stays
    // valid for code that wants to show it.
    SpTBXItemConfigurar = util.at(0);
    SpTBXItemConfigurar->setVisible(false);
    // Kept in a member, like the submenu that follows it, since hiding that submenu alone would
    // leave a separator dangling at the end of the menu.
    SpTBXSeparatorUtilAvan = SpTBXSubmenuUtil->addSeparator();
    SpTBXSeparatorUtilAvan->setObjectName(QStringLiteral("SpTBXSeparatorUtilAvan"));
    SpTBXSubmenuUtilAvan = submenu(SpTBXSubmenuUtil, "SpTBXSubmenuUtilAvan", QStringLiteral("Avançado"));
    ItensMenu(SpTBXSubmenuUtilAvan, {
                                        {"SpTBXItemImportarFirmas", "Importar lista de Firmas do PelkoPoc 7", 85},
                                        {"SpTBXItemConversao", "Tabela de conversão de contas", 86},
                                    });

    SpTBXSubmenuAjuda = submenu(mb, "SpTBXSubmenuAjuda", QStringLiteral("&Ajuda"));
    // The last argument, true, sends these Tags to MenuAjuda; left out, Tag 11 would open the
    // general chart of accounts instead of the instructions. The separator at the end divides the
    // items from the three submenus added next.
    ItensMenu(SpTBXSubmenuAjuda,
              {
                  {"SpTBXItemInstrucoes", "&Instruções do programa", 11},
                  Separador,
                  {"SpTBXItemActualizacao", "Procurar Actualização", 51},
                  {"SpTBXItemSuporteRemoto", "Suporte remoto on-line", 52},
                  Separador,
              },
              true);
    ItensMenu(submenu(SpTBXSubmenuAjuda, "SpTBXSubmenuDocumentos", QStringLiteral("Documentos on-line")),
              {
                  {"SpTBXItemInstrucoesOnLine", "Instruções ON-LINE", 55},
                  {"SpTBXItemInstrucoesPdf", "Instruções em formato PDF", 56},
              },
              true);
    ItensMenu(submenu(SpTBXSubmenuAjuda, "SpTBXSubmenuInternet", QStringLiteral("Acesso à Internet")),
              {
                  {"SpTBXItemPortalFinancas", "Portal das Finanças", 61},
                  {"SpTBXItemCTOC", "C. T. O. C.", 62},
                  {"SpTBXItemSegSocial", "Segurança Social", 63},
                  {"SpTBXItemDiarioRepublica", "Diários da Republica", 64},
                  Separador,
                  {"SpTBXItemTremonvalde", "Página da Tremonvalde", 66},
                  {"SpTBXItemActualizacoes", "Actualizações do PelkoSNC", 67},
                  {"SpTBXItemCentroSuporte", "Centro de Suporte", 68},
                  {"SpTBXItemHiperligacoes", "Hiperligações Uteis", 69},
              },
              true);
    ItensMenu(submenu(SpTBXSubmenuAjuda, "SpTBXSubmenuEmail", QStringLiteral("Enviar E-Mail")),
              {
                  {"SpTBXItemEmailSuporte", "Suporte e Erros", 71},
                  {"SpTBXItemEmailSugestoes", "Sugestões", 72},
                  {"SpTBXItemEmailAssinar", "Assinar lista", 73},
                  {"SpTBXItemEmailRemover", "Remover da lista", 74},
              },
              true);
    // A separate call, after the submenus, so that the about item comes last in the menu.
    ItensMenu(SpTBXSubmenuAjuda, {Separador, {"SpTBXItemAcerca", "&Acerca do PelkoSNC ...", 81}}, true);

    SpTBXSubmenuDEVELOP = submenu(mb, "SpTBXSubmenuDEVELOP", QStringLiteral("Develop"));
    ItensMenu(SpTBXSubmenuDEVELOP, {
                                       {"SpTBXItemFormDevelop", "Form Develop", 89},
                                       {"SpTBXItemMapaDemo", "Mapa Demo", 87},
                                       {"SpTBXItemModelos", "Modelos", 88},
                                   });
    // Every theme, the hidden ones too.
    QMenu *todos = submenu(SpTBXSubmenuDEVELOP, "SpTBXSubmenuDevelopTemas", QStringLiteral("Temas"));
    // These actions use the same handler as the theme menu and carry the number in their data,
    // with 99 captioned "Default". They have no tick and are not in m_grupoTemas or ItensTema, so
    // the ticks of the theme menu are not theirs to show.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 99}) {
        QAction *a = todos->addAction(n == 99 ? QStringLiteral("Default") : QStringLiteral("Tema %1").arg(n));
        a->setData(n);
        connect(a, &QAction::triggered, this, [this, a] { MudarTemaManual(a); });
    }
}

// Fills the tool bar from left to right: the icon buttons, the three drop-downs, the company
// label, a stretching gap and the exit button. The buttons repeat Tags of the menus, so a button
// and its menu item run the same option.
void TForm1::CriarBarraIcones()
{
    SpTBXToolbarMainIcons = new QToolBar(this);
    SpTBXToolbarMainIcons->setObjectName(QStringLiteral("SpTBXToolbarMainIcons"));
    SpTBXToolbarMainIcons->setMovable(false);
    SpTBXToolbarMainIcons->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QToolBar *tb = SpTBXToolbarMainIcons;
    // The route depends on `ajuda`, as in ItensMenu. The instructions button needs true, because
    // its Tag 11 means the instructions in MenuAjuda and a chart of accounts in the dispatcher.
    const auto botao = [this, tb](const char *nome, const QString &texto, int tag, QStyle::StandardPixmap icone,
                                  bool ajuda = false) {
        QAction *a = tb->addAction(style()->standardIcon(icone), texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setData(tag);
        if (ajuda)
            connect(a, &QAction::triggered, this, [this, tag] { MenuAjuda(tag); });
        else
            connect(a, &QAction::triggered, this, [this, a] { SeleccionarOpcaoClick(a); });
        return a;
    };
    botao("SpTBXItemIconFirmas", QStringLiteral("Firmas"), 10, QStyle::SP_DirHomeIcon);
    botao("SpTBXItemIconLancamentos", QStringLiteral("Lançamentos"), 41, QStyle::SP_FileDialogDetailedView);
    botao("SpTBXItemIconTabelas", QStringLiteral("Tabelas"), 2001, QStyle::SP_FileDialogListView);
    botao("SpTBXItemIconCalculadora", QStringLiteral("Calculadora"), 98, QStyle::SP_ComputerIcon);
    botao("SpTBXItemIconInstrucoes", QStringLiteral("Instruções"), 11, QStyle::SP_DialogHelpButton, true);
    tb->addSeparator();

    // Inside this method the name hides the submenu template above. Here the menu hangs from a
    // tool button, which owns it, and the caller fills it through menu().
    const auto submenu = [this, tb](const char *nome, const QString &texto) {
        auto *b = new QToolButton(tb);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        // One click opens the menu at once; the button has no action of its own.
        b->setPopupMode(QToolButton::InstantPopup);
        auto *m = new QMenu(b);
        b->setMenu(m);
        tb->addWidget(b);
        return b;
    };
    SpTBXSubmenuFirma = submenu("SpTBXSubmenuFirma", QStringLiteral("Firma"));
    ItemMenu(SpTBXSubmenuFirma->menu(), "SpTBXItemMudarFirma", QStringLiteral("Mudar de Firma"), 10);
    SpTBXSubmenuAno = submenu("SpTBXSubmenuAno", QStringLiteral("Ano"));
    // The same Tag as the change of company: both drop-downs lead to the companies option, and
    // only the caption differs.
    ItemMenu(SpTBXSubmenuAno->menu(), "SpTBXItemMudarAno", QStringLiteral("Mudar o Ano de trabalho"), 10);
    SpTBXSubmenuMes = submenu("SpTBXSubmenuMes", QStringLiteral("Período"));
    m_grupoPeriodos = new QActionGroup(this);
    // Runs parallel to `periodos` below, 15 entries each. The position gives the Tag: 0 is the
    // opening, 1000; 1 is January, 1001; 12 is December, 1012; 14 is the closing, 1014. A change
    // in one list has to be made in the other.
    const char *const nomes[] = {"SpTBXItemAbe", "SpTBXItemJan", "SpTBXItemFev", "SpTBXItemMar", "SpTBXItemAbr",
                                 "SpTBXItemMai", "SpTBXItemJun", "SpTBXItemJul", "SpTBXItemAgo", "SpTBXItemSet",
                                 "SpTBXItemOut", "SpTBXItemNov", "SpTBXItemDez", "SpTBXItemReg", "SpTBXItemEnc"};
    const QStringList periodos = {
        QStringLiteral("Abertura"), QStringLiteral("Janeiro"),        QStringLiteral("Fevereiro"),
        QStringLiteral("Março"),    QStringLiteral("Abril"),          QStringLiteral("Maio"),
        QStringLiteral("Junho"),    QStringLiteral("Julho"),          QStringLiteral("Agosto"),
        QStringLiteral("Setembro"), QStringLiteral("Outubro"),        QStringLiteral("Novembro"),
        QStringLiteral("Dezembro"), QStringLiteral("Regularizações"), QStringLiteral("Encerramento"),
    };
    // The bound comes from `periodos` alone, so `nomes` must not be the shorter list, or the loop
    // would read past its end.
    for (int i = 0; i < periodos.size(); ++i) {
        // The separators fall before January and before position 13, the adjustments, which sets
        // the twelve months apart from the opening and from the two closing periods.
        if (i == 1 || i == 13)
            SpTBXSubmenuMes->menu()->addSeparator();
        QAction *a = ItemMenu(SpTBXSubmenuMes->menu(), nomes[i], periodos.at(i), 1000 + i);
        // The exclusive group below keeps one period ticked. The item is triggered like any other,
        // so choosing a month reaches the dispatcher with its Tag, 1003 for March.
        a->setCheckable(true);
        m_grupoPeriodos->addAction(a);
        ItensPeriodo[1000 + i] = a;
    }
    SpTBXLabelFirma = new QLabel(tb);
    SpTBXLabelFirma->setObjectName(QStringLiteral("SpTBXLabelFirma"));
    SpTBXLabelFirma->setTextFormat(Qt::PlainText); // the company's name as typed
    SpTBXLabelFirma->setContentsMargins(8, 0, 8, 0);
    SpTBXLabelFirma->setStyleSheet(QStringLiteral("font-weight: bold;"));
    tb->addWidget(SpTBXLabelFirma);
    // An empty widget that takes all the spare width, which pushes the exit button to the right
    // end of the bar.
    auto *espaco = new QWidget(tb);
    espaco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tb->addWidget(espaco);
    botao("SpTBXItemIconSair", QStringLiteral("Sair"), 99, QStyle::SP_DialogCloseButton);
}

// Connects a side-bar group to the dispatcher. Only the group's Tag is passed on; the signal's
// second value is left unnamed and unused, so the option's handler has to learn from the group
// which item was chosen.
void TForm1::LigarGrupo(TRadioGroup *grupo)
{
    connect(grupo, &TRadioGroup::itemSeleccionado, this, [this](int tag, int) {
        // A group's handler may select items of its own group: those do
        // not run it again. Selections in other groups run theirs.
        if (m_gruposEmCurso.count(tag))
            return;
        m_gruposEmCurso.insert(tag);
        // The destructor takes the Tag out again however the handler ends, by return or by
        // exception; a Tag left behind would leave its group deaf. If group 111 runs and selects
        // an item of 112, both are in the set, and a selection that 112 then makes in 111 is
        // ignored too.
        struct Sair {
            std::set<int> &s;
            int t;
            ~Sair() { s.erase(t); }
        } sair{m_gruposEmCurso, tag};
        ExecutarOpcao(tag);
    });
}

// Builds the caption, the stack of pages and the group buttons, then the radio groups, then the
// pages that take them in. The pages and the button names are added in matching order, and the
// width is measured at the end, when everything that needs room exists.
void TForm1::CriarBarraLateral()
{
    MAIN_DockPanel = new QFrame(this);
    MAIN_DockPanel->setObjectName(QStringLiteral("MAIN_DockPanel"));
    auto *l = new QVBoxLayout(MAIN_DockPanel);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(0);
    MAIN_DockPanelCaption = new QLabel(MAIN_DockPanel);
    MAIN_DockPanelCaption->setObjectName(QStringLiteral("MAIN_DockPanelCaption"));
    MAIN_Notebook = new QStackedWidget(MAIN_DockPanel);
    MAIN_Notebook->setObjectName(QStringLiteral("MAIN_Notebook"));
    MAIN_Outlook = new TOutlookBar(MAIN_DockPanel);
    MAIN_Outlook->setObjectName(QStringLiteral("MAIN_Outlook"));
    l->addWidget(MAIN_DockPanelCaption);
    // The stretch factor gives the stack the spare height; the caption above and the buttons below
    // keep their own.
    l->addWidget(MAIN_Notebook, 1);
    l->addWidget(MAIN_Outlook);

    // Puts the groups in a scrolling page and adds it to the stack. Horizontal scrolling is off,
    // so a caption wider than the bar would be cut; AjustarLarguraMenuLateral has to make the bar
    // wide enough.
    const auto pagina = [this](const std::initializer_list<TRadioGroup *> grupos) {
        auto *area = new QScrollArea(MAIN_Notebook);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *conteudo = new QWidget(area);
        auto *v = new QVBoxLayout(conteudo);
        v->setContentsMargins(3, 2, 3, 2);
        v->setSpacing(4);
        for (TRadioGroup *g : grupos) {
            // The groups are made without a parent and get their owner here. A group never passed
            // to a page would have neither an owner nor a connection.
            g->setParent(conteudo);
            v->addWidget(g);
            LigarGrupo(g);
        }
        // Keeps the groups together at the top when the page is taller than they are.
        v->addStretch();
        // The content goes in with its layout already set and filled, as QScrollArea requires, and
        // the area then owns it.
        area->setWidget(conteudo);
        MAIN_Notebook->addWidget(area);
    };
    const auto grupo = [](const char *nome, const QString &caption, const QStringList &itens, int tag) {
        auto *g = new TRadioGroup(caption, itens, tag);
        g->setObjectName(QString::fromLatin1(nome));
        return g;
    };

    // The Tags follow the pages: 111 to 113 here, 121 to 123 for the tables, 131 to 133 for the
    // reports and 141 to 144 for the utilities. The companies group breaks the pattern with Tag
    // 10, the one the menu item for the companies has.
    RzRadioGroupPrincipal1 = grupo("RzRadioGroupPrincipal1", QStringLiteral("Lançamentos"),
                                   {QStringLiteral("&1. Efectuar Lançamentos"), QStringLiteral("&2. Localizar Erros"),
                                    QStringLiteral("&3. Instruções"), QStringLiteral("&4. Lançamentos Auto")},
                                   111);
    RzRadioGroupPrincipal2 = grupo("RzRadioGroupPrincipal2", QStringLiteral("Planos de Contas"),
                                   {QStringLiteral("&5. Plano Geral"), QStringLiteral("&6. Plano Analítico"),
                                    QStringLiteral("&7. Centros de Custo")},
                                   112);
    RzRadioGroupPrincipal4 = grupo("RzRadioGroupPrincipal4", QStringLiteral("Firmas"),
                                   {QStringLiteral("Mudar de Firma"), QStringLiteral("Mudar de Ano")}, 10);
    RzRadioGroupPrincipal3 =
        grupo("RzRadioGroupPrincipal3", QStringLiteral("Tabelas"),
              {QStringLiteral("&8. Tipos de Movimentos"), QStringLiteral("&9. Tipos de Diários")}, 113);
    RzRadioGroupTabelas1 = grupo("RzRadioGroupTabelas1", QStringLiteral("Tabelas Genéricas"),
                                 {QStringLiteral("&1. Tipos de Movimentos"), QStringLiteral("&2. Tipos de Diários"),
                                  QStringLiteral("&3. Lançamentos Auto")},
                                 121);
    RzRadioGroupTabelas2 = grupo("RzRadioGroupTabelas2", QStringLiteral("Tabelas dos Mapas Gerais"),
                                 {QStringLiteral("&4. IVA Periódico"), QStringLiteral("&5. Balanço"),
                                  QStringLiteral("&6. Fluxos de Caixa"), QStringLiteral("&7. Demonst. por Funções"),
                                  QStringLiteral("&8. Demonst. por Naturezas")},
                                 122);
    // Shared by the tables group 123 and the reports group 133. The order is that of menu Tags
    // 2009 to 2013 and 5010 to 5014, so moving a caption here affects both groups.
    const QStringList ies = {QStringLiteral("IVA Anual - Anexo L"), QStringLiteral("Balanço - Anexo A"),
                             QStringLiteral("Demonstração - Anexo A"), QStringLiteral("Demonstração - Anexo I"),
                             QStringLiteral("Recapitulativos - O e P")};
    RzRadioGroupTabelas3 = grupo("RzRadioGroupTabelas3", QStringLiteral("Tabelas dos Mapas do IES"), ies, 123);
    RadioGroupMapas1 = grupo("RadioGroupMapas1", QStringLiteral("Mapas Gerais"),
                             {QStringLiteral("&1. Balancetes"), QStringLiteral("&2. Extractos de Contas"),
                              QStringLiteral("&3. Diários de Movimentos")},
                             131);
    RadioGroupMapas2 = grupo("RadioGroupMapas2", QStringLiteral("Mapas Principais"),
                             {QStringLiteral("&4. IVA Periódico"), QStringLiteral("&5. Balanço"),
                              QStringLiteral("&6. Fluxos de Caixa"), QStringLiteral("&7. Demonst. por Funções"),
                              QStringLiteral("&8. Demonst. por Naturezas"), QStringLiteral("&9. Mapa de Exploração")},
                             132);
    RadioGroupMapas3 = grupo("RadioGroupMapas3", QStringLiteral("Declarações Anuais / IES"), ies, 133);
    RadioGroupUtil1 = grupo("RadioGroupUtil1", QStringLiteral("Cópias e Manutenção"),
                            {QStringLiteral("&1. Cópias de Segurança"), QStringLiteral("&2. Manutenção de ficheiros"),
                             QStringLiteral("&3. Ver documentos errados")},
                            141);
    RadioGroupUtil2 = grupo("RadioGroupUtil2", QStringLiteral("Controle de Acessos"),
                            {QStringLiteral("&4. Mudar Data de Trabalho"), QStringLiteral("&5. Mudar de Utilizador"),
                             QStringLiteral("&6. Chaves de Acesso")},
                            142);
    RadioGroupUtil3 = grupo("RadioGroupUtil3", QStringLiteral("Exportação de dados"),
                            {QStringLiteral("&7. Exportar para SAF-T PT"), QStringLiteral("&8. Exportar para o DEFIR"),
                             QStringLiteral("&9. Exportar para o ATD")},
                            143);
    // The order is not that of the menu: here the import of movements comes before the export,
    // while the menu has the export as 9805 and the import as 9806. A position in this group
    // cannot be turned into a Tag by adding a constant.
    RadioGroupUtil4 = grupo("RadioGroupUtil4", QStringLiteral("Sincronização de dados"),
                            {QStringLiteral("Importar do PelkoGes / Lite"), QStringLiteral("Importar Movimentos"),
                             QStringLiteral("Exportar Movimentos")},
                            144);

    // The order of these calls gives the page indexes, from 0 for the main menu to 3 for the
    // utilities. The order within the list is the order on screen, so the companies group, number
    // 4, stands above the tables group, number 3.
    pagina({RzRadioGroupPrincipal1, RzRadioGroupPrincipal2, RzRadioGroupPrincipal4, RzRadioGroupPrincipal3});
    pagina({RzRadioGroupTabelas1, RzRadioGroupTabelas2, RzRadioGroupTabelas3});
    pagina({RadioGroupMapas1, RadioGroupMapas2, RadioGroupMapas3});
    pagina({RadioGroupUtil1, RadioGroupUtil2, RadioGroupUtil3, RadioGroupUtil4});
    // An empty list still makes a page, which keeps indexes 4 and 5 in step with the fifth and
    // sixth names given to MAIN_Outlook below. Index 6 has no name there.
    pagina({}); // 4 "Bancos"
    pagina({}); // 5 "Imobilizado"
    pagina({}); // 6, an empty page

    for (const QString &g : {QStringLiteral("Menu Principal"), QStringLiteral("Tabelas"), QStringLiteral("Mapas"),
                             QStringLiteral("Utilidades"), QStringLiteral("Bancos"), QStringLiteral("Imobilizado")})
        MAIN_Outlook->AdicionarGrupo(g);
    // Connected once the groups are in, so nothing that happens while they are added reaches
    // MAIN_OutlookSelect. The caption of the first group is therefore set by hand below.
    connect(MAIN_Outlook, &TOutlookBar::grupoSeleccionado, this, [this] { MAIN_OutlookSelect(); });
    MAIN_DockPanelCaption->setText(MAIN_Outlook->Caption(0));
    AjustarLarguraMenuLateral();
}

void TForm1::AjustarLarguraMenuLateral()
{
    // The side bar's width: the design's 175 pixels, or what the widest
    // choice and group button need (with the scroll bar beside them) in
    // the font and theme in use, so that every caption reads whole. The
    // splitter keeps it from going narrower.
    int largura = MAIN_Outlook->minimumSizeHint().width();
    // Measures all the pages, not just the one showing, so that changing page never calls for a
    // wider bar. Pages without groups add only their margins.
    for (int p = 0; p < MAIN_Notebook->count(); ++p)
        if (auto *area = qobject_cast<QScrollArea *>(MAIN_Notebook->widget(p)); area && area->widget()) {
            // A page that has not been shown yet may still lack the style and font in use;
            // polishing first makes the size hint read the final ones.
            area->widget()->ensurePolished();
            // The scroll bar is counted even when it is not showing. With content of 190 pixels
            // and a scroll bar of 16, the page asks for 190 + 16 + 4 = 210.
            largura = std::max(largura, area->widget()->minimumSizeHint().width() +
                                            style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
        }
    const QMargins margens = MAIN_DockPanel->contentsMargins() + MAIN_DockPanel->layout()->contentsMargins();
    // The 210 of the example with the layout's 1 + 1 gives 212, which wins over 175; a need of 150
    // would leave 175. The result is also the width to which a wider drag snaps back.
    LarguraMenuLateral = std::max(175, largura + margens.left() + margens.right());
    MAIN_DockPanel->setMinimumWidth(LarguraMenuLateral);
    // The splitter is still null when CriarBarraLateral makes its call, and then only the minimum
    // width is set. Later calls widen a bar that is too narrow and leave a wider one alone.
    if (MAIN_SPLITTER && MAIN_DockPanel->width() < LarguraMenuLateral) {
        const QList<int> tamanhos = MAIN_SPLITTER->sizes();
        const int total = tamanhos.value(0) + tamanhos.value(1);
        // The total is kept and only divided anew: of 1000 pixels, 212 go to the first pane and
        // 788 to the second. When there is not more than the bar needs, nothing would be left for
        // the pages, so the sizes stay as they are.
        if (total > LarguraMenuLateral)
            MAIN_SPLITTER->setSizes({LarguraMenuLateral, total - LarguraMenuLateral});
    }
}

// Fills the status bar: the light and the network button at the left, the four permanent buttons
// at the right, in the order of creation. The network, user and date buttons get no text here.
void TForm1::CriarBarraEstado()
{
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("MAIN_STATUSBAR"));
    sb->setSizeGripEnabled(false);
    SpStatusLed = new QLabel(sb);
    SpStatusLed->setObjectName(QStringLiteral("SpStatusLed"));
    SpStatusLed->setToolTip(QStringLiteral("Verde = Nada pendente para gravar"));
    SpStatusLed->setFixedSize(12, 12);
    SpStatusLed->setStyleSheet(QStringLiteral("background: #20b020; border-radius: 6px; margin: 0 4px;"));
    sb->addWidget(SpStatusLed);
    SpStatusNet = itemEstado(sb, "SpStatusNet", 81, QString(), false);
    // Tag 81 is the about item of MenuAjuda, not a dispatcher option, so this button has its own
    // connection and is left out of the loop at the end.
    connect(SpStatusNet, &QToolButton::clicked, this, [this] { MenuAjuda(81); });
    SpStatusOutlookBar =
        itemEstado(sb, "SpStatusOutlookBar", 194, QStringLiteral("Mostrar/Ocultar menu lateral"), true);
    SpStatusOutlookBar->setText(QStringLiteral("Menu"));
    // Qt flips the state of a checkable button before it emits clicked, so when the option runs
    // the button already shows the new state. The same holds for the full-screen button.
    SpStatusOutlookBar->setCheckable(true);
    SpStatusFullScreen =
        itemEstado(sb, "SpStatusFullScreen", 197, QStringLiteral("Activar/Desactivar écrã inteiro"), true);
    SpStatusFullScreen->setText(QStringLiteral("Ecrã"));
    SpStatusFullScreen->setCheckable(true);
    SpStatusUser = itemEstado(sb, "SpStatusUser", 198, QStringLiteral("Utilizador e Posto de Trabalho"), true);
    SpStatusData = itemEstado(sb, "SpStatusData", 199, QStringLiteral("Data de Trabalho"), true);
    // The Tag is read from the property at the moment of the click, not when connecting. User and
    // date, 198 and 199, go through the dispatcher like the menu items, 198 being the same change
    // of user as in the utilities menu.
    for (QToolButton *b : {SpStatusOutlookBar, SpStatusFullScreen, SpStatusUser, SpStatusData})
        connect(b, &QToolButton::clicked, this, [this, b] { ExecutarOpcao(b->property("Tag").toInt()); });
}
