#include "report_fixtures.h"

#include "platform/files/private_temp.h"
#include "platform/report/data_set.h"
#include "platform/report/error.h"
#include "platform/report/exports.h"
#include "platform/report/print_job.h"
#include "platform/report/report_mail.h"
#include "support/file_bytes.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace report;
using namespace report_fixtures;

namespace
{

// Every file below `folder`, relative to it, but for the lock of the
// program's private folder, which stays.
QStringList filesBelow(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir(folder).relativeFilePath(it.next());
        if (!file.endsWith(QStringLiteral("/.lock")))
            out << file;
    }
    return out;
}

// The files this process holds open. Qt makes a temporary file without a
// name where the file system can (it is gone with the process), with one
// elsewhere: the folder is what counts.
QStringList openFiles()
{
    QStringList out;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (target.startsWith(QLatin1Char('/')) && !target.startsWith(QStringLiteral("/proc/")) &&
            !target.startsWith(QStringLiteral("/dev/")))
            out << target;
    }
    return out;
}

// The page and row stores of a report hold company data: they are made
// in the program's private temporary folder, never in the system's
// shared one.
TEST(ReportTemporaryFiles, PageAndRowStoresAreInTheProgramsPrivateFolder)
{
    QTemporaryDir system;
    const ScopedEnv temp("TMPDIR", QFile::encodeName(system.path()));
    files::closePrivateTempFolder();
    const QStringList before = openFiles();

    auto rows = std::make_shared<SpooledDataSet>(QStringList{QStringLiteral("N")});
    for (int i = 0; i < 1000; ++i)
        rows->addRow({i});
    ASSERT_EQ(rows->value(999, 0).toInt(), 999);
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="10"><text x="0" y="0" w="80" h="10">[N]</text></band>)")));
    r->setDataSet(QStringLiteral("frxMapas"), rows);
    ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
    ASSERT_GT(r->prepared().pages.size(), 1);

    const QString run = files::privateTempPath();
    QStringList stores = openFiles();
    for (const QString &f : before)
        stores.removeOne(f);
    stores.removeOne(run); // held while the program runs
    EXPECT_EQ(stores.size(), 2) << stores.join(' ').toStdString();
    for (const QString &f : stores)
        EXPECT_TRUE(f.startsWith(run + QLatin1Char('/'))) << f.toStdString();
    // The folders that hold them only the user can open.
    for (QString folder = run; folder != QDir(system.path()).absolutePath();
         folder = QFileInfo(folder).absolutePath()) {
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder.toStdString();
    }

    // The program ends: nothing of the run is left.
    r.reset();
    rows.reset();
    files::closePrivateTempFolder();
    EXPECT_TRUE(filesBelow(system.path()).isEmpty()) << filesBelow(system.path()).join(' ').toStdString();
    EXPECT_TRUE(QDir(QFileInfo(run).absolutePath()).entryList({QStringLiteral("run-*")}, QDir::Dirs).isEmpty());
}

// Without a private temporary folder (the system's temporary folder is
// not one), the work that needs one is refused with the reason, never done
// in the shared folder instead, and nothing is written.
TEST(ReportTemporaryFiles, WithoutAPrivateFolderTheWorkIsRefusedWithTheReason)
{
    auto r = numberedLines(30);
    ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
    QTemporaryDir system;
    const QString notAFolder = system.filePath(QStringLiteral("tmp"));
    writeBytes(notAFolder, "a file");
    QTemporaryDir target;
    struct Work {
        const char *name;
        std::function<void()> run;
    };
    const Work works[] = {
        {"prepare",
         [] {
             auto other = loaded(smallPage(QStringLiteral(R"(
    <band type="reportTitle" height="10"><text x="0" y="0" w="80" h="10">Título</text></band>)")));
             if (!other->prepare())
                 throw Error(other->errorText());
         }},
        {"print to a file",
         [&] {
             PrintSettings s;
             s.file = target.filePath(QStringLiteral("Mapa.pdf"));
             printReport(r->prepared(), s);
         }},
        {"export a workbook",
         [&] {
             exportReport(r->prepared(), ExportFormat::Xlsx, target.filePath(QStringLiteral("Mapa.xlsx")),
                          ExportRows::Report, nullptr, {}, Overwrite::Allow);
         }},
        {"export images",
         [&] {
             exportReport(r->prepared(), ExportFormat::Png, target.filePath(QStringLiteral("Mapa.png")),
                          ExportRows::Report, nullptr, {}, Overwrite::Allow);
         }},
        {"mail", [&] { mailReport(r->prepared()); }},
    };
    {
        const ScopedEnv temp("TMPDIR", QFile::encodeName(notAFolder));
        files::closePrivateTempFolder();
        for (const Work &w : works) {
            SCOPED_TRACE(w.name);
            try {
                w.run();
                ADD_FAILURE() << "not refused";
            } catch (const Error &e) {
                EXPECT_TRUE(e.text().contains(QStringLiteral("pasta só sua"))) << e.text().toStdString();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "refused by another kind of error: " << e.what();
            }
        }
        files::closePrivateTempFolder();
    }
    EXPECT_TRUE(QDir(target.path()).isEmpty());
    EXPECT_EQ(fileBytes(notAFolder), QByteArray("a file"));
}

} // namespace
