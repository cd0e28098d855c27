/*
 * Checks sending a prepared report by mail: the PDF is written to a private temporary folder and
 * its path handed to a MailLauncher. Most tests install a launcher that records the call, and the
 * scripted interaction collects the messages a user would see. The fixture redirects TMPDIR, so
 * the attachments land in a folder the test owns. They cover success, both failures, cancelling
 * and how long the file is kept. The last test runs the real desktop launcher against a shell
 * script.
 */
#include "report_fixtures.h"

#include "platform/files/private_temp.h"
#include "platform/report/report_mail.h"
#include "platform/report/report_preview.h"
#include "support/scripted_interaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace report_fixtures;

namespace
{

// Records what would have been started, and answers as told.
class RecordingLauncher : public MailLauncher
{
public:
    explicit RecordingLauncher(Outcome outcome) : m_outcome(outcome) {}
    Outcome run(const QString &program, const QStringList &arguments) override
    {
        calls.push_back({program, arguments});
        // The path is the second argument, right after "--attach". A call without arguments leaves
        // the last attachment as it was.
        if (!arguments.isEmpty())
            attachment = arguments.value(1);
        // What the mail program would find: the file is there while it runs.
        attachedBytes = [&] {
            // A file that cannot be opened gives empty bytes, so the check for "%PDF-" fails in
            // the test instead of here.
            QFile f(attachment);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        return m_outcome;
    }

    std::vector<std::pair<QString, QStringList>> calls;
    QString attachment;
    QByteArray attachedBytes;

private:
    Outcome m_outcome;
};

// The temporary folder of the test, in place of the system's, and the
// launcher of the test, both put back afterwards.
class MailTest : public ::testing::Test
{
protected:
    // TMPDIR must change before the private folder is used, because Qt takes the temporary path
    // from it on Unix.
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        // The program's private folder opens anew, in this temporary folder.
        files::closePrivateTempFolder();
    }
    void TearDown() override
    {
        installMailLauncher(nullptr);
        // The private folder is closed while the temporary folder of the test still exists; the
        // QTemporaryDir member is destroyed only after TearDown.
        files::closePrivateTempFolder();
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it is removed again.
        if (oldTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemp);
    }

    // The launcher's ownership passes on, but the object itself does not move, so the reference
    // taken before the move stays good. It must not be used after another launcher is installed or
    // after TearDown.
    RecordingLauncher &install(MailLauncher::Outcome outcome)
    {
        auto launcher = std::make_unique<RecordingLauncher>(outcome);
        RecordingLauncher &out = *launcher;
        installMailLauncher(std::move(launcher));
        return out;
    }

    // The title holds ":" and "/", which the file name must lose. The title and twenty rows make
    // 21 bands of 10 mm, eight to a page, so the report has three pages and an export can be
    // cancelled midway. The check on prepare() is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<Report> titledReport()
    {
        auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="reportTitle" height="10"><text x="0" y="0" w="80" h="10">Extracto: conta 2/11</text></band>
    <band type="masterData" dataSet="frxMapas" height="10"><text x="0" y="0" w="80" h="10">[N]</text></band>)")));
        auto data = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("N")});
        for (int i = 0; i < 20; ++i)
            data->addRow({i});
        r->setDataSet(QStringLiteral("frxMapas"), data);
        EXPECT_TRUE(r->prepare()) << r->errorText().toStdString();
        return r;
    }

    // The attachments' folders kept for the mail program.
    QStringList leftInTemp() const
    {
        // Without the filter the "." and ".." entries would make an empty folder look used.
        return QDir(files::keptTempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QTemporaryDir temp;
    QByteArray oldTemp;
};

TEST_F(MailTest, ThePreviewHandsThePdfToTheMailProgramWithTheTitleAsSubject)
{
    ScriptedInteractionGuard scripted;
    RecordingLauncher &launcher = install(MailLauncher::Outcome::Started);
    auto r = titledReport();
    ReportPreview preview(*r);
    preview.sendByMail();

    // The size is asserted first, as front() on an empty vector is undefined.
    ASSERT_EQ(launcher.calls.size(), 1u);
    const auto &[program, arguments] = launcher.calls.front();
    EXPECT_EQ(program, QStringLiteral("xdg-email"));
    // The subject keeps the title unchanged, while the file name below turns "Extracto: conta
    // 2/11" into "Extracto conta 2 11.pdf". The path here comes from the recorded call itself, so
    // its name and folder are checked separately.
    EXPECT_EQ(arguments, QStringList({QStringLiteral("--attach"), launcher.attachment, QStringLiteral("--subject"),
                                      QStringLiteral("Extracto: conta 2/11")}));
    // A PDF named after the title (without what a file name cannot hold),
    // in a folder of its own in the program's private temporary folder,
    // left for the mail program.
    EXPECT_EQ(QFileInfo(launcher.attachment).fileName(), QStringLiteral("Extracto conta 2 11.pdf"));
    EXPECT_TRUE(launcher.attachment.startsWith(files::keptTempPath() + QLatin1Char('/')));
    EXPECT_TRUE(launcher.attachment.startsWith(temp.path() + QLatin1Char('/')));
    // These bytes were read during the launcher's run; the next check is that the file is still
    // there after it returned.
    EXPECT_TRUE(launcher.attachedBytes.startsWith("%PDF-"));
    EXPECT_TRUE(QFile::exists(launcher.attachment));
    EXPECT_TRUE(scripted->messages.empty()) << scripted->lastMessage().toStdString();
}

struct FailureCase {
    MailLauncher::Outcome outcome;
    const char *says;
};

// Deriving from MailTest as well gives each case the same redirected folder and clean-up as the
// plain tests.
class MailNotTaken : public MailTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(MailNotTaken, SaysWhyAndWhereThePdfIs)
{
    const FailureCase c = GetParam();
    ScriptedInteractionGuard scripted;
    RecordingLauncher &launcher = install(c.outcome);
    auto r = titledReport();
    // A failed launch gives false and one error message, but the PDF stays, since the message
    // tells the user where to find it.
    EXPECT_FALSE(mailReport(r->prepared()));
    ASSERT_EQ(scripted->messages.size(), 1u);
    const QString text = scripted->messages.front().text;
    EXPECT_EQ(scripted->messages.front().type, ui::MessageType::Error);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Não foi possível preparar a mensagem: ")));
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    // The path must follow the line break directly, on a line of its own.
    EXPECT_TRUE(text.contains(QStringLiteral("O mapa foi gravado em PDF em:\r\n") + launcher.attachment))
        << text.toStdString();
    EXPECT_TRUE(QFile::exists(launcher.attachment));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, MailNotTaken,
                         ::testing::Values(FailureCase{MailLauncher::Outcome::Missing,
                                                       "não está instalado o programa \"xdg-email\""},
                                           FailureCase{MailLauncher::Outcome::Refused,
                                                       "nenhum programa de correio electrónico configurado"}));

TEST_F(MailTest, TheAttachmentOnlyTheUserCanOpenStaysUntilTheNextStart)
{
    ScriptedInteractionGuard scripted;
    RecordingLauncher &launcher = install(MailLauncher::Outcome::Started);
    auto r = titledReport();
    ASSERT_TRUE(mailReport(r->prepared()));
    // The path is copied because the file is looked for again after the report is gone and the
    // folder closed.
    const QString pdf = launcher.attachment;
    ASSERT_TRUE(QFile::exists(pdf));
    // Every folder between the shared temporary folder and the file is
    // the user's alone.
    for (QString folder = QFileInfo(pdf).absolutePath(); folder != QDir(temp.path()).absolutePath();
         folder = QFileInfo(folder).absolutePath())
        EXPECT_EQ(QFileInfo(folder).permissions() &
                      (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
                  QFileDevice::Permissions())
            << folder.toStdString();
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty());

    // The program ends: the mail program may still read the file.
    r.reset();
    // Closing the private folder must spare the attachments; only the next opening of it clears
    // them.
    files::closePrivateTempFolder();
    EXPECT_TRUE(QFile::exists(pdf));
    // The next start removes it.
    files::privateTempPath();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(MailTest, ACancelLeavesNothingAndStartsNothing)
{
    ScriptedInteractionGuard scripted;
    RecordingLauncher &launcher = install(MailLauncher::Outcome::Started);
    auto r = titledReport();
    // The progress callback answers true while done is below 2 and false from then on, which stops
    // the export before the last of the three pages. Cancelled passes through mailReport to the
    // caller, and no message is shown, as the user asked for the stop.
    EXPECT_THROW(mailReport(r->prepared(), nullptr, [](int done, int) { return done < 2; }), Cancelled);
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_TRUE(leftInTemp().isEmpty()) << leftInTemp().join(' ').toStdString();
    EXPECT_TRUE(scripted->messages.empty());
}

// The desktop's launcher runs the program found in PATH with the
// arguments as they are, no shell between; here a script stands for
// xdg-email.
TEST_F(MailTest, TheDesktopLauncherPassesTheArgumentsAsTheyAre)
{
    QTemporaryDir bin;
    const QString script = bin.filePath(QStringLiteral("xdg-email"));
    const QString record = bin.filePath(QStringLiteral("args.txt"));
    const QByteArray oldPath = qgetenv("PATH");
    // The destructor puts PATH back on every way out, also when an ASSERT returns early.
    struct Restore {
        QByteArray path;
        ~Restore() { qputenv("PATH", path); }
    } restore{oldPath};
    // PATH holds only this folder, so an xdg-email installed on the machine cannot be found. The
    // folder is still empty, hence Missing in the first run.
    qputenv("PATH", QFile::encodeName(bin.path()));
    DesktopMailLauncher desktop;
    EXPECT_EQ(desktop.run(QStringLiteral("xdg-email"), {}), MailLauncher::Outcome::Missing);

    // The exit code decides the outcome: 0 is Started, and 3 stands for a program that ran but did
    // not take the message.
    const struct {
        int exitCode;
        MailLauncher::Outcome outcome;
    } cases[] = {{0, MailLauncher::Outcome::Started}, {3, MailLauncher::Outcome::Refused}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exitCode);
        {
            // The inner block closes the file before it is run: the text must be on disk, and
            // Linux refuses to execute a file that is open for writing.
            QFile f(script);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The script writes each argument on a line of its own. The quoted "$@" keeps an
            // argument with spaces in one piece, and ">" empties the record of the run before.
            f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + QFile::encodeName(record) +
                    "\"\nexit " + QByteArray::number(c.exitCode) + "\n");
        }
        // A file created by QFile is not executable, so the owner's right to run it is added.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Spaces, "$(x)", ";", "&" and both kinds of quotes would be changed or split if a shell
        // read them. The PDF need not exist, as the script only prints its path.
        const QStringList arguments =
            mailArguments(QStringLiteral("/tmp/a b/Mapa $(x).pdf"), QStringLiteral("Balancete; 'Geral' & \"x\""));
        EXPECT_EQ(desktop.run(QStringLiteral("xdg-email"), arguments), c.outcome);
        QFile f(record);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // One line for each argument, the last ended by a newline too, shows that none was split,
        // joined or expanded.
        EXPECT_EQ(QString::fromUtf8(f.readAll()), arguments.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
}

} // namespace
