#include "platform/text/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/fifo_watchdog.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/other_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("PelkoSNC.ini")); }
};

struct stat statOf(const QString &path)
{
    struct stat st {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// The settings file of a shared installation, `original` in it: the file
// root's and writable by the colleague's group, in a folder with
// `folderMode` (the group may write it only with 02775).
class SharedIniFileTest : public IniFileTest
{
protected:
    void SetUp() override
    {
        if (!canPlantForeignLinks())
            GTEST_SKIP() << "only the superuser can run a program as another user";
    }
    void layOut(const QByteArray &original, mode_t folderMode)
    {
        writeBytes(path(), original);
        ASSERT_TRUE(shareWithColleague(dir.path(), folderMode));
        ASSERT_TRUE(shareWithColleague(path(), 0664));
    }
    // A copy of the program run by the colleague, writing `count` keys
    // "<key>N" to section "S" once told to.
    static void start(OtherProgram &colleague, const QString &file, const char *key, int count,
                      const QStringList &more = {})
    {
        colleague.asColleague();
        ASSERT_EQ(
            colleague.run(QStringLiteral(PELKO_HELPER_ini_write),
                          QStringList{file, QStringLiteral("S"), QLatin1String(key), QString::number(count)} + more),
            QStringLiteral("ready"));
    }
};

} // namespace

TEST_F(IniFileTest, NewFileHoldsKeysByteForByte)
{
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString(QStringLiteral("Programa"), QStringLiteral("Nome e versão................"),
                                QStringLiteral("PelkoSNC 8.1.11")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("Programa"), QStringLiteral("Publicação..................."),
                                QStringLiteral("01/03/2015")));
    ASSERT_TRUE(
        ini.writeInteger(QStringLiteral("Programa"), QStringLiteral("Build........................"), 20150301));
    ASSERT_TRUE(
        ini.writeBool(QStringLiteral("Sistema e Interface"), QStringLiteral("Mostrar barra de ferramentas."), true));
    ASSERT_TRUE(
        ini.writeBool(QStringLiteral("Sistema e Interface"), QStringLiteral("Mostrar abas nas janelas....."), false));
    ASSERT_TRUE(ini.writeDate(QStringLiteral("Seguranças"), QStringLiteral("Data da ultima reposição....."),
                              QDate(2000, 1, 1)));

    const QByteArray expected = "[Programa]\n"
                                "Nome e vers\xC3\xA3o................=PelkoSNC 8.1.11\n"
                                "Publica\xC3\xA7\xC3\xA3o...................=01/03/2015\n"
                                "Build........................=20150301\n"
                                "[Sistema e Interface]\n"
                                "Mostrar barra de ferramentas.=1\n"
                                "Mostrar abas nas janelas.....=0\n"
                                "[Seguran\xC3\xA7"
                                "as]\n"
                                "Data da ultima reposi\xC3\xA7\xC3\xA3o.....=01/01/2000\n";
    EXPECT_EQ(fileBytes(path()), expected);

    IniFile again(path());
    EXPECT_EQ(again.readString(QStringLiteral("Programa"), QStringLiteral("Nome e versão................")),
              QStringLiteral("PelkoSNC 8.1.11"));
    EXPECT_EQ(again.readDate(QStringLiteral("Seguranças"), QStringLiteral("Data da ultima reposição....."), QDate()),
              QDate(2000, 1, 1));
    EXPECT_EQ(again.sections(), (QStringList{QStringLiteral("Programa"), QStringLiteral("Sistema e Interface"),
                                             QStringLiteral("Seguranças")}));
}

TEST_F(IniFileTest, UpdateKeepsCommentsUnknownKeysOrderAndLineEndings)
{
    const QByteArray original = "; settings\r\n"
                                "[Mapas]\r\n"
                                "Margem superior nos mapas....=10\r\n"
                                "Chave desconhecida=  com espaços  \r\n"
                                "linha sem igual\r\n"
                                "\r\n"
                                "[Outra]\r\n"
                                "a=b=c\r\n";
    writeBytes(path(), original);

    IniFile ini(path());
    // Lookup ignores case, the file keeps its own spelling.
    EXPECT_EQ(ini.readInteger(QStringLiteral("MAPAS"), QStringLiteral("margem SUPERIOR nos mapas...."), 0), 10);
    EXPECT_EQ(ini.readString(QStringLiteral("Outra"), QStringLiteral("a")), QStringLiteral("b=c"));
    EXPECT_EQ(ini.readString(QStringLiteral("Mapas"), QStringLiteral("Chave desconhecida")),
              QStringLiteral("  com espaços  "));

    ASSERT_TRUE(ini.writeInteger(QStringLiteral("mapas"), QStringLiteral("MARGEM SUPERIOR NOS MAPAS...."), 15));
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("Mapas"), QStringLiteral("Margem inferior nos mapas...."), 12));
    QByteArray expected = original;
    expected.replace("Margem superior nos mapas....=10", "Margem superior nos mapas....=15");
    expected.replace("linha sem igual\r\n", "linha sem igual\r\nMargem inferior nos mapas....=12\r\n");
    EXPECT_EQ(fileBytes(path()), expected);

    ASSERT_TRUE(ini.deleteKey(QStringLiteral("Outra"), QStringLiteral("A")));
    expected.replace("a=b=c\r\n", "");
    EXPECT_EQ(fileBytes(path()), expected);
    EXPECT_EQ(ini.keys(QStringLiteral("Mapas")),
              (QStringList{QStringLiteral("Margem superior nos mapas...."), QStringLiteral("Chave desconhecida"),
                           QStringLiteral("Margem inferior nos mapas....")}));
}

TEST_F(IniFileTest, FileThatIsNotUtf8IsReadAsWindows1252)
{
    // "Seguranças" and "reposição" in windows-1252 bytes.
    writeBytes(path(), "[Seguran\xE7"
                       "as]\n"
                       "Data da ultima reposi\xE7\xE3o.....=05/06/2014\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readDate(QStringLiteral("Seguranças"), QStringLiteral("Data da ultima reposição....."), QDate()),
              QDate(2014, 6, 5));

    // Written back as UTF-8.
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("Seguranças"), QStringLiteral("Disco por defeito............"), 0));
    EXPECT_EQ(fileBytes(path()), QByteArray("[Seguran\xC3\xA7"
                                            "as]\n"
                                            "Data da ultima reposi\xC3\xA7\xC3\xA3o.....=05/06/2014\n"
                                            "Disco por defeito............=0\n"));
}

TEST_F(IniFileTest, ReadsGiveTheDefaultForMissingOrUnreadableValues)
{
    writeBytes(path(), "[S]\n"
                       "int=42\n"
                       "neg= -7 \n"
                       "text=abc\n"
                       "empty=\n"
                       "two=2\n"
                       "zero=0\n"
                       "date=31/12/2014\n"
                       "shortdate=1/2/2014\n"
                       "baddate=31/02/2014\n");
    const IniFile ini(path());
    const QString s = QStringLiteral("S");
    const QDate def(2000, 1, 1);

    struct IntCase {
        const char *key;
        qint64 expected;
    };
    for (const IntCase &c :
         {IntCase{"int", 42}, IntCase{"neg", -7}, IntCase{"text", -1}, IntCase{"empty", -1}, IntCase{"missing", -1}}) {
        EXPECT_EQ(ini.readInteger(s, QString::fromLatin1(c.key), -1), c.expected) << c.key;
    }
    struct BoolCase {
        const char *key;
        bool defaultValue;
        bool expected;
    };
    for (const BoolCase &c : {BoolCase{"two", false, true}, BoolCase{"zero", true, false}, BoolCase{"text", true, true},
                              BoolCase{"text", false, false}, BoolCase{"missing", true, true}}) {
        EXPECT_EQ(ini.readBool(s, QString::fromLatin1(c.key), c.defaultValue), c.expected) << c.key;
    }
    struct DateCase {
        const char *key;
        QDate expected;
    };
    for (const DateCase &c : {DateCase{"date", QDate(2014, 12, 31)}, DateCase{"shortdate", QDate(2014, 2, 1)},
                              DateCase{"baddate", def}, DateCase{"text", def}, DateCase{"missing", def}}) {
        EXPECT_EQ(ini.readDate(s, QString::fromLatin1(c.key), def), c.expected) << c.key;
    }
    EXPECT_EQ(ini.readString(s, QStringLiteral("missing"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_FALSE(ini.keyExists(QStringLiteral("Other"), QStringLiteral("int")));
    EXPECT_FALSE(ini.keys(QStringLiteral("s")).isEmpty());
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileAndValues)
{
    const QByteArray original = "[Mapas]\nEstilo dos mapas (cores).....=2\n";
    writeBytes(path(), original);
    IniFile ini(path());
    {
        const FileSizeLimit limit(static_cast<rlim_t>(original.size()));
        EXPECT_FALSE(ini.writeString(QStringLiteral("Mapas"), QStringLiteral("Estilo dos mapas (cores)....."),
                                     QString(200, u'9')));
    }
    EXPECT_EQ(fileBytes(path()), original);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Mapas"), QStringLiteral("Estilo dos mapas (cores)....."), -1), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("PelkoSNC.ini")});
}

TEST_F(IniFileTest, NamesALineCannotHoldAreRefusedAndLineBreaksFlattened)
{
    IniFile ini(path());
    EXPECT_FALSE(ini.writeString(QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("x")));
    EXPECT_FALSE(ini.writeString(QStringLiteral("S"), QString(), QStringLiteral("x")));
    EXPECT_FALSE(ini.writeString(QStringLiteral("S]"), QStringLiteral("k"), QStringLiteral("x")));
    EXPECT_FALSE(ini.writeString(QStringLiteral("S\nT"), QStringLiteral("k"), QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(path()));

    ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("one\r\ntwo\nthree")));
    EXPECT_EQ(fileBytes(path()), QByteArray("[S]\nk=one two three\n"));
}

TEST_F(IniFileTest, WriteKeepsChangesMadeMeanwhileByAnotherCopy)
{
    IniFile first(path());
    IniFile second(path());
    ASSERT_TRUE(first.writeInteger(QStringLiteral("S"), QStringLiteral("a"), 1));
    ASSERT_TRUE(second.writeInteger(QStringLiteral("S"), QStringLiteral("b"), 2));
    const IniFile lido(path());
    EXPECT_EQ(lido.readInteger(QStringLiteral("S"), QStringLiteral("a"), 0), 1);
    EXPECT_EQ(lido.readInteger(QStringLiteral("S"), QStringLiteral("b"), 0), 2);
}

TEST_F(IniFileTest, ALinkAtTheSettingsFilesNameIsReplacedByTheFileNotWrittenThrough)
{
    QTemporaryDir own;
    const QString victim = own.filePath(QStringLiteral(".profile"));
    writeBytes(victim, "export PATH=/usr/bin\n");
    ASSERT_TRUE(QFile::link(victim, path()));

    IniFile ini(path());
    ASSERT_TRUE(ini.writeString(QStringLiteral("DEFIR"), QStringLiteral("Pasta de destino............."),
                                QStringLiteral("/tmp")));
    EXPECT_EQ(fileBytes(victim), QByteArray("export PATH=/usr/bin\n"));
    EXPECT_FALSE(QFileInfo(path()).isSymLink());
    IniFile again(path());
    EXPECT_EQ(again.readString(QStringLiteral("DEFIR"), QStringLiteral("Pasta de destino............."), QString()),
              QStringLiteral("/tmp"));
}

TEST_F(IniFileTest, AFifoAtTheNameIsRefusedAtOnceAndTheDefaultsServe)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0666), 0);
    FifoWatchdog watchdog(path(), std::chrono::seconds(1));
    IniFile ini(path());
    const bool written = ini.writeInteger(QStringLiteral("S"), QStringLiteral("k"), 1);
    watchdog.done();
    EXPECT_FALSE(watchdog.timedOut()) << "the settings file was waited on";
    EXPECT_FALSE(written);
    EXPECT_TRUE(ini.errorString().contains(QStringLiteral("FIFO"))) << ini.errorString().toStdString();
    EXPECT_TRUE(ini.errorString().contains(path())) << ini.errorString().toStdString();
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 7), 7);
    EXPECT_TRUE(S_ISFIFO(statOf(path()).st_mode));
}

// The administrator's file keeps its owner, group and mode wherever it
// stands; only the user's own file in a folder the user may write is
// replaced by a new one.
TEST_F(SharedIniFileTest, WrittenInPlaceUnlessItIsTheUsersOwnInAFolderTheUserCanWrite)
{
    const struct {
        const char *what;
        mode_t folderMode;
        bool colleaguesOwn; // the file is the colleague's, not root's
        bool inPlace;
    } cases[] = {
        {"root's file, the folder root's alone", 0755, false, true},
        {"root's file, the folder writable by the group", 02775, false, true},
        {"the colleague's own file, the folder writable by the group", 02775, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        layOut("[S]\nantes=1\n", c.folderMode);
        // The colleague's own file open to all: a new file in its place
        // does not take that mode.
        if (c.colleaguesOwn) {
            ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), kColleague, kColleague), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0666), 0);
        }
        const struct stat before = statOf(path());
        OtherProgram colleague;
        start(colleague, path(), "k", 2);
        EXPECT_EQ(colleague.ask(QStringLiteral("go")), QStringLiteral("ok"));

        EXPECT_EQ(fileBytes(path()), QByteArray("[S]\nantes=1\nk1=1\nk2=2\n"));
        const struct stat after = statOf(path());
        EXPECT_EQ(after.st_uid, before.st_uid);
        if (c.inPlace) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_gid, kColleague);
            EXPECT_EQ(after.st_mode & 07777, mode_t(0664));
        } else {
            EXPECT_EQ(after.st_mode & 0002, mode_t(0)) << (after.st_mode & 07777);
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("PelkoSNC.ini")});
    }
}

TEST_F(SharedIniFileTest, AWriteInPlaceThatFailsLeavesTheFileAsItWas)
{
    const QByteArray original = "[S]\nantes=1\n";
    layOut(original, 0755);
    const struct stat before = statOf(path());
    OtherProgram colleague;
    // No file may grow beyond what it holds.
    start(colleague, path(), "k", 1, {QString::number(original.size())});
    EXPECT_EQ(colleague.ask(QStringLiteral("go")), QStringLiteral("failed 1"));
    EXPECT_EQ(fileBytes(path()), original);
    EXPECT_EQ(statOf(path()).st_ino, before.st_ino);
}

TEST_F(SharedIniFileTest, TwoCopiesWritingAtOnceKeepEachOthersChanges)
{
    constexpr int kCount = 40;
    for (const mode_t folderMode : {mode_t(0755), mode_t(02775)}) {
        SCOPED_TRACE(folderMode == 0755 ? "in place" : "renamed");
        layOut("[S]\n", folderMode);
        // The colleague's own file, where the folder lets him replace it.
        if (folderMode != 0755)
            ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), kColleague, kColleague), 0);
        OtherProgram first;
        OtherProgram second;
        start(first, path(), "a", kCount);
        start(second, path(), "b", kCount);
        first.tell(QStringLiteral("go"));
        second.tell(QStringLiteral("go"));
        EXPECT_EQ(first.nextLine(), QStringLiteral("ok"));
        EXPECT_EQ(second.nextLine(), QStringLiteral("ok"));

        const IniFile read(path());
        for (int n = 1; n <= kCount; ++n) {
            EXPECT_EQ(read.readInteger(QStringLiteral("S"), QStringLiteral("a%1").arg(n), 0), n);
            EXPECT_EQ(read.readInteger(QStringLiteral("S"), QStringLiteral("b%1").arg(n), 0), n);
        }
    }
}
