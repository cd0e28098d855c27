/*
 * Drives the login page the way a user does, by filling in the two fields and pressing the button,
 * then reads the effects elsewhere: the user in the global ID, the status bar, the active page,
 * the recorded messages and the list of times the period-lock boxes were switched. Most tests put
 * a recorder on the companies page; a derived fixture puts the real frame there to examine the
 * boxes themselves. Tests that need other users, or an exclusively held file, prepare the common
 * file before their first login. The last test steps a logged-in database back to an older build
 * to watch the upgrade.
 */
#include "core/app_module/tapp.h"
#include "core/companies/frame_firmas.h"
#include "core/database/funcs_snc.h"
#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/database/wait_popup.h"
#include "core/dialogs/campo_data.h"
#include "core/login/caixas_bloqueio.h"
#include "core/login/frame_login.h"
#include "core/login/login_service.h"
#include "core/main_window/form1.h"
#include "core/main_window/frame_principal.h"
#include "core/schema/common_schema.h"

#include "login_frame_fixture.h"
#include "login_test_support.h"
#include "support/scoped_install.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace
{

TEST_F(LoginFrameTest, TheEmptyFormLogsInAsNormalAndOpensTheCompanies)
{
    frame->RzDateDataTrab->setDate(QDate(2014, 3, 5));
    // Both fields are left empty: an empty name stands for NORMAL, who has no key.
    frame->ButtonLogin->click();

    EXPECT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    EXPECT_EQ(ID->NomeUtilizador, QStringLiteral("NORMAL"));
    EXPECT_EQ(ID->NumeroUtilizador, 1);
    EXPECT_EQ(ID->Posto, 1);
    EXPECT_FALSE(ID->Supervisor);
    EXPECT_TRUE(ID->ChaveUtilizador.isEmpty());
    EXPECT_EQ(ID->DataTrabalho.date(), QDate(2014, 3, 5));
    // The two numbers are NumeroUtilizador and Posto, both 1 here. A supervisor gets an asterisk
    // after them, as the next test shows.
    EXPECT_EQ(form->SpStatusUser->text(), QStringLiteral("U:1 P:1"));
    EXPECT_EQ(form->SpStatusUser->toolTip(), QStringLiteral("Utilizador = NORMAL\rPosto # 1 = ") + ID->NomeComputador);
    EXPECT_EQ(form->SpStatusData->text(), QStringLiteral("05/03/2014"));
    EXPECT_FALSE(form->SpStatusOutlookBar->isHidden());
    EXPECT_TRUE(dm->tbFirmas.isOpen());
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_FIRMAS);
    EXPECT_TRUE(firmas->recebeu(PedidoFrame::Aba, 1));
    // One entry only: the login switched the boxes once, to off, as NORMAL is no supervisor.
    EXPECT_EQ(caixas, QList<bool>{false});
}

TEST_F(LoginFrameTest, ALaterLoginReturnsToTheSavedPageWithTheUsersRights)
{
    entrar(QString(), QString());
    ASSERT_EQ(form->PaginaActiva(), TForm1::TAB_FIRMAS);
    // Any page other than the companies would do; a first login goes to the companies, so ending
    // here again proves that the page was remembered.
    form->MostrarPagina(TForm1::TAB_LANCAMENTOS);

    // Left in the fields so that the checks after option 198 can tell cleared fields from fields
    // that were never filled.
    frame->RzEditUserName->setText(QStringLiteral("x"));
    frame->RzEditPassword->setText(QStringLiteral("Y"));
    form->ExecutarOpcao(198);
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LOGIN);
    EXPECT_TRUE(frame->RzEditUserName->text().isEmpty());
    EXPECT_TRUE(frame->RzEditPassword->text().isEmpty());

    // Typed in lower case, yet it finds the user stored as SUPERVISOR, whose own spelling then
    // appears in ID.
    entrar(QStringLiteral("supervisor"), QString());
    // The shipped supervisor has no key: the reminder to set one.
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_EQ(respostas->messages[0].text, TextoSupervisorSemChave(QStringLiteral("SUPERVISOR")));
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LANCAMENTOS);
    EXPECT_FALSE(form->MAIN_TOOLBAR->isHidden());
    EXPECT_TRUE(ID->Supervisor);
    EXPECT_EQ(ID->NomeUtilizador, QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(form->SpStatusUser->text(), QStringLiteral("U:2 P:1 *"));
    EXPECT_EQ(caixas.back(), true);

    // A change of working date comes back the same way; the rights
    // follow whoever logs in.
    form->ExecutarOpcao(199);
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LOGIN);
    entrar(QStringLiteral("Normal"), QString());
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LANCAMENTOS);
    // Each change of user (there, another user's login ends the
    // supervisor's session) turns them off; each login then sets them.
    EXPECT_EQ(caixas, (QList<bool>{false, false, true, false, false}));
}

// The real companies frame behind the login.
class LoginComFirmasTest : public LoginFrameTest
{
protected:
    // SetUp calls this before it creates the form, so the real frame is the one built. The firmas
    // pointer stays null in this fixture; tests use the global FrameFirmas instead.
    void registarFirmas() override
    {
        RegistarFrame(TForm1::TAB_FIRMAS, [](QWidget *p) { return new TFrameFirmas(p); });
    }

    // Whether the sixteen period-lock boxes can be changed: all of them,
    // none of them, or (a fault) some.
    std::optional<bool> caixasActivas() const
    {
        // The box for the whole year is separate from the array of period boxes, so it is added by
        // hand to be counted with them.
        std::vector<QCheckBox *> todas(FrameFirmas->DBCheckBoxBloquear.begin(), FrameFirmas->DBCheckBoxBloquear.end());
        todas.push_back(FrameFirmas->DBCheckBoxBloquearAno);
        const auto activas = std::count_if(todas.begin(), todas.end(), [](QCheckBox *c) { return c->isEnabled(); });
        if (activas == 0 || activas == qsizetype(todas.size()))
            return activas != 0;
        // An empty optional equals neither true nor false, so a mixed state fails whichever answer
        // the test expects.
        return std::nullopt;
    }
};

TEST_F(LoginComFirmasTest, ThePeriodLockBoxesAreForTheSupervisorWhoeverLoggedInBefore)
{
    // Must stop the test here, since caixasActivas goes through this pointer without checking it.
    ASSERT_NE(FrameFirmas, nullptr);
    EXPECT_EQ(caixasActivas(), false);
    // Rights alternate, so every login after the first follows one with the opposite rights, and a
    // state left over from the previous user would show.
    for (const char *nome : {"SUPERVISOR", "NORMAL", "SUPERVISOR", "NORMAL"}) {
        SCOPED_TRACE(nome);
        // In the first round the form is already on the login page and nobody has to be logged
        // out.
        if (form->PaginaActiva() != TForm1::TAB_LOGIN)
            form->ExecutarOpcao(198); // "Mudar de utilizador"
        // Logged out, nobody changes them.
        EXPECT_EQ(caixasActivas(), false);
        entrar(QLatin1String(nome), QString());
        ASSERT_EQ(ID->NomeUtilizador, QLatin1String(nome));
        EXPECT_EQ(caixasActivas(), ID->Supervisor);
    }
}

TEST_F(LoginFrameTest, ASupervisorWithoutAKeyIsRemindedOncePerRun)
{
    // CHEFE has a key while SUPERVISOR has none, so the table can tell a reminder about the user
    // logging in from one about any supervisor without a key.
    GravarUtilizadores(pasta.filePath(QLatin1String(kFicheiroComum)),
                       {{QStringLiteral("NORMAL"), QString(), false},
                        {QStringLiteral("SUPERVISOR"), QString(), true},
                        {QStringLiteral("CHEFE"), QStringLiteral("SEGREDO"), true}});
    // The rows depend on their order. The last repeats the third after a change of user, which
    // shows that the reminder is remembered for the run and not for the session.
    const struct {
        const char *nome;
        const char *chave;
        bool lembrado;
    } entradas[] = {
        {"NORMAL", "", false},       // not a supervisor
        {"CHEFE", "SEGREDO", false}, // a supervisor with a key
        {"SUPERVISOR", "", true},    // the first time in this run
        {"SUPERVISOR", "", false},   // not again
    };
    for (const auto &e : entradas) {
        SCOPED_TRACE(e.nome);
        // Each round counts only its own messages; without this the reminder of the third row
        // would still be there in the fourth.
        respostas->clear();
        if (form->PaginaActiva() != TForm1::TAB_LOGIN)
            form->ExecutarOpcao(198); // "Mudar de utilizador"
        entrar(QLatin1String(e.nome), QLatin1String(e.chave));
        ASSERT_EQ(ID->NomeUtilizador, QLatin1String(e.nome));
        if (e.lembrado) {
            ASSERT_EQ(respostas->messages.size(), 1u);
            EXPECT_EQ(respostas->messages[0].text, TextoSupervisorSemChave(QStringLiteral("SUPERVISOR")));
            EXPECT_EQ(respostas->messages[0].type, ui::MessageType::Warning);
            EXPECT_TRUE(respostas->messages[0].text.contains(QStringLiteral("«Configurar chaves de acesso»")));
        } else {
            EXPECT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
        }
    }
}

TEST_F(LoginFrameTest, TheWorkingDateIsTypedWholeOverTheFieldAndEnterConfirmsIt)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    // Keyboard focus goes to widgets of an active window, so the focus check and the typing below
    // have to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Puts the companies page in place as the one to return to, so each confirmed date ends there.
    entrar(QString(), QString());
    ASSERT_EQ(form->PaginaActiva(), TForm1::TAB_FIRMAS);
    // Neither February nor April has a 31st. The 31 typed first is kept only if the field does not
    // hold the day against the month still on display.
    for (const QDate inicial : {QDate(2026, 2, 15), QDate(2026, 4, 10)}) {
        SCOPED_TRACE(inicial.toString().toStdString());
        frame->RzDateDataTrab->setDate(inicial);
        // "Mudar Data de Trabalho": the focus in the date field, the date selected.
        form->ExecutarOpcao(199);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), frame->RzDateDataTrab);
        respostas->clear();
        // A date that does not exist is refused aloud and stays to be corrected.
        QTest::keyClicks(frame->RzDateDataTrab, QStringLiteral("31022026"));
        QTest::keyClick(frame->RzDateDataTrab, Qt::Key_Return);
        EXPECT_TRUE(respostas->heard(ui::Sound::BeepError));
        EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LOGIN);
        // The refused date is still in the field, so it is selected to let the next digits replace
        // it, as option 199 did for the first ones.
        frame->RzDateDataTrab->selectAll();
        QTest::keyClicks(frame->RzDateDataTrab, QStringLiteral("31012026"));
        QTest::keyClick(frame->RzDateDataTrab, Qt::Key_Return);
        EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_FIRMAS);
        EXPECT_EQ(ID->DataTrabalho.date(), QDate(2026, 1, 31));
        EXPECT_EQ(form->SpStatusData->text(), QStringLiteral("31/01/2026"));
    }
}

TEST_F(LoginFrameTest, UnknownUsersAndWrongKeysStayOnTheLoginPage)
{
    // The supervisor gets a key here, unlike the shipped one, so that a missing key and a wrong
    // key can both be tried.
    GravarUtilizadores(
        pasta.filePath(QLatin1String(kFicheiroComum)),
        {{QStringLiteral("NORMAL"), QString(), false}, {QStringLiteral("SUPERVISOR"), QStringLiteral("chefe"), true}});
    // The name made of one space is refused as unknown; it is not taken for an empty name, which
    // would log in as NORMAL.
    const std::tuple<const char *, const char *, const char *> casos[] = {
        {"Rui", "", "Esse Utilizador não existe."},
        {" ", "", "Esse Utilizador não existe."},
        {"Supervisor", "", "A Chave de Acesso está errada."},
        {"Supervisor", "chefa", "A Chave de Acesso está errada."},
    };
    for (const auto &[nome, chave, texto] : casos) {
        SCOPED_TRACE(nome);
        respostas->clear();
        entrar(QString::fromUtf8(nome), QString::fromUtf8(chave));
        ASSERT_EQ(respostas->messages.size(), 1u);
        const ui::MessageRequest &m = respostas->messages.back();
        EXPECT_EQ(m.text, QString::fromUtf8(texto));
        EXPECT_EQ(m.caption, QStringLiteral(" Inicio de Sessão"));
        EXPECT_EQ(m.type, ui::MessageType::Error);
        EXPECT_TRUE(m.system);
        EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LOGIN);
        // A refused login must leave no trace of a user behind.
        EXPECT_TRUE(ID->NomeUtilizador.isEmpty());
    }
    // Failed attempts never reach the point where the boxes are switched.
    EXPECT_TRUE(caixas.isEmpty());

    respostas->clear();
    // The key was given above as "chefe", so its case does not matter here.
    entrar(QStringLiteral("SUPERVISOR"), QStringLiteral("CHEFE"));
    EXPECT_TRUE(respostas->messages.empty());
    EXPECT_EQ(ID->NomeUtilizador, QStringLiteral("SUPERVISOR"));
}

TEST_F(LoginFrameTest, ACommonFileHeldExclusivelyByAnotherProgramRestrictsAccess)
{
    OtherProgram outro;
    // The file has to be held before the button is pressed, hence the assertion on the answer.
    ASSERT_EQ(outro.start(pasta.filePath(QLatin1String(kFicheiroComum)), QStringLiteral("exclusive")),
              QStringLiteral("open"));

    frame->ButtonLogin->click();
    ASSERT_EQ(respostas->messages.size(), 1u);
    // A reference into the recorded list, valid only until the list is cleared further down.
    const ui::MessageRequest &m = respostas->messages.back();
    EXPECT_EQ(m.caption, QStringLiteral(" Acesso restricto"));
    EXPECT_EQ(m.type, ui::MessageType::Warning);
    EXPECT_EQ(m.text, QStringLiteral("Está outro utilizador a usar o programa em \"modo exclusivo\".\r\n\r\n"
                                     "1) Está outro utilizador ou processo a aceder ao programa em\r\n"
                                     "     modo exclusivo (por exemplo, manutenção de ficheiros).\r\n\r\n"
                                     "Aguarde que o outro utilizador acabe o processo exclusivo\r\n"
                                     "e tente novamente, ou saia de um dos programas."));
    // The refusal leaves neither database half open, which is what allows the retry below on the
    // same form.
    EXPECT_FALSE(dm->DatabaseComum.Connected());
    EXPECT_FALSE(dm->DatabaseFirma.Connected());
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_LOGIN);
    EXPECT_TRUE(ID->NomeUtilizador.isEmpty());

    outro.stop();
    respostas->clear();
    frame->ButtonLogin->click();
    EXPECT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_FIRMAS);
}

TEST_F(LoginFrameTest, TheKeyIsUpperCaseAsTypedAndTheFieldsHoldTwentyCharacters)
{
    // Typed key by key, so the letters pass through the field's own conversion as a user's would.
    QTest::keyClicks(frame->RzEditPassword, QStringLiteral("abc1"));
    EXPECT_EQ(frame->RzEditPassword->text(), QStringLiteral("ABC1"));
    EXPECT_EQ(frame->RzEditPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frame->RzEditPassword->maxLength(), 20);
    EXPECT_EQ(frame->RzEditUserName->maxLength(), 20);
}

TEST_F(LoginFrameTest, RepairingTheViewTurnsEverythingOnAndWritesIt)
{
    // Puts settings and widgets at odds: both settings are off while the toolbar and the side
    // panel are shown.
    ID->MostrarMenuLateral = false;
    ID->MostrarBarraFerramentas = false;
    form->MAIN_TOOLBAR->setVisible(true);
    form->MAIN_DockPanel->setVisible(true);

    frame->SeleccionarOpcao(901);
    EXPECT_TRUE(ID->MostrarMenuLateral);
    EXPECT_TRUE(ID->MostrarAbas);
    EXPECT_TRUE(ID->MostrarBarraFerramentas);
    // The settings are on again, yet both widgets end up hidden while the login page is still
    // showing.
    EXPECT_TRUE(form->MAIN_TOOLBAR->isHidden());
    EXPECT_TRUE(form->MAIN_DockPanel->isHidden());
    // The file is read while the program is still running, so the option must have saved the
    // settings itself.
    const QString ini = QString::fromUtf8(bytesIni());
    for (const char *chave :
         {"Mostrar menu lateral.........=1", "Mostrar barra de ferramentas.=1", "Mostrar abas nas janelas.....=1"})
        EXPECT_TRUE(ini.contains(QString::fromUtf8(chave))) << chave;

    // For these two options the theme is the number less 900: 999 gives 99 and 913 gives 13. The
    // menu item is checked for 13 only.
    frame->SeleccionarOpcao(999);
    EXPECT_EQ(ID->TemaActivo, 99);
    EXPECT_FALSE(frame->ItemTemaTremonvalde->isChecked());
    frame->SeleccionarOpcao(913);
    EXPECT_EQ(ID->TemaActivo, 13);
    EXPECT_TRUE(frame->ItemTemaTremonvalde->isChecked());
}

} // namespace

// An older common file is upgraded while the login goes on: "&Continuar"
// is off the whole time and on again afterwards.
TEST_F(LoginFrameTest, ContinuarIsOffWhileTheCommonFilesAreUpgraded)
{
    // The first login opens the common file, which the statement below needs in order to set the
    // build back.
    entrar(QString(), QString());
    ASSERT_TRUE(dm->DatabaseComum.Connected());
    dm->DatabaseComum.database().exec(QStringLiteral("UPDATE CONTROL SET Build = 20110405"));
    // Closes what the first login opened, so that the next one opens the file afresh and meets the
    // old build.
    CloseAllTables();

    struct Popup final : WaitPopup {
        QPushButton *botao = nullptr;
        QList<bool> activo;
        // Notes the state of the button at the moment the popup appears, which is during the
        // upgrade.
        void show(int, const QString &) override { activo << botao->isEnabled(); }
        void close() override {}
    };
    auto popup = std::make_unique<Popup>();
    Popup *visto = popup.get();
    visto->botao = frame->ButtonLogin;
    {
        // The block limits the recording popup to this one login.
        const ScopedInstall<std::unique_ptr<WaitPopup>> instalado(installWaitPopup, std::move(popup));
        entrar(QString(), QString());
    }

    // A single entry means that the popup was shown once, with the button off.
    EXPECT_EQ(visto->activo, QList<bool>{false});
    EXPECT_TRUE(frame->ButtonLogin->isEnabled());
    // Confirms that the upgrade was carried through to the current build and not merely announced.
    EXPECT_EQ(dm->DatabaseComum.database().scalar(QStringLiteral("SELECT Build FROM CONTROL")).toInt(),
              CommonStructureBuild);
}
