/*
 * Exercises files::PrivateTempFolder, which makes a folder for the user below a given root and,
 * inside it, a "run-" folder for each instance. Creating an instance stands for a program start
 * and leaving its scope for the end of that run, and the tests look at the disk in between and
 * afterwards. They cover the permissions, the removal of a run's files at its end, the removal at
 * the next start of what an earlier run left, and the other name used when the usual one is taken.
 */
#include "platform/files/private_temp.h"

#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/killed_child.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Returns bare names, not paths, so they compare directly with the fileName() of a run's path. A
// folder that does not exist gives an empty list.
QStringList runs(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("run-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// The system's temporary folder of the tests, shared by every user.
class PrivateTempFolderTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    // "<root>/PelkoSNC-<user>" as the first copy made it.
    QString folderOfTheUser()
    {
        // The instance lives only for this call, so its own run folder is gone when the caller
        // gets the path. The call is also a full program start, and the crash test relies on it to
        // clear what the stopped run left.
        const files::PrivateTempFolder first(root.path(), QStringLiteral("PelkoSNC"));
        return first.folder();
    }
};

TEST_F(PrivateTempFolderTest, OnlyTheUserCanOpenItAndEachRunsFolderGoesWhenItEnds)
{
    // Both paths are declared outside the scope because they are looked up again after the
    // instance is destroyed.
    QString run;
    QString folder;
    {
        const files::PrivateTempFolder temp(root.path(), QStringLiteral("PelkoSNC"));
        ASSERT_TRUE(temp.isValid()) << temp.errorString().toStdString();
        folder = temp.folder();
        run = temp.path();
        EXPECT_EQ(QFileInfo(folder).absolutePath(), QDir(root.path()).absolutePath());
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("PelkoSNC-")));
        EXPECT_EQ(modeOf(folder), mode_t(0700));
        EXPECT_EQ(QFileInfo(run).absolutePath(), folder);
        EXPECT_EQ(modeOf(run), mode_t(0700));
        // A file and a subfolder are put in the run folder so that its removal at the end has to
        // be recursive; removing an empty folder would not be enough.
        writeBytes(run + QStringLiteral("/mapa-123456.pag"), "pages");
        ASSERT_TRUE(QDir(run).mkdir(QStringLiteral("exportacao-123456")));

        // A second copy of the program, running at the same time, has
        // its own run folder and leaves the first one's alone.
        const files::PrivateTempFolder second(root.path(), QStringLiteral("PelkoSNC"));
        EXPECT_EQ(second.folder(), folder);
        EXPECT_NE(second.path(), run);
        EXPECT_TRUE(QFileInfo::exists(run + QStringLiteral("/mapa-123456.pag")));
    }
    EXPECT_FALSE(QFileInfo::exists(run));
    EXPECT_TRUE(runs(folder).isEmpty());
}

TEST_F(PrivateTempFolderTest, WhatAStoppedRunLeftGoesAtTheNextStartAndKeptFilesStayUntilThen)
{
    // A run that crashes: its folder, with a page store, stays behind.
    const QString rootPath = root.path();
    // The body needs a process of its own, since _exit() would otherwise end the test program. The
    // instance is made with new and never deleted, and _exit() runs no destructors, so nothing
    // removes the run folder, while the system drops whatever locks the process held.
    KilledChild crash([rootPath] {
        auto *temp = new files::PrivateTempFolder(rootPath, QStringLiteral("PelkoSNC"));
        QFile f(temp->path() + QStringLiteral("/mapa-AAAAAA.pag"));
        if (!f.open(QIODevice::WriteOnly) || !temp->isValid())
            throw std::runtime_error("no folder");
        ::_exit(0);
    });
    ASSERT_EQ(crash.run(-1), KilledChild::End::Finished);
    const QString folder = folderOfTheUser();
    // The copy above ran and ended cleanly after the crash: the crashed
    // run's folder went at its start.
    EXPECT_TRUE(runs(folder).isEmpty());

    // A run that mails a report and ends: the PDF stays for the mail
    // program, and goes at the next start.
    QString pdf;
    {
        const files::PrivateTempFolder temp(root.path(), QStringLiteral("PelkoSNC"));
        const QString kept = temp.keptPath();
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(modeOf(kept), mode_t(0700));
        pdf = kept + QStringLiteral("/Balancete.pdf");
        writeBytes(pdf, "%PDF");
        writeBytes(temp.path() + QStringLiteral("/mapa-BBBBBB.lin"), "rows");
    }
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(runs(folder).size(), 1);
    // Two steps up from "<run>/<kept>/Balancete.pdf" lead to "<run>". The run folder itself has to
    // stay because it holds the kept file, but the rest of its content must go when the run ends.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(QFileInfo(pdf).absolutePath()).absolutePath() +
                                   QStringLiteral("/mapa-BBBBBB.lin")));
    {
        const files::PrivateTempFolder next(root.path(), QStringLiteral("PelkoSNC"));
        EXPECT_FALSE(QFileInfo::exists(pdf));
        // The whole folder of the earlier run must be gone, not just its PDF, so the new
        // instance's own run folder is the one name that may be listed.
        EXPECT_EQ(runs(folder), QStringList{QFileInfo(next.path()).fileName()});
    }
}

TEST_F(PrivateTempFolderTest, ANameTakenByALinkOrAFolderOthersMayOpenIsLeftAloneAndAnotherServes)
{
    // Finds out which name the class picks for this user, then clears it so that each case can
    // plant something else there.
    const QString name = QFileInfo(folderOfTheUser()).fileName();
    const QString place = root.filePath(name);
    ASSERT_TRUE(QDir(place).removeRecursively());

    QTemporaryDir elsewhere;
    writeBytes(elsewhere.filePath(QStringLiteral("theirs.txt")), "theirs");
    // Gives mode 0707, which differs from the 0700 the class sets on its own folders. A change of
    // permissions made through the planted link would therefore show in the comparison with
    // elsewhereMode.
    ASSERT_TRUE(QFile::setPermissions(elsewhere.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                            QFileDevice::WriteOther | QFileDevice::ExeOther));
    const mode_t elsewhereMode = modeOf(elsewhere.path());
    struct Case {
        const char *what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a link to another folder", [&] { ASSERT_TRUE(QFile::link(elsewhere.path(), place)); }},
        {"a folder others may open",
         [&] {
             ASSERT_TRUE(QDir().mkdir(place));
             // Sets 0705 explicitly, since the mode that mkdir() gives depends on the umask.
             ASSERT_TRUE(QFile::setPermissions(place, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                          QFileDevice::ExeOther));
         }},
        {"a file", [&] { writeBytes(place, "a file"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        QString folder;
        {
            const files::PrivateTempFolder temp(root.path(), QStringLiteral("PelkoSNC"));
            ASSERT_TRUE(temp.isValid()) << temp.errorString().toStdString();
            folder = temp.folder();
            EXPECT_NE(folder, QDir(root.path()).absoluteFilePath(name));
            // The other name is the taken one with a dash and a suffix, the same pattern that the
            // last test plants by hand.
            EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(name + QLatin1Char('-')));
            EXPECT_FALSE(QFileInfo(folder).isSymLink());
            EXPECT_EQ(modeOf(folder), mode_t(0700));
            EXPECT_TRUE(temp.path().startsWith(folder + QLatin1Char('/')));
        }
        // The folder of this run alone went with it; what held the name
        // was not touched.
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("theirs.txt")});
        EXPECT_EQ(modeOf(elsewhere.path()), elsewhereMode);
        EXPECT_TRUE(QFileInfo::exists(place) || QFileInfo(place).isSymLink());
        // A link has to be removed as a file: QDir on a link to a folder lists the target's
        // entries, so removeRecursively() would delete "theirs.txt" and spoil the next cases.
        if (QFileInfo(place).isSymLink() || QFileInfo(place).isFile())
            ASSERT_TRUE(QFile::remove(place));
        else
            ASSERT_TRUE(QDir(place).removeRecursively());
    }
}

} // namespace

// A folder under such a name goes at a start when no run holds its lock, it has not been touched
// for a while and its mode is 0700. "Stop01" meets all three conditions. The others miss one each
// and must stay: "Live01" is locked, "Young1" is new and "Open01" has mode 0755.
TEST_F(PrivateTempFolderTest, AFolderARunMadeInPlaceOfATakenNameGoesAtTheNextStartOnceNoRunUsesIt)
{
    const QString name = QFileInfo(folderOfTheUser()).fileName();
    const auto fallback = [&](const char *suffix, mode_t mode, bool old) {
        const QString f = root.filePath(name + QLatin1Char('-') + QLatin1String(suffix));
        EXPECT_TRUE(QDir().mkpath(f + QStringLiteral("/run-Ab12Cd")));
        EXPECT_EQ(::chmod(QFile::encodeName(f).constData(), mode), 0);
        // The time is set last, because making the run folder inside updates the modification time
        // of the folder around it.
        if (old) {
            // Untouched for an hour.
            const struct timespec then[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(f).constData(), then, 0), 0);
        }
        return f;
    };
    const QString stopped = fallback("Stop01", 0700, true);
    const QString running = fallback("Live01", 0700, true);
    const QString starting = fallback("Young1", 0700, false);
    const QString others = fallback("Open01", 0755, true);
    // A run that is still going holds its folder locked.
    const int held = ::open(QFile::encodeName(running + QStringLiteral("/run-Ab12Cd")).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock() lock belongs to the open file, not to the process, so it also conflicts with an
    // attempt through another open() in this same process. That lets the test play the other run
    // itself.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    {
        // One start is enough to trigger the removal. The descriptor is closed only afterwards,
        // since closing it releases the lock and "Live01" would then look abandoned.
        const files::PrivateTempFolder next(root.path(), QStringLiteral("PelkoSNC"));
    }

    ::close(held);
    EXPECT_FALSE(QFileInfo::exists(stopped));
    for (const QString &kept : {running, starting, others})
        EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/run-Ab12Cd"))) << kept.toStdString();
}
