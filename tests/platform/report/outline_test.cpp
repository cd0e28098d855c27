/*
 * Checks the outline of a prepared report, a list of entries with level, text and page, from its
 * making to its use. One fixed table of rows feeds groupedReport(), which loads a layout, gives it
 * the data and only then prepares it. The expected entries are worked out from the same rows, and
 * their pages are looked up among the printed texts. From there the outline is followed into the
 * preview's tree, where a click changes the page, and through a saved file, with and without an
 * outline in it.
 */
#include "report_fixtures.h"

#include "platform/report/outline_panel.h"
#include "platform/report/report_preview.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>

using namespace report;
using namespace report_fixtures;

namespace
{

// Rows of accounts in classes; each row names its document. Eight bands
// a page fit on the small page: groups go on over pages.
struct Row {
    const char *classe, *conta;
    int documento;
};
// Document 2 lies across accounts 11 and 12, and document 4 across classes 1 and 2, so each needs
// an entry under both accounts. Rows of one group or document stand next to each other; the
// expected outline is built from such runs and relies on that order.
const Row kRows[] = {{"1", "11", 1}, {"1", "11", 1}, {"1", "11", 2}, {"1", "12", 2}, {"1", "12", 2},
                     {"1", "12", 3}, {"1", "12", 3}, {"1", "12", 3}, {"1", "12", 3}, {"1", "12", 4},
                     {"2", "21", 4}, {"2", "21", 5}, {"2", "21", 5}, {"2", "22", 6}, {"2", "22", 7},
                     {"2", "22", 7}, {"2", "22", 7}, {"2", "22", 8}, {"2", "22", 8}, {"2", "22", 8}};

std::shared_ptr<MemoryDataSet> rows()
{
    auto data = std::make_shared<MemoryDataSet>(
        QStringList{QStringLiteral("Classe"), QStringLiteral("Conta"), QStringLiteral("Doc")});
    for (const Row &r : kRows)
        data->addRow({QLatin1String(r.classe), QLatin1String(r.conta), r.documento});
    return data;
}

// Classes and accounts as groups (the account printed again on each page
// it goes on), the documents as the rows' outline.
std::unique_ptr<Report> groupedReport(const QString &rowOutline = QStringLiteral(" outline=\"Documento [Doc]\""))
{
    // The attribute replaces %1 before the page is put round the bands; a null string leaves the
    // data band without an outline. The class header is two boxes, so its entry "Classe 1" has to
    // be joined from "Classe" and "1".
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="groupHeader" condition="Classe" height="10">
      <text x="0" y="0" w="40" h="10">Classe</text><text x="40" y="0" w="40" h="10">[Classe]</text>
    </band>
    <band type="groupHeader" condition="Conta" height="10" reprintOnNewPage="true">
      <text x="0" y="0" w="80" h="10">Conta [Conta]</text>
    </band>
    <band type="masterData" dataSet="frxMapas" height="10"%1>
      <text x="0" y="0" w="80" h="10">Linha do documento [Doc]</text>
    </band>)")
                                  .arg(rowOutline)));
    r->setDataSet(QStringLiteral("frxMapas"), rows());
    // A fatal ASSERT cannot be used in a function that returns a value, so a failure is recorded
    // here and the caller still gets the report.
    EXPECT_TRUE(r->prepare()) << r->errorText().toStdString();
    return r;
}

// The first page on which `text` is printed, found on the pages
// themselves.
int firstPageWith(const RenderedReport &report, const QString &text)
{
    // Whole texts are compared, so "1" finds the class box and not "Conta 11". Pages count from 0,
    // and -1 for a text not found matches no real page.
    for (int p = 0; p < report.pages.size(); ++p)
        if (texts(report.pages[p]).contains(text))
            return p;
    return -1;
}

// One line an entry, indented by two spaces a level: "Conta 11" at level 1 on page 0 becomes "
// Conta 11@0". Comparing two such strings compares levels, texts and pages at once.
QString describe(const std::vector<OutlineEntry> &outline)
{
    QStringList out;
    for (const OutlineEntry &e : outline)
        out << QStringLiteral("%1%2@%3").arg(QString(e.level * 2, QLatin1Char(' ')), e.text).arg(e.page);
    return out.join(QLatin1Char('\n'));
}

TEST(ReportOutline, NamesEachGroupOnceAtThePageItStartsNested)
{
    auto r = groupedReport();
    const RenderedReport &prepared = r->prepared();
    ASSERT_GT(prepared.pages.size(), 2);

    // From the data: each class, then each of its accounts, then each run
    // of rows of one document.
    std::vector<std::pair<int, QString>> expected;
    QString classe, conta;
    int documento = -1;
    for (const Row &row : kRows) {
        if (classe != QLatin1String(row.classe)) {
            classe = QLatin1String(row.classe);
            expected.emplace_back(0, QStringLiteral("Classe ") + classe);
            conta.clear();
        }
        if (conta != QLatin1String(row.conta)) {
            conta = QLatin1String(row.conta);
            expected.emplace_back(1, QStringLiteral("Conta ") + conta);
            // A new account starts a new run even when the document stays the same. Document 2
            // ends account 11 and opens account 12; without this reset its second entry would not
            // be expected.
            documento = -1;
        }
        if (documento != row.documento) {
            documento = row.documento;
            expected.emplace_back(2, QStringLiteral("Documento %1").arg(documento));
        }
    }
    const std::vector<OutlineEntry> &outline = prepared.outline;
    // The loop reads both lists by one index, so the sizes must agree first. These rows give 2
    // classes, 4 accounts and 10 document runs, 16 entries.
    ASSERT_EQ(outline.size(), expected.size()) << describe(outline).toStdString();
    // Counts how often each printed text was looked for. For a document, mid(10) cuts off
    // "Documento " to build the row's text; a class is looked for by its last character, which
    // needs class codes of one digit.
    std::map<QString, int> seen;
    for (size_t i = 0; i < outline.size(); ++i) {
        SCOPED_TRACE(outline[i].text.toStdString());
        EXPECT_EQ(outline[i].level, expected[i].first);
        EXPECT_EQ(outline[i].text, expected[i].second);
        // The page the group's header, or the document's first row, is
        // printed on.
        const QString printed = outline[i].level == 2 ? QStringLiteral("Linha do documento ") + outline[i].text.mid(10)
                                : outline[i].level == 1 ? outline[i].text
                                                        : outline[i].text.right(1);
        // A document that goes on under the next account is named there
        // again, on its own page; its first entry is on its first page.
        if (seen[printed]++ == 0) {
            EXPECT_EQ(outline[i].page, firstPageWith(prepared, printed));
        }
    }
    // An account that goes on over a page is printed again there, and
    // named in the outline once.
    EXPECT_GT(allTexts(prepared).count(QStringLiteral("Conta 12")), 1);
}

// Group headers enter the outline without any attribute of their own, and each group gives one
// entry even if its header is printed again.
TEST(ReportOutline, OnlyGroupsWithoutARowOutline)
{
    auto r = groupedReport(QString());
    QStringList names;
    for (const OutlineEntry &e : r->prepared().outline)
        names << e.text;
    EXPECT_EQ(names, QStringList({QStringLiteral("Classe 1"), QStringLiteral("Conta 11"), QStringLiteral("Conta 12"),
                                  QStringLiteral("Classe 2"), QStringLiteral("Conta 21"), QStringLiteral("Conta 22")}));
}

TEST(ReportOutline, TheLayoutRefusesItOnOtherBands)
{
    Report r;
    // The attribute makes the load itself fail, before any data is given, and the error names it
    // in quotes.
    EXPECT_FALSE(r.loadFromText(smallPage(QStringLiteral(R"(
    <band type="pageHeader" height="5" outline="Página"/>)")),
                                QStringLiteral("teste.fr3")));
    EXPECT_TRUE(r.errorText().contains(QStringLiteral("\"outline\""))) << r.errorText().toStdString();
}

TEST(ReportOutline, ThePreviewShowsItAndAClickShowsTheGroupsPage)
{
    auto r = groupedReport();
    // A copy, so the iterator found below belongs to this vector whatever the preview does with
    // the report.
    const std::vector<OutlineEntry> outline = r->prepared().outline;
    ReportPreview preview(*r);
    auto *panel = preview.findChild<OutlinePanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(preview.outlineVisible());
    QAction *toggle = nullptr;
    // The & that marks the shortcut letter is part of an action's text and has to go before the
    // labels are compared.
    for (QAction *a : preview.findChild<QToolBar *>()->actions())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Índice"))
            toggle = a;
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isEnabled());
    toggle->trigger();
    // Asked before show(): Qt counts no child of an unshown window as visible, so the answer
    // cannot come from isVisible() alone.
    EXPECT_TRUE(preview.outlineVisible());
    preview.show();

    ASSERT_EQ(panel->topLevelItemCount(), 2);
    QTreeWidgetItem *classe2 = panel->topLevelItem(1);
    EXPECT_EQ(classe2->text(0), QStringLiteral("Classe 2"));
    ASSERT_EQ(classe2->childCount(), 2);
    QTreeWidgetItem *conta22 = classe2->child(1);
    EXPECT_EQ(conta22->text(0), QStringLiteral("Conta 22"));
    EXPECT_EQ(conta22->childCount(), 3); // documents 6, 7 and 8
    const auto entry = std::find_if(outline.begin(), outline.end(),
                                    [](const OutlineEntry &e) { return e.text == QStringLiteral("Conta 22"); });
    ASSERT_NE(entry, outline.end());
    // If the account were on page 0, the click could not be told from the showPage(0) before it.
    ASSERT_GT(entry->page, 0);

    preview.showPage(0);
    // An item under a closed parent has an empty rectangle, and one scrolled away lies outside the
    // viewport, so the tree is opened and scrolled before the click point is taken.
    panel->expandAll();
    panel->scrollToItem(conta22);
    // Item views receive the mouse on their viewport, and visualItemRect() is in that widget's
    // coordinates.
    QTest::mouseClick(panel->viewport(), Qt::LeftButton, {}, panel->visualItemRect(conta22).center());
    EXPECT_EQ(preview.currentPage(), entry->page);
    EXPECT_TRUE(texts(r->prepared().pages[preview.currentPage()]).contains(QStringLiteral("Conta 22")));

    toggle->trigger();
    EXPECT_FALSE(preview.outlineVisible());
}

TEST(ReportOutline, AReportWithoutGroupsOffersNone)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="5"><text x="0" y="0" w="80" h="5">[Conta]</text></band>)")));
    r->setDataSet(QStringLiteral("frxMapas"), rows());
    ASSERT_TRUE(r->prepare());
    EXPECT_TRUE(r->prepared().outline.empty());
    ReportPreview preview(*r);
    // With no entries the request has no effect and the outline stays hidden.
    preview.setOutlineVisible(true);
    EXPECT_FALSE(preview.outlineVisible());
}

TEST(ReportOutline, KeptInTheSavedReportAndAnOldSavedReportStillOpens)
{
    QTemporaryDir dir;
    auto r = groupedReport();
    const RenderedReport &a = r->prepared();
    const QString path = dir.filePath(QStringLiteral("Grupos.mapa"));
    ASSERT_TRUE(r->savePrepared(path)) << r->errorText().toStdString();
    Report opened;
    ASSERT_TRUE(opened.loadPrepared(path)) << opened.errorText().toStdString();
    EXPECT_EQ(describe(opened.prepared().outline), describe(a.outline));

    // A report saved before the outline was kept: the first version of the
    // format, its head without the outline.
    const QString old = dir.filePath(QStringLiteral("Antigo.mapa"));
    {
        // The file lives in this inner block so that it is closed, and its buffered bytes written,
        // before loadPrepared() reads it.
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDataStream out(&file);
        out.setVersion(QDataStream::Qt_6_0);
        const char mark[] = "Mapa preparado Pelko";
        // sizeof counts the closing zero, so 21 bytes are written for 20 characters.
        out.writeRawData(mark, sizeof mark);
        out << quint32(1);
        // The head gets its own byte array because it is written with its length in front and the
        // MD5 covers just these bytes. Both streams set the same version, which decides how Qt
        // encodes the values.
        QByteArray head;
        {
            QDataStream h(&head, QIODevice::WriteOnly);
            h.setVersion(QDataStream::Qt_6_0);
            h << a.title << quint32(a.bands.size());
            for (const RenderedBand &b : a.bands)
                h << qint32(b.type) << qint32(b.page) << b.repeated;
        }
        out << head << QCryptographicHash::hash(head, QCryptographicHash::Md5);
        a.pages.write(out);
    }
    Report older;
    ASSERT_TRUE(older.loadPrepared(old)) << older.errorText().toStdString();
    EXPECT_EQ(older.prepared().pages.size(), a.pages.size());
    EXPECT_EQ(allTexts(older.prepared()), allTexts(a));
    EXPECT_TRUE(older.prepared().outline.empty());
}

} // namespace
