// The folders the program makes or proposes for the user: the shared
// folders beside the program, made when missing, and the folder a save
// dialog opens in.
#include "platform/files/files_error.h"
#include "platform/files/shared_folder.h"
#include "platform/files/user_folder.h"

#include "support/as_colleague.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

TEST(SharedFolder, AMissingOneIsMadeAndOneThatCannotBeIsNamedWithWhatToDo)
{
    if (!canPlantForeignLinks())
        GTEST_SKIP() << "only the superuser can act as another user";
    // A program folder that is root's alone, as its administrator keeps it.
    QTemporaryDir program;
    ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), 0755), 0);
    const QString backups = program.filePath(QStringLiteral("Backups/003"));

    QString message;
    {
        const ScopedColleague colleague;
        ASSERT_TRUE(colleague.ok());
        try {
            files::makeSharedFolder(backups);
        } catch (const files::Error &e) {
            message = e.message();
        }
    }
    EXPECT_TRUE(message.contains(backups)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Peça a quem administra o programa que crie a pasta")))
        << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("Backups"))));

    // Whoever may write the program folder makes it, and the folders on
    // the way.
    EXPECT_EQ(files::makeSharedFolder(backups).path(), backups);
    EXPECT_TRUE(QFileInfo(backups).isDir());
}

TEST(FolderToSaveIn, AFolderTheUserCanWriteElseDocumentsElseHome)
{
    if (!canPlantForeignLinks())
        GTEST_SKIP() << "only the superuser can act as another user";
    QTemporaryDir home;
    QTemporaryDir program;
    ASSERT_EQ(::chown(QFile::encodeName(home.path()).constData(), kColleague, kColleague), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), 0755), 0);
    const ScopedEnv homeVariable("HOME", home.path().toLocal8Bit());
    const ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
    const QString documents = home.filePath(QStringLiteral("Documents"));
    const QString gone = home.filePath(QStringLiteral("apagada"));

    const ScopedColleague colleague;
    ASSERT_TRUE(colleague.ok());
    // Without a documents folder: the home folder, not the program's.
    EXPECT_EQ(files::folderToSaveIn(program.path()), home.path());
    EXPECT_EQ(files::folderToSaveIn(gone), home.path());
    EXPECT_EQ(files::folderToSaveIn(), home.path());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    EXPECT_EQ(files::folderToSaveIn(program.path()), documents);
    EXPECT_EQ(files::folderToSaveIn(gone), documents);
    EXPECT_EQ(files::folderToSaveIn(home.path()), home.path());
}

} // namespace
