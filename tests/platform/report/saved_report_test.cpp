#include "report_fixtures.h"
#include "support/exported_bytes.h"

#include "platform/report/report_preview.h"
#include "support/fifo_wait.h"
#include "support/file_size_limit.h"
#include "support/planted_link.h"
#include "support/scripted_interaction.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace report;
using namespace report_fixtures;

namespace
{

std::unique_ptr<Report> styledReport()
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="reportTitle" height="10">
      <text x="0" y="0" w="80" h="10" style="Titulo">Extracto guardado</text>
    </band>
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="40" h="10">Linha [frxMapas."N"]</text>
      <text x="40" y="0" w="40" h="10" align="right">[frxMapas."V"]</text>
    </band>)")));
    auto rows = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("N"), QStringLiteral("V")});
    for (int i = 1; i <= 23; ++i)
        rows->addRow({i, QVariant::fromValue(Money::fromCents(i * 1001 - 5000))});
    r->setDataSet(QStringLiteral("frxMapas"), rows);
    return r;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(SavedReport, OpensAgainAsItWasSaved)
{
    QTemporaryDir dir;
    auto r = styledReport();
    ASSERT_TRUE(r->prepare());
    const QString path = dir.filePath(QStringLiteral("Extracto.mapa"));
    ASSERT_TRUE(r->savePrepared(path)) << r->errorText().toStdString();

    Report opened;
    ASSERT_TRUE(opened.loadPrepared(path)) << opened.errorText().toStdString();
    const RenderedReport &a = r->prepared(), &b = opened.prepared();
    EXPECT_EQ(b.title, QStringLiteral("Extracto guardado"));
    ASSERT_EQ(b.pages.size(), a.pages.size());
    EXPECT_EQ(b.pages.size(), 3); // the title and 23 rows of eight a page
    EXPECT_EQ(allTexts(b), allTexts(a));
    const DrawItem title = b.pages.front().items.front();
    EXPECT_EQ(title.color, QColor(0xFF, 0, 0));
    EXPECT_TRUE(title.font.bold());
    EXPECT_EQ(b.pages[2].items.back().rect, a.pages[2].items.back().rect);
    // The tabular exports read the same bands and numbers.
    EXPECT_EQ(exportedBytes(b, ExportFormat::Csv), exportedBytes(a, ExportFormat::Csv));
    EXPECT_TRUE(exportedBytes(b, ExportFormat::Csv).contains("-39,99"));
}

TEST(SavedReport, SavingAndOpeningCountThePages)
{
    QTemporaryDir dir;
    auto r = styledReport();
    ASSERT_TRUE(r->prepare());
    const QString path = dir.filePath(QStringLiteral("Extracto.mapa"));
    const QStringList pages = {QStringLiteral("Página 1 de 3"), QStringLiteral("Página 2 de 3"),
                               QStringLiteral("Página 3 de 3")};
    ProgressRecorder saving;
    ASSERT_TRUE(r->savePrepared(path, saving.progress())) << r->errorText().toStdString();
    EXPECT_EQ(saving.heard, pages);
    Report opened;
    ProgressRecorder opening;
    ASSERT_TRUE(opened.loadPrepared(path, opening.progress())) << opened.errorText().toStdString();
    EXPECT_EQ(opening.heard, pages);
    EXPECT_EQ(allTexts(opened.prepared()), allTexts(r->prepared()));
}

TEST(SavedReport, ACancelledSaveLeavesNoFileAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    auto r = styledReport();
    ASSERT_TRUE(r->prepare());
    const QString path = dir.filePath(QStringLiteral("Extracto.mapa"));
    for (const bool existing : {false, true}) {
        if (existing)
            writeAll(path, "antigo");
        ProgressRecorder recorder;
        recorder.stopAt = 2;
        EXPECT_FALSE(r->savePrepared(path, recorder.progress()));
        EXPECT_TRUE(r->wasCancelled());
        EXPECT_FALSE(r->lastError().has_value());
        EXPECT_EQ(recorder.pages(), 2);
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        EXPECT_EQ(left, existing ? QStringList{QStringLiteral("Extracto.mapa")} : QStringList()) << existing;
        if (existing) {
            EXPECT_EQ(readAll(path), QByteArray("antigo"));
        }
    }
}

TEST(SavedReport, ACancelledOpenKeepsThePagesShown)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Extracto.mapa"));
    ASSERT_TRUE(styledReport()->savePrepared(path));
    auto shown = loaded(smallPage(QStringLiteral(R"(
    <band type="reportTitle" height="10"><text x="0" y="0" w="80" h="10">Outro mapa</text></band>)")));
    ASSERT_TRUE(shown->prepare());
    ProgressRecorder recorder;
    recorder.stopAt = 2;
    EXPECT_FALSE(shown->loadPrepared(path, recorder.progress()));
    EXPECT_TRUE(shown->wasCancelled());
    EXPECT_FALSE(shown->lastError().has_value());
    EXPECT_EQ(allTexts(shown->prepared()), QStringList{QStringLiteral("Outro mapa")});
}

// What may happen to the file while its pages are shown.
struct FileChange {
    const char *name;
    // `other`: the file of another saved report.
    std::function<void(const QString &path, const QString &other)> apply;
};

class OpenedReportWhenItsFile : public ::testing::TestWithParam<FileChange>
{
};

TEST_P(OpenedReportWhenItsFile, KeepsItsPagesForTheRest)
{
    QTemporaryDir dir;
    auto r = styledReport();
    ASSERT_TRUE(r->prepare());
    const QString path = dir.filePath(QStringLiteral("Extracto.mapa"));
    const QString other = dir.filePath(QStringLiteral("Outro.mapa"));
    ASSERT_TRUE(r->savePrepared(path));
    ASSERT_TRUE(report_fixtures::numberedLines(40)->savePrepared(other));

    Report opened;
    ASSERT_TRUE(opened.loadPrepared(path)) << opened.errorText().toStdString();
    GetParam().apply(path, other);

    // Shown, exported and saved again as it was opened.
    EXPECT_EQ(allTexts(opened.prepared()), allTexts(r->prepared()));
    EXPECT_EQ(opened.prepared().pages.back().items.size(), r->prepared().pages.back().items.size());
    EXPECT_EQ(exportedBytes(opened.prepared(), ExportFormat::Csv), exportedBytes(r->prepared(), ExportFormat::Csv));
    const QString again = dir.filePath(QStringLiteral("Outra vez.mapa"));
    ASSERT_TRUE(opened.savePrepared(again)) << opened.errorText().toStdString();
    Report reopened;
    ASSERT_TRUE(reopened.loadPrepared(again)) << reopened.errorText().toStdString();
    EXPECT_EQ(allTexts(reopened.prepared()), allTexts(r->prepared()));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OpenedReportWhenItsFile,
    ::testing::Values(FileChange{"IsDeleted", [](const QString &path, const QString &) { QFile::remove(path); }},
                      // As this program and most others save: a new file renamed over the old.
                      FileChange{"IsReplaced",
                                 [](const QString &path, const QString &other) {
                                     ASSERT_TRUE(QFile::remove(path));
                                     ASSERT_TRUE(QFile::rename(other, path));
                                 }},
                      // The same file written again from its start.
                      FileChange{"IsWrittenOver",
                                 [](const QString &path, const QString &other) { writeAll(path, readAll(other)); }},
                      FileChange{"IsCut", [](const QString &path, const QString &) { writeAll(path, "Mapa"); }}),
    [](const auto &info) { return std::string(info.param.name); });

// Opening copies the pages to the program's temporary folder: when that
// copy cannot be written (the disk full), the user is told so, not that
// the file is damaged.
TEST(SavedReport, APageCopyThatCannotBeWrittenIsNotCalledDamage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Linhas.mapa"));
    ASSERT_TRUE(report_fixtures::numberedLines(400)->savePrepared(path));
    auto shown = styledReport();
    ASSERT_TRUE(shown->prepare());
    const QStringList before = allTexts(shown->prepared());
    bool opened = true;
    {
        const FileSizeLimit full(4096);
        opened = shown->loadPrepared(path);
    }
    EXPECT_FALSE(opened);
    EXPECT_FALSE(shown->wasCancelled());
    EXPECT_TRUE(shown->errorText().contains(QStringLiteral("ficheiro temporário"))) << shown->errorText().toStdString();
    EXPECT_FALSE(shown->errorText().contains(QStringLiteral("danificad"))) << shown->errorText().toStdString();
    EXPECT_EQ(allTexts(shown->prepared()), before);
}

struct Damage {
    const char *name;
    std::function<QByteArray(QByteArray)> apply;
    const char *expected;
};

class SavedReportRefused : public ::testing::TestWithParam<Damage>
{
};

TEST_P(SavedReportRefused, WithAClearMessageAndTheOldPagesKept)
{
    QTemporaryDir dir;
    auto r = styledReport();
    const QString path = dir.filePath(QStringLiteral("Extracto.mapa"));
    ASSERT_TRUE(r->savePrepared(path));
    writeAll(path, GetParam().apply(readAll(path)));

    auto other = styledReport();
    ASSERT_TRUE(other->prepare());
    const QStringList before = allTexts(other->prepared());
    EXPECT_FALSE(other->loadPrepared(path));
    EXPECT_TRUE(other->errorText().contains(QString::fromUtf8(GetParam().expected)))
        << other->errorText().toStdString();
    EXPECT_EQ(allTexts(other->prepared()), before);
}

// The mark is 21 bytes; the version follows it.
constexpr int kVersionAt = 21;

INSTANTIATE_TEST_SUITE_P(
    Damages, SavedReportRefused,
    ::testing::Values(Damage{"ByteChanged",
                             [](QByteArray b) {
                                 b[b.size() * 2 / 3] = char(b[b.size() * 2 / 3] ^ 0x20);
                                 return b;
                             },
                             "está danificado"},
                      Damage{"Cut", [](QByteArray b) { return b.left(b.size() - 40); }, "está danificado"},
                      Damage{"Empty", [](QByteArray) { return QByteArray(); }, "não é um mapa preparado"},
                      Damage{"OtherFile", [](QByteArray) { return QByteArray("%PDF-1.4\n"); },
                             "não é um mapa preparado"},
                      Damage{"Newer",
                             [](QByteArray b) {
                                 b[kVersionAt + 3] = 99;
                                 return b;
                             },
                             "versão mais recente"}),
    [](const auto &info) { return std::string(info.param.name); });

// "Abrir" in the preview, given by the file dialog the path of a link a
// colleague planted (Qt's dialog gives the link's own path) to another
// user's saved report: the preview says so, naming the link, and keeps
// its pages.
TEST(SavedReport, TheOpenOfThePreviewRefusesALinkAColleaguePlantedNamingIt)
{
    if (!canPlantForeignLinks())
        GTEST_SKIP() << "only the superuser can make a link that belongs to another user";
    QTemporaryDir own;
    QTemporaryDir shared;
    const QString privateReport = own.filePath(QStringLiteral("Balancete.mapa"));
    ASSERT_TRUE(report_fixtures::numberedLines(40)->savePrepared(privateReport));
    ASSERT_EQ(::chmod(QFile::encodeName(privateReport).constData(), 0600), 0);
    const QString link = shared.filePath(QStringLiteral("Balancete.mapa"));
    ASSERT_TRUE(plantLink(privateReport, link));

    ScriptedInteractionGuard scripted;
    auto shown = styledReport();
    ASSERT_TRUE(shown->prepare());
    const QStringList before = allTexts(shown->prepared());
    ReportPreview preview(*shown);
    scripted->files.push_back(link);
    preview.openPrepared();
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_TRUE(scripted->lastMessage().contains(link)) << scripted->lastMessage().toStdString();
    EXPECT_EQ(allTexts(shown->prepared()), before);
}

TEST(SavedReport, AFifoInPlaceOfASavedReportIsRefusedWithoutWaitingOnIt)
{
    QTemporaryDir shared;
    const QString fifo = shared.filePath(QStringLiteral("Balancete.mapa"));
    ASSERT_TRUE(makeFifo(fifo));
    auto shown = styledReport();
    ASSERT_TRUE(shown->prepare());
    const QStringList before = allTexts(shown->prepared());
    bool opened = true;
    expectNoWaitOn(fifo, [&] { opened = shown->loadPrepared(fifo); });
    EXPECT_FALSE(opened);
    EXPECT_TRUE(shown->errorText().contains(fifo) && shown->errorText().contains(QStringLiteral("FIFO")))
        << shown->errorText().toStdString();
    EXPECT_EQ(allTexts(shown->prepared()), before);
}

} // namespace
