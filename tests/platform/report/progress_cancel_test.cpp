/*
 * Cancels reports while they are prepared, exported, saved and opened, and checks that files,
 * preview and messages stay as they were. The cancel comes from a data row that clicks while being
 * read, from a page callback that returns false, or from a zero timer that fires once the running
 * task lets events through. Since the task blocks its caller, the timer must be set before the
 * task starts. Other tests check what the progress window says and where it opens, and that a
 * failed write leaves nothing behind.
 */
#include "report_fixtures.h"

#include "platform/report/page_painter.h"
#include "platform/report/report_preview.h"
#include "platform/report/report_progress.h"
#include "support/exported_bytes.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/scripted_interaction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace report;
using namespace report_fixtures;

namespace
{

// Rows that click "Cancelar" on the progress window, as a user would,
// when the report reaches row `cancelAt` (never when negative); and note
// what the window said just before.
class CancellingRows : public MemoryDataSet
{
public:
    // Column "N" counts from 1 while `cancelAt` is a row index from 0, so 37 clicks at the row
    // that prints "Linha 38".
    CancellingRows(int rows, int cancelAt) : MemoryDataSet({QStringLiteral("N")}), m_cancelAt(cancelAt)
    {
        for (int i = 1; i <= rows; ++i)
            addRow({i});
    }

    // The click happens inside a read, in the middle of the preparation. The value is still
    // returned as usual, so the report has to notice the cancel by itself. The method is const,
    // hence the mutable members.
    QVariant value(int row, int column) const override
    {
        // A row may be read more than once; the flag keeps it to one click and one set of noted
        // labels.
        if (row == m_cancelAt && !m_clicked) {
            m_clicked = true;
            // The window is opened deep inside the report and the test has no pointer to it, so it
            // is looked for among the application's windows.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<ReportProgress *>(w) && w->isVisible())
                    for (QLabel *label : w->findChildren<QLabel *>())
                        shown << label->text();
            // Comes after the labels are noted, so `shown` holds the window's text from before the
            // cancel.
            ReportProgress::cancelAll();
        }
        return MemoryDataSet::value(row, column);
    }
    using MemoryDataSet::value;

    mutable QStringList shown;

private:
    int m_cancelAt;
    mutable bool m_clicked = false;
};

// The report is returned unprepared, so that each test can choose whether the preparation itself
// is what gets cancelled.
std::unique_ptr<Report> rowsReport(std::shared_ptr<const DataSet> rows)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="80" h="10">Linha [frxMapas."N"]</text>
    </band>)")));
    r->setDataSet(QStringLiteral("frxMapas"), std::move(rows));
    return r;
}

TEST(ReportProgressWindow, PreparingShowsThePagesAndCancelShowsNoPreviewNorMessage)
{
    ScriptedInteractionGuard scripted;
    auto rows = std::make_shared<CancellingRows>(200, 37);
    auto r = rowsReport(rows);
    // The preparation runs inside this call; 0 is also QDialog::Rejected, what a closed dialog
    // would give.
    EXPECT_EQ(r->showPreview(), 0);
    EXPECT_TRUE(scripted->shownDialogs.empty());
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_TRUE(r->wasCancelled());
    EXPECT_FALSE(r->isPrepared());
    // A cancel is kept apart from an error: wasCancelled() tells of it and lastError() stays
    // empty.
    EXPECT_FALSE(r->lastError().has_value());
    // Eight rows a page: row 38 is read on the fifth page.
    EXPECT_TRUE(rows->shown.contains(QStringLiteral("Página 5"))) << rows->shown.join('|').toStdString();
    // The window is gone with the task.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ReportProgress *>(w) && w->isVisible());

    // Not cancelled, the same report opens in the preview.
    scripted->dialogs.push_back([](QDialog &dialog) {
        EXPECT_EQ(dynamic_cast<ReportPreview &>(dialog).pageCount(), 25);
        return QDialog::Accepted;
    });
    // The new rows have a `cancelAt` of -1, which no row index equals. As the cancelled run left
    // nothing prepared, showPreview has to prepare all 25 pages again.
    r->setDataSet(QStringLiteral("frxMapas"), std::make_shared<CancellingRows>(200, -1));
    EXPECT_EQ(r->showPreview(), QDialog::Accepted);
    // The flag speaks of the latest run and must not stay set from the cancelled one.
    EXPECT_FALSE(r->wasCancelled());
}

struct CancelCase {
    ExportFormat format;
    bool existing; // a file of that name was there before
};

class ExportCancel : public ::testing::TestWithParam<CancelCase>
{
};

TEST_P(ExportCancel, LeavesNoFileAndKeepsTheOldOne)
{
    const CancelCase c = GetParam();
    ScriptedInteractionGuard scripted;
    QTemporaryDir dir;
    auto r = rowsReport(std::make_shared<CancellingRows>(200, -1));
    ASSERT_TRUE(r->prepare());
    const QString path = dir.filePath(QStringLiteral("Mapa.") + exportExtension(c.format));
    if (c.existing) {
        ASSERT_NO_FATAL_FAILURE(writeBytes(path, "antigo"));
        // Queued only when a file is already there, so a question in the other cases would find no
        // answer waiting.
        scripted->answers.push_back(ui::ModalResult::Yes);
    }
    int seen = 0;
    // The callback refuses from page 3 of 25. Table exports read the pages three times and count
    // from 1 in each reading, so Xlsx, Csv and Ods stop while still looking for the columns,
    // before a line is written.
    EXPECT_THROW(exportReport(r->prepared(), c.format, path, ExportRows::Report, nullptr,
                              [&](int done, int) {
                                  seen = done;
                                  return done < 3;
                              }),
                 Cancelled);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    if (c.existing) {
        EXPECT_EQ(left, QStringList{QFileInfo(path).fileName()});
        // The content is compared too, since an export that opened the old file for writing would
        // leave its name but lose its bytes.
        EXPECT_EQ(fileBytes(path), QByteArray("antigo"));
    } else {
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportCancel,
                         ::testing::Values(CancelCase{ExportFormat::Pdf, false}, CancelCase{ExportFormat::Pdf, true},
                                           CancelCase{ExportFormat::Csv, false}, CancelCase{ExportFormat::Xlsx, true},
                                           CancelCase{ExportFormat::Ods, false}, CancelCase{ExportFormat::Odt, true},
                                           CancelCase{ExportFormat::Rtf, false},
                                           CancelCase{ExportFormat::XmlSpreadsheet, true},
                                           CancelCase{ExportFormat::Jpeg, false}));

TEST(ReportProgressWindow, CancelInThePreviewsExportWritesNothingAndSaysNothing)
{
    ScriptedInteractionGuard scripted;
    QTemporaryDir dir;
    auto r = rowsReport(std::make_shared<CancellingRows>(200, -1));
    // Prepared before the timer is set, so that the click falls on the export and not on the
    // preparation.
    ASSERT_TRUE(r->prepare());
    ReportPreview preview(*r);
    scripted->files.push_back(dir.filePath(QStringLiteral("Listagem.pdf")));
    // The click arrives with the first events the progress window lets through.
    QTimer::singleShot(0, [] { ReportProgress::cancelAll(); });
    preview.exportAs(ExportFormat::Pdf);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(scripted->messages.empty());
    // The cancel ends the export only; the preview keeps its pages.
    EXPECT_EQ(preview.pageCount(), 25);
}

// Each export of the preview shows its progress over the preview, wherever
// the preview stands, not where the window manager would put a new window.
TEST(ReportProgressWindow, TheExportsProgressOpensOverThePreview)
{
    QTemporaryDir dir;
    auto r = rowsReport(std::make_shared<CancellingRows>(200, -1));
    ASSERT_TRUE(r->prepare());
    ReportPreview preview(*r);
    preview.show();
    // Wholly on the screen (800 x 600 offscreen), where a window centred
    // over it is too.
    preview.resize(420, 360);
    // At the second place the 420 x 360 preview reaches 360 + 420 = 780 and 220 + 360 = 580, still
    // within the screen. Two places far apart tell a window that follows the preview from one that
    // opens at a fixed spot.
    for (const QPoint lugar : {QPoint(10, 20), QPoint(360, 220)})
        for (const ExportFormat formato :
             {ExportFormat::Pdf, ExportFormat::Xlsx, ExportFormat::Csv, ExportFormat::Html, ExportFormat::Text,
              ExportFormat::Ods, ExportFormat::Odt, ExportFormat::Rtf, ExportFormat::XmlSpreadsheet}) {
            SCOPED_TRACE(exportExtension(formato).toStdString());
            ScriptedInteractionGuard scripted;
            preview.move(lugar);
            // Lets the move take effect before the export places its window.
            QApplication::processEvents();
            scripted->files.push_back(dir.filePath(QStringLiteral("Mapa.") + exportExtension(formato)));
            // Starts as an invalid rectangle and stays so if no progress window was visible when
            // the timer fired, which the ASSERT below catches.
            QRect janela;
            // The window exists only while the export runs, so it has to be measured from inside,
            // when the export lets events through.
            QTimer::singleShot(0, [&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (qobject_cast<ReportProgress *>(w) && w->isVisible())
                        janela = w->frameGeometry();
            });
            preview.exportAs(formato);
            ASSERT_TRUE(janela.isValid());
            const QPoint centro = preview.frameGeometry().center();
            // The window's frame is not known before it shows: a few pixels.
            EXPECT_LE((janela.center() - centro).manhattanLength(), 8)
                << janela.x() << "," << janela.y() << " over " << preview.x() << "," << preview.y();
        }
}

// The pages heard of: each reading named, then its pages counted from 1
// to the page count.
QStringList readings(const QStringList &names, int pages)
{
    // Names {"A", "B"} with 2 pages give "A", "Página 1 de 2", "Página 2 de 2", then "B" and the
    // same two pages again.
    QStringList out;
    for (const QString &name : names) {
        out << name;
        for (int p = 1; p <= pages; ++p)
            out << QStringLiteral("Página %1 de %2").arg(p).arg(pages);
    }
    return out;
}

TEST(ReportProgressWindow, TableExportsNameEachReadingAndCountItsPages)
{
    auto r = rowsReport(std::make_shared<CancellingRows>(200, -1));
    ASSERT_TRUE(r->prepare());
    const int pages = r->prepared().pages.size();
    ASSERT_EQ(pages, 25);
    // Three readings of one name and 25 pages each: 78 entries.
    const QStringList expected = readings({QStringLiteral("Passagem 1 de 3: a procurar as colunas"),
                                           QStringLiteral("Passagem 2 de 3: a medir as colunas"),
                                           QStringLiteral("Passagem 3 de 3: a escrever as linhas")},
                                          pages);
    for (const ExportFormat format : {ExportFormat::Xlsx, ExportFormat::Csv, ExportFormat::Ods}) {
        // A new recorder for each format, as what was heard adds up; its `stopAt` of -1 lets the
        // export run to the end.
        ProgressRecorder recorder;
        exportedBytes(r->prepared(), format, ExportRows::Report, recorder.progress());
        // Comparing the whole list catches a page skipped, told twice or counted on from the
        // reading before.
        EXPECT_EQ(recorder.heard, expected) << exportCaption(format).toStdString();
    }
}

TEST(ReportProgressWindow, ShowsTheReadingAboveItsPages)
{
    ReportProgress window(QStringLiteral("A exportar o mapa"));
    const PageProgress progress = window.callback();
    // A label counts as visible only if its window is showing too, so the lists below also prove
    // that the first progress call brought the window up.
    const auto shown = [&] {
        QStringList out;
        for (QLabel *label : window.findChildren<QLabel *>())
            if (label->isVisible())
                out << label->text();
        return out;
    };
    // A total of 0 means the number of pages is not known, and the "de" part is left out. No
    // reading has been named yet, so its label must not show.
    ASSERT_TRUE(progress(7, 0));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("A exportar o mapa..."), QStringLiteral("Página 7")}));
    progress.stage(QStringLiteral("Passagem 2 de 3: a medir as colunas"));
    // True tells the task to go on, as nobody has cancelled.
    ASSERT_TRUE(progress(123, 18910));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("A exportar o mapa..."),
                                    QStringLiteral("Passagem 2 de 3: a medir as colunas"),
                                    QStringLiteral("Página 123 de 18910")}));
}

TEST(ReportProgressWindow, SavingAndOpeningInThePreviewShowTheWindowAndCancelLeavesAllAsItWas)
{
    ScriptedInteractionGuard scripted;
    QTemporaryDir dir;
    auto r = rowsReport(std::make_shared<CancellingRows>(200, -1));
    ASSERT_TRUE(r->prepare());
    ReportPreview preview(*r);
    const QString path = dir.filePath(QStringLiteral("Listagem.mapa"));

    // Cancelled: no file.
    scripted->files.push_back(path);
    QTimer::singleShot(0, [] { ReportProgress::cancelAll(); });
    // The window must appear for saving as well, or the click would find nothing to cancel and the
    // file would be written.
    preview.savePrepared();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(scripted->messages.empty());

    // A shorter report saved, then opened in the preview and cancelled:
    // the pages shown stay.
    auto shorter = rowsReport(std::make_shared<CancellingRows>(20, -1));
    // Twenty rows make three pages (8 + 8 + 4), a count that cannot be mistaken for the 25 on
    // show.
    ASSERT_TRUE(shorter->savePrepared(path));
    scripted->files.push_back(path);
    // Set after the save above, so the click is left for the opening.
    QTimer::singleShot(0, [] { ReportProgress::cancelAll(); });
    preview.openPrepared();
    // Still 25: the pages read so far must not replace those shown until the whole file is in.
    EXPECT_EQ(preview.pageCount(), 25);
    EXPECT_TRUE(scripted->messages.empty());

    // Not cancelled, it opens.
    scripted->files.push_back(path);
    preview.openPrepared();
    EXPECT_EQ(preview.pageCount(), 3);
}

TEST(ReportProgressWindow, AFailedPdfWriteLeavesNoPartialFile)
{
    QTemporaryDir dir;
    // 2000 rows make 250 pages, enough for the PDF to outgrow the limit set below.
    auto r = rowsReport(std::make_shared<CancellingRows>(2000, -1));
    ASSERT_TRUE(r->prepare());
    const QString path = dir.filePath(QStringLiteral("Mapa.pdf"));
    QString error;
    try {
        // Lives only inside the try block, so the preparation before and the checks after run
        // without the limit.
        const FileSizeLimit limit(20000);
        exportReport(r->prepared(), ExportFormat::Pdf, path);
    } catch (const Error &e) {
        error = e.text();
    }
    // If nothing was thrown, `error` is still empty and this fails, so a write that wrongly
    // succeeds is caught here.
    EXPECT_TRUE(error.contains(QStringLiteral("Não foi possível gravar"))) << error.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
