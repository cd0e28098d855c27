/*
 * Checks the reading of layout XML: which faults are refused and where they are placed, and what
 * structure a good layout gives. The fault cases call readLayout directly and examine the Error it
 * throws. The file tests go through Report::loadFromFile, which answers false and keeps the error
 * in lastError() instead of throwing. The last test reads a page with nested groups and follows
 * its bands into one data block.
 */
#include "platform/report/layout.h"
#include "platform/report/report.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace
{

// Lines and columns count from 1. For XML that is well formed, the position is that of the "<"
// opening the element at fault.
struct BrokenCase {
    const char *xml;
    int line;
    int column;
    const char *message; // a part of the message
};

class BrokenLayout : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenLayout, ReportsLineAndColumnOfTheFault)
{
    const BrokenCase c = GetParam();
    try {
        readLayout(QString::fromUtf8(c.xml), QStringLiteral("System/Reports/Mapa.fr3"));
        // FAIL() leaves the test at once; without it an accepted layout would pass unnoticed,
        // since the checks stand only in the catch.
        FAIL() << "the layout was accepted";
    } catch (const Error &e) {
        EXPECT_EQ(e.line(), c.line) << e.text().toStdString();
        EXPECT_EQ(e.column(), c.column) << e.text().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.text().toStdString();
        // The full text puts the source name, line and column before the message, with the same
        // numbers that line() and column() give.
        EXPECT_TRUE(e.text().startsWith(
            QStringLiteral("\"System/Reports/Mapa.fr3\", linha %1, coluna %2: ").arg(c.line).arg(c.column)))
            << e.text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLayout,
    ::testing::Values(
        BrokenCase{"<report>\n  <page>\n    <band type=\"pageHeader\" height=\"5\">\n  </page>\n</report>", 4, 9,
                   "XML inválido"},
        BrokenCase{"<report>\n  <page>\n    <band type=\"cabecalho\" height=\"5\"/>\n  </page>\n</report>", 3, 5,
                   "Tipo de banda desconhecido \"cabecalho\""},
        BrokenCase{"<report>\n  <page>\n    <band type=\"summary\" height=\"5\">\n      <text x=\"0\">[1 +]</text>\n"
                   "    </band>\n  </page>\n</report>",
                   4, 7, "Expressão incompleta"},
        BrokenCase{"<report>\n <page>\n  <band type=\"summary\" height=\"5\">\n   <text x=\"0\">[Total</text>\n"
                   "  </band>\n </page>\n</report>",
                   4, 4, "sem \"]\" final"},
        BrokenCase{
            "<report>\n <page>\n  <band type=\"summary\" height=\"5\" visible=\"SOMA(1)\"/>\n </page>\n</report>", 3, 3,
            "Função desconhecida \"SOMA\""},
        BrokenCase{
            "<report>\n <page>\n  <band type=\"summary\" height=\"5\">\n   <text x=\"0\" colour=\"red\">a</text>\n"
            "  </band>\n </page>\n</report>",
            4, 4, "Atributo desconhecido \"colour\""},
        BrokenCase{"<report>\n <page>\n  <band type=\"masterData\" height=\"5\"/>\n  <band type=\"groupFooter\" "
                   "height=\"5\"/>\n"
                   " </page>\n</report>",
                   4, 3, "Rodapé de grupo sem cabeçalho"},
        BrokenCase{"<report>\n <page>\n  <band type=\"summary\" height=\"5\">\n   <text x=\"0\" wordWrap=\"true\" "
                   "shrinkToFit=\"true\">[1]</text>\n  </band>\n </page>\n</report>",
                   4, 4, "não pode ter \"shrinkToFit\""},
        BrokenCase{"<report>\n <page>\n  <band type=\"masterData\" height=\"5\">\n   <text x=\"0\" wordWrap=\"true\" "
                   "canBreak=\"true\">[1]</text>\n  </band>\n </page>\n</report>",
                   4, 4, "\"canBreak\" precisa de \"canGrow\""},
        BrokenCase{"<report>\n <page size=\"A5\"/>\n</report>", 2, 2, "Tamanho de página desconhecido"},
        BrokenCase{"<report>\n <page>\n  <band type=\"summary\" height=\"cinco\"/>\n </page>\n</report>", 3, 3,
                   "Valor inválido \"cinco\""},
        BrokenCase{"<relatorio/>", 1, 1, "<report>"}));

TEST(LayoutFile, MissingOrBrokenFileGivesFalseAndKeepsNoLayout)
{
    QTemporaryDir dir;
    Report r;
    EXPECT_FALSE(r.loadFromFile(dir.filePath(QStringLiteral("NaoExiste.fr3"))));
    EXPECT_FALSE(r.isLoaded());
    // The error must exist before the later checks read through lastError().
    ASSERT_TRUE(r.lastError().has_value());

    const QString path = dir.filePath(QStringLiteral("Mapa.fr3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<report>\n <page>\n  <band type=\"nada\" height=\"1\"/>\n </page>\n</report>\n");
    // Closing writes out the buffered text; loadFromFile opens the path by itself and could
    // otherwise find an empty file.
    f.close();
    EXPECT_FALSE(r.loadFromFile(path));
    EXPECT_FALSE(r.isLoaded());
    EXPECT_EQ(r.lastError()->line(), 3);
    EXPECT_EQ(r.lastError()->source(), path);
}

TEST(LayoutFile, PageMarginsAndStructureAreRead)
{
    const Layout layout = readLayout(QStringLiteral(R"(<report name="MapaBalanceteGeral">
  <page name="Page1" size="A4" orientation="landscape" left="15" top="12" right="10" bottom="8">
    <band type="pageHeader" height="10"/>
    <band type="groupHeader" condition="Classe" height="5"/>
    <band type="groupHeader" condition="Razao" height="5"/>
    <band type="masterData" dataSet="frxMapas" height="5"/>
    <band type="detailData" dataSet="frxPlaGer" masterFields="Conta" detailFields="Conta" height="5"/>
    <band type="groupFooter" height="5"/>
    <band type="summary" height="5"/>
  </page>
</report>)"));
    ASSERT_EQ(layout.pages.size(), 1u);
    const PageDef &page = layout.pages.front();
    // QMarginsF takes left, top, right, bottom, the order of the attributes in the layout above.
    EXPECT_EQ(page.margins, QMarginsF(15, 12, 10, 8));
    // A4 is 210 by 297 mm, and landscape swaps the sides. toSize() rounds to whole millimetres, so
    // the check does not hang on floating point.
    EXPECT_EQ(page.sizeMm().toSize(), QSize(297, 210));
    // The group headers, the master band, its detail and the group footer form a single block.
    ASSERT_EQ(page.blocks.size(), 1u);
    const DataBlock &block = page.blocks.front();
    ASSERT_EQ(block.groupHeaders.size(), 2u);
    // The one footer closes the innermost group.
    EXPECT_EQ(block.groupFooters[0], nullptr);
    // groupFooters runs parallel to groupHeaders, outermost first: Classe at 0 has a null pointer
    // and Razao at 1 has the footer. Code that walks the footers must expect null.
    ASSERT_NE(block.groupFooters[1], nullptr);
    EXPECT_EQ(block.details.size(), 1u);
    EXPECT_EQ(block.details.front()->masterFields, QStringList{QStringLiteral("Conta")});
}

} // namespace
