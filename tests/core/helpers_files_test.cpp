#include "core/helpers/file_check.h"
#include "core/helpers/file_copy.h"
#include "platform/ui/progress.h"
#include "support/scripted_interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/file_bytes.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{

QByteArray pattern(qsizetype size)
{
    QByteArray b(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char(i * 7 % 251);
    return b;
}

} // namespace

TEST(HelpersFileCopy, CopiesInBlocksCountingUpOrDown)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("SNC_Firma001_2014.abs"));
    const QString target = dir.filePath(QStringLiteral("SNC_Firma001_2015.abs"));
    const QByteArray content = pattern(10000); // two full blocks and a part
    writeBytes(source, content);
    writeBytes(target, "old");

    for (bool countDown : {false, true}) {
        ui::RecordedProgress progress;
        EXPECT_TRUE(CopiarFicheiroComProgresso(source, target, progress, countDown));
        EXPECT_EQ(fileBytes(target), content);
        EXPECT_EQ(progress.minimum, 0);
        EXPECT_EQ(progress.maximum, 10000);
        const QList<qint64> expected =
            countDown ? QList<qint64>{10000, 5903, 1806, 0} : QList<qint64>{0, 4097, 8194, 10000};
        EXPECT_EQ(progress.positions, expected) << countDown;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(HelpersFileCopy, EmptyFileGivesEmptyTargetAndBarAtZero)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("empty"));
    writeBytes(source, QByteArray());
    for (bool countDown : {false, true}) {
        const QString target = dir.filePath(countDown ? QStringLiteral("down") : QStringLiteral("up"));
        ui::RecordedProgress progress;
        EXPECT_TRUE(CopiarFicheiroComProgresso(source, target, progress, countDown));
        EXPECT_TRUE(QFile::exists(target));
        EXPECT_EQ(QFileInfo(target).size(), 0);
        EXPECT_EQ(progress.maximum, 0);
        EXPECT_EQ(progress.positions, QList<qint64>{0});
    }
}

TEST(HelpersFileCopy, FailureLeavesNoPartialFileAndKeepsTheOldTarget)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString target = dir.filePath(QStringLiteral("target"));
    writeBytes(source, pattern(100000));
    writeBytes(target, "old content");

    // The source is missing.
    ui::NoProgress none;
    EXPECT_THROW(CopiarFicheiroComProgresso(dir.filePath(QStringLiteral("missing")), target, none, false),
                 FileCopyError);
    // The target folder is missing.
    EXPECT_THROW(CopiarFicheiroComProgresso(source, dir.filePath(QStringLiteral("no/such/target")), none, false),
                 FileCopyError);
    // The disk fills up part way.
    {
        const FileSizeLimit limit(20000);
        EXPECT_THROW(CopiarFicheiroComProgresso(source, target, none, false), FileCopyError);
    }
    EXPECT_EQ(fileBytes(target), QByteArray("old content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("source"), QStringLiteral("target")}));
}

TEST(HelpersFileCopy, ALinkAtTheTargetsNameIsReplacedByTheCopyNeverWrittenThrough)
{
    QTemporaryDir dir;
    QTemporaryDir own;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString target = dir.filePath(QStringLiteral("SNC_DbFirmas.abs.reposicao"));
    const QString victim = own.filePath(QStringLiteral("victim"));
    writeBytes(source, pattern(10000));
    writeBytes(victim, "the user's own file");
    ASSERT_TRUE(QFile::link(victim, target));
    ui::NoProgress none;
    EXPECT_TRUE(CopiarFicheiroComProgresso(source, target, none, false));
    EXPECT_EQ(fileBytes(victim), QByteArray("the user's own file"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(fileBytes(target), pattern(10000));
}

TEST(HelpersFileCheck, WarnsByNameWhenTheFileIsMissing)
{
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("MapaBalCon.fr3"));
    writeBytes(present, "x");
    ScriptedInteractionGuard scripted;

    EXPECT_TRUE(FicheiroExisteOuAvisa(present));
    EXPECT_TRUE(scripted->messages.empty());

    EXPECT_FALSE(FicheiroExisteOuAvisa(dir.filePath(QStringLiteral("Reports/MapaRazao.fr3"))));
    EXPECT_FALSE(FicheiroExisteOuAvisa(dir.path())); // a folder is not a file
    ASSERT_EQ(scripted->messages.size(), 2u);
    const ui::MessageRequest &m = scripted->messages.front();
    EXPECT_EQ(m.text, QStringLiteral("O ficheiro \"MapaRazao.fr3\" não foi encontrado"));
    EXPECT_EQ(m.type, ui::MessageType::Warning);
    EXPECT_EQ(m.buttons, ui::Buttons(ui::Button::Ok));
    EXPECT_TRUE(scripted->sounds.empty());
}
