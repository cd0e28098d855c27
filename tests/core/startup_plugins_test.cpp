// Qt loads plugins only from its own installed folder, not from where a
// qt.conf planted beside the program would send it; and the program does
// not start from a folder that others than its owner can write, nor
// beside a folder of plugins.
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

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Before Qt reads any plugin, and saying so on standard error: no window
// can be shown safely from such a folder.
TEST(PluginsTest, TheProgramDoesNotStartFromAFolderOthersCanWrite)
{
    const QString program = QStringLiteral(PELKO_PROGRAM_DIR "/PelkoSNC");
    struct Case {
        const char *what;
        mode_t mode;
        const char *group; // of the folder, when it changes
    };
    const Case cases[] = {
        {"writable by all", 0777, nullptr},
        // The system's "nogroup" is the group of the user "nobody".
        {"writable by a group with another member", 0775, "nogroup"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("PelkoSNC"));
        ASSERT_TRUE(QFile::copy(program, copy));
        if (c.group) {
            const group *g = ::getgrnam(c.group);
            if (::geteuid() != 0 || !g)
                continue;
            ASSERT_EQ(::chown(QFile::encodeName(folder.path()).constData(), uid_t(-1), g->gr_gid), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), c.mode), 0);
        QProcess run;
        run.start(copy, {});
        ASSERT_TRUE(run.waitForFinished(30000));
        EXPECT_EQ(run.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_TRUE(said.contains(QStringLiteral("A pasta %1 pode ser alterada").arg(folder.path()))) << said.toStdString();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("PelkoSNC")});
    }
}

} // namespace
