// Qt loads plugins only from its own installed folder: not from the
// program's folder, which every user of the office may write, nor from
// where a qt.conf planted there would send it.
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(PluginsTest, TheOnlyFolderSearchedIsQtsOwnWhoseNameIsBuiltIn)
{
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    EXPECT_EQ(QCoreApplication::libraryPaths(), QStringList{plugins});
    EXPECT_TRUE(QFileInfo(plugins + QStringLiteral("/platforms")).isDir()) << plugins.toStdString();
    // Qt's paths come from the program itself, whatever lies beside it.
    const QSettings builtIn(QStringLiteral(":/qt/etc/qt.conf"), QSettings::IniFormat);
    EXPECT_EQ(QDir(builtIn.value(QStringLiteral("Paths/Prefix")).toString())
                  .filePath(builtIn.value(QStringLiteral("Paths/Plugins")).toString()),
              plugins);
}

TEST(PluginsTest, TheProgramDoesNotStartBesideAFolderQtWouldReadPluginsFromWhileStarting)
{
    const QString program = QStringLiteral(PELKO_PROGRAM_DIR "/PelkoSNC");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    for (const QString &planted :
         {QStringLiteral("platforms"), QStringLiteral("platformthemes"), QStringLiteral("styles")}) {
        SCOPED_TRACE(planted.toStdString());
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("PelkoSNC"));
        ASSERT_TRUE(QFile::copy(program, copy));
        ASSERT_TRUE(QDir(folder.path()).mkdir(planted));
        QProcess run;
        run.start(copy, {});
        ASSERT_TRUE(run.waitForFinished(30000));
        EXPECT_EQ(run.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_TRUE(said.contains(folder.filePath(planted))) << said.toStdString();
        // Nothing of the program was made there.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("PelkoSNC"), planted}));
    }
}

} // namespace
