/*
 * Drives the main window by option numbers, menu entries and widget calls, then checks the outcome
 * in the widgets, the ID object, the settings file and the requests that the page frames recorded.
 * The settings are read while the window is being set up, so one fixture writes its keys before
 * that step. The bank list test needs no window and runs its SQL on a SQLite database in memory.
 * The last test follows a path quoted in a message through the live menus.
 */
#include "core/companies/abertura_firma.h"
#include "core/main_window/bancos_lista_sql.h"
#include "core/main_window/outlook_bar.h"
#include "core/main_window/radio_group.h"
#include "main_window_support.h"
#include "platform/text/ini_file.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <sqlite3.h>

namespace
{

using JanelaTest = JanelaPrincipalTest;

const QString kSistema = QStringLiteral("Sistema e Interface");

// Walks the menus depth first and appends to textos without clearing it, so several calls can
// gather into one list. The caption of a submenu goes in before those of its entries. Hidden
// entries are taken too, and the & of a mnemonic stays in the text.
void textosDosMenus(const QList<QAction *> &accoes, QStringList &textos)
{
    for (QAction *a : accoes) {
        if (a->isSeparator())
            continue;
        textos << a->text();
        if (a->menu())
            textosDosMenus(a->menu()->actions(), textos);
    }
}

// Starts the window over a settings file that already holds two keys, with values other than the
// defaults (true against 0, 7 against -1), so a test can tell a value that was read from one that
// was filled in.
class JanelaComDefinicoes : public JanelaPrincipalTest
{
protected:
    void SetUp() override
    {
        ProgramaTemporario::SetUp();
        // Written before the window reads them.
        FicheiroConfiguracao->writeBool(QStringLiteral("Lançamentos"), QStringLiteral("Limpar conta automaticamente."),
                                        true);
        FicheiroConfiguracao->writeInteger(kSistema, QStringLiteral("Ultima firma seleccionada...."), 7);
        // Releases the object of the first set-up before the window's own set-up runs. The folder
        // is a member of the fixture and outlives it, so the two keys stay in the file.
        id.reset();
        JanelaPrincipalTest::SetUp();
    }
};

} // namespace

TEST_F(JanelaTest, OpensOnTheLoginPageWithEveryMenuCaption)
{
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LOGIN);
    EXPECT_EQ(form->PaginaGuardada, -1);
    EXPECT_EQ(form->MesActual, -1);
    EXPECT_TRUE(form->MAIN_TOOLBAR->isHidden());
    EXPECT_TRUE(form->MAIN_DockPanel->isHidden());
    EXPECT_TRUE(form->SpStatusOutlookBar->isHidden());
    EXPECT_EQ(ID->JanelaPrincipal, form.get());
    EXPECT_EQ(form->SpStatusNet->text(), QStringLiteral("PelkoSNC 8.1.11 - Rede"));
    EXPECT_EQ(form->SpStatusNet->toolTip(), QStringLiteral("Versão de rede"));
    EXPECT_EQ(form->SpStatusData->text(), ID->DataTrabalho.date().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(form->SpTBXSubmenuDEVELOP->menuAction()->isVisible() == false);
    EXPECT_TRUE(frame(0)->recebeu(PedidoFrame::DataTrabalho, 0));
    for (const int p : {1, 2, 3, 4, 9})
        EXPECT_TRUE(frame(p)->recebeu(PedidoFrame::Aba, 0)) << p;
    EXPECT_EQ(frame(9)->queries.value(QStringLiteral("Q_BancosLista")), kSqlBancosLista);

    QStringList textos;
    textosDosMenus(form->SpTBXToolbarMainOpc->actions(), textos);
    textosDosMenus(form->SpTBXToolbarMainIcons->actions(), textos);
    for (QToolButton *b : {form->SpTBXSubmenuFirma, form->SpTBXSubmenuAno, form->SpTBXSubmenuMes})
        textosDosMenus(b->menu()->actions(), textos);
    // Whole captions, compared exactly: "&Lançamentos" and "Lançamentos" are two entries. The list
    // is a minimum; further captions and their order do not matter.
    const char *const esperados[] = {
        "&Ficheiros",
        "Gestão de &Firmas",
        "Plano &Geral",
        "Plano &Analítico",
        "Plano &C. Custo",
        "&Sair",
        "&Tabelas",
        "Tipos de &Movimentos",
        "Tipos de &Diários",
        "Lançamentos Automatizados",
        "IVA &Periódico",
        "Balanço",
        "Fluxos de Caixa",
        "Demonstração por Funções",
        "Demonstração por Naturezas",
        "IVA &Anual - Anexo L",
        "Balanço - Anexo A",
        "Demonstração - Anexo A",
        "Demonstração - Anexo I",
        "Recapitulativos - Anexos O e P",
        "&Lançamentos",
        "Lançamentos &Normais",
        "Lançamentos &Automatizados",
        "&Fim de Ano",
        "Abertura do novo &Ano",
        "Transferências da classe 6 e 7 para a 811",
        "Transferências das contas 811 a 817 para a 818",
        "Transferência de &Saldos para o ano seguinte",
        "&Mapas",
        "Balancetes",
        "Extractos de Contas",
        "Diários de Movimentos",
        "Declaração Periódica de IVA",
        "Mapa de Exploração",
        "Declaração Anual de IVA - Anexo L",
        "Bancos",
        "Conciliação bancária",
        "Imobilizado",
        "&Utilidades",
        "Cópias de &Segurança",
        "&Manutenção de ficheiros",
        "Exportar / Importar dados",
        "Exportar para o SAF-T PT",
        "Importar do PelkoGes / PelkoLite",
        "Exportar para o DEFIR",
        "Exportar para o ATD",
        "Exportar movimentos",
        "Importar movimentos",
        "Importar movimentos (KV)",
        "&Visualizar",
        "Menu lateral",
        "Barras de ferramentas",
        "Abas superiores",
        "&Temas do ecrã",
        "Tremonvalde (normal)",
        "Leopardo",
        "Office 2007 Azul",
        "Office 2007 Prata",
        "Office 2007 Preto",
        "Office 2003",
        "Areia",
        "Aluminio",
        "Cinzento Claro",
        "Desactivar Temas",
        "Athen",
        "Dream",
        "Eos",
        "Vista Blue",
        "Office XP",
        "Configurar mapas",
        "Estilo Azul (normal)",
        "Estilo Cinzento",
        "Estilo Monocromático",
        "Estilo Cores Vivas",
        "Configurar margens",
        "&Configurar programa",
        "Configurar chaves de acesso",
        "Mudar de utilizador",
        "Avançado",
        "Importar lista de Firmas do PelkoPoc 7",
        "Tabela de conversão de contas",
        "&Ajuda",
        "&Instruções do programa",
        "Procurar Actualização",
        "Suporte remoto on-line",
        "Documentos on-line",
        "Instruções ON-LINE",
        "Instruções em formato PDF",
        "Acesso à Internet",
        "Portal das Finanças",
        "C. T. O. C.",
        "Segurança Social",
        "Diários da Republica",
        "Página da Tremonvalde",
        "Actualizações do PelkoSNC",
        "Centro de Suporte",
        "Hiperligações Uteis",
        "Enviar E-Mail",
        "Suporte e Erros",
        "Sugestões",
        "Assinar lista",
        "Remover da lista",
        "&Acerca do PelkoSNC ...",
        "Form Develop",
        "Mapa Demo",
        "Modelos",
        "Temas",
        "Firmas",
        "Lançamentos",
        "Calculadora",
        "Instruções",
        "Sair",
        "Mudar de Firma",
        "Mudar o Ano de trabalho",
        "Abertura",
        "Janeiro",
        "Dezembro",
        "Regularizações",
        "Encerramento",
    };
    for (const char *e : esperados)
        EXPECT_TRUE(textos.contains(QString::fromUtf8(e))) << e;
}

// The tag in an action's data is the number that ExecutarOpcao takes, so it decides where the
// entry leads; 41, for example, opens TAB_LANCAMENTOS.
TEST_F(JanelaTest, ShortcutsAndTagsOfTheMenuItems)
{
    const struct {
        const char *nome;
        int tag;
        QKeySequence atalho;
    } casos[] = {
        {"SpTBXItemFirmas", 10, QKeySequence(Qt::Key_F2)},
        {"SpTBXItemPlanoGer", 11, QKeySequence(Qt::Key_F6)},
        {"SpTBXItemPlanoAna", 12, QKeySequence(Qt::Key_F7)},
        {"SpTBXItemPlanoCus", 13, QKeySequence(Qt::Key_F8)},
        {"SpTBXItemSair", 99, QKeySequence(Qt::ALT | Qt::Key_X)},
        {"SpTBXItemTabMov", 2001, QKeySequence(Qt::Key_F4)},
        {"SpTBXItemTabDia", 2002, QKeySequence(Qt::Key_F3)},
        {"SpTBXItemLancaNormais", 41, QKeySequence(Qt::Key_F5)},
    };
    for (const auto &c : casos) {
        auto *a = form->findChild<QAction *>(QString::fromLatin1(c.nome));
        ASSERT_NE(a, nullptr) << c.nome;
        EXPECT_EQ(a->data().toInt(), c.tag) << c.nome;
        EXPECT_EQ(a->shortcut(), c.atalho) << c.nome;
    }
    EXPECT_FALSE(form->SpTBXItemConfigurar->isVisible());
    EXPECT_FALSE(form->SpTBXSubmenuImobilizado->menuAction()->isVisible());
}

// A key that is missing when the window reads it is stored with its default, so the file can be
// read back as text. The fields of the form must hold the same values: "1" is true in
// AceitaValorZero, "10" the number 10 and "-1" no company chosen.
TEST_F(JanelaTest, MissingEntryKeysAreWrittenWithTheirDefaults)
{
    IniFile &ini = *FicheiroConfiguracao;
    const QString l = QStringLiteral("Lançamentos");
    EXPECT_EQ(ini.readString(l, QStringLiteral("Aceita lançamentos a zero....")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(l, QStringLiteral("Limpar conta automaticamente.")), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(l, QStringLiteral("Limpar valor automaticamente.")), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(l, QStringLiteral("Limpar descrição automatica..")), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(l, QStringLiteral("Reflexões nas contrapartidas.")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("Plano Geral"), QStringLiteral("Tamanho máximo intermédias...")),
              QStringLiteral("10"));
    EXPECT_EQ(ini.readString(kSistema, QStringLiteral("Ultima firma seleccionada....")), QStringLiteral("-1"));
    EXPECT_EQ(ini.readString(kSistema, QStringLiteral("Ultimo ano seleccionado......")), QStringLiteral("-1"));
    EXPECT_TRUE(form->AceitaValorZero);
    EXPECT_TRUE(form->ReflexoesContrapartidas);
    EXPECT_FALSE(form->LimparConta);
    EXPECT_EQ(form->TamanhoMaximoIntermedias, 10);
    EXPECT_EQ(form->FirmaActual, -1);
}

// The year was not seeded, so AnoActual gets its default -1 beside the company 7 read from the
// file; one run covers a present and a missing key. The stored "1" must survive the pass that
// fills in defaults.
TEST_F(JanelaComDefinicoes, KeysPresentAreReadNotOverwritten)
{
    EXPECT_TRUE(form->LimparConta);
    EXPECT_EQ(form->FirmaActual, 7);
    EXPECT_EQ(form->AnoActual, -1);
    EXPECT_EQ(FicheiroConfiguracao->readString(QStringLiteral("Lançamentos"),
                                               QStringLiteral("Limpar conta automaticamente.")),
              QStringLiteral("1"));
}

TEST_F(JanelaTest, ClosingWritesTheLastCompanyAndYearOnlyWhenChanged)
{
    form->FirmaActual = 7;
    form->AnoActual = 2014;
    form->close();
    EXPECT_EQ(FicheiroConfiguracao->readInteger(kSistema, QStringLiteral("Ultima firma seleccionada...."), 0), 7);
    EXPECT_EQ(FicheiroConfiguracao->readInteger(kSistema, QStringLiteral("Ultimo ano seleccionado......"), 0), 2014);

    // A rewrite with the same content would still change the inode, which comparing bytes could
    // not show. The second close finds the same company and year as the first, so the file must
    // not be replaced.
    const ino_t antes = inodeIni();
    form->show();
    form->close();
    EXPECT_EQ(inodeIni(), antes);
}

// Option 941 switches the side bar and 943 the tabs, and the two must not stay hidden together.
// Here 941 hides the side bar and stores "0"; 943 then hides the tabs and brings the side bar
// back, so the minimum width goes from 796 to 990.
TEST_F(JanelaTest, HidingTheTabsWhileTheSideBarIsHiddenShowsTheSideBar)
{
    mostrarComoComFirmaAberta();
    form->ExecutarOpcao(941);
    EXPECT_TRUE(form->MAIN_DockPanel->isHidden());
    EXPECT_EQ(form->minimumWidth(), 796);
    EXPECT_TRUE(form->SpStatusOutlookBar->isChecked());

    form->ExecutarOpcao(943);
    EXPECT_FALSE(form->AbasVisiveis());
    EXPECT_FALSE(form->MAIN_DockPanel->isHidden());
    EXPECT_TRUE(ID->MostrarMenuLateral);
    EXPECT_EQ(form->minimumWidth(), 990);
    EXPECT_TRUE(frame(1)->recebeu(PedidoFrame::MostrarAbas, 0));
    // The forced side bar is not written.
    EXPECT_EQ(FicheiroConfiguracao->readString(kSistema, QStringLiteral("Mostrar menu lateral.........")),
              QStringLiteral("0"));
    EXPECT_EQ(FicheiroConfiguracao->readString(kSistema, QStringLiteral("Mostrar abas nas janelas.....")),
              QStringLiteral("0"));
}

// Mirror of the case above: 943 goes first, then 941 hides the side bar and the tabs come back.
// Both keys end at "0", since each option stores what the user asked for and the forced return of
// the tabs is not written.
TEST_F(JanelaTest, HidingTheSideBarWhileTheTabsAreHiddenShowsTheTabs)
{
    mostrarComoComFirmaAberta();
    form->ExecutarOpcao(943);
    EXPECT_FALSE(form->AbasVisiveis());
    // Drops what the page was told so far, so the MostrarAbas request with 1 found below comes
    // from option 941.
    frame(2)->pedidos.clear();

    form->ExecutarOpcao(941);
    EXPECT_TRUE(form->MAIN_DockPanel->isHidden());
    EXPECT_TRUE(form->AbasVisiveis());
    EXPECT_TRUE(ID->MostrarAbas);
    EXPECT_TRUE(form->VerAbasSuperiores->isChecked());
    EXPECT_TRUE(frame(2)->recebeu(PedidoFrame::MostrarAbas, 1));
    EXPECT_EQ(FicheiroConfiguracao->readString(kSistema, QStringLiteral("Mostrar abas nas janelas.....")),
              QStringLiteral("0"));
    EXPECT_EQ(FicheiroConfiguracao->readString(kSistema, QStringLiteral("Mostrar menu lateral.........")),
              QStringLiteral("0"));
}

// The minimum height follows the icon bar: 655 pixels without it and 700 with it. The option is a
// switch, so the second call restores the bar, the height and the stored "1".
TEST_F(JanelaTest, ToolBarOptionSetsTheMinimumHeight)
{
    mostrarComoComFirmaAberta();
    form->ExecutarOpcao(942);
    EXPECT_TRUE(form->SpTBXToolbarMainIcons->isHidden());
    EXPECT_EQ(form->minimumHeight(), 655);
    EXPECT_FALSE(form->VerBarrasFerramentas->isChecked());
    form->ExecutarOpcao(942);
    EXPECT_FALSE(form->SpTBXToolbarMainIcons->isHidden());
    EXPECT_EQ(form->minimumHeight(), 700);
    EXPECT_EQ(FicheiroConfiguracao->readString(kSistema, QStringLiteral("Mostrar barra de ferramentas.")),
              QStringLiteral("1"));
}

// Option 194 hides the same panel as 941, but its state is only the tick of the status bar button.
// The settings file has to stay equal byte for byte, not just in the side bar key.
TEST_F(JanelaTest, StatusBarItemTogglesTheSideBarWithoutSavingIt)
{
    mostrarComoComFirmaAberta();
    const QByteArray bytes = bytesIni();
    form->ExecutarOpcao(194);
    EXPECT_TRUE(form->MAIN_DockPanel->isHidden());
    EXPECT_TRUE(form->SpStatusOutlookBar->isChecked());
    // While ticked, the dialogs' way back leaves the side bar hidden.
    form->MostrarMenuLateral();
    EXPECT_TRUE(form->MAIN_DockPanel->isHidden());
    form->ExecutarOpcao(194);
    EXPECT_FALSE(form->MAIN_DockPanel->isHidden());
    EXPECT_FALSE(form->SpStatusOutlookBar->isChecked());
    EXPECT_EQ(bytesIni(), bytes);
}

// A group of the side bar selects the notebook page with the same index, the caption and the page
// of the window. Groups 0 to 4 are walked in order, so TAB_BANCOS is open when group 5 is tried.
TEST_F(JanelaTest, SideBarGroupsChooseTheirPage)
{
    mostrarComoComFirmaAberta();
    const struct {
        int grupo;
        int pagina;
        const char *caption;
    } casos[] = {{0, TForm1::TAB_CLEAN, "Menu Principal"},
                 {1, TForm1::TAB_TABELAS, "Tabelas"},
                 {2, TForm1::TAB_MAPAS, "Mapas"},
                 {3, TForm1::TAB_UTIL, "Utilidades"},
                 {4, TForm1::TAB_BANCOS, "Bancos"}};
    for (const auto &c : casos) {
        form->MAIN_Outlook->SetGroupIndex(c.grupo);
        EXPECT_EQ(form->PaginaActiva(), c.pagina) << c.grupo;
        EXPECT_EQ(form->MAIN_Notebook->currentIndex(), c.grupo);
        EXPECT_EQ(form->MAIN_DockPanelCaption->text(), QString::fromUtf8(c.caption));
    }
    EXPECT_TRUE(frame(9)->recebeu(PedidoFrame::Aba, 1));
    // "Imobilizado" changes no page.
    form->MAIN_Outlook->SetGroupIndex(5);
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_BANCOS);

    // Group 0 goes where its groups have a selection.
    form->RzRadioGroupPrincipal2->SetItemIndex(1);
    form->MAIN_Outlook->SetGroupIndex(0);
    // The same group led to TAB_CLEAN in the first row of the table; with item 1 selected in one
    // of its radio groups it leads here instead.
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_PLANOS);
}

// A change of page tells the old frame that it was hidden and the new one that it was shown. The
// path is login, TAB_LANCAMENTOS, TAB_BANCOS, that is frames 0, 2 and 9; frame 3 is not visited
// and must not be told it was shown.
TEST_F(JanelaTest, PagesWithWorkToDoHearWhenTheyComeAndGo)
{
    form->MostrarPagina(TForm1::TAB_LANCAMENTOS);
    EXPECT_TRUE(frame(0)->recebeu(PedidoFrame::PaginaOcultada, 0));
    EXPECT_TRUE(frame(2)->recebeu(PedidoFrame::PaginaMostrada, 0));
    form->MostrarPagina(TForm1::TAB_BANCOS);
    EXPECT_TRUE(frame(2)->recebeu(PedidoFrame::PaginaOcultada, 0));
    EXPECT_TRUE(frame(9)->recebeu(PedidoFrame::PaginaMostrada, 0));
    EXPECT_FALSE(frame(3)->recebeu(PedidoFrame::PaginaMostrada, 0));
}

// A drag is imitated in two steps: setSizes moves the handle, and the release handler is called
// directly because setSizes causes no mouse event. Both directions are tried, 300 and 150, and
// both must end at LarguraMenuLateral.
TEST_F(JanelaTest, SplitterSnapsTheSideBarBackToItsWidth)
{
    mostrarComoComFirmaAberta();
    form->show();
    // The splitter has settled sizes only once its window was laid out, so the test waits until it
    // is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The design's 175 pixels, or wider when the captions need it.
    EXPECT_GE(form->LarguraMenuLateral, 175);
    EXPECT_LE(form->LarguraMenuLateral, 260);
    form->MAIN_SPLITTER->setSizes({300, 800});
    form->MAIN_SPLITTERMouseUp();
    EXPECT_EQ(form->MAIN_SPLITTER->sizes().value(0), form->LarguraMenuLateral);
    // Narrower than its captions need it does not go.
    form->MAIN_SPLITTER->setSizes({150, 900});
    form->MAIN_SPLITTERMouseUp();
    EXPECT_EQ(form->MAIN_SPLITTER->sizes().value(0), form->LarguraMenuLateral);
}

// The rows run in order in one window, so a theme must also clear the tick of the one before.
// Theme 5 gives one tick, 99 moves it, and 12 leaves none at all; 8 then starts again from no
// tick.
TEST_F(JanelaTest, ThemeMenuTicksTheVisibleThemes)
{
    const struct {
        int tema;
        bool marcado;
        TOutlookBar::Estilo estilo;
    } casos[] = {{5, true, TOutlookBar::Estilo::Office2007},
                 {99, true, TOutlookBar::Estilo::WindowsLive},
                 {12, false, TOutlookBar::Estilo::WindowsLive},
                 {8, true, TOutlookBar::Estilo::WindowsLive},
                 {13, true, TOutlookBar::Estilo::Office2007}};
    for (const auto &c : casos) {
        form->ItensTema.count(c.tema) ? form->ItensTema.at(c.tema)->trigger() : form->AplicarTema(c.tema);
        EXPECT_EQ(ID->TemaActivo, c.tema);
        int marcados = 0;
        for (const auto &[n, a] : form->ItensTema)
            marcados += a->isChecked();
        // The count catches a tick left on another theme, which the check of the theme's own entry
        // would miss.
        EXPECT_EQ(marcados, c.marcado ? 1 : 0) << c.tema;
        EXPECT_EQ(form->ItensTema.at(c.tema)->isChecked(), c.marcado) << c.tema;
        EXPECT_EQ(form->MAIN_Outlook->EstiloActual(), c.estilo) << c.tema;
    }
    EXPECT_TRUE(frame(4)->recebeu(PedidoFrame::Tema, 0));
}

// The choice exists in two menus, one in the form and one in app. Triggering the form's entry must
// set ID->EstiloMapas and tick both, so the menus agree.
TEST_F(JanelaTest, ReportStyleCopyInTheUtilitiesMenuForwardsToTheModule)
{
    form->ItensEstiloMapas.at(4)->trigger();
    EXPECT_EQ(ID->EstiloMapas, 4);
    EXPECT_TRUE(app->PopupEstiloCoresVivas1->isChecked());
    EXPECT_TRUE(form->ItensEstiloMapas.at(4)->isChecked());
}

// Each row creates PLA_GER and two of the three national tables, and the one left out names the
// chart. With AO and MZ present the chart is PT: 12, 121 and 131. With PT and MZ it is AO: 421,
// 43, 431 and 441. With PT and AO it is MZ: 12 and 121, so 131 is dropped.
TEST(BancosLista, ListsTheBankDepositsOfTheFilesOwnChart)
{
    // The national charts kept beside PLA_GER tell the file's chart.
    const struct {
        const char *outros; // the other national charts in the file
        QStringList contas;
    } casos[] = {
        {"PLA_GER_AO PLA_GER_MZ", {"12", "121", "131"}},
        {"PLA_GER_PT PLA_GER_MZ", {"421", "43", "431", "441"}},
        {"PLA_GER_PT PLA_GER_AO", {"12", "121"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.outros);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // Some rows have to stay out under all three charts: 4311 has type 'I', 4 and 1 have type
        // 'C', and 45, 111 and 141 have type 'M' but are not among the accounts expected.
        // Inserting 43 before 421 while expecting 421 first also checks the order.
        QByteArray criar = "CREATE TABLE \"PLA_GER\" (\"PlaTip\" TEXT, \"PlaCon\" TEXT, \"PlaDes\" TEXT);"
                           "INSERT INTO \"PLA_GER\" VALUES ('R','43','Depósitos'),('M','431','Banco A'),"
                           "('I','4311','Intermédia'),('M','45','Outra'),('M','421','Banco B'),('C','4','Classe'),"
                           "('M','441','Banco C'),('R','12','Bancos'),('M','121','Banco D'),('M','131','Banco E'),"
                           "('C','1','Classe'),('M','111','Caixa'),('M','141','Outros');";
        for (const QString &t : QString::fromLatin1(c.outros).split(QLatin1Char(' ')))
            criar += "CREATE TABLE " + t.toLatin1() + " (PlaCon TEXT);";
        ASSERT_EQ(sqlite3_exec(db, criar.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, kSqlBancosLista.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        QStringList contas;
        // Column 1, counted from 0, is the account. SQLite keeps its buffer only until the next
        // step, so the text is copied into a QString at once.
        while (sqlite3_step(st) == SQLITE_ROW)
            contas << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        // The statement goes before the connection: sqlite3_close refuses while a statement is
        // still open.
        sqlite3_finalize(st);
        sqlite3_close(db);
        EXPECT_EQ(contas, c.contas);
    }
}

// The conversion of an imported year names a road of the menus that the
// user can take.
TEST_F(JanelaTest, TheConversionPromptNamesAMenuRoadThatIsShown)
{
    // As the start-up leaves the menus.
    form->SpTBXSeparatorUtilAvan->setVisible(false);
    form->SpTBXSubmenuUtilAvan->menuAction()->setVisible(false);

    // Takes the first quoted text that contains " > "; group 1 is the path without its quotes.
    const QRegularExpressionMatch caminho =
        QRegularExpression(QStringLiteral("\"([^\"]+ > [^\"]+)\"")).match(TextoConversaoContas());
    ASSERT_TRUE(caminho.hasMatch()) << TextoConversaoContas().toStdString();
    QList<QAction *> accoes = form->SpTBXToolbarMainOpc->actions();
    QAction *item = nullptr;
    for (const QString &passo : caminho.captured(1).split(QStringLiteral(" > "))) {
        // Cleared on each step; otherwise a caption that is not found would leave the entry of the
        // previous step in place and the assertion would pass.
        item = nullptr;
        // An entry counts only if it is visible, and its & is removed first: "&Ficheiros" matches
        // the step "Ficheiros".
        for (QAction *a : accoes)
            if (a->isVisible() && QString(a->text()).remove(QLatin1Char('&')) == passo)
                item = a;
        ASSERT_NE(item, nullptr) << passo.toStdString();
        // Goes down one level. An entry without a menu gives an empty list, so a path that
        // continues past it fails at the next step.
        accoes = item->menu() ? item->menu()->actions() : QList<QAction *>();
    }
    // The companies page, where choosing the year again offers the conversion.
    EXPECT_EQ(item->data().toInt(), 10);
}
