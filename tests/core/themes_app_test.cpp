/*
 * Loads themes by number and triggers the report-style items, then reads the outcome back from the
 * shared colours, the application's look and the settings file. Tests build a TAPP, call
 * CarregarTema or trigger a menu item, and compare. ID, FicheiroConfiguracao and respostas are
 * shared by successive modules within a test, so loops set what they need before building the next
 * TAPP.
 */
#include "core/app_module/tapp.h"
#include "main_window_fixture.h"
#include "platform/text/ini_file.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QStyle>

namespace
{

const QString kSistema = QStringLiteral("Sistema e Interface");
const QString kTema = QStringLiteral("Tema activo..................");

class TemasTest : public ProgramaTemporario
{
protected:
    // The ASSERT returns from this helper alone, so a caller carries on after a failed open. The
    // file is closed when f goes out of scope, so the content is on disk before a TAPP reads it.
    void escreverFicheiroTema(const QByteArray &conteudo)
    {
        QDir().mkpath(pasta.filePath(QStringLiteral("System/Data")));
        QFile f(pasta.filePath(QStringLiteral("System/Data/Tremonvalde.skn")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }
    void apagarFicheiroTema() { QFile::remove(pasta.filePath(QStringLiteral("System/Data/Tremonvalde.skn"))); }
};

} // namespace

TEST_F(TemasTest, TheInstallationsThemeFileGivesTheDefaultTheme)
{
    ASSERT_TRUE(QFile::exists(TAPP::FicheiroTema())) << "the build installs the theme file";
    TAPP app;
    app.CarregarTema(13);
    EXPECT_EQ(ID->NomeTema, QStringLiteral("Tremonvalde"));
    // 16182247 is 0xF6EBE7, read as blue 246, green 235, red 231.
    EXPECT_EQ(QColorParaCor(ID->CorPaineis), 16182247u);
    EXPECT_EQ(ID->CorPaginas, ID->CorPaineis);
    EXPECT_EQ(app.EsquemaNx, 1);
    EXPECT_EQ(app.TabelaCoresNx[2], QColorParaCor(ID->CorBorda));
    EXPECT_EQ(app.TabelaCoresNx[22], 16182247u);
    EXPECT_EQ(app.TabelaCoresNx[18], QColorParaCor(ID->CorRealce));
}

TEST_F(TemasTest, AMissingOrUnreadableThemeFileFallsBackToThePlainLookSilently)
{
    // Three ways to fail: no file, bytes that are not text, and a [Skin] section holding just
    // Body. The length 9 is given because the second array starts with a zero byte, where a plain
    // C string would end.
    for (const QByteArray &conteudo :
         {QByteArray(), QByteArray("\x00\x01garbage", 9), QByteArray("[Skin]\nBody=1\n")}) {
        // A null array stands for no file; an empty but non-null one would be written as an empty
        // file.
        if (conteudo.isNull())
            apagarFicheiroTema();
        else
            escreverFicheiroTema(conteudo);
        respostas->clear();
        ID->TemaActivo = 13;
        TAPP app;
        app.CarregarTema(13);
        EXPECT_EQ(ID->NomeTema, QStringLiteral("Default"));
        // The setting keeps 13 although the plain colours are shown, so the choice is not lost
        // when the file cannot be used.
        EXPECT_EQ(ID->TemaActivo, 13);
        EXPECT_EQ(QColorParaCor(ID->CorPaginas), 15921908u);
        EXPECT_TRUE(respostas->messages.empty());
    }
}

TEST_F(TemasTest, TheThemesLookGoesWithTheModule)
{
    const QString folha = qApp->styleSheet();
    const QPalette paleta = QApplication::palette();
    const QString estilo = QApplication::style()->name();
    {
        // The inner block ends the module's life before the final checks. Two themes are loaded,
        // so the look that comes back has to be the one from before the first load, not the one
        // before the last.
        TAPP app;
        app.CarregarTema(13);
        EXPECT_NE(qApp->styleSheet(), folha);
        EXPECT_NE(QApplication::palette(), paleta);
        app.CarregarTema(5);
    }
    EXPECT_EQ(qApp->styleSheet(), folha);
    EXPECT_EQ(QApplication::palette(), paleta);
    EXPECT_EQ(QApplication::style()->name(), estilo);
}

TEST_F(TemasTest, DisablingThemesStoresNinetyNineAndShowsThePlainLook)
{
    TAPP app;
    app.CarregarTema(99);
    EXPECT_EQ(ID->TemaActivo, 99);
    EXPECT_EQ(FicheiroConfiguracao->readInteger(kSistema, kTema, -1), 99);
    EXPECT_EQ(ID->NomeTema, QStringLiteral("Default"));
    EXPECT_EQ(QColorParaCor(ID->CorPaginas), 15921908u);
    EXPECT_EQ(QColorParaCor(ID->CorGrelhaFixa), 16514043u);
}

TEST_F(TemasTest, AStoredThemeOutOfRangeLoadsAsThirteenAndIsWrittenBack)
{
    // One number above 99, one in the gap between 13 and 99, and one below zero.
    for (const int guardado : {250, 50, -3}) {
        ASSERT_TRUE(FicheiroConfiguracao->writeInteger(kSistema, kTema, guardado));
        ID->TemaActivo = guardado;
        TAPP app;
        app.CarregarTema(guardado);
        EXPECT_EQ(ID->TemaActivo, 13);
        EXPECT_EQ(FicheiroConfiguracao->readInteger(kSistema, kTema, -1), 13) << guardado;
    }
}

TEST_F(TemasTest, ChoosingTheCurrentThemeAgainWritesNothing)
{
    TAPP app;
    app.CarregarTema(5);
    // A file replaced by a new one changes inode even with equal bytes, and a rewrite in place
    // with other content changes the bytes, so both are compared. The first load of 5 comes before
    // this snapshot because it may store the setting.
    const ino_t antes = inodeIni();
    const QByteArray bytes = bytesIni();
    app.CarregarTema(5);
    EXPECT_EQ(inodeIni(), antes);
    EXPECT_EQ(bytesIni(), bytes);
    EXPECT_EQ(ID->NomeTema, QStringLiteral("Leopard"));
}

TEST_F(TemasTest, ReportStyleItemsAreSavedAndTicked)
{
    TAPP app;
    EXPECT_TRUE(app.PopupEstiloAzul1->isChecked());
    app.PopupEstiloMono1->trigger();
    EXPECT_EQ(ID->EstiloMapas, 3);
    EXPECT_EQ(
        FicheiroConfiguracao->readInteger(QStringLiteral("Mapas"), QStringLiteral("Estilo dos mapas (cores)....."), -1),
        3);
    EXPECT_TRUE(app.PopupEstiloMono1->isChecked());
    EXPECT_FALSE(app.PopupEstiloAzul1->isChecked());
}

TEST_F(TemasTest, DesignerAndQueryRowsExcludeEachOtherAndAreNotSaved)
{
    TAPP app;
    const QByteArray bytes = bytesIni();
    // The rows go on, swap and swap back; then a second trigger on the ticked row clears it and
    // leaves neither ticked.
    app.PopupEditarMapa1->trigger();
    EXPECT_TRUE(app.PopupEditarMapa1->isChecked());
    app.PopupMostarResultados1->trigger();
    EXPECT_TRUE(app.PopupMostarResultados1->isChecked());
    EXPECT_FALSE(app.PopupEditarMapa1->isChecked());
    app.PopupEditarMapa1->trigger();
    EXPECT_TRUE(app.PopupEditarMapa1->isChecked());
    EXPECT_FALSE(app.PopupMostarResultados1->isChecked());
    app.PopupEditarMapa1->trigger();
    EXPECT_FALSE(app.PopupEditarMapa1->isChecked());
    EXPECT_FALSE(app.PopupMostarResultados1->isChecked());
    EXPECT_EQ(bytesIni(), bytes);
}

TEST_F(TemasTest, DeveloperItemsAppearOnlyInDeveloperMode)
{
    for (const bool develop : {false, true}) {
        ID->ModoDevelop = develop;
        TAPP app;
        // Visibility is read after the popup's handler has run, with ModoDevelop set before the
        // module is built.
        app.PopupFRStylesPopup();
        EXPECT_EQ(app.PopupEditarMapa1->isVisible(), develop);
        EXPECT_EQ(app.PopupMostarResultados1->isVisible(), develop);
        EXPECT_EQ(app.PopupSep1->isVisible(), develop);
    }
}
