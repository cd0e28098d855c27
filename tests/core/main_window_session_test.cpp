// The session of the main window: nothing answers without somebody logged
// in, and a change of user ends the session until the next login.
#include "core/main_window/outlook_bar.h"
#include "core/main_window/radio_group.h"
#include "login_frame_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QToolButton>

namespace
{

// Records whatever the main window lets through: dialogs in abertos, programs and addresses in
// ligacoes, messages and sounds in respostas. A test tries the roads into the program, then checks
// that nothing was recorded, or that what opened saw the rights of the current user.
class SessaoTest : public LoginFrameTest
{
protected:
    void SetUp() override
    {
        LoginFrameTest::SetUp();
        // Every dialog the dispatcher opens records its opening and the
        // rights it was opened with.
        for (const char *nome : {"TFormImportarFirmas",
                                 "TFormManutencaoConversaoDeContas",
                                 "TFormMapaTeste",
                                 "TfmBackupsTBX",
                                 "TFormIndexar",
                                 "TFormTabUsers",
                                 "TFormFimDeAnoNovo",
                                 "TFormFimDeAnoTransferencias811",
                                 "TFormFimDeAnoTransferencias818",
                                 "TFormFimDeAnoSaldos",
                                 "TFormMapaBalancetes",
                                 "TFormMapaExtractos",
                                 "TFormMapaDiarios",
                                 "TFormMapaIvaMes",
                                 "TFormMapaBalCon",
                                 "TFormMapaFluxos",
                                 "TFormMapaDemFun",
                                 "TFormMapaDemNat",
                                 "TFormMapaExploracao",
                                 "TFormMapaIvaAno",
                                 "TFormMapaBalA04",
                                 "TFormMapaDemA03",
                                 "TFormMapaDemI05",
                                 "TFormMapaRecapitulativo",
                                 "TFormExportarSaft",
                                 "TFormImportarLomvara",
                                 "TFormExportarDefir",
                                 "TFormExportarATD",
                                 "TFormExportarMov",
                                 "TFormImportarMov",
                                 "TFormImportarMovKV",
                                 "TFormDevelop"}) {
            const QString classe = QString::fromLatin1(nome);
            registados << classe;
            // Stands in for the dialog of that name when the dispatcher opens it. The name is
            // captured by value because the local variable ends with each turn of the loop.
            RegistarOpcao(classe, [this, classe] {
                abertos << classe;
                supervisorAoAbrir << (ID && ID->Supervisor);
                return 0;
            });
        }
        // Gives the desktop recorder a program it can find, so an empty iniciados later on does
        // not merely mean that none was installed.
        ligacoes->instalados << QStringLiteral("kcalc");
        form->show();
        // Key clicks reach the menu shortcuts only in an active window.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        // The callbacks hold this, so they are replaced by empty ones before the fixture is gone.
        for (const QString &nome : registados)
            RegistarOpcao(nome, {});
        LoginFrameTest::TearDown();
    }

    // The login itself can leave traces, so they are cleared once it has succeeded; the lists then
    // hold only what the test does next.
    void entrarSemChave(const QString &nome)
    {
        entrar(nome, QString());
        ASSERT_FALSE(ID->NomeUtilizador.isEmpty()) << respostas->lastMessage().toStdString();
        esquecer();
    }

    // Clears the records but not the session or the page. ligacoes is left alone, so the checks on
    // started programs and addresses cover the whole test so far.
    void esquecer()
    {
        respostas->clear();
        abertos.clear();
        supervisorAoAbrir.clear();
        firmas->pedidos.clear();
    }

    // Nothing of the program answered: the login page stays alone, no
    // dialog, page, program or message came, and each try was refused
    // aloud.
    void esperarNadaRespondeu(const char *via)
    {
        SCOPED_TRACE(via);
        EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LOGIN);
        EXPECT_TRUE(form->MAIN_DockPanel->isHidden());
        EXPECT_TRUE(form->MAIN_TOOLBAR->isHidden());
        EXPECT_TRUE(abertos.isEmpty()) << abertos.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(firmas->pedidos.empty());
        EXPECT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
        // esquecer runs before each road that ends in this check, so the sound has to come from
        // the road just tried.
        EXPECT_TRUE(respostas->heard(ui::Sound::BeepDefault));
        EXPECT_TRUE(ligacoes->iniciados.isEmpty());
        EXPECT_TRUE(ligacoes->urls.empty());
    }

    // Every Tag the dispatcher knows and any other, the side-bar groups,
    // the side bar's own group buttons, the status-bar items and the
    // function keys.
    void tentarTudo()
    {
        esquecer();
        // The range takes in the four-digit tags such as 2001 as well as numbers that no menu
        // entry uses.
        for (int tag = 0; tag < 10000; ++tag)
            if (tag != 99 && tag != 197) // leaving the program, the full-screen switch
                form->ExecutarOpcao(tag);
        esperarNadaRespondeu("dispatcher");

        esquecer();
        for (TRadioGroup *grupo : form->MAIN_Notebook->findChildren<TRadioGroup *>())
            for (int item = 0; item < grupo->Count(); ++item) {
                grupo->SetItemIndex(item);
                // A refused choice must not stay selected: the group goes back to -1, no item.
                EXPECT_EQ(grupo->ItemIndex(), -1) << grupo->objectName().toStdString() << " " << item;
            }
        for (int g = 0; g < form->MAIN_Outlook->Count(); ++g)
            form->MAIN_Outlook->SetGroupIndex(g);
        esperarNadaRespondeu("side bar");

        esquecer();
        for (QToolButton *b : {form->SpStatusOutlookBar, form->SpStatusUser, form->SpStatusData})
            b->click();
        esperarNadaRespondeu("status bar");

        esquecer();
        // These keys belong to the menu shortcuts, F2 to tag 10 and F5 to tag 41 for instance.
        for (const int tecla : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
            QTest::keyClick(form.get(), Qt::Key(tecla));
        EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LOGIN);
        EXPECT_TRUE(abertos.isEmpty());
    }

    // Declared before ligacoes, which is initialised from it; members are built in the order of
    // declaration.
    LigacoesGravadasGuard desktop;
    LigacoesGravadas *ligacoes = desktop.gravadas;
    QStringList registados;
    QStringList abertos;
    // Runs in step with abertos: entry i tells whether the supervisor was logged in when dialog i
    // opened.
    QList<bool> supervisorAoAbrir;
};

} // namespace

// The tries must also leave PaginaGuardada at -1; with no page saved, the first login leads to the
// companies.
TEST_F(SessaoTest, NothingAnswersBeforeTheFirstLogin)
{
    tentarTudo();
    EXPECT_EQ(form->PaginaGuardada, -1);

    // The first login goes on to the companies as ever.
    entrarSemChave(QStringLiteral("Normal"));
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_FIRMAS);
}

// The page open at the change of user is saved and shown to whoever logs in next, but the rights
// and the open windows of the old user are not carried over.
TEST_F(SessaoTest, ChangingUserEndsTheSessionUntilTheNextLogin)
{
    entrarSemChave(QStringLiteral("supervisor"));
    ASSERT_TRUE(ID->Supervisor);
    form->ExecutarOpcao(41);
    ASSERT_EQ(form->PaginaActiva(), TForm1::TAB_LANCAMENTOS);
    // A window the supervisor left open.
    QDialog aberta(form.get());
    aberta.show();

    QAction *mudar = form->findChild<QAction *>(QStringLiteral("SpTBXItemMudarUtilizador"));
    ASSERT_NE(mudar, nullptr);
    mudar->trigger();

    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LOGIN);
    EXPECT_TRUE(ID->NomeUtilizador.isEmpty());
    EXPECT_EQ(ID->NumeroUtilizador, 0);
    EXPECT_FALSE(ID->Supervisor);
    EXPECT_FALSE(aberta.isVisible());
    ASSERT_FALSE(caixas.isEmpty());
    EXPECT_FALSE(caixas.back());
    EXPECT_TRUE(form->SpStatusOutlookBar->isHidden());
    EXPECT_TRUE(form->SpStatusUser->text().isEmpty());

    tentarTudo();
    // None of the refused options may overwrite the page saved when the user changed.
    EXPECT_EQ(form->PaginaGuardada, TForm1::TAB_LANCAMENTOS);

    // A wrong key changes nothing.
    entrar(QStringLiteral("Supervisor"), QStringLiteral("X"));
    EXPECT_TRUE(ID->NomeUtilizador.isEmpty());
    tentarTudo();

    // The next user comes back to the page that was open, with rights of
    // their own.
    entrarSemChave(QStringLiteral("Normal"));
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LANCAMENTOS);
    EXPECT_FALSE(form->SpStatusOutlookBar->isHidden());
    form->ExecutarOpcao(97);
    form->RadioGroupUtil2->SetItemIndex(2);
    // Tag 97 and item 2 of the radio group are two roads to the same dialog; both must see
    // Normal's rights, not those the supervisor had.
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("TFormTabUsers"), QStringLiteral("TFormTabUsers")}));
    EXPECT_EQ(supervisorAoAbrir, (QList<bool>{false, false}));
    form->ExecutarOpcao(85);
    EXPECT_EQ(respostas->lastMessage(), QStringLiteral("Esta opção está reservada ao Supervisor"));
    form->ExecutarOpcao(2001);
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_TABELAS);
    form->MAIN_Outlook->SetGroupIndex(2);
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_MAPAS);
}

// Option 199 shows the login page without ending the session; the name entered there decides what
// follows. "supervisor" and "Supervisor" count as the same user, so the open window stays, while
// "Normal" closes it and takes the supervisor's rights away.
TEST_F(SessaoTest, TheWorkingDatesRoadKeepsTheSessionForItsUserAndEndsItForAnother)
{
    entrarSemChave(QStringLiteral("supervisor"));
    form->ExecutarOpcao(41);
    ASSERT_EQ(form->PaginaActiva(), TForm1::TAB_LANCAMENTOS);
    QDialog aberta(form.get());
    aberta.show();

    // The same user only changes the date: what is open stays open.
    form->ExecutarOpcao(199);
    ASSERT_EQ(form->PaginaActiva(), TForm1::TAB_LOGIN);
    entrarSemChave(QStringLiteral("Supervisor"));
    EXPECT_TRUE(aberta.isVisible());
    EXPECT_TRUE(ID->Supervisor);

    // Another user's name on that road logs the supervisor out first.
    form->ExecutarOpcao(199);
    entrarSemChave(QStringLiteral("Normal"));
    EXPECT_FALSE(aberta.isVisible());
    EXPECT_FALSE(ID->Supervisor);
    // Compared in capitals, since the case in which the name is kept does not matter here.
    EXPECT_EQ(ID->NomeUtilizador.toUpper(), QStringLiteral("NORMAL"));
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LANCAMENTOS);
    form->ExecutarOpcao(85);
    EXPECT_EQ(respostas->lastMessage(), QStringLiteral("Esta opção está reservada ao Supervisor"));
}
