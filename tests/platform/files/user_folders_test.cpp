// The folders the program makes or proposes for the user: the shared
// folders beside the program, made when missing.
#include "platform/files/files_error.h"
#include "platform/files/shared_folder.h"

#include "support/as_colleague.h"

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

} // namespace
