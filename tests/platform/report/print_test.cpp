/*
 * Prints small reports of known length and checks what comes out, at a printer queue or in a file.
 * printReport hands a finished PDF to the installed spooler or leaves it at the chosen path, and a
 * page callback that returns false makes it throw Cancelled. The PDFs are read back with pdfinfo
 * and pdftotext, which must be installed, and folder listings show what was left behind. Other
 * tests drive the preview's print command through a scripted dialog, or check how a QPrinter
 * becomes PrintSettings and how those become queue options.
 */
#include "report_fixtures.h"

#include "platform/files/private_temp.h"
#include "platform/report/image_export.h"
#include "platform/report/print_job.h"
#include "platform/report/report_preview.h"
#include "platform/report/report_progress.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/scoped_install.h"
#include "support/scoped_umask.h"
#include "support/scripted_interaction.h"

#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace report;
using namespace report_fixtures;

namespace
{

// A printing system that keeps what it was sent.
struct SentJob {
    QString printer;
    // The bytes and not the path: the drawn file is gone from the temporary folder once
    // printReport returns.
    QByteArray pdf;
    JobOptions options;
};

class RecordingSpooler : public PrintSpooler
{
public:
    // The test gives the spooler away when installing it, so the jobs go into a vector the test
    // keeps. That vector must outlive the spooler.
    explicit RecordingSpooler(std::vector<SentJob> &sent) : m_sent(sent) {}
    void submit(const QString &file, const PrintSettings &settings, const JobOptions &options) override
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("sem ficheiro"));
        m_sent.push_back({settings.printer, f.readAll(), options});
    }

private:
    std::vector<SentJob> &m_sent;
};

// Takes the number from pdfinfo's "Pages:" line. A program that fails gives empty output, hence no
// match and -1, which equals no page count expected here.
int pdfPages(const QString &path)
{
    const QString info = QString::fromUtf8(runProgram(QStringLiteral("pdfinfo"), {path}));
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Folders and hidden entries are listed too, so that a forgotten temporary folder or dot file
// shows up in the comparisons.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(Print, APrinterGetsTheJobOnlyWhenEveryPageIsDrawn)
{
    QTemporaryDir temp;
    const QString work = files::privateTempPath();
    // The folder may hold other things already, so later listings are compared with this one and
    // not with an empty list.
    const QStringList before = filesIn(work);
    std::vector<SentJob> sent;
    const ScopedInstall<std::unique_ptr<PrintSpooler>> spooler(installPrintSpooler,
                                                               std::make_unique<RecordingSpooler>(sent));
    // The small page has 80 mm between its margins, so eight 10 mm rows fit, and 200 / 8 = 25.
    auto r = numberedLines(200); // twenty-five pages
    PrintSettings settings;
    settings.printer = QStringLiteral("Escritorio");
    settings.copies = 2;
    settings.collate = true;
    settings.duplex = PrintSettings::Duplex::LongSide;

    // "Cancelar" at page 13 of 25: nothing reaches the printer, nothing is
    // left in the temporary folder.
    int asked = 0;
    // The callback returns true for pages 1 to 12 and false at 13. As `asked` keeps the last page
    // heard of, finding 13 in it also shows that no page was announced after the refusal.
    EXPECT_THROW(printReport(r->prepared(), settings,
                             [&](int done, int) {
                                 asked = done;
                                 return done < 13;
                             }),
                 Cancelled);
    EXPECT_EQ(asked, 13);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(filesIn(work), before) << filesIn(work).join(' ').toStdString();

    // Complete: the whole job, once, with the settings chosen.
    printReport(r->prepared(), settings);
    // One job and not two: the cancelled run before added none. It is an ASSERT because the lines
    // below index sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].printer, QStringLiteral("Escritorio"));
    const QString copy = QDir(temp.path()).filePath(QStringLiteral("enviado.pdf"));
    // pdfinfo and pdftotext read from a path, so the recorded bytes go back to disk, in a folder
    // apart from the one being compared.
    ASSERT_NO_FATAL_FAILURE(writeBytes(copy, sent[0].pdf));
    EXPECT_EQ(pdfPages(copy), 25);
    const QString text = QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {copy, QStringLiteral("-")}));
    // The line break after "Linha 1" keeps "Linha 10" or "Linha 100" from matching; "Linha 200" is
    // the last row of the last page.
    EXPECT_TRUE(text.contains(QStringLiteral("Linha 1\n")) && text.contains(QStringLiteral("Linha 200")));
    // Two copies are asked of the queue as an option; the PDF itself still has its 25 pages, not
    // 50.
    EXPECT_TRUE(sent[0].options.contains(JobOptions::value_type("copies", "2")));
    EXPECT_TRUE(sent[0].options.contains(JobOptions::value_type("sides", "two-sided-long-edge")));
    EXPECT_EQ(filesIn(work), before) << filesIn(work).join(' ').toStdString();
}

struct ToFileCase {
    bool existing; // a file of that name was there before
    int cancelAt;  // page at which "Cancelar" is pressed; 0: never
    // Both 0 means the whole report.
    int from, to;
    int pages; // in the file written; 0: none
};

class PrintToFile : public ::testing::TestWithParam<ToFileCase>
{
};

TEST_P(PrintToFile, WritesTheWholeRangeOrNothing)
{
    const ToFileCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mapa.pdf"));
    if (c.existing) {
        ASSERT_NO_FATAL_FAILURE(writeBytes(path, "antigo"));
    }
    auto r = numberedLines(200); // twenty-five pages
    PrintSettings settings;
    settings.file = path;
    settings.fromPage = c.from;
    settings.toPage = c.to;
    // With cancelAt 13, pages 1 to 12 get true and 13 gets false; with 0 the first test is true at
    // once and printing goes on to the end.
    const PageProgress progress = [&](int done, int) { return c.cancelAt == 0 || done < c.cancelAt; };
    if (c.cancelAt > 0)
        EXPECT_THROW(printReport(r->prepared(), settings, progress), Cancelled);
    else
        printReport(r->prepared(), settings, progress);
    // The listing covers the target's folder, so a partial or temporary file left beside the
    // target would fail the comparisons below.
    const QStringList left = filesIn(dir.path());
    if (c.pages > 0) {
        EXPECT_EQ(left, QStringList{QStringLiteral("Mapa.pdf")});
        EXPECT_EQ(pdfPages(path), c.pages);
    } else if (c.existing) {
        EXPECT_EQ(left, QStringList{QStringLiteral("Mapa.pdf")});
        // The old file must keep its content, not just its name: a cancelled print may not
        // truncate it.
        EXPECT_EQ(fileBytes(path), QByteArray("antigo"));
    } else {
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
}

// Cancelled at page 13 and run to the end, each with and without an old file, then a range
// cancelled early. In that last case pages 2 to 4 are asked for and the callback refuses from 2
// on, so no file may appear.
INSTANTIATE_TEST_SUITE_P(Cases, PrintToFile,
                         ::testing::Values(ToFileCase{false, 13, 0, 0, 0}, ToFileCase{true, 13, 0, 0, 0},
                                           ToFileCase{false, 0, 0, 0, 25}, ToFileCase{true, 0, 0, 0, 25},
                                           ToFileCase{false, 2, 2, 4, 0}));

// Through the preview, as a user prints to a file and presses "Cancelar".
TEST(Print, CancelInThePreviewsPrintToFileWritesNothingAndSaysNothing)
{
    ScriptedInteractionGuard scripted;
    QTemporaryDir dir;
    auto r = numberedLines(200); // twenty-five pages
    ReportPreview preview(*r);
    const QString path = dir.filePath(QStringLiteral("Impresso.pdf"));
    // Plays the user in the print dialog: chooses a file as the output and accepts. The cast to a
    // reference throws if some other dialog comes up.
    scripted->dialogs.push_back([&](QDialog &dialog) {
        QPrinter *printer = dynamic_cast<QPrintDialog &>(dialog).printer();
        printer->setOutputFileName(path);
        return QDialog::Accepted;
    });
    // The click arrives with the first events the progress window lets through.
    QTimer::singleShot(0, [] { ReportProgress::cancelAll(); });
    // Runs the whole print before returning, which is why the click had to be queued first.
    preview.print();
    EXPECT_TRUE(filesIn(dir.path()).isEmpty()) << filesIn(dir.path()).join(' ').toStdString();
    // A cancel is the user's own choice, so it must not be reported as a failure.
    EXPECT_TRUE(scripted->messages.empty());

    // Not cancelled, the same print writes every page.
    scripted->dialogs.push_back([&](QDialog &dialog) {
        dynamic_cast<QPrintDialog &>(dialog).printer()->setOutputFileName(path);
        return QDialog::Accepted;
    });
    preview.print();
    // The same preview and path serve again, so the cancelled run must have left neither in a
    // state that stops a full print.
    EXPECT_EQ(pdfPages(path), 25);
}

// Printed to a file, a report gives back its words as typed: letters a
// font could join into one glyph ("fl", "fi") are searched and copied as
// their letters.
TEST(Print, APrintedFileGivesBackTheWordsAsTyped)
{
    QTemporaryDir dir;
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="80" h="10">[frxMapas."Texto"]</text>
    </band>)")));
    auto rows = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Texto")});
    // The words hold "fl", "fi" and "ffl", in "fluxos", "financeiros", "eficiência" and
    // "affluent".
    const QStringList typed{QStringLiteral("Demonstração dos fluxos de caixa"),
                            QStringLiteral("Activos financeiros e eficiência"), QStringLiteral("Afluência: affluent")};
    for (const QString &t : typed)
        rows->addRow({t});
    r->setDataSet(QStringLiteral("frxMapas"), rows);
    ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
    PrintSettings settings;
    settings.file = dir.filePath(QStringLiteral("Mapa.pdf"));
    printReport(r->prepared(), settings);
    const QString text =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {settings.file, QStringLiteral("-")}));
    // A joined glyph that came back as a single character, or was lost, would break the match with
    // the typed letters.
    for (const QString &t : typed)
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n--\n" << text.toStdString();
}

TEST(Print, ThePrintersSettingsAreTheJobs)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(dir.filePath(QStringLiteral("Mapa.pdf")));
    printer.setDocName(QStringLiteral("Balancete"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 5);
    printer.setCopyCount(3);
    printer.setCollateCopies(true);
    printer.setColorMode(QPrinter::GrayScale);
    const PrintSettings s = printSettingsOf(printer);
    // With an output file set there is no queue to name.
    EXPECT_TRUE(s.printer.isEmpty());
    EXPECT_EQ(s.file, dir.filePath(QStringLiteral("Mapa.pdf")));
    EXPECT_EQ(s.title, QStringLiteral("Balancete"));
    EXPECT_EQ(s.fromPage, 2);
    EXPECT_EQ(s.toPage, 5);
    EXPECT_EQ(s.copies, 3);
    EXPECT_TRUE(s.collate);
    EXPECT_TRUE(s.grayscale);
    // Compared with the printer's own value, since what HighResolution amounts to is up to the
    // printer.
    EXPECT_EQ(s.resolution, printer.resolution());

    printer.setPrintRange(QPrinter::AllPages);
    // Page numbers count only under PageRange; with AllPages both must be 0, which printReport
    // takes as the whole report.
    EXPECT_EQ(printSettingsOf(printer).fromPage, 0);
    EXPECT_EQ(printSettingsOf(printer).toPage, 0);
}

TEST(Print, TheQueueGetsTheOptionsQtWouldGiveIt)
{
    RenderedPage a4;
    a4.pageSize = QPageSize(QPageSize::A4);
    RenderedPage landscape = a4;
    landscape.orientation = QPageLayout::Landscape;
    struct Case {
        int copies;
        bool collate;
        PrintSettings::Duplex duplex;
        const RenderedPage *paper;
        // A flat list of names and values in turn, as the print dialog leaves them; they are
        // expected as pairs after the job's own options.
        QStringList queue;
        JobOptions expected;
    };
    // One copy gives no "copies" option, and no "Collate" even with collate set. Three collated
    // copies give both, two uncollated ones only "copies". Duplex Auto on a landscape page becomes
    // the short edge, and the orientation is a "landscape" option with an empty value, while the
    // medium stays A4.
    const Case cases[] = {
        {1, true, PrintSettings::Duplex::None, &a4, {}, {{"media", "A4"}, {"sides", "one-sided"}}},
        {3,
         true,
         PrintSettings::Duplex::LongSide,
         &a4,
         {},
         {{"media", "A4"}, {"copies", "3"}, {"Collate", "True"}, {"sides", "two-sided-long-edge"}}},
        {2,
         false,
         PrintSettings::Duplex::Auto,
         &landscape,
         {},
         {{"media", "A4"}, {"copies", "2"}, {"sides", "two-sided-short-edge"}, {"landscape", ""}}},
        {1,
         false,
         PrintSettings::Duplex::ShortSide,
         &a4,
         {QStringLiteral("page-ranges"), QStringLiteral("1-3,7"), QStringLiteral("number-up"), QStringLiteral("2")},
         {{"media", "A4"}, {"sides", "two-sided-short-edge"}, {"page-ranges", "1-3,7"}, {"number-up", "2"}}},
    };
    for (const Case &c : cases) {
        PrintSettings s;
        s.printer = QStringLiteral("Escritorio");
        s.copies = c.copies;
        s.collate = c.collate;
        s.duplex = c.duplex;
        s.queueOptions = c.queue;
        // The comparison is of whole lists, so an extra option or another order fails as well.
        EXPECT_EQ(jobOptions(s, *c.paper), c.expected);
    }
}

} // namespace

// "Imprimir para ficheiro" and the page images are drawn in the private
// temporary folder and put in place: a new file takes the umask's mode,
// a replaced one of the user's keeps its own within what the umask
// allows, whatever the mode of the drawing.
TEST(Print, FilesPrintedOrDrawnTakeTheUmasksModeOrKeepTheReplacedOnes)
{
    QTemporaryDir dir;
    auto r = numberedLines(8);
    const QString pdf = dir.filePath(QStringLiteral("Mapa.pdf"));
    const QString png = dir.filePath(QStringLiteral("Mapa.png"));
    // Both ways of writing are run twice per mask: first to make new files, then to replace them.
    const std::function<void()> writers[] = {
        [&] {
            PrintSettings settings;
            settings.file = pdf;
            printReport(r->prepared(), settings);
        },
        [&] { writePageImages(r->prepared(), ImageFormat::Png, png); },
    };
    // New files get 0666 without the mask's bits: 0644 under 022 and 0600 under 077.
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        const ScopedUmask umask(mask);
        // Clears what the previous mask's round left, or the first writes would replace files and
        // not create them.
        for (const QString &f : filesIn(dir.path()))
            QFile::remove(dir.filePath(f));
        for (const auto &write : writers)
            write();
        for (const QString &f : filesIn(dir.path()))
            EXPECT_EQ(modeOf(dir.filePath(f)), mode_t(0666 & ~mask)) << f.toStdString();
        // 0640 differs from the 0644 a new file gets under 022, so a kept mode can be told from a
        // fresh one.
        for (const QString &f : filesIn(dir.path()))
            ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(f)).constData(), 0640), 0);
        for (const auto &write : writers)
            write();
        // Under 022 the files keep 0640; under 077 the group's read bit goes and 0600 is left.
        for (const QString &f : filesIn(dir.path()))
            EXPECT_EQ(modeOf(dir.filePath(f)), mode_t(0640 & ~mask)) << f.toStdString();
    }
}
