/*
 * Runs TID against a temporary program folder and a temporary user data folder, mostly by
 * comparing the INI file byte for byte. TID::Create publishes the object in the global ID, opens
 * the configuration file, brings the [Programa] section up to date, then reads the settings and
 * adds sections that are missing. Destroying the object clears the globals and restores the
 * current folder, so a test that needs a fresh start lets the previous object go first. The later
 * tests set the drive type by hand to see where the help file and the temporary folder end up.
 */
#include "core/id/tid.h"
#include "platform/text/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// A program folder of its own, and a per-user data folder of its own so
// that no test writes into the real home folder.
class IdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An invalid temporary folder has no usable path, so the test stops here. The variable
        // must be set before create() is called, because TID picks its local folders while it is
        // being made.
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(userData.isValid());
        dataHome = std::make_unique<ScopedEnv>("XDG_DATA_HOME", userData.path().toLocal8Bit());
    }

    // The defaults match kProgramaSection, so a plain create() finds nothing to change in a file
    // that starts with it. When a caller drops the result, the TID dies at the end of that
    // statement and the file can be examined at once.
    std::unique_ptr<TID> create(int build = 20150301, const QString &version = QStringLiteral("8.1.11"))
    {
        return TID::Create(QStringLiteral("PelkoSNC"), build, version, program.path());
    }
    QString iniPath() const { return program.filePath(QStringLiteral("PelkoSNC.ini")); }
    // A file that cannot be opened reads as empty, so the comparison in the test fails with a
    // visible difference.
    QByteArray iniBytes() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failed assertion leaves this helper only; the calling test goes on and fails at its own
    // comparisons.
    void writeIni(const QByteArray &bytes) const
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file saved by writing a new one and renaming it over the old gets another inode number, so
    // equal numbers before and after mean that no such replacement took place. Gives 0 when the
    // file cannot be examined.
    ino_t iniInode() const
    {
        struct stat st {
        };
        return ::stat(QFile::encodeName(iniPath()).constData(), &st) == 0 ? st.st_ino : 0;
    }

    QTemporaryDir program;
    QTemporaryDir userData;
    // Declared last and therefore destroyed first: the environment stops pointing at userData
    // before that folder is removed.
    std::unique_ptr<ScopedEnv> dataHome;
};

// The keys are padded with dots to 29 characters, counting ç and ã as one each although they take
// two bytes in UTF-8. The padding is part of the key, so a change of width would break every
// comparison here.
const QByteArray kProgramaSection = QByteArrayLiteral("[Programa]\n"
                                                      "Nome e versão................=PelkoSNC 8.1.11\n"
                                                      "Publicação...................=01/03/2015\n"
                                                      "Build........................=20150301\n");
// Tests derive their expected files from this text with QByteArray::replace, which does nothing
// when the search text is not found. A key renamed or padded differently here must be changed in
// those calls too.
const QByteArray kDefaultSections = QByteArrayLiteral("[Sistema e Interface]\n"
                                                      "Tema activo..................=13\n"
                                                      "Mostrar menu lateral.........=1\n"
                                                      "Mostrar abas nas janelas.....=1\n"
                                                      "Mostrar barra de ferramentas.=1\n"
                                                      "[Seguranças]\n"
                                                      "Data da ultima copia.........=01/01/2000\n"
                                                      "Data da ultima reposição.....=01/01/2000\n"
                                                      "Manter seguranças em dias....=744\n"
                                                      "Lembrar seguranças em dias...=30\n"
                                                      "Copiar por defeito para......=0\n"
                                                      "Disco por defeito............=0\n"
                                                      "[Mapas]\n"
                                                      "Estilo dos mapas (cores).....=0\n"
                                                      "Margem superior nos mapas....=10\n"
                                                      "Margem esquerda nos mapas....=10\n"
                                                      "Margem direita nos mapas.....=10\n"
                                                      "Margem inferior nos mapas....=10\n");

} // namespace

TEST_F(IdTest, FirstStartWritesProgramAndTheThreeSectionsWithDefaults)
{
    {
        // The object lives only in this block, because the checks after it need the globals
        // already cleared.
        auto id = create();
        EXPECT_EQ(ID, id.get());
        EXPECT_EQ(FicheiroConfiguracao->path(), iniPath());
        EXPECT_EQ(id->TemaActivo, 13);
        EXPECT_EQ(id->ManterCopiasDias, 744);
        EXPECT_EQ(id->DataUltimaCopia, QDate(2000, 1, 1));
    }
    EXPECT_EQ(iniBytes(), kProgramaSection + kDefaultSections);
    EXPECT_EQ(ID, nullptr);
    EXPECT_EQ(FicheiroConfiguracao, nullptr);

    // A second start finds nothing to change and does not rewrite the file.
    const ino_t before = iniInode();
    // Dropped at once; building and destroying a TID must both leave the file alone.
    create();
    EXPECT_EQ(iniInode(), before);
    EXPECT_EQ(iniBytes(), kProgramaSection + kDefaultSections);
}

TEST_F(IdTest, SectionWithItsFirstKeyIsReadWithDefaultsAndNotCompleted)
{
    // "Tema activo", the first key, is present, so the section counts as existing and is not
    // filled in. "Mostrar menu lateral" is left out on purpose, and the last key, which is not
    // among the defaults, must survive.
    const QByteArray sistema = QByteArrayLiteral("[Sistema e Interface]\n"
                                                 "Tema activo..................=5\n"
                                                 "Mostrar abas nas janelas.....=0\n"
                                                 "Mostrar barra de ferramentas.=7\n"
                                                 "Ultima firma seleccionada....=12\n");
    writeIni(kProgramaSection + sistema);

    auto id = create();
    EXPECT_EQ(id->TemaActivo, 5);
    EXPECT_TRUE(id->MostrarMenuLateral); // missing: the default
    EXPECT_FALSE(id->MostrarAbas);
    EXPECT_TRUE(id->MostrarBarraFerramentas); // any integer but 0

    // The other two sections were missing and are added whole.
    const QByteArray rest = kDefaultSections.mid(kDefaultSections.indexOf("[Seguranças]"));
    // What was there keeps its place and its bytes, and the added sections follow at the end.
    EXPECT_EQ(iniBytes(), kProgramaSection + sistema + rest);
}

TEST_F(IdTest, NumbersOutsideTheirRangeReadAsTheDefault)
{
    // A hand-edited file: a margin far off the page, one a little too
    // wide, negative days; the values in range are taken as they are.
    QByteArray edited = kDefaultSections;
    // The limits differ by side: 50 is accepted at the top while 21 is refused on the right. Zero
    // at the bottom is a valid margin and must not be mistaken for a missing value.
    edited.replace("Margem superior nos mapas....=10", "Margem superior nos mapas....=50");
    edited.replace("Margem esquerda nos mapas....=10", "Margem esquerda nos mapas....=-99");
    edited.replace("Margem direita nos mapas.....=10", "Margem direita nos mapas.....=21");
    edited.replace("Margem inferior nos mapas....=10", "Margem inferior nos mapas....=0");
    edited.replace("Manter seguranças em dias....=744", "Manter seguranças em dias....=-1");
    // Too large for a 32-bit int, so it has to end as the default 30 and not as a truncated
    // number.
    edited.replace("Lembrar seguranças em dias...=30", "Lembrar seguranças em dias...=99999999999");
    writeIni(kProgramaSection + edited);

    auto id = create();
    EXPECT_EQ(id->MargemSuperior, 50);
    EXPECT_EQ(id->MargemEsquerda, 10);
    EXPECT_EQ(id->MargemDireita, 10);
    EXPECT_EQ(id->MargemInferior, 0);
    EXPECT_EQ(id->ManterCopiasDias, 744);
    EXPECT_EQ(id->LembrarCopiasDias, 30);
    // Reading corrects nothing in the file.
    EXPECT_EQ(iniBytes(), kProgramaSection + edited);
}

TEST_F(IdTest, ChangedBuildRewritesOnlyTheProgramKeysThatDiffer)
{
    // Keys of others and an unknown key in "Programa" must stay untouched.
    const QByteArray before = QByteArrayLiteral("; instalado pelo administrador\n"
                                                "[Programa]\n"
                                                "Nome e versão................=PelkoSNC 8.1.11\n"
                                                "Outro........................=x\n"
                                                "Publicação...................=01/03/2015\n"
                                                "Build........................=20150301\n") +
                              kDefaultSections;
    writeIni(before);

    // The publication date follows from the build, 20160415 giving 15/04/2016, so two lines change
    // while the name line, the comment and the unknown key stay.
    create(20160415);

    QByteArray expected = before;
    expected.replace("Publicação...................=01/03/2015", "Publicação...................=15/04/2016");
    expected.replace("Build........................=20150301", "Build........................=20160415");
    EXPECT_EQ(iniBytes(), expected);

    // Works on the file left by the previous call. The build is the same, so only the name line
    // differs, and expected is carried on from the first comparison.
    create(20160415, QStringLiteral("9.0.1"));
    expected.replace("PelkoSNC 8.1.11", "PelkoSNC 9.0.1");
    EXPECT_EQ(iniBytes(), expected);
}

TEST_F(IdTest, GravarConfiguracaoWritesOnlyItsSection)
{
    auto id = create();
    id->EstiloMapas = 3;
    id->MargemInferior = 25;
    id->TemaActivo = 2; // changed in memory only
    // Writes the two changed map keys to disk. TemaActivo belongs to another section, so the file
    // must still say 13 although the object holds 2.
    ASSERT_TRUE(id->GravarConfiguracao(TID::SecMapas));

    QByteArray expected = kProgramaSection + kDefaultSections;
    expected.replace("Estilo dos mapas (cores).....=0", "Estilo dos mapas (cores).....=3");
    expected.replace("Margem inferior nos mapas....=10", "Margem inferior nos mapas....=25");
    EXPECT_EQ(iniBytes(), expected);
}

TEST(IdPublicacao, BuiltFromTheBuildNumber)
{
    // The build number is a date written as year, month and day: 19991001 splits into 1999, 10 and
    // 01 and comes back as 01/10/1999, keeping the leading zero of the day.
    const struct {
        int build;
        const char *publicacao;
    } cases[] = {{20150301, "01/03/2015"}, {20231231, "31/12/2023"}, {19991001, "01/10/1999"}};
    for (const auto &c : cases)
        EXPECT_EQ(TID::PublicacaoDoBuild(c.build), QLatin1String(c.publicacao)) << c.build;
}

TEST_F(IdTest, IdentityFieldsAndCurrentFolder)
{
    // Has to be read before create(), which moves the process into the program folder. The same
    // value is expected in PastaInicial and again once the object is gone.
    const QString initial = QDir::currentPath();
    {
        auto id = create();
        EXPECT_EQ(id->NomePrograma, QStringLiteral("Contabilidade PelkoSNC"));
        EXPECT_EQ(id->PastaDados, QStringLiteral("UserDB"));
        EXPECT_EQ(id->PastaFicheiros, QStringLiteral("User"));
        EXPECT_EQ(id->VersaoMaior, QStringLiteral("8"));
        EXPECT_EQ(id->PastaPrograma, QDir::cleanPath(program.path()));
        EXPECT_EQ(id->PastaSistema, id->PastaPrograma + QStringLiteral("/System"));
        // Compared as canonical paths, since the temporary folder may be reached through a
        // symbolic link and the two spellings would then differ.
        EXPECT_EQ(QDir::current().canonicalPath(), QDir(id->PastaPrograma).canonicalPath());
        EXPECT_EQ(id->PastaInicial, initial);
        EXPECT_TRUE(id->VersaoRede);
        EXPECT_FALSE(id->NomeComputador.isEmpty());
        EXPECT_FALSE(id->UtilizadorWindows.isEmpty());
        EXPECT_EQ(id->PastaTempSistema, QDir::tempPath());
        // The drive type comes from the machine running the test. On types 0 and 4 the temporary
        // folder goes elsewhere, which the network drive test covers.
        if (id->TipoDisco != 0 && id->TipoDisco != 4) {
            EXPECT_EQ(id->PastaTemp, id->PastaPrograma + QStringLiteral("/Temp"));
            EXPECT_TRUE(QFileInfo(id->PastaTemp).isDir());
        }
        // No help file anywhere: the installed place is named all the same.
        EXPECT_EQ(id->FicheiroAjuda, id->PastaSistema + QStringLiteral("/Docs/PelkoSNC.html"));
    }
    EXPECT_EQ(QDir::currentPath(), initial);

    // Another product code keeps its own name and the current folder.
    auto other = TID::Create(QStringLiteral("Outro"), 20150301, QStringLiteral("1.0"), program.path());
    EXPECT_EQ(other->NomePrograma, QStringLiteral("Outro"));
    EXPECT_EQ(other->PastaDados, QStringLiteral("."));
}

TEST_F(IdTest, DeveloperModeOnlyWithTheMarkerFile)
{
    for (const bool marker : {false, true}) {
        const QString path = program.filePath(QStringLiteral("PelkoSNC.map"));
        if (marker) {
            QFile f(path);
            // Opening for writing creates an empty file, which is enough: its presence counts, not
            // its content. The QFile closes at the end of this block, before the TID is made.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            QFile::remove(path);
        }
        EXPECT_EQ(create()->ModoDevelop, marker);
    }
}

TEST_F(IdTest, HelpFileBesideTheProgramComesFirst)
{
    QFile help(program.filePath(QStringLiteral("PelkoSNC.html")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    auto id = create();
    // On a drive of unknown type the local copy is taken instead.
    const bool local = id->TipoDisco == 0 || id->TipoDisco == 4;
    EXPECT_EQ(id->FicheiroAjuda, local ? userData.filePath(QStringLiteral("Pelko/Local/PelkoSNC8/PelkoSNC.html"))
                                       : id->PastaPrograma + QStringLiteral("/PelkoSNC.html"));
}

TEST(IdTipoDisco, NetworkFileSystemsAreRemote)
{
    // The table fixes the codes used elsewhere: 4 for network file systems, 3 for ordinary disks,
    // 5 for optical media, 6 for memory and 0 when the volume is invalid or its file system has no
    // name.
    const struct {
        bool valid;
        const char *fs;
        int tipo;
    } cases[] = {{false, "", 0},    {true, "", 0},        {true, "nfs", 4},        {true, "nfs4", 4},
                 {true, "cifs", 4}, {true, "smb3", 4},    {true, "fuse.sshfs", 4}, {true, "ext4", 3},
                 {true, "xfs", 3},  {true, "overlay", 3}, {true, "tmpfs", 6},      {true, "iso9660", 5}};
    for (const auto &c : cases)
        EXPECT_EQ(TID::TipoDiscoDoSistema(c.valid, c.fs), c.tipo) << c.fs;
}

TEST_F(IdTest, NetworkDriveTakesTempAndHelpFromLocalFolders)
{
    QFile help(program.filePath(QStringLiteral("PelkoSNC.html")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html>ajuda</html>");
    help.close();

    auto id = create();
    const QString local = userData.path();
    // These fields are overwritten after creation so that the outcome no longer depends on the
    // drive under the test folder. DiscoWindows serves as the base of the local folders checked
    // below.
    id->DiscoWindows = local;
    id->FicheiroAjuda = program.filePath(QStringLiteral("PelkoSNC.html"));
    id->PastaTemp = id->PastaPrograma + QStringLiteral("/Temp");

    // A fixed drive keeps both beside the program.
    id->TipoDisco = 3;
    id->CopiarAjudaLocal();
    id->EscolherPastaTemp();
    EXPECT_EQ(id->FicheiroAjuda, program.filePath(QStringLiteral("PelkoSNC.html")));
    EXPECT_EQ(id->PastaTemp, id->PastaPrograma + QStringLiteral("/Temp"));

    // Network and unknown drives are treated alike.
    for (const int tipo : {4, 0}) {
        id->TipoDisco = tipo;
        // Set back each round, because CopiarAjudaLocal replaces it with the path of the copy.
        id->FicheiroAjuda = program.filePath(QStringLiteral("PelkoSNC.html"));
        id->CopiarAjudaLocal();
        id->EscolherPastaTemp();
        const QString copy = local + QStringLiteral("/Pelko/Local/PelkoSNC8/PelkoSNC.html");
        EXPECT_EQ(id->FicheiroAjuda, copy) << tipo;
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Reading the content shows that the file itself was copied, not just its path changed.
        EXPECT_EQ(f.readAll(), QByteArray("<html>ajuda</html>"));
        EXPECT_EQ(id->PastaTemp, local + QStringLiteral("/Pelko/Temp/PelkoSNC8")) << tipo;
        EXPECT_TRUE(QFileInfo(id->PastaTemp).isDir());
    }

    // Without a local base folder the system's temporary folder serves.
    id->DiscoWindows.clear();
    id->EscolherPastaTemp();
    EXPECT_EQ(id->PastaTemp, id->PastaTempSistema);
}

TEST(IdPastas, TheDocumentsFolderIsProposedOnlyWhenItExistsElseTheHomeFolder)
{
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    // Both variables are redirected because Qt on Linux also looks in the configuration folder for
    // the user's own choice of documents folder, which would otherwise decide the result.
    const ScopedEnv home("HOME", casa.path().toLocal8Bit());
    const ScopedEnv config("XDG_CONFIG_HOME", casa.filePath(QStringLiteral(".config")).toLocal8Bit());
    EXPECT_EQ(TID::PastaEspecial(0), casa.path());
    // "apagada" is never created, so it stands for a remembered folder that has since gone. With
    // no documents folder yet either, the proposal falls back to the home folder.
    EXPECT_EQ(PastaParaPropor(casa.filePath(QStringLiteral("apagada"))), casa.path());

    ASSERT_TRUE(QDir(casa.path()).mkpath(QStringLiteral("Documents")));
    EXPECT_EQ(TID::PastaEspecial(0), casa.filePath(QStringLiteral("Documents")));
    // A remembered folder that is still there comes first.
    ASSERT_TRUE(QDir(casa.path()).mkpath(QStringLiteral("trocas")));
    // The documents folder exists by now, so this shows that a remembered folder is preferred to
    // it.
    EXPECT_EQ(PastaParaPropor(casa.filePath(QStringLiteral("trocas"))), casa.filePath(QStringLiteral("trocas")));
}
