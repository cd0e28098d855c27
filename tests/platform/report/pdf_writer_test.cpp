#include "report_fixtures.h"

#include "platform/report/page_painter.h"
#include "platform/report/renderer.h"
#include "support/pdf_words.h"

#include <QFile>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace report;
using namespace report_fixtures;

namespace
{

using Word = PdfWords::Word;

const Word *find(const std::vector<Word> &all, const QString &text)
{
    for (const Word &w : all)
        if (w.text == text)
            return &w;
    return nullptr;
}

constexpr double kPt = 72.0 / 25.4;

// Width in points of a text as the preview lays it out.
double widthPt(const QFont &font, const QString &text)
{
    return measureTextWidth(font, text) * kPt;
}

QFont dataFont(double size, bool bold = false)
{
    StyleDef s;
    s.size = size;
    s.bold = bold;
    return Look::resolve(s).font;
}

// Writes `report` as a PDF file in `dir`; its path.
QString pdfFile(const QTemporaryDir &dir, const RenderedReport &report)
{
    const QString path = dir.filePath(QStringLiteral("m.pdf"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    writePdf(report, f);
    return path;
}

std::unique_ptr<Report> writerReport()
{
    auto r = loaded(QStringLiteral(R"(<report name="Escrita">
  <style name="Titulo" size="12" bold="true" color="#203864"/>
  <style name="Dados" size="8" frame="bottom" fill="#EEEEEE"/>
  <page name="Page1" width="100" height="150" orientation="landscape" left="10" top="10" right="10" bottom="10">
    <band type="reportTitle" height="12">
      <text x="0" y="0" w="130" h="8" style="Titulo" align="center">Extractos: Depósitos à ordem</text>
    </band>
    <band type="masterData" dataSet="frxMapas" height="6">
      <text x="0" y="0" w="30" h="6" style="Dados">[frxMapas."Conta"]</text>
      <text x="30" y="0" w="60" h="6" style="Dados" valign="center">[frxMapas."Nome"]</text>
      <text x="90" y="0" w="40" h="6" style="Dados" align="right" format="#.##0,00">[frxMapas."Valor"]</text>
    </band>
    <band type="summary" height="20">
      <line x="0" y="1" w="130" h="0"/>
      <text x="0" y="2" w="20" h="16" wordWrap="true">Nota longa que dobra a linha</text>
      <text x="30" y="2" w="40" h="6">Café José</text>
      <text x="80" y="2" w="10" h="6">Transbordante</text>
    </band>
  </page>
</report>)"));
    auto rows = std::make_shared<MemoryDataSet>(
        QStringList{QStringLiteral("Conta"), QStringLiteral("Nome"), QStringLiteral("Valor")});
    rows->addRow({QStringLiteral("12"), QStringLiteral("Depósitos à ordem"), QVariant::fromValue(money("1234.5"))});
    rows->addRow({QStringLiteral("2111"), QStringLiteral("Clientes gerais"), QVariant::fromValue(money("-7"))});
    r->setDataSet(QStringLiteral("frxMapas"), rows);
    EXPECT_TRUE(r->prepare()) << r->errorText().toStdString();
    return r;
}

TEST(PdfWriterTest, TextComesBackWhereThePreviewPutsIt)
{
    QTemporaryDir dir;
    auto r = writerReport();
    const QString path = pdfFile(dir, r->prepared());
    const QString info = QString::fromUtf8(runProgram(QStringLiteral("pdfinfo"), {path}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Extractos: Depósitos à ordem\\n"))))
        << info.toStdString();
    // Landscape: 150 mm wide, 100 mm high.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+425.2 x 283.46 pts"))))
        << info.toStdString();

    // Embedded subsets, with the map back to the text.
    const QString fonts = QString::fromUtf8(runProgram(QStringLiteral("pdffonts"), {path}));
    EXPECT_EQ(fonts.count(QStringLiteral("CID TrueType      Identity-H       yes yes yes")), 2) << fonts.toStdString();

    const std::vector<Word> all = pdfWords(path).onPage(0);
    const auto at = [&](const QString &text) {
        const Word *w = find(all, text);
        EXPECT_NE(w, nullptr) << text.toStdString();
        return w ? *w : Word{};
    };
    // Left: the box's edge and its inner margin.
    EXPECT_NEAR(at(QStringLiteral("2111")).box.left(), (10 + kTextPadding) * kPt, 0.05);
    // Right: the last glyph ends at the inner margin of the right edge.
    const QFont dados = dataFont(8);
    for (const QString &amount : {QStringLiteral("1.234,50"), QStringLiteral("-7,00")}) {
        const Word w = at(amount);
        EXPECT_NEAR(w.box.right(), (10 + 130 - kTextPadding) * kPt, 0.05) << amount.toStdString();
        EXPECT_NEAR(w.box.width(), widthPt(dados, amount), 0.05) << amount.toStdString();
    }
    // Centred, in the title's bold font.
    const QString title = QStringLiteral("Extractos: Depósitos à ordem");
    const double titleWidth = widthPt(dataFont(12, true), title);
    EXPECT_NEAR(at(QStringLiteral("Extractos:")).box.left(), (10 + 65) * kPt - titleWidth / 2, 0.05);
    EXPECT_TRUE(find(all, QStringLiteral("Depósitos")));
    EXPECT_TRUE(find(all, QStringLiteral("Café")));
    EXPECT_TRUE(find(all, QStringLiteral("José")));
    // A wrapped text keeps its words, on lines one below the other.
    const Word nota = at(QStringLiteral("Nota")), dobra = at(QStringLiteral("dobra"));
    EXPECT_GT(dobra.box.top(), nota.box.top());
    // A text wider than its box is cut at the box's edge.
    const Word cut = at(QStringLiteral("Transbordante"));
    EXPECT_LE(cut.box.left(), (10 + 80 + kTextPadding) * kPt + 0.05);
}

// The text poppler reads back from a report of one text a row.
QString textOfRows(const QStringList &rows)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="80" h="10">[frxMapas."Texto"]</text>
    </band>)")));
    auto data = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Texto")});
    for (const QString &row : rows)
        data->addRow({row});
    r->setDataSet(QStringLiteral("frxMapas"), data);
    EXPECT_TRUE(r->prepare());
    QTemporaryDir dir;
    return QString::fromUtf8(
        runProgram(QStringLiteral("pdftotext"), {pdfFile(dir, r->prepared()), QStringLiteral("-")}));
}

TEST(PdfWriterTest, TextTheFontsDoNotDrawSimplyIsLaidOutAndKeptAsText)
{
    // A combining accent and a tab take the full layout.
    const QString text = textOfRows({QStringLiteral("Cafe\u0301 Lisboa"), QStringLiteral("Conta\t21"),
                                     QStringLiteral("Cafe\u0301 financeiros e fluxos")});
    EXPECT_TRUE(text.contains(QStringLiteral("Lisboa"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Café"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("21"))) << text.toStdString();
    // Letters the layout joins into one glyph come back as the letters.
    EXPECT_TRUE(text.contains(QStringLiteral("financeiros e fluxos"))) << text.toStdString();
}

TEST(PdfWriterTest, EveryPrintableCharacterComesBack)
{
    // Their glyphs' codes take in the bytes a PDF string must escape.
    QString all;
    for (char16_t c = 0x21; c < 0x7f; ++c)
        all += QChar(c);
    for (char16_t c = 0xa1; c < 0x180; ++c)
        if (c != 0xad)
            all += QChar(c);
    QStringList rows;
    for (qsizetype at = 0; at < all.size(); at += 20)
        rows << all.mid(at, 20);
    QString text = textOfRows(rows);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_EQ(text, all);
}

TEST(PdfWriterTest, TextQtDrawsAsBoxesStillMakesTheDocument)
{
    // Where no installed font has a character (few have Oriya), or none
    // is made at the size asked, Qt draws boxes in a font without a name.
    const QString text = textOfRows({QStringLiteral("Cliente \u0B2F Lisboa")});
    EXPECT_TRUE(text.contains(QStringLiteral("Lisboa"))) << text.toStdString();
    for (const QString &size : {QStringLiteral("0.01"), QStringLiteral("60000")}) {
        auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="reportTitle" height="10"><text x="0" y="0" w="80" h="10" size="%1">Mapa</text></band>)")
                                      .arg(size)));
        ASSERT_TRUE(r->prepare());
        QTemporaryDir dir;
        const QString info = QString::fromUtf8(runProgram(QStringLiteral("pdfinfo"), {pdfFile(dir, r->prepared())}));
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << size.toStdString();
    }
}

// An amount wider than its cell prints in the largest size that lets it
// fit; every digit lies inside the cell in the PDF. One that fits keeps
// the cell's size.
TEST(PdfWriterTest, AnAmountShrinksToItsCellAndEveryDigitLiesInside)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="6">
      <text x="10" y="0" w="24" h="6" size="7.5" bold="true" align="right" shrinkToFit="true"
            format="#.##0,00;-#.##0,00;">[frxMapas."Valor"]</text>
      <text x="34" y="0" w="24" h="6" size="7.5" shrinkToFit="true">Total [FORMAT(frxMapas."Valor", '#.##0,00')]</text>
    </band>)")));
    auto rows = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Valor")});
    const Money amounts[] = {money("1234.5"), Money::fromRaw(std::numeric_limits<std::int64_t>::max()),
                             Money::fromRaw(std::numeric_limits<std::int64_t>::min())};
    for (const Money m : amounts)
        rows->addRow({QVariant::fromValue(m)});
    r->setDataSet(QStringLiteral("frxMapas"), rows);
    ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
    const RenderedPage page = r->prepared().pages.front();
    QTemporaryDir dir;
    const PdfWords read = pdfWords(pdfFile(dir, r->prepared()));
    const QStringList expected{QStringLiteral("1.234,50"),
                               QStringLiteral("Total 1.234,50"),
                               QStringLiteral("922.337.203.685.477,58"),
                               QStringLiteral("Total 922.337.203.685.477,58"),
                               QStringLiteral("-922.337.203.685.477,58"),
                               QStringLiteral("Total -922.337.203.685.477,58")};
    ASSERT_EQ(texts(page), expected);
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        const DrawItem &item = page.items[i];
        SCOPED_TRACE(item.text.toStdString());
        const double room = item.rect.width() - 2 * kTextPadding;
        const double width = measureTextWidth(item.font, item.text);
        EXPECT_LE(width, room);
        if (i < 2) {
            EXPECT_EQ(item.font.pointSizeF(), 7.5);
        } else {
            QFont larger = item.font;
            larger.setPointSizeF(item.font.pointSizeF() + 0.1);
            EXPECT_GT(measureTextWidth(larger, item.text), room);
        }
        // Its words in the PDF: the whole text, inside the cell (poppler
        // gives boxes to a hundredth of a point).
        const QRectF cell(item.rect.topLeft() * kPt, item.rect.size() * kPt);
        QStringList inside;
        for (const Word &w : read.centredIn(0, cell)) {
            inside << w.text;
            EXPECT_TRUE(cell.adjusted(-0.01, -0.01, 0.01, 0.01).contains(w.box))
                << w.text.toStdString() << " " << w.box.left() << "-" << w.box.right() << " in " << cell.left() << "-"
                << cell.right();
        }
        EXPECT_EQ(inside.join(QLatin1Char(' ')), item.text);
    }
}

TEST(PdfWriterTest, AReportWithoutPagesIsStillADocument)
{
    QTemporaryDir dir;
    const QString info = QString::fromUtf8(runProgram(QStringLiteral("pdfinfo"), {pdfFile(dir, RenderedReport())}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
}

} // namespace
