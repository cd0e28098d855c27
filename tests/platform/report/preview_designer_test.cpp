/*
 * Drives the report preview and the designer without a user. A scripted interaction takes the
 * user's place: dialog handlers and file names are queued on it before the call under test, and
 * the messages, file requests and shown dialogs it recorded are checked afterwards. Most tests
 * share one twenty-row report whose page breaks supply the expected numbers. Tests that construct
 * a ReportPreview themselves prepare the report first, while those that go through showPreview()
 * leave that step to it.
 */
#include "report_fixtures.h"

#include "platform/report/report_designer.h"
#include "platform/report/report_preview.h"
#include "support/scoped_env.h"
#include "support/scripted_interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace report;
using namespace report_fixtures;

namespace
{

// Twenty rows, "Linha 1" to "Linha 20", each 10 mm high; the report is returned unprepared. At
// eight rows a page they break 8 + 8 + 4, so a change to the row count or the band height moves
// the page numbers expected below.
std::unique_ptr<Report> pagedReport()
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="80" h="10">Linha [frxMapas."N"]</text>
    </band>)")));
    auto rows = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("N")});
    for (int i = 1; i <= 20; ++i)
        rows->addRow({i});
    // The name has to match the band's dataSet attribute, since that is how the band finds its
    // rows.
    r->setDataSet(QStringLiteral("frxMapas"), rows);
    return r;
}

TEST(Preview, ShowsModallyThroughTheSeamAndFindsTextOnLaterPages)
{
    ScriptedInteractionGuard scripted;
    auto r = pagedReport();
    int pages = 0;
    // Queued before showPreview(), because the handler takes the place of the user in the modal
    // dialog. The cast to a reference throws if a dialog of another type is shown, and the page
    // count is copied out for the check after the call.
    scripted->dialogs.push_back([&](QDialog &dialog) {
        auto &preview = dynamic_cast<ReportPreview &>(dialog);
        pages = preview.pageCount();
        // The search ignores case, as the page holds "Linha 17". Rows 1 to 16 fill pages 0 and 1,
        // so row 17 opens the page with index 2.
        EXPECT_TRUE(preview.findNext(QStringLiteral("linha 17")));
        EXPECT_EQ(preview.currentPage(), 2);
        EXPECT_FALSE(preview.findNext(QStringLiteral("não existe")));
        return QDialog::Accepted;
    });
    EXPECT_EQ(r->showPreview(), QDialog::Accepted);
    EXPECT_EQ(pages, 3); // eight 10 mm rows a page
    ASSERT_EQ(scripted->shownDialogs.size(), 1u);
}

TEST(Preview, ExportButtonAsksForAFileAndWritesIt)
{
    ScriptedInteractionGuard scripted;
    QTemporaryDir dir;
    auto r = pagedReport();
    ASSERT_TRUE(r->prepare());
    ReportPreview preview(*r);
    const QString path = dir.filePath(QStringLiteral("Listagem"));
    // The scripted answer has no extension, yet the file opened below is "Listagem.csv": the
    // export has to add it.
    scripted->files.push_back(path);
    preview.exportAs(ExportFormat::Csv);
    ASSERT_EQ(scripted->fileRequests.size(), 1u);
    EXPECT_EQ(scripted->fileRequests.front().filter, QStringLiteral("Texto separado por \";\" (CSV) (*.csv)"));
    QFile f(path + QStringLiteral(".csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last row, with its CR LF ending, shows that the export ran through to the final page.
    EXPECT_TRUE(f.readAll().contains("Linha 20\r\n"));
    EXPECT_TRUE(scripted->messages.empty());
}

TEST(Preview, TheNextExportStartsInTheFolderOfTheLastOne)
{
    ScriptedInteractionGuard scripted;
    QTemporaryDir dir;
    auto r = pagedReport();
    ASSERT_TRUE(r->prepare());
    {
        // The inner scope destroys the first preview before the second is made, so the folder has
        // to be remembered outside the window object.
        ReportPreview preview(*r);
        scripted->files.push_back(dir.filePath(QStringLiteral("Listagem.csv")));
        preview.exportAs(ExportFormat::Csv);
    }
    // Another preview later in the run: the chooser opens where the last
    // export went, with the report's name.
    ReportPreview preview(*r);
    scripted->files.push_back(QString()); // cancelled
    preview.exportAs(ExportFormat::Xlsx);
    ASSERT_EQ(scripted->fileRequests.size(), 2u);
    // The request's directory carries the proposed file name as well, hence the split into folder
    // and name. The cancelled request still counts as the second one.
    EXPECT_EQ(QFileInfo(scripted->fileRequests.back().directory).absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(QFileInfo(scripted->fileRequests.back().directory).fileName(), QStringLiteral("Teste.xlsx"));
}

TEST(Preview, WithoutADocumentsFolderAnExportIsProposedInTheHomeFolderNotTheCurrentOne)
{
    QTemporaryDir home;
    // Both variables must be set before the export looks for a folder. On Linux Qt reads the
    // documents folder from a file under XDG_CONFIG_HOME and otherwise falls back to one inside
    // HOME; this new home has neither. It is declared first, so it outlives the two overrides.
    const ScopedEnv homeVariable("HOME", home.path().toLocal8Bit());
    const ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
    ScriptedInteractionGuard scripted;
    auto r = pagedReport();
    ASSERT_TRUE(r->prepare());
    ReportPreview preview(*r);
    scripted->files.push_back(QString()); // cancelled
    preview.exportAs(ExportFormat::Csv);
    ASSERT_EQ(scripted->fileRequests.size(), 1u);
    EXPECT_EQ(QFileInfo(scripted->fileRequests.back().directory).absolutePath(), home.path());
}

TEST(Preview, PageSetupPaginatesAgainOnTheChosenPaper)
{
    ScriptedInteractionGuard scripted;
    auto r = pagedReport();
    ASSERT_TRUE(r->prepare());
    ReportPreview preview(*r);
    // Acts as a user who picks a 100 x 180 mm paper and presses OK: the layout goes into the
    // dialog's own printer, where pageSetup() finds it once the dialog is accepted.
    scripted->dialogs.push_back([](QDialog &dialog) {
        auto &setup = dynamic_cast<QPageSetupDialog &>(dialog);
        setup.printer()->setPageLayout(QPageLayout(QPageSize(QSizeF(100, 180), QPageSize::Millimeter),
                                                   QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
        return QDialog::Accepted;
    });
    preview.pageSetup();
    // 160 mm of room: sixteen rows on the first page, four on the second.
    EXPECT_EQ(preview.pageCount(), 2);
    // The report's own pages have changed, not just the view of them. The half millimetre leaves
    // room for rounding between units.
    EXPECT_NEAR(r->prepared().pages.front().size.height(), 180.0, 0.5);
}

TEST(Preview, AReportThatCannotBePreparedIsToldNotShown)
{
    ScriptedInteractionGuard scripted;
    auto r = loaded(smallPage(QStringLiteral(
        R"(<band type="summary" height="10"><text x="0" y="0" w="80" h="10">[Inexistente]</text></band>)")));
    // Zero is QDialog::Rejected, the same result as a preview closed without accepting, so the
    // message is what tells the failure apart.
    EXPECT_EQ(r->showPreview(), 0);
    EXPECT_TRUE(scripted->shownDialogs.empty());
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_TRUE(scripted->messages.front().text.contains(QStringLiteral("Nome desconhecido \"Inexistente\"")));
}

TEST(Designer, ShowsErrorsWithLineAndColumnAndSavesTheText)
{
    ScriptedInteractionGuard scripted;
    QTemporaryDir dir;
    auto r = pagedReport();
    const QString path = dir.filePath(QStringLiteral("Mapa.fr3"));
    const QString good = r->layoutText();
    // Loading the same text again with a path ties the report to a file: save() takes no name and
    // writes there.
    ASSERT_TRUE(r->loadFromText(good, path));
    ReportDesigner designer(*r);
    EXPECT_TRUE(designer.status().startsWith(QStringLiteral("3 página"))) << designer.status().toStdString();

    QString broken = good;
    // The dangling "+" leaves the expression without its right-hand operand, while the XML around
    // it stays well formed.
    broken.replace(QStringLiteral("Linha [frxMapas.\"N\"]"), QStringLiteral("Linha [frxMapas.\"N\" +]"));
    // An edit is previewed again on its own, shortly after.
    designer.editor()->setPlainText(broken);
    // Runs the event loop so that the delayed preview can happen, for 10 seconds at the longest.
    // The earlier status, a page count, does not contain "linha", so it cannot end the wait too
    // soon.
    EXPECT_TRUE(QTest::qWaitFor([&] { return designer.status().contains(QStringLiteral("linha")); }, 10000));
    EXPECT_TRUE(designer.status().contains(QStringLiteral("linha 7, coluna 7"))) << designer.status().toStdString();

    designer.editor()->setPlainText(good);
    // Calling rebuild() directly brings the status up to date at once, with no wait for the
    // delayed preview.
    designer.rebuild();
    EXPECT_TRUE(designer.status().startsWith(QStringLiteral("3 página")));
    ASSERT_TRUE(designer.save());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), good);
}

TEST(Designer, StartsFromAnEmptyA4PageWhenThereIsNoLayout)
{
    ScriptedInteractionGuard scripted;
    Report r;
    r.variables().set(QStringLiteral("FirmaNome"), QStringLiteral("'Firma'"));
    // The failed load leaves the report without a layout; constructing the designer is what makes
    // isLoaded() true below.
    EXPECT_FALSE(r.loadFromFile(QStringLiteral("/nao/existe/Mapa.fr3")));
    ReportDesigner designer(r);
    ASSERT_TRUE(r.isLoaded()) << designer.status().toStdString();
    EXPECT_EQ(r.layout()->pages.front().sizeMm().toSize(), QSize(210, 297));
    EXPECT_EQ(r.layout()->pages.front().margins, QMarginsF(10, 10, 10, 10));
}

} // namespace
