#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/startup/program_block.h"
#include "core/startup/tktop.h"
#include "core/startup/tsplash_screen.h"
#include "platform/files/private_temp.h"
#include "platform/text/ini_file.h"
#include "support/as_colleague.h"
#include "support/fifo_watchdog.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/killed_child.h"
#include "support/planted_link.h"
#include "support/scripted_interaction.h"
#include "support/temp_program_folder.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/scoped_env.h"

#include <gtest/gtest.h>

namespace
{

// A stand-in for the developer windows: enough to see whether the block
// creates them.
class DeveloperWindow : public QWidget
{
};

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(userData.isValid());
        dataHome = std::make_unique<ScopedEnv>("XDG_DATA_HOME", userData.path().toLocal8Bit());
    }

    ProgramBlock::Options options() const { return {folder.path(), std::chrono::milliseconds(0)}; }
    CreationTable modules() const { return {creates<TForm1>(QStringLiteral("TForm1"))}; }
    CreationTable developer() const { return {creates<DeveloperWindow>(QStringLiteral("TFormDevelop"))}; }
    void putMarker() const
    {
        QFile marker(folder.filePath(QStringLiteral("PelkoSNC.map")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }

    TempProgramFolder folder;
    QTemporaryDir userData;
    std::unique_ptr<ScopedEnv> dataHome;
};

} // namespace

TEST_F(StartupTest, StartSetsUpTheMainWindowAndTheSplash)
{
    ProgramBlock block(modules(), developer(), options());
    block.start();

    ASSERT_NE(ID, nullptr);
    EXPECT_EQ(ID->CodigoPrograma, QStringLiteral("PelkoSNC"));
    EXPECT_EQ(ID->Build, 20150301);
    EXPECT_EQ(ID->Versao, QStringLiteral("8.1.11"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("PelkoSNC"));

    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(block.mainForm(), Form1);
    EXPECT_EQ(ID->JanelaPrincipal, Form1);
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Contabilidade PelkoSNC - Angola"));
    EXPECT_FALSE(Form1->SpTBXSubmenuUtilAvan->menuAction()->isVisible());
    EXPECT_FALSE(Form1->SpTBXSeparatorUtilAvan->isVisible());
    EXPECT_EQ(Form1->SpTBXSubmenuUtilAvan->title(), QStringLiteral("Avançado"));

    TSplashScreen *splash = block.splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(splash->width(), 400);
    EXPECT_EQ(splash->RzLabelPrograma->text(), QStringLiteral("Contabilidade PelkoSNC"));
    EXPECT_EQ(splash->RzLabelACarregar->text(), QStringLiteral("Programa a carregar ..."));
    EXPECT_EQ(splash->RzLabelCopyright->text(),
              QStringLiteral("© %1 %2").arg(QDate::currentDate().year()).arg(TSplashScreen::TitularDireitos()));
    EXPECT_TRUE(splash->TimerSplash->isActive());
    EXPECT_EQ(splash->TimerSplash->interval(), 500);

    // The timer closes the splash once the events flow.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash->isVisible(); }, 10000));
}

TEST_F(StartupTest, DeveloperWindowsExistOnlyWithTheMarker)
{
    for (const bool marker : {false, true}) {
        if (marker)
            putMarker();
        ProgramBlock block(modules(), developer(), options());
        block.start();
        EXPECT_EQ(ID->ModoDevelop, marker);
        EXPECT_EQ(block.object(QStringLiteral("TFormDevelop")) != nullptr, marker);
        EXPECT_EQ(block.created().contains(QStringLiteral("TFormDevelop")), marker);
    }
}

TEST_F(StartupTest, StopFreesTheSplashThenTheIdentityThenTheRestLastFirst)
{
    putMarker();
    ProgramBlock block(modules(), developer(), options());
    block.start();
    EXPECT_EQ(block.created(), (QStringList{QStringLiteral("TForm1"), QStringLiteral("TFormDevelop")}));
    block.stop();
    EXPECT_EQ(block.stopOrder(), (QStringList{QStringLiteral("TSplashScreen"), QStringLiteral("TID"),
                                              QStringLiteral("TFormDevelop"), QStringLiteral("TForm1")}));
    EXPECT_EQ(ID, nullptr);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(block.splash(), nullptr);
}

TEST_F(StartupTest, TheTemporaryFilesGoToTheProgramsOwnFolderCleanedAtStartAndStop)
{
    QTemporaryDir system;
    const ScopedEnv temp("TMPDIR", QFile::encodeName(system.path()));
    files::closePrivateTempFolder();
    // A run that crashed left its folder.
    const QString root = system.path();
    KilledChild crash([root] {
        new files::PrivateTempFolder(root, QStringLiteral("PelkoSNC"));
        ::_exit(0);
    });
    ASSERT_EQ(crash.run(-1), KilledChild::End::Finished);
    const QStringList left = QDir(system.path()).entryList({QStringLiteral("PelkoSNC-*")}, QDir::Dirs);
    ASSERT_EQ(left.size(), 1);
    const QDir folder(system.filePath(left.first()));
    ASSERT_EQ(folder.entryList({QStringLiteral("run-*")}, QDir::Dirs).size(), 1);

    ProgramBlock block(modules(), developer(), options());
    block.start();
    const QString run = files::privateTempPath();
    EXPECT_EQ(QFileInfo(run).absolutePath(), folder.absolutePath());
    EXPECT_EQ(folder.entryList({QStringLiteral("run-*")}, QDir::Dirs), QStringList{QFileInfo(run).fileName()});
    block.stop();
    EXPECT_TRUE(folder.entryList({QStringLiteral("run-*")}, QDir::Dirs).isEmpty());
}

TEST_F(StartupTest, RunEndsWhenTheMainWindowCloses)
{
    putMarker();
    const QString initial = QDir::currentPath();
    ProgramBlock block(modules(), developer(), options());
    // The developer window stays open: only the main window ends the loop.
    // Showing the splash already lets events through, so wait for the
    // main window to be up.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!Form1 || !Form1->isVisible())
            return;
        closer.stop();
        if (auto *w = qobject_cast<QWidget *>(block.object(QStringLiteral("TFormDevelop"))))
            w->show();
        Form1->close();
    });
    closer.start(10);
    // A guard against a loop that would never end; it goes with the test,
    // so that it never fires into a later one.
    bool forced = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        forced = true;
        QCoreApplication::quit();
    });
    guard.start(20000);
    EXPECT_EQ(block.run(), 0);
    EXPECT_FALSE(forced);
    EXPECT_EQ(block.stopOrder().value(0), QStringLiteral("TSplashScreen"));
    EXPECT_EQ(block.stopOrder().value(1), QStringLiteral("TID"));
    EXPECT_EQ(QDir::currentPath(), initial);
}

TEST(SplashScreen, ClickClosesIt)
{
    TSplashScreen splash;
    splash.Titulo = QStringLiteral("Título");
    splash.show();
    ASSERT_TRUE(splash.isVisible());
    QTest::mouseClick(splash.RzLabelACarregar, Qt::LeftButton);
    EXPECT_FALSE(splash.isVisible());
}

TEST(KTop, TogglesStayOnTopWithoutHidingTheWindow)
{
    QWidget window;
    window.show();
    auto *top = new TKTop(&window);
    EXPECT_TRUE(top->KTop());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    top->setKTop(false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    top->setKTop(true);
    delete top; // going away turns it off
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(StartupTest, ASettingsFileThatCannotBeReadIsToldOnceTheMainWindowShows)
{
    if (!canPlantForeignLinks())
        GTEST_SKIP() << "only the superuser can make a link that belongs to another user";
    // Another user's settings file, which a colleague's link would have
    // the program read and write back for everyone to see.
    QTemporaryDir own;
    const QString privado = own.filePath(QStringLiteral("privado.ini"));
    writeBytes(privado, "[Sistema]\nSegredo=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(privado).constData(), 0600), 0);
    const QString ini = folder.filePath(QStringLiteral("PelkoSNC.ini"));
    QFile::remove(ini);
    ASSERT_TRUE(plantLink(privado, ini));

    ScriptedInteractionGuard respostas;
    ProgramBlock block(modules(), developer(), options());
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (Form1 && Form1->isVisible())
            Form1->close();
    });
    closer.start(10);
    EXPECT_EQ(block.run(), 0);

    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_TRUE(respostas->messages[0].text.contains(ini)) << respostas->messages[0].text.toStdString();
    EXPECT_EQ(fileBytes(privado), QByteArray("[Sistema]\nSegredo=1\n"));
    EXPECT_EQ(modeOf(privado), mode_t(0600));
    EXPECT_TRUE(QFileInfo(ini).isSymLink());
}

TEST_F(StartupTest, AFifoAtTheSettingsFileIsToldAsASettingsFileThatCannotBeRead)
{
    const QString ini = folder.filePath(QStringLiteral("PelkoSNC.ini"));
    QFile::remove(ini);
    ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0666), 0);

    ScriptedInteractionGuard respostas;
    FifoWatchdog watchdog(ini, std::chrono::seconds(30));
    ProgramBlock block(modules(), developer(), options());
    int tema = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (Form1 && Form1->isVisible()) {
            tema = ID->TemaActivo;
            Form1->close();
        }
    });
    closer.start(10);
    EXPECT_EQ(block.run(), 0);
    watchdog.done();
    EXPECT_FALSE(watchdog.timedOut()) << "the start waited on the FIFO";

    EXPECT_EQ(tema, 13); // the usual settings
    ASSERT_EQ(respostas->messages.size(), 1u);
    const QString &text = respostas->messages[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Não foi possível ler o ficheiro de configuração")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(ini)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FIFO"))) << text.toStdString();
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A program folder as the administrator of a shared installation lays it
// out: the folder and System/ root's alone; UserDB/, Backups/ and Temp/
// root's and writable by the group of the program's users (here the
// colleague's), setgid; the settings file root's, writable by that group,
// and empty. A user of the group starts the program there for the first
// time and hides the tabs.
TEST(LockedInstallation, AUserOfTheGroupStartsItAndItsSettingsAreSavedInTheFileInPlace)
{
    if (!canPlantForeignLinks())
        GTEST_SKIP() << "only the superuser can run a program as another user";
    TempProgramFolder program;
    ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), 0755), 0);
    for (const char *shared : {"UserDB", "Backups", "Temp"}) {
        ASSERT_TRUE(QDir(program.path()).mkdir(QLatin1String(shared)));
        ASSERT_TRUE(shareWithColleague(program.filePath(QLatin1String(shared)), 02775)) << shared;
    }
    const QString ini = program.filePath(QStringLiteral("PelkoSNC.ini"));
    writeBytes(ini, QByteArray());
    ASSERT_TRUE(shareWithColleague(ini, 0664));
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &before), 0);
    QTemporaryDir home;
    ASSERT_EQ(::chown(QFile::encodeName(home.path()).constData(), kColleague, kColleague), 0);

    QProcess user;
    runAsColleague(user);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    user.setProcessEnvironment(env);
    user.start(QStringLiteral(PELKO_HELPER_start_program), {program.path()});
    if (!user.waitForFinished(120000))
        user.kill();
    const QString said = QString::fromLocal8Bit(user.readAllStandardOutput());
    EXPECT_EQ(said.trimmed(), QStringLiteral("ok 0"))
        << said.toStdString() << QString::fromLocal8Bit(user.readAllStandardError()).toStdString();

    // The file the administrator made, filled as a first run fills it.
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, kColleague);
    EXPECT_EQ(after.st_mode & 07777, mode_t(0664));
    const IniFile settings(ini);
    EXPECT_EQ(settings.readString(QStringLiteral("Programa"), QStringLiteral("Nome e versão................")),
              QStringLiteral("PelkoSNC 8.1.11"));
    EXPECT_EQ(settings.readString(QStringLiteral("Mapas"), QStringLiteral("Margem superior nos mapas....")),
              QStringLiteral("10"));
    EXPECT_FALSE(settings.readBool(QStringLiteral("Sistema e Interface"),
                                   QStringLiteral("Mostrar abas nas janelas....."), true));
    // The data folder of a first run, the user's to share.
    EXPECT_TRUE(QFileInfo(program.filePath(QStringLiteral("UserDB/SNC_DbFirmas.abs"))).isFile());
}
