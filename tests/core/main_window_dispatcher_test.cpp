/*
 * Drives the main window through its option tags, help tags and side-bar groups, and checks where
 * each one leads. A tag can change the page, send a request to a frame, open a dialog, show a
 * message or open a link, and the fixture's recorders keep what happened: the requests per frame,
 * the dialogs opened, the messages and the addresses. These records grow during a test, so steps
 * that repeat an action clear them first or look at the last entry. Scripted dialog answers have
 * to be queued before the option that shows the dialog. The final test leaves the window aside and
 * runs the real desktop opener.
 */
#include "core/dialogs/form_aviso_red.h"
#include "core/main_window/outlook_bar.h"
#include "core/main_window/radio_group.h"
#include "core/support/form_about.h"
#include "main_window_support.h"
#include "platform/text/ini_file.h"
#include "support/scoped_env.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrlQuery>

namespace
{

using Despacho = JanelaPrincipalTest;

// The same window fixture with its frames switched off, for options that must cope when their
// target does not exist.
class DespachoSemFrames : public JanelaPrincipalTest
{
protected:
    bool comFrames() const override { return false; }
};

// Finds the first "not available" message, or null when there is none. The pointer leads into the
// recorder's own list, so it must not be used after the messages are cleared or added to.
const ui::MessageRequest *fallback(const ScriptedInteraction &r)
{
    for (const auto &m : r.messages)
        if (m.text == QStringLiteral("Opção não disponível"))
            return &m;
    return nullptr;
}

} // namespace

TEST_F(Despacho, PageTagsShowTheirPage)
{
    mostrarComoComFirmaAberta();
    // Pairs of option tag and expected page index. Several tags share a page: 11, 12 and 13 all
    // lead to page 3, and the tags from 2000 to 2099 tried here lead to page 4.
    const std::pair<int, int> casos[] = {{10, 1}, {11, 3},   {12, 3},   {13, 3},   {41, 2},   {42, 2},  {61, 9},
                                         {88, 8}, {2000, 4}, {2001, 4}, {2013, 4}, {2099, 4}, {198, 0}, {199, 0}};
    for (const auto &[tag, pagina] : casos) {
        iniciarSessao(); // "Mudar de utilizador" ends it
        // Going back to the clean page keeps a page left by the preceding tag from passing for
        // this one's; 12 would otherwise already find page 3 open.
        form->MostrarPagina(TForm1::TAB_CLEAN);
        form->ExecutarOpcao(tag);
        EXPECT_EQ(form->PaginaActiva(), pagina) << tag;
    }
    EXPECT_TRUE(respostas->messages.empty());
}

TEST_F(Despacho, CompanyAndLoginTagsRememberThePageAndHideTheBars)
{
    for (const int tag : {10, 198, 199}) {
        iniciarSessao(); // "Mudar de utilizador" ends it
        mostrarComoComFirmaAberta();
        // The page to be remembered has to be active before the option runs, as PaginaGuardada
        // takes the page being left.
        form->MostrarPagina(TForm1::TAB_PLANOS);
        form->ExecutarOpcao(tag);
        EXPECT_EQ(form->PaginaGuardada, TForm1::TAB_PLANOS) << tag;
        EXPECT_TRUE(form->MAIN_TOOLBAR->isHidden()) << tag;
        EXPECT_TRUE(form->MAIN_DockPanel->isHidden()) << tag;
    }
    // Looked at after the loop, these requests may come from any of the three tags; the test asks
    // just that both reached frame 0.
    EXPECT_TRUE(frame(0)->recebeu(PedidoFrame::NovoUtilizador, 0));
    EXPECT_TRUE(frame(0)->recebeu(PedidoFrame::FocoDataTrabalho, 0));

    // "Mudar de Ano" focuses the years and leaves the group cleared.
    form->RzRadioGroupPrincipal4->SetItemIndex(1);
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_FIRMAS);
    EXPECT_TRUE(frame(1)->recebeu(PedidoFrame::FocoAnos, 0));
    EXPECT_EQ(form->RzRadioGroupPrincipal4->ItemIndex(), -1);
}

TEST_F(Despacho, TableTagsSelectTheirSideBarItem)
{
    struct Caso {
        int tag;
        // A pointer to member lets each row name its side-bar group without needing the form,
        // which is applied to it in the loop.
        TRadioGroup *TForm1::*grupo;
        int item;
        PedidoFrame pedido;
        int valor;
    };
    const Caso casos[] = {
        {2001, &TForm1::RzRadioGroupTabelas1, 0, PedidoFrame::Aba, 1},
        {2003, &TForm1::RzRadioGroupTabelas1, 2, PedidoFrame::Aba, 3},
        {2004, &TForm1::RzRadioGroupTabelas2, 0, PedidoFrame::Aba, 4},
        {2006, &TForm1::RzRadioGroupTabelas2, 2, PedidoFrame::Aba, 6},
        {2007, &TForm1::RzRadioGroupTabelas2, 3, PedidoFrame::PaginaDemonstracoes, 0},
        {2008, &TForm1::RzRadioGroupTabelas2, 4, PedidoFrame::PaginaDemonstracoes, 1},
        {2009, &TForm1::RzRadioGroupTabelas3, 0, PedidoFrame::PaginaIes, 0},
        {2013, &TForm1::RzRadioGroupTabelas3, 4, PedidoFrame::PaginaIes, 4},
    };
    for (const Caso &c : casos) {
        // Without this, a request sent for an earlier tag could satisfy the check for this one.
        frame(4)->pedidos.clear();
        form->ExecutarOpcao(c.tag);
        EXPECT_EQ((form.get()->*c.grupo)->ItemIndex(), c.item) << c.tag;
        EXPECT_TRUE(frame(4)->recebeu(c.pedido, c.valor)) << c.tag;
        EXPECT_EQ(form->MAIN_Outlook->GroupIndex(), 1);
        EXPECT_EQ(form->MAIN_Notebook->currentIndex(), 1);
        // The other two table groups are cleared.
        int seleccionados = 0;
        // An index of -1 means nothing is selected, so each group adds 1 only when it has a
        // selection. For tag 2004 the counts are 0, 1 and 0.
        for (TRadioGroup *g : {form->RzRadioGroupTabelas1, form->RzRadioGroupTabelas2, form->RzRadioGroupTabelas3})
            seleccionados += g->ItemIndex() >= 0;
        EXPECT_EQ(seleccionados, 1) << c.tag;
    }
    // The list was last cleared before tag 2013, so this belongs to that tag: besides choosing
    // page 4 of its own set, it also brings tab 8 to the front.
    EXPECT_TRUE(frame(4)->recebeu(PedidoFrame::Aba, 8));
}

TEST_F(Despacho, ChartTagsChooseTheChartTabAndItsSideBarItem)
{
    for (const int tag : {11, 12, 13}) {
        frame(3)->pedidos.clear();
        form->ExecutarOpcao(tag);
        // Tabs count from 1 and side-bar items from 0, hence the two offsets: tag 12 asks for tab
        // 2 and selects item 1.
        EXPECT_TRUE(frame(3)->recebeu(PedidoFrame::Aba, tag - 10)) << tag;
        EXPECT_EQ(form->RzRadioGroupPrincipal2->ItemIndex(), tag - 11);
        EXPECT_EQ(form->MAIN_Outlook->GroupIndex(), 0);
        EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_PLANOS);
    }
}

TEST_F(Despacho, ProgrammaticSelectionsRunTheirGroupOnce)
{
    // The error search of the "Cópias e Manutenção" group goes through the
    // entries group, whose handler runs once.
    form->RadioGroupUtil1->SetItemIndex(2);
    // Counts the requests rather than testing for one, because a handler that ran twice would
    // still pass a simple presence check.
    int procuras = 0;
    for (const auto &p : frame(2)->pedidos)
        procuras += p.first == PedidoFrame::ProcurarErros;
    EXPECT_EQ(procuras, 1);
    EXPECT_EQ(form->RzRadioGroupPrincipal1->ItemIndex(), 1);
    // The utility group clears itself after passing the work on, so the same item can be chosen
    // again; selecting an item that is already selected runs nothing.
    EXPECT_EQ(form->RadioGroupUtil1->ItemIndex(), -1);
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LANCAMENTOS);

    // Selecting the selected item again runs nothing.
    frame(2)->pedidos.clear();
    // Item 1 is still selected from the error search above.
    form->RzRadioGroupPrincipal1->SetItemIndex(1);
    EXPECT_TRUE(frame(2)->pedidos.empty());

    form->ExecutarOpcao(42);
    EXPECT_EQ(form->RzRadioGroupPrincipal1->ItemIndex(), 3);
    EXPECT_TRUE(frame(2)->recebeu(PedidoFrame::Aba, 2));
}

TEST_F(Despacho, ReportTagsOpenTheirDialog)
{
    // The order matters: the names follow the tags one by one, from 5001 for TFormMapaBalancetes
    // to 5014 for TFormMapaRecapitulativo, and the opened dialogs are compared as a list.
    const QStringList classes = {
        QStringLiteral("TFormMapaBalancetes"), QStringLiteral("TFormMapaExtractos"),
        QStringLiteral("TFormMapaDiarios"),    QStringLiteral("TFormMapaIvaMes"),
        QStringLiteral("TFormMapaBalCon"),     QStringLiteral("TFormMapaFluxos"),
        QStringLiteral("TFormMapaDemFun"),     QStringLiteral("TFormMapaDemNat"),
        QStringLiteral("TFormMapaExploracao"), QStringLiteral("TFormMapaIvaAno"),
        QStringLiteral("TFormMapaBalA04"),     QStringLiteral("TFormMapaDemA03"),
        QStringLiteral("TFormMapaDemI05"),     QStringLiteral("TFormMapaRecapitulativo"),
    };
    for (const QString &c : classes)
        registarDialogo(c);
    for (int tag = 5001; tag <= 5014; ++tag)
        form->ExecutarOpcao(tag);
    EXPECT_EQ(abertos, classes);

    // The side-bar groups reach the same dialogs and clear themselves.
    abertos.clear();
    // Item 5 here opens the dialog of tag 5009, and item 3 of the next group that of tag 5013.
    form->RadioGroupMapas2->SetItemIndex(5);
    form->RadioGroupMapas3->SetItemIndex(3);
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("TFormMapaExploracao"), QStringLiteral("TFormMapaDemI05")}));
    EXPECT_EQ(form->RadioGroupMapas2->ItemIndex(), -1);
    EXPECT_EQ(form->RadioGroupMapas3->ItemIndex(), -1);
    // A dialog that could not be found would have left a message here.
    EXPECT_TRUE(respostas->messages.empty());
}

TEST_F(Despacho, ExchangeTagsOpenTheirDialogAsideAndComeBack)
{
    // In tag order again, from 9801 for TFormExportarSaft to 9807 for TFormImportarMovKV.
    const QStringList classes = {QStringLiteral("TFormExportarSaft"),  QStringLiteral("TFormImportarLomvara"),
                                 QStringLiteral("TFormExportarDefir"), QStringLiteral("TFormExportarATD"),
                                 QStringLiteral("TFormExportarMov"),   QStringLiteral("TFormImportarMov"),
                                 QStringLiteral("TFormImportarMovKV")};
    for (const QString &c : classes)
        registarDialogo(c);
    mostrarComoComFirmaAberta();
    for (int tag = 9801; tag <= 9807; ++tag) {
        // Starts each round on the entries page, the one the window must come back to once the
        // dialog closes.
        form->MostrarPagina(TForm1::TAB_LANCAMENTOS);
        form->ExecutarOpcao(tag);
        // The SAF-T export leaves the work area and the side bar as they are.
        const bool aparte = tag != 9801;
        // The page and the side bar are noted while the dialog is open, since by the time the
        // option returns they are restored. For 9802 the page is the clean one and the side bar is
        // hidden; for 9801 neither changes.
        EXPECT_EQ(paginaDuranteDialogo, aparte ? TForm1::TAB_CLEAN : TForm1::TAB_LANCAMENTOS) << tag;
        EXPECT_EQ(lateralDuranteDialogo, !aparte) << tag;
        EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LANCAMENTOS) << tag;
        EXPECT_FALSE(form->MAIN_DockPanel->isHidden()) << tag;
    }
    EXPECT_EQ(abertos, classes);
}

TEST_F(Despacho, PeriodTagsGoToTheCompaniesFrame)
{
    for (const int tag : {1000, 1007, 1014, 1015})
        form->ExecutarOpcao(tag);
    // The frame receives the tag itself as the value, with no conversion to a month. 1015 gets
    // through as well, although the menu stops at 1014.
    for (const int tag : {1000, 1007, 1014, 1015})
        EXPECT_TRUE(frame(1)->recebeu(PedidoFrame::MudarPeriodo, tag)) << tag;
    // The period menu carries 1000 to 1014.
    EXPECT_EQ(form->ItensPeriodo.size(), 15u);
    // 1013 is not among the tags sent above, so this request can only come from the menu item.
    form->ItensPeriodo.at(1013)->trigger();
    EXPECT_TRUE(frame(1)->recebeu(PedidoFrame::MudarPeriodo, 1013));
}

TEST_F(DespachoSemFrames, OptionsWithoutTheirDialogOrFrameAnswerNotAvailable)
{
    // Mixes tags from several ranges, some of which open a dialog or reach a frame in other tests,
    // such as 5003, 9801 and 1005. With no target they must all give the same answer.
    const int casos[] = {93, 0, 100, 195, 5015, 9808, 5003, 9801, 92, 97, 86, 87, 1005, 131};
    for (const int tag : casos) {
        respostas->clear();
        form->MostrarPagina(TForm1::TAB_LANCAMENTOS);
        // 131 is reached through the first item of a side-bar group instead of a direct call, and
        // the caption must still carry that number.
        if (tag == 131)
            form->RadioGroupMapas1->SetItemIndex(0);
        else
            form->ExecutarOpcao(tag);
        const ui::MessageRequest *m = fallback(*respostas);
        // Asserted rather than expected, because the lines below read through the pointer.
        ASSERT_NE(m, nullptr) << tag;
        EXPECT_EQ(m->caption, QStringLiteral("Opcao: ") + QString::number(tag));
        EXPECT_EQ(m->type, ui::MessageType::Warning);
        EXPECT_TRUE(m->system);
        EXPECT_EQ(m->owner, form.get());
        // A missing dialog must not leave the user on the clean page, even for options that
        // normally set the work area aside.
        EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LANCAMENTOS) << tag;
    }
    // The developer window is shown only when it exists: nothing otherwise.
    respostas->clear();
    // Tag 89 is the exception to the answer checked above: it stays silent.
    form->ExecutarOpcao(89);
    EXPECT_TRUE(respostas->messages.empty());
}

TEST_F(Despacho, HelpItemsWithoutTheirHandlerAnswerWithTheirTag)
{
    for (const int tag : {99, 10, 51, 52}) {
        respostas->clear();
        form->MenuAjuda(tag);
        const ui::MessageRequest *m = fallback(*respostas);
        ASSERT_NE(m, nullptr) << tag;
        // Help items use the caption "Tag: " and no owner window, whereas options use "Opcao: "
        // and the form as owner.
        EXPECT_EQ(m->caption, QStringLiteral("Tag: ") + QString::number(tag));
        EXPECT_EQ(m->owner, nullptr);
        EXPECT_TRUE(m->system);
    }
}

TEST_F(Despacho, CompanyListImportIsForTheSupervisor)
{
    // The dialog is registered before the refusal is tried, so its staying closed is due to the
    // missing supervisor right and not to a missing dialog.
    registarDialogo(QStringLiteral("TFormImportarFirmas"));
    ID->Supervisor = false;
    form->ExecutarOpcao(85);
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_EQ(respostas->messages[0].text, QStringLiteral("Esta opção está reservada ao Supervisor"));
    EXPECT_EQ(respostas->messages[0].caption, QStringLiteral("Acesso recusado"));
    EXPECT_EQ(respostas->messages[0].type, ui::MessageType::Error);
    EXPECT_TRUE(abertos.isEmpty());
    ID->Supervisor = true;
    form->ExecutarOpcao(85);
    EXPECT_EQ(abertos, QStringList{QStringLiteral("TFormImportarFirmas")});
}

TEST_F(Despacho, YearEndChecksTheNextYearsFile)
{
    TFormAvisoRed aviso;
    for (const QString &c : {QStringLiteral("TFormFimDeAnoNovo"), QStringLiteral("TFormFimDeAnoSaldos")})
        registarDialogo(c);
    form->FirmaActual = 7;
    form->AnoActual = 2014;
    // The company number is padded to three digits in both the folder and the file name, and the
    // year is the current one plus one: company 7 in 2014 gives 007 and 2015.
    EXPECT_EQ(form->FicheiroAnoSeguinte(), QStringLiteral("UserDB/007/SNC_Firma007_2015.abs"));

    QString titulo;
    QStringList linhas;
    // Answers a warning while it is on screen: it copies the title and the lines, which are gone
    // once the dialog closes, then presses OK and hands back the dialog's result. The cast holds
    // only for a TFormAvisoRed, so this may be queued just where that warning is the next dialog.
    const auto lerAviso = [&](QDialog &d) {
        auto &a = static_cast<TFormAvisoRed &>(d);
        titulo = a.LabelTitle2->text();
        linhas = a.LinhasMemo();
        EXPECT_TRUE(a.LabelTitle3->text().isEmpty());
        a.btnOK->click();
        return a.result();
    };

    // No file for 2015: the balances cannot be carried over; the year can
    // be opened, and that ends on the companies page.
    respostas->dialogs.push_back(lerAviso);
    mostrarComoComFirmaAberta();
    // Tag 54 carries the balances over and tag 51 opens the new year. Their conditions are
    // opposite: 54 needs the 2015 file, 51 needs it to be absent.
    form->ExecutarOpcao(54);
    EXPECT_EQ(titulo, QStringLiteral("ANO NÃO EXISTENTE"));
    EXPECT_EQ(linhas.value(0), QStringLiteral("<b>O ano de 2015 desta firma ainda não foi aberto</b>."));
    EXPECT_TRUE(abertos.isEmpty());
    form->MostrarPagina(TForm1::TAB_LANCAMENTOS);
    form->ExecutarOpcao(51);
    EXPECT_EQ(abertos, QStringList{QStringLiteral("TFormFimDeAnoNovo")});
    EXPECT_EQ(paginaDuranteDialogo, TForm1::TAB_CLEAN);
    // Unlike the exchange dialogs, opening a year does not return to the page it came from. It
    // goes on to the companies, with the entries page kept in PaginaGuardada and the tool bar
    // hidden.
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_FIRMAS);
    EXPECT_EQ(form->PaginaGuardada, TForm1::TAB_LANCAMENTOS);
    EXPECT_TRUE(form->MAIN_TOOLBAR->isHidden());

    // With the file: the year exists and its balances can be carried over.
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("UserDB/007"))));
    QFile ficheiro(pasta.filePath(QStringLiteral("UserDB/007/SNC_Firma007_2015.abs")));
    // An empty file is enough, as the options go by its presence and not its contents.
    ASSERT_TRUE(ficheiro.open(QIODevice::WriteOnly));
    ficheiro.close();
    abertos.clear();
    // The first queued answer was used up by tag 54, so this warning needs its own.
    respostas->dialogs.push_back(lerAviso);
    form->ExecutarOpcao(51);
    EXPECT_EQ(titulo, QStringLiteral("ANO JÁ EXISTENTE"));
    EXPECT_EQ(linhas.value(0), QStringLiteral("<b>O ano 2015 desta firma já está aberto</b>."));
    EXPECT_TRUE(abertos.isEmpty());
    form->ExecutarOpcao(54);
    EXPECT_EQ(abertos, QStringList{QStringLiteral("TFormFimDeAnoSaldos")});
}

TEST_F(Despacho, HelpOpensTheMakersPagesFromTheSettings)
{
    // The key is written with its trailing dots because they are part of its name in the settings
    // file.
    ASSERT_TRUE(FicheiroConfiguracao->writeString(QStringLiteral("Sistema e Interface"),
                                                  QStringLiteral("Servidor do fabricante......."),
                                                  QStringLiteral("https://exemplo.test/")));
    const std::pair<int, const char *> casos[] = {
        {55, "https://exemplo.test/suporte/helpsnc/index.html"},
        {56, "https://exemplo.test/documentos/PelkoSNC.pdf"},
        {66, "https://exemplo.test/"},
        {67, "https://exemplo.test/pelkosnc/upsnc.htm"},
        {68, "https://exemplo.test/suporte/"},
        {69, "https://exemplo.test/links.htm"},
    };
    for (const auto &[tag, url] : casos) {
        form->MenuAjuda(tag);
        ASSERT_FALSE(ligacoes->urls.empty());
        EXPECT_EQ(ligacoes->urls.back(), QUrl(QString::fromLatin1(url))) << tag;
    }
    for (const int tag : {61, 62, 63, 64}) {
        form->MenuAjuda(tag);
        EXPECT_EQ(ligacoes->urls.back().scheme(), QStringLiteral("https")) << tag;
    }
    EXPECT_TRUE(respostas->messages.empty());
}

TEST_F(Despacho, AddressesOfTheSettingsOpenOnlyAsWebPagesOrMail)
{
    const QString seccao = QStringLiteral("Sistema e Interface");
    // Each row tries a setting that is no plain web or mail address. A final # would turn the page
    // path joined to it into a fragment, so the address would still name the local file, and a
    // final // would make that path a script comment. The others are an ftp address, one with no
    // scheme, a mail address with an extra header field and two recipients in one value.
    const struct {
        const char *chave;
        const char *valor;
        std::vector<int> tags;
        const char *definicao; // as the message names it
    } casos[] = {
        {"Servidor do fabricante.......", "file:///etc/passwd#", {55, 56, 66, 67, 68, 69}, "Servidor do fabricante"},
        {"Servidor do fabricante.......", "ftp://exemplo.test", {66}, "Servidor do fabricante"},
        {"Servidor do fabricante.......", "exemplo.test", {68}, "Servidor do fabricante"},
        {"Servidor do fabricante.......", "javascript:alert(1)//", {69}, "Servidor do fabricante"},
        {"E-mail de suporte............", "file:///etc/passwd", {71, 74}, "E-mail de suporte"},
        {"E-mail de suporte............", "suporte@exemplo.test?attach=/etc/passwd", {72}, "E-mail de suporte"},
        {"E-mail de suporte............", "a@exemplo.test,b@exemplo.test", {73}, "E-mail de suporte"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        ASSERT_TRUE(FicheiroConfiguracao->writeString(seccao, QString::fromUtf8(c.chave), QString::fromUtf8(c.valor)));
        for (const int tag : c.tags) {
            SCOPED_TRACE(tag);
            respostas->clear();
            form->MenuAjuda(tag);
            // The list is not cleared between rounds, so this also holds for all the tags tried
            // before.
            EXPECT_TRUE(ligacoes->urls.empty());
            ASSERT_EQ(respostas->messages.size(), 1u);
            const ui::MessageRequest &m = respostas->messages[0];
            EXPECT_EQ(m.type, ui::MessageType::Error);
            // The message names the setting in quotes and without the key's padding dots, and the
            // value is shown as well, so that the user can find and correct it.
            EXPECT_TRUE(m.text.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.definicao))))
                << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.valor))) << m.text.toStdString();
        }
        // Removes the bad value so that the next row is judged on its own setting alone.
        FicheiroConfiguracao->deleteKey(seccao, QString::fromUtf8(c.chave));
    }

    // The about box's link to the maker's page goes the same way.
    ASSERT_TRUE(FicheiroConfiguracao->writeString(seccao, QStringLiteral("Servidor do fabricante......."),
                                                  QStringLiteral("file:///etc/passwd#")));
    respostas->clear();
    TFormAbout acerca;
    acerca.FormShow();
    // Emitting the signal stands for a click on the link, so the box need not be shown.
    emit acerca.LabelInternet->linkActivated(QStringLiteral("file:///etc/passwd#/"));
    EXPECT_TRUE(ligacoes->urls.empty());
    EXPECT_EQ(respostas->messages.size(), 1u);

    // Web addresses, in either scheme, open.
    for (const char *servidor : {"http://exemplo.test", "HTTPS://exemplo.test/"}) {
        ASSERT_TRUE(FicheiroConfiguracao->writeString(seccao, QStringLiteral("Servidor do fabricante......."),
                                                      QString::fromUtf8(servidor)));
        form->MenuAjuda(68);
        ASSERT_FALSE(ligacoes->urls.empty());
        EXPECT_EQ(ligacoes->urls.back().host(), QStringLiteral("exemplo.test"));
    }
}

TEST_F(Despacho, SupportMailKeepsTheInstallationNumberAndTheBody)
{
    ASSERT_TRUE(FicheiroConfiguracao->writeString(QStringLiteral("Sistema e Interface"),
                                                  QStringLiteral("Número da instalação........."),
                                                  QStringLiteral("4711")));
    const struct {
        int tag;
        const char *assunto;
        const char *corpo;
    } casos[] = {
        {71, "Suporte PelkoSNC #4711", "DESCRIÇÃO: "},
        {72, "Sugestão PelkoSNC #4711", "DESCRIÇÃO: "},
        {73, "Assinar PelkoSNC #4711", "Subscrever lista: PelkoSNC"},
        {74, "Remover PelkoSNC #4711", "Remover da lista: PelkoSNC"},
    };
    for (const auto &c : casos) {
        form->MenuAjuda(c.tag);
        const QUrl url = ligacoes->urls.back();
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        EXPECT_TRUE(url.fragment().isEmpty());
        // The # before the installation number has to be encoded as %23. Left bare, it would start
        // the fragment, and the number and the whole body after it would drop out of the query.
        const QString texto = url.toString(QUrl::FullyEncoded);
        EXPECT_TRUE(texto.contains(QStringLiteral("%234711"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QLatin1Char('#'))) << texto.toStdString();
        // Decoding the query again shows that the encoding loses nothing, accents and the colon
        // included.
        const QUrlQuery consulta(url);
        EXPECT_EQ(consulta.queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded), QString::fromUtf8(c.assunto));
        EXPECT_EQ(consulta.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded), QString::fromUtf8(c.corpo));
    }
}

TEST_F(Despacho, AboutBoxOnlyBeepsWhileTheToolBarIsHidden)
{
    // Registered first, so that the dialog's not opening below can only come from the hidden tool
    // bar.
    registarDialogo(QStringLiteral("TFormAbout"));
    form->SpStatusNet->click();
    EXPECT_TRUE(respostas->heard(ui::Sound::BeepDefault));
    EXPECT_TRUE(abertos.isEmpty());
    mostrarComoComFirmaAberta();
    form->MostrarPagina(TForm1::TAB_PLANOS);
    // With the bars shown, the help menu opens the box over the clean page and then goes back to
    // the page that was active.
    form->MenuAjuda(81);
    EXPECT_EQ(abertos, QStringList{QStringLiteral("TFormAbout")});
    EXPECT_EQ(paginaDuranteDialogo, TForm1::TAB_CLEAN);
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_PLANOS);
}

TEST_F(Despacho, UpdateCheckThatStartedAnInstallerClosesTheWindow)
{
    form->show();
    // The number is the result that the registered update check gives back. With 0 the window
    // stays open; with -1, the case of a started installer, the same menu item closes it.
    registarDialogo(QStringLiteral("ProcurarActualizacao"), 0);
    form->MenuAjuda(51);
    EXPECT_TRUE(form->isVisible());
    registarDialogo(QStringLiteral("ProcurarActualizacao"), -1);
    form->MenuAjuda(51);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Despacho, CalculatorIsTheDesktopsWhenOneIsInstalled)
{
    form->ExecutarOpcao(98);
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_EQ(respostas->messages[0].text, QStringLiteral("Não há nenhuma calculadora instalada neste computador."));
    EXPECT_TRUE(ligacoes->iniciados.isEmpty());

    respostas->clear();
    // With both installed, kcalc is the one started, and just once. It is started by its full
    // path, not by its bare name.
    ligacoes->instalados << QStringLiteral("kcalc") << QStringLiteral("xcalc");
    form->ExecutarOpcao(98);
    EXPECT_TRUE(respostas->messages.empty());
    EXPECT_EQ(ligacoes->iniciados, QStringList{QStringLiteral("/usr/bin/kcalc")});
}

TEST_F(Despacho, HelpTopicOpensTheHelpFileOrSaysItIsMissing)
{
    // Without the installed help file the user is told so.
    ASSERT_TRUE(QFile::remove(ID->FicheiroAjuda));
    form->MenuAjuda(11);
    EXPECT_TRUE(ligacoes->urls.empty());
    EXPECT_EQ(respostas->messages.size(), 1u);

    QFile ajuda(ID->FicheiroAjuda);
    QDir().mkpath(QFileInfo(ID->FicheiroAjuda).path());
    ASSERT_TRUE(ajuda.open(QIODevice::WriteOnly));
    ajuda.close();
    form->MenuAjuda(11);
    ASSERT_EQ(ligacoes->urls.size(), 1u);
    // The topic travels as the fragment of the file's address, which is why the local path still
    // equals the help file exactly.
    EXPECT_EQ(ligacoes->urls[0].fragment(), QStringLiteral("Apresentacao"));
    EXPECT_EQ(ligacoes->urls[0].toLocalFile(), ID->FicheiroAjuda);
}

TEST_F(Despacho, LinksTheDesktopCannotOpenAreToldWithTheirPathOrAddress)
{
    ASSERT_TRUE(FicheiroConfiguracao->writeString(QStringLiteral("Sistema e Interface"),
                                                  QStringLiteral("E-mail de suporte............"),
                                                  QStringLiteral("suporte@exemplo.test")));
    // The help file is put in place so that, for tag 11, the failure comes from the desktop and
    // not from a missing file.
    QFile ajuda(ID->FicheiroAjuda);
    QDir().mkpath(QFileInfo(ID->FicheiroAjuda).path());
    ASSERT_TRUE(ajuda.open(QIODevice::WriteOnly));
    ajuda.close();
    // From here on the desktop refuses each link it is given.
    ligacoes->abre = false;
    const struct {
        int tag;
        QStringList partes; // what the message must show
    } casos[] = {
        {11, {QDir::toNativeSeparators(ID->FicheiroAjuda)}},
        {71, {QStringLiteral("suporte@exemplo.test"), QStringLiteral("Suporte PelkoSNC #")}},
        {61, {QStringLiteral("https://www.portaldasfinancas.gov.pt/")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tag);
        respostas->clear();
        form->MenuAjuda(c.tag);
        ASSERT_EQ(respostas->messages.size(), 1u);
        EXPECT_EQ(respostas->messages[0].type, ui::MessageType::Error);
        // The user has to be able to go on by hand, so the message must hold the path, the web
        // address, or the mail address together with its subject.
        for (const QString &p : c.partes)
            EXPECT_TRUE(respostas->messages[0].text.contains(p)) << respostas->messages[0].text.toStdString();
    }
    // F1 on a window goes the same way.
    respostas->clear();
    AbrirTopicoAjuda(QStringLiteral("Firmas_Seleccao"), form.get());
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_TRUE(respostas->messages[0].text.contains(QDir::toNativeSeparators(ID->FicheiroAjuda)));
}

TEST(LigacoesDesktopTest, TheDesktopOpenerSaysWhetherAProgramTookTheLink)
{
    // A desktop opener that finds no program ends with an error code.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Makes the temporary folder the whole search path, so that the script written below is found
    // in place of an installed opener.
    const ScopedEnv caminho("PATH", pasta.path().toLocal8Bit());
    for (const int codigo : {3, 0}) {
        SCOPED_TRACE(codigo);
        QFile abridor(pasta.filePath(QStringLiteral("xdg-open")));
        // Takes away the script of the previous round. In the first round there is none, so the
        // result is not checked.
        abridor.remove();
        ASSERT_TRUE(abridor.open(QIODevice::WriteOnly));
        // The shell is named by its full path and exit is built into it, so the script runs
        // despite the reduced search path.
        abridor.write("#!/bin/sh\nexit " + QByteArray::number(codigo) + "\n");
        abridor.close();
        // Without the execute permission the script could not be started, and the round with code
        // 0 would fail.
        abridor.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        LigacoesDesktop desktop;
        // Finding the opener is not enough for success: code 3 must come back as false, and 0 as
        // true.
        EXPECT_EQ(desktop.AbrirUrl(QUrl(QStringLiteral("mailto:suporte@exemplo.test"))), codigo == 0);
    }
}
