/*
 * Prepares small layouts and checks what is printed where: which texts a page holds, in which
 * order and, where it matters, at which place and in which colours. The usual path is to load a
 * layout through the fixtures, set variables and data sets, call prepare() and read the pages it
 * made. The small page has room for 80 mm of bands, and the expected page counts follow from that
 * height less the page header, column header and footer. A variable or style sheet changed
 * afterwards shows only after another prepare(). Refused layouts, error positions and the report's
 * title are covered as well.
 */
#include "report_fixtures.h"

#include "platform/report/exports.h"
#include "platform/report/renderer.h"
#include "support/exported_bytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace report;
using namespace report_fixtures;

namespace
{

// Page header, column header and page footer take 30 of the 80 mm, which leaves five rows of 10 mm
// a page. The footer sums over the band named Linhas: the plain SUM covers the rows of its own
// page, the one with Running all rows so far. The error positions expected further down count
// lines and columns in this text, so a line added above the data band, or a changed indent, moves
// them.
const QString kListing = smallPage(QStringLiteral(R"(
    <band type="pageHeader" height="10"><text x="0" y="0" w="80" h="10">Empresa [FirmaNome]</text></band>
    <band type="columnHeader" height="10">
      <text x="0" y="0" w="40" h="10">Conta</text>
      <text x="40" y="0" w="40" h="10" align="right">Valor</text>
    </band>
    <band type="masterData" name="Linhas" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="40" h="10">[frxMapas."Conta"]</text>
      <text x="40" y="0" w="40" h="10" align="right" format="#.##0,00">[frxMapas."Valor"]</text>
    </band>
    <band type="summary" height="10">
      <text x="0" y="0" w="40" h="10">Total geral</text>
      <text x="40" y="0" w="40" h="10" align="right" format="#.##0,00">[SUM(frxMapas."Valor")]</text>
    </band>
    <band type="pageFooter" height="10">
      <text x="0" y="0" w="40" h="10">Página [Page] de [TotalPages]</text>
      <text x="40" y="0" w="20" h="10" align="right" format="#.##0,00">[SUM(frxMapas."Valor", Linhas)]</text>
      <text x="60" y="0" w="20" h="10" align="right" format="#.##0,00">[SUM(frxMapas."Valor", Linhas, Running)]</text>
    </band>)"));

// Rows "C1".."Cn" of 1.000,10 x i.
std::shared_ptr<MemoryDataSet> listingRows(int count)
{
    auto rows = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Conta"), QStringLiteral("Valor")});
    // Values grow with the row number, so a row that is lost, doubled or out of place changes the
    // sums: row 3 is worth 3.000,30.
    for (int i = 1; i <= count; ++i)
        rows->addRow({QStringLiteral("C%1").arg(i), QVariant::fromValue(money("1000.10") * i)});
    return rows;
}

// Takes the raw form of Money, four decimals in an integer, and prints two: 10001000 gives
// "1.000,10". The expected sums can thus be worked out in integers, with no rounding.
QString amount(std::int64_t tenThousandths)
{
    return Money::fromRaw(tenThousandths).toString(2);
}

// One number of rows and the pages it must fill. The summary's page is given apart from the page
// count, since the summary may need a page that has no rows.
struct ListingCase {
    int rows;
    int pages;
    int summaryPage; // 1-based
};

class ListingPagination : public ::testing::TestWithParam<ListingCase>
{
};

TEST_P(ListingPagination, RepeatsHeadersCountsPagesAndTotalsEachPage)
{
    const ListingCase c = GetParam();
    auto r = loaded(kListing);
    // The value is an expression holding a quoted string; the doubled quote inside it comes out as
    // a single one.
    r->variables().set(QStringLiteral("FirmaNome"), QStringLiteral("'Sapataria O''Neill'"));
    r->setDataSet(QStringLiteral("frxMapas"), listingRows(c.rows));
    ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
    const RenderedReport &out = r->prepared();
    ASSERT_EQ(static_cast<int>(out.pages.size()), c.pages);

    int row = 1;
    for (int p = 0; p < c.pages; ++p) {
        const QStringList t = texts(out.pages[p]);
        SCOPED_TRACE(t.join(QLatin1Char('|')).toStdString());
        // Guards the fixed places read below: three texts from the front and three from the back.
        ASSERT_GE(t.size(), 5);
        // Every page: page header, then column header, rows, footer last.
        EXPECT_EQ(t[0], QStringLiteral("Empresa Sapataria O'Neill"));
        EXPECT_EQ(t[1], QStringLiteral("Conta"));
        EXPECT_EQ(t[2], QStringLiteral("Valor"));
        std::int64_t pageSum = 0;
        int onPage = 0;
        // Rows come as pairs of account and amount after the three header texts. The first text
        // not starting with C, "Total geral" or "Página", ends them. On the first page of 12 rows
        // there are 16 texts: rows at 3 to 11, and the footer at 13 stops the loop.
        for (int i = 3; i + 2 < t.size(); i += 2) {
            if (!t[i].startsWith(QLatin1Char('C')))
                break;
            EXPECT_EQ(t[i], QStringLiteral("C%1").arg(row));
            EXPECT_EQ(t[i + 1], amount(10001000LL * row));
            pageSum += 10001000LL * row;
            ++row;
            ++onPage;
        }
        EXPECT_LE(onPage, 5);
        EXPECT_EQ(t[t.size() - 3], QStringLiteral("Página %1 de %2").arg(p + 1).arg(c.pages));
        // The page's sum starts at zero on each page. For 12 rows the second page holds rows 6 to
        // 10, 40 x 1.000,10 = 40.004,00. The page with the summary alone must show 0,00.
        EXPECT_EQ(t[t.size() - 2], amount(pageSum));
        // row already points to the next row, so the rows so far number row - 1 and sum to (row -
        // 1) x row / 2. After the first page row is 6, which gives 15 x 1.000,10 = 15.001,50.
        EXPECT_EQ(t.last(), amount(10001000LL * (row - 1) * row / 2)); // carried to the next page
        const bool summaryHere = t.contains(QStringLiteral("Total geral"));
        EXPECT_EQ(summaryHere, p + 1 == c.summaryPage);
    }
    // Since row runs on across the pages, this shows that each row was printed once and in order,
    // with none left out at a page break.
    EXPECT_EQ(row, c.rows + 1);
    const QStringList all = allTexts(out);
    const int at = static_cast<int>(all.indexOf(QStringLiteral("Total geral")));
    ASSERT_GE(at, 0);
    // The total's text directly follows its label. The LL matters: for 15 rows the product before
    // the division is 2400240000, more than a 32-bit int can hold.
    EXPECT_EQ(all[at + 1], amount(10001000LL * c.rows * (c.rows + 1) / 2));
}

// Five rows fit a page. With 12 rows the last page has two rows and room for the summary; with 15
// the third page is full, so a fourth is made for the summary alone; with none a page is still
// printed.
INSTANTIATE_TEST_SUITE_P(Rows, ListingPagination,
                         ::testing::Values(ListingCase{12, 3, 3},  // 5 + 5 + 2, the summary fits
                                           ListingCase{15, 4, 4},  // full pages: the summary goes on its own
                                           ListingCase{5, 2, 2},   // one full page
                                           ListingCase{0, 1, 1})); // no rows: headers and a zero total

// The page count in every way a layout may read it: shown as it is (the
// pages are made once and the count written in at the end), formatted, or
// read by a condition (the pages are counted first). Each way gives the
// same texts; a text that is only the count carries it as its value.
struct PageCountCase {
    // Layout text in UTF-8, put into the footer band as it stands. It is decoded as such below,
    // because it has accented letters.
    const char *footer;
    // The footer's texts on the last of three pages and on the others;
    // "#P" stands for the page's number, "#R" for the pages after it.
    QStringList lastPage;
    QStringList otherPage;
};

class PageCount : public ::testing::TestWithParam<PageCountCase>
{
};

TEST_P(PageCount, EveryPageKnowsHowManyThereAre)
{
    const PageCountCase c = GetParam();
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="40" h="10">[frxMapas."Conta"]</text>
    </band>
    <band type="pageFooter" height="10">%1</band>)")
                                  .arg(QString::fromUtf8(c.footer))));
    // The footer takes 10 of the 80 mm, so 21 rows fill three pages exactly and each page's footer
    // texts start at index 7.
    r->setDataSet(QStringLiteral("frxMapas"), listingRows(21)); // seven rows a page
    ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
    const PageList &pages = r->prepared().pages;
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        const QStringList t = texts(pages[p]).mid(7); // after the rows
        // A copy is taken, since the marks are replaced in place. On the second page "#P" becomes
        // 2 and "#R" becomes 1.
        QStringList expected = p < 2 ? c.otherPage : c.lastPage;
        expected.replaceInStrings(QStringLiteral("#P"), QString::number(p + 1));
        expected.replaceInStrings(QStringLiteral("#R"), QString::number(2 - p));
        EXPECT_EQ(t, expected) << "page " << p + 1;
        // Only a text that is exactly "3" is checked, so "003" and "Página 1 de 3" pass by. The
        // rows are named C1 to C21 and cannot be mistaken for the count.
        for (const DrawItem &item : pages[p].items)
            if (item.text == QStringLiteral("3")) {
                EXPECT_EQ(item.value.kind(), Value::Kind::Int);
                EXPECT_EQ(item.value.asInt(), 3);
            }
    }
    // Saved and opened again, the pages keep the count.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.mapa"));
    ASSERT_TRUE(r->savePrepared(path)) << r->errorText().toStdString();
    Report opened;
    ASSERT_TRUE(opened.loadPrepared(path)) << opened.errorText().toStdString();
    // A count written in after the pages were made must be in the saved pages too, not only in the
    // report that made them.
    EXPECT_EQ(allTexts(opened.prepared()), allTexts(r->prepared()));
}

// In the last case the first box is visible on the last page alone, where Page equals TotalPages.
// A hidden box leaves no text at all, so the other pages expect one text and not an empty one
// beside it.
INSTANTIATE_TEST_SUITE_P(
    Ways, PageCount,
    ::testing::Values(
        PageCountCase{R"(<text x="0" y="0" w="40" h="5">Página [Page] de [TotalPages]</text>
                         <text x="40" y="0" w="10" h="5">[TotalPages]</text>)",
                      {QStringLiteral("Página 3 de 3"), QStringLiteral("3")},
                      {QStringLiteral("Página #P de 3"), QStringLiteral("3")}},
        PageCountCase{R"(<text x="0" y="0" w="40" h="5" format="000">[TotalPages]</text>)",
                      {QStringLiteral("003")},
                      {QStringLiteral("003")}},
        PageCountCase{R"(<text x="0" y="0" w="40" h="5" visible="Page = TotalPages">Última de [TotalPages]</text>
                         <text x="40" y="0" w="40" h="5">[TotalPages - Page] a seguir</text>)",
                      {QStringLiteral("Última de 3"), QStringLiteral("0 a seguir")},
                      {QStringLiteral("#R a seguir")}}));

TEST(GroupPagination, GroupFootersCloseEachGroupWithItsOwnSums)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="groupHeader" condition='frxMapas."Classe"' startNewPage="[Uma classe por pagina]" height="10">
      <text x="0" y="0" w="80" h="10">Classe [frxMapas."Classe"]</text>
    </band>
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="40" h="10">[Line]: [frxMapas."Conta"]</text>
    </band>
    <band type="groupFooter" height="10">
      <text x="0" y="0" w="80" h="10">Total [frxMapas."Classe"]: [SUM(frxMapas."Valor")] em [COUNT()] linhas</text>
    </band>
    <band type="summary" height="10"><text x="0" y="0" w="80" h="10">Geral: [SUM(frxMapas."Valor")]</text></band>)")));
    auto rows = std::make_shared<MemoryDataSet>(
        QStringList{QStringLiteral("Classe"), QStringLiteral("Conta"), QStringLiteral("Valor")});
    rows->addRow({1, QStringLiteral("11"), QVariant::fromValue(money("0.10"))});
    rows->addRow({1, QStringLiteral("12"), QVariant::fromValue(money("0.20"))});
    rows->addRow({2, QStringLiteral("21"), QVariant::fromValue(money("-5"))});
    rows->addRow({6, QStringLiteral("61"), QVariant::fromValue(money("1234.5"))});
    r->setDataSet(QStringLiteral("frxMapas"), rows);

    // The same report is prepared twice, so the second run must begin its sums and line numbers
    // again. The texts are the same both times; only the page breaks differ.
    for (bool newPage : {false, true}) {
        r->variables().set(QStringLiteral("Uma classe por pagina"), newPage);
        ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
        const QStringList expected{QStringLiteral("Classe 1"),
                                   QStringLiteral("1: 11"),
                                   QStringLiteral("2: 12"),
                                   QStringLiteral("Total 1: 0,30 em 2 linhas"),
                                   QStringLiteral("Classe 2"),
                                   QStringLiteral("3: 21"),
                                   QStringLiteral("Total 2: -5,00 em 1 linhas"),
                                   QStringLiteral("Classe 6"),
                                   QStringLiteral("4: 61"),
                                   QStringLiteral("Total 6: 1.234,50 em 1 linhas"),
                                   QStringLiteral("Geral: 1.229,80")};
        EXPECT_EQ(allTexts(r->prepared()), expected);
        // Without breaks there are 11 bands, eight on the first page and three on the second. With
        // them each of the three classes has its page, and the first class must not leave an empty
        // page before it.
        ASSERT_EQ(r->prepared().pages.size(), newPage ? 3u : 2u);
        if (newPage) {
            EXPECT_EQ(texts(r->prepared().pages[1]).first(), QStringLiteral("Classe 2"));
        }
    }
}

// The movements are not in the order of the accounts: the one of account 21 comes first. They must
// be matched by key, keep their own order within an account, and leave account 12, which has none,
// with its master row alone.
TEST(DetailPagination, DetailRowsFollowTheirMasterRowByKey)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="Contas" height="5">
      <text x="0" y="0" w="80" h="5">[Contas."Conta"] [Contas."Nome"]</text>
    </band>
    <band type="detailData" dataSet="Movimentos" masterFields="Conta" detailFields="Conta" height="5">
      <text x="5" y="0" w="75" h="5" format="#.##0,00">[Movimentos."Valor"]</text>
    </band>)")));
    auto accounts = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Conta"), QStringLiteral("Nome")});
    accounts->addRow({QStringLiteral("11"), QStringLiteral("Caixa")});
    accounts->addRow({QStringLiteral("12"), QStringLiteral("Depósitos")});
    accounts->addRow({QStringLiteral("21"), QStringLiteral("Clientes")});
    auto moves = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Conta"), QStringLiteral("Valor")});
    moves->addRow({QStringLiteral("21"), QVariant::fromValue(money("3"))});
    moves->addRow({QStringLiteral("11"), QVariant::fromValue(money("1"))});
    moves->addRow({QStringLiteral("11"), QVariant::fromValue(money("2"))});
    r->setDataSet(QStringLiteral("Contas"), accounts);
    r->setDataSet(QStringLiteral("Movimentos"), moves);
    ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
    EXPECT_EQ(allTexts(r->prepared()),
              (QStringList{QStringLiteral("11 Caixa"), QStringLiteral("1,00"), QStringLiteral("2,00"),
                           QStringLiteral("12 Depósitos"), QStringLiteral("21 Clientes"), QStringLiteral("3,00")}));
}

TEST(StylePagination, StyleSheetHighlightAndVisibilityShapeTheRows)
{
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("Estilo.fs3"));
    {
        // The block closes the file, so the sheet is fully written before loadStyleSheet() opens
        // it.
        QFile f(sheet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"(<styleSheet name="Teste"><style name="Titulo" color="#0000FF" fill="#EEEEEE"/></styleSheet>)");
    }
    // The raw string needs the delimiter L because the number format contains a closing bracket
    // followed by a quote, which would end a plain one. The comparison signs are written as
    // entities, as XML asks within attributes.
    auto r = loaded(smallPage(QStringLiteral(R"L(
    <band type="reportTitle" height="10"><text x="0" y="0" w="80" h="10" style="Titulo">Mapa</text></band>
    <band type="masterData" dataSet="frxMapas" height="10" visible='frxMapas."Valor" &lt;&gt; 0'>
      <text x="0" y="0" w="80" h="10" format="#.##0,00;(#.##0,00)">[frxMapas."Valor"]<highlight condition='frxMapas."Valor" &lt; 0' style="Negativo"/></text>
    </band>)L")));
    auto rows = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Valor")});
    for (const char *v : {"10", "0", "-7.5"})
        rows->addRow({QVariant::fromValue(money(v))});
    r->setDataSet(QStringLiteral("frxMapas"), rows);

    ASSERT_TRUE(r->prepare());
    // The colours here come from the styles the layout already has. These checks stand before the
    // next prepare(), which makes the pages anew.
    const auto &layoutOnly = r->prepared().pages.front().items;
    ASSERT_EQ(layoutOnly.size(), 3u); // the zero row is hidden
    EXPECT_EQ(layoutOnly[0].color, QColor(QStringLiteral("#FF0000")));
    EXPECT_EQ(layoutOnly[0].font.pointSizeF(), 10.0);
    EXPECT_EQ(layoutOnly[1].color, QColor(Qt::black));
    // The part of the format after the semicolon is for negative amounts: brackets take the place
    // of the minus sign. The highlight's condition holds for this row only, so it alone changes
    // colour.
    EXPECT_EQ(layoutOnly[2].text, QStringLiteral("(7,50)"));
    EXPECT_EQ(layoutOnly[2].color, QColor(QStringLiteral("#C00000")));

    // The sheet defines Titulo again under the same name. Loading it does not touch pages already
    // made, so prepare() has to follow.
    ASSERT_TRUE(r->loadStyleSheet(sheet)) << r->errorText().toStdString();
    ASSERT_TRUE(r->prepare());
    const auto &styled = r->prepared().pages.front().items.front();
    EXPECT_EQ(styled.color, QColor(QStringLiteral("#0000FF")));
    EXPECT_EQ(styled.fill, QColor(QStringLiteral("#EEEEEE")));
    EXPECT_EQ(styled.font.pointSizeF(), 10.0); // what the sheet leaves alone stays
    EXPECT_TRUE(styled.font.bold());
}

// The layout gives both bands 5 mm. The long text must more than double that, the next band must
// start exactly where the grown one ends, and the short text keeps the 5 mm.
TEST(GrowPagination, WrappedTextGrowsItsBandAndPushesTheNextOne)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="5">
      <text x="0" y="0" w="30" h="5" wordWrap="true" canGrow="true">[frxMapas."Texto"]</text>
    </band>)")));
    auto rows = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Texto")});
    rows->addRow({QStringLiteral("um texto bastante comprido que não cabe numa só linha da caixa")});
    rows->addRow({QStringLiteral("curto")});
    r->setDataSet(QStringLiteral("frxMapas"), rows);
    ASSERT_TRUE(r->prepare());
    const auto &items = r->prepared().pages.front().items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_GT(items[0].rect.height(), 10.0);
    EXPECT_DOUBLE_EQ(items[1].rect.top(), items[0].rect.bottom());
    EXPECT_DOUBLE_EQ(items[1].rect.height(), 5.0);
}

// A list taller than the room left on its page puts there the lines that
// fit and goes on, page after page, under its caption printed again; the
// lists of the row that fit are not printed twice, and nothing runs past
// the page footer.
TEST(BreakPagination, AListTallerThanTheRoomLeftGoesOnToTheNextPagesUnderItsCaption)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="pageHeader" height="10"><text x="0" y="0" w="80" h="10">Tabela</text></band>
    <band type="masterData" dataSet="frxMapas" height="5">
      <text x="0" y="0" w="30" h="5" wordWrap="true" canGrow="true">[frxMapas."Linha"]</text>
      <text x="30" y="0" w="20" h="5" wordWrap="true" canGrow="true" canBreak="true">[frxMapas."Contas"]</text>
      <text x="50" y="0" w="30" h="5" wordWrap="true" canGrow="true" canBreak="true">[frxMapas."Outras"]</text>
    </band>
    <band type="pageFooter" height="10"><text x="0" y="0" w="80" h="10">Página [Page]</text></band>)")));
    QStringList contas;
    // The number is padded to three digits, so the codes run from 24001 to 24060, all different. A
    // line lost or printed twice at a page break therefore shows in the comparison.
    for (int i = 1; i <= 60; ++i)
        contas << QStringLiteral("24%1").arg(i, 3, 10, QLatin1Char('0'));
    auto rows = std::make_shared<MemoryDataSet>(
        QStringList{QStringLiteral("Linha"), QStringLiteral("Contas"), QStringLiteral("Outras")});
    rows->addRow({QStringLiteral("Linha 1"), QStringLiteral("11"), QString()});
    rows->addRow({QStringLiteral("Linha 2"), contas.join(QLatin1Char('\n')), QStringLiteral("21\n22\n23")});
    rows->addRow({QStringLiteral("Linha 3"), QStringLiteral("31\n32"), QString()});
    r->setDataSet(QStringLiteral("frxMapas"), rows);
    ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();

    // The rows' texts page by page, at their places.
    QStringList listadas, outras, linhas;
    int paginasDaLinha2 = 0;
    for (const RenderedPage &page : r->prepared().pages) {
        const QString linha2 = QStringLiteral("Linha 2");
        // Set only on a page where the second row is printed. Its caption marks the top of that
        // row's piece, and boxes with the same top belong to the same piece.
        std::optional<double> topo;
        for (const DrawItem &item : page.items) {
            // The footer starts at 80 mm from the top of the sheet, so boxes above it must also
            // end there. The small tolerance allows for rounding when heights are added up.
            if (item.rect.top() < 80) { // above the footer
                EXPECT_LE(item.rect.bottom(), 80 + 1e-6) << item.text.toStdString();
            }
            // Places include the left margin of 10 mm: the boxes laid out at 0, 30 and 50 are
            // found at 10, 40 and 60.
            if (item.rect.left() == 10 && item.text.startsWith(QStringLiteral("Linha"))) {
                linhas << item.text;
                if (item.text == linha2)
                    topo = item.rect.top();
            }
        }
        if (!topo)
            continue;
        ++paginasDaLinha2;
        for (const DrawItem &item : page.items) {
            // Comparing the tops exactly is enough, as the three boxes of the band share y="0".
            // Empty boxes are passed over: splitting an empty text would add an empty line to the
            // list.
            if (item.rect.top() != *topo || item.text.isEmpty())
                continue;
            if (item.rect.left() == 40)
                listadas << item.text.split(QLatin1Char('\n'));
            if (item.rect.left() == 60)
                outras << item.text.split(QLatin1Char('\n'));
        }
    }
    // The pieces joined in page order must give the whole list again, with nothing missing,
    // repeated or out of order at the breaks.
    EXPECT_EQ(listadas, contas);
    EXPECT_EQ(outras, (QStringList{QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("23")}));
    EXPECT_GT(paginasDaLinha2, 2);
    // One caption for each page the row reaches, no more and no fewer.
    EXPECT_EQ(linhas.count(QStringLiteral("Linha 2")), paginasDaLinha2);
    EXPECT_EQ(linhas.first(), QStringLiteral("Linha 1"));
    EXPECT_EQ(linhas.last(), QStringLiteral("Linha 3"));
    // It starts under the row before it, on the first page.
    EXPECT_EQ(texts(r->prepared().pages.front()).mid(1, 4),
              (QStringList{QStringLiteral("Linha 1"), QStringLiteral("11"), QString(), QStringLiteral("Linha 2")}));
}

TEST(DataPagination, MissingDataSetAndUnknownNamesAreErrorsAtTheirElement)
{
    auto r = loaded(kListing);
    r->variables().set(QStringLiteral("FirmaNome"), QStringLiteral("'Firma'"));
    ASSERT_FALSE(r->prepare());
    EXPECT_EQ(r->errorText(), QStringLiteral("\"teste.fr3\", linha 11, coluna 5: O conjunto de dados \"frxMapas\" "
                                             "não foi fornecido ao mapa."));

    auto unknown = loaded(kListing); // FirmaNome is not set
    unknown->setDataSet(QStringLiteral("frxMapas"), listingRows(1));
    ASSERT_FALSE(unknown->prepare());
    EXPECT_EQ(unknown->errorText(),
              QStringLiteral("\"teste.fr3\", linha 6, coluna 41: Nome desconhecido \"FirmaNome\"."));
}

} // namespace

// One layout with two open places for attributes: %1 in the group header, %2 in the group footer.
// Both attributes are used together or not at all, so each case shows their joint effect on the
// page breaks.
TEST(GroupPagination, AGroupGoingOnRepeatsItsHeaderAndItsTotalNeverStartsAPage)
{
    // Eight 10 mm bands to a page.
    const QString bandas = QStringLiteral(R"(
    <band type="groupHeader" condition='frxMapas."Grupo"' height="10" %1>
      <text x="0" y="0" w="80" h="10">Grupo [frxMapas."Grupo"]</text>
    </band>
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="40" h="10">[frxMapas."Conta"]</text>
    </band>
    <band type="groupFooter" height="10" %2>
      <text x="0" y="0" w="80" h="10">Total [frxMapas."Grupo"]: [COUNT()]</text>
    </band>)");
    struct Caso {
        std::vector<std::pair<const char *, int>> grupos; // group and its rows
        bool manter;
        // The texts of each page in order, so both the place of a break and the headers printed
        // again are fixed.
        std::vector<QStringList> paginas;
    };
    // In the second case page two has room for one more band after C1. Printing C2 there would
    // leave "Total C: 2" to open the next page by itself, so C2 moves on with it, under a header
    // printed again. Page two therefore ends after seven bands.
    const Caso casos[] = {
        // Without the attributes a page may open with rows or a total of nobody's.
        {{{"A", 3}, {"B", 5}, {"C", 2}},
         false,
         {{"Grupo A", "A1", "A2", "A3", "Total A: 3", "Grupo B", "B1", "B2"},
          {"B3", "B4", "B5", "Total B: 5", "Grupo C", "C1", "C2", "Total C: 2"}}},
        {{{"A", 3}, {"B", 5}, {"C", 2}},
         true,
         {{"Grupo A", "A1", "A2", "A3", "Total A: 3", "Grupo B", "B1", "B2"},
          {"Grupo B", "B3", "B4", "B5", "Total B: 5", "Grupo C", "C1"},
          {"Grupo C", "C2", "Total C: 2"}}},
        // A page filled by the group's rows: its last row goes on with the total.
        {{{"A", 7}}, true, {{"Grupo A", "A1", "A2", "A3", "A4", "A5", "A6"}, {"Grupo A", "A7", "Total A: 7"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.paginas.size());
        auto r = loaded(smallPage(bandas.arg(c.manter ? QStringLiteral("reprintOnNewPage=\"true\"") : QString(),
                                             c.manter ? QStringLiteral("keepWithData=\"true\"") : QString())));
        auto rows = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Grupo"), QStringLiteral("Conta")});
        // Rows are named by group and number, A1, A2 and so on, and the rows of a group are added
        // together, since a change in the value is what starts a new group.
        for (const auto &[grupo, linhas] : c.grupos)
            for (int i = 1; i <= linhas; ++i)
                rows->addRow({QLatin1String(grupo), QLatin1String(grupo) + QString::number(i)});
        r->setDataSet(QStringLiteral("frxMapas"), rows);
        ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
        ASSERT_EQ(r->prepared().pages.size(), c.paginas.size());
        for (size_t p = 0; p < c.paginas.size(); ++p)
            EXPECT_EQ(texts(r->prepared().pages[p]), c.paginas[p]) << p;
        // The tabular exports take each group header once.
        const QString csv = QString::fromUtf8(exportedBytes(r->prepared(), ExportFormat::Csv));
        // In the last case the header stands on two pages and must still be exported once. The
        // total's text, "Total A", does not contain the words counted here.
        EXPECT_EQ(csv.count(QStringLiteral("Grupo A")), 1) << csv.toStdString();
    }
}

// The header's attribute is tried on a data band and the footer's on a group header. Both must
// already fail at loading, so the second shows that being some group band is not enough.
TEST(GroupPagination, ReprintAndKeepBelongToGroupBandsOnly)
{
    for (const char *banda : {R"(<band type="masterData" height="5" reprintOnNewPage="true"/>)",
                              R"(<band type="groupHeader" condition="1" height="5" keepWithData="true"/>)"}) {
        report::Report r;
        EXPECT_FALSE(r.loadFromText(smallPage(QString::fromLatin1(banda)), QStringLiteral("teste.fr3"))) << banda;
    }
}

// The order of choice is the report title's text, then the page header's, then the layout's own
// name. The first case has both bands and takes the title. The last has only a data band, whose
// text must not become the name.
TEST(ReportTitle, TheReportIsNamedByItsTitleOrItsPagesHeadingElseByItsLayout)
{
    struct Caso {
        const char *bandas;
        const char *titulo;
    } casos[] = {
        {R"(<band type="reportTitle" height="10"><text x="0" y="0" w="80" h="10">Balancete</text></band>
            <band type="pageHeader" height="10"><text x="0" y="0" w="80" h="10">Empresa</text></band>)",
         "Balancete"},
        {R"(<band type="pageHeader" height="10"><text x="0" y="0" w="80" h="10">[Titulo do Mapa]</text></band>)",
         "Extractos de Conta - Contabilidade Geral"},
        {R"(<band type="masterData" height="10"><text x="0" y="0" w="80" h="10">linha</text></band>)", "Teste"},
    };
    for (const Caso &c : casos) {
        // The layouts are read as Latin-1 and the expected titles as UTF-8. That agrees while the
        // layouts are plain ASCII; an accented letter added to one would come out wrong.
        auto r = loaded(smallPage(QString::fromLatin1(c.bandas)));
        // Set for all cases, though only the second reads it. The text has no quotes of its own,
        // and its dash must come through as a character and not as a subtraction.
        r->variables().set(QStringLiteral("Titulo do Mapa"),
                           QStringLiteral("Extractos de Conta - Contabilidade Geral"));
        ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
        EXPECT_EQ(r->prepared().title, QString::fromUtf8(c.titulo));
    }
}
