#include "report_fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace report;
using namespace report_fixtures;

namespace
{

// For every page: its texts; and where each text first appears (0-based).
struct Placed {
    std::vector<QStringList> pages;
    int pageOf(const QString &text) const
    {
        for (size_t p = 0; p < pages.size(); ++p)
            if (pages[p].contains(text))
                return static_cast<int>(p);
        return -1;
    }
};

Placed placed(const RenderedReport &r)
{
    Placed out;
    for (const auto &page : r.pages)
        out.pages.push_back(texts(page));
    return out;
}

// Eight 10 mm bands to a page. Class 1 holds account 11 with `filler`
// lines and account 12 with two; class 2 holds account 21 with two.
std::unique_ptr<Report> nestedGroups(int filler)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="groupHeader" condition='frxMapas."Classe"' height="10">
      <text x="0" y="0" w="80" h="10">Classe [frxMapas."Classe"]</text>
    </band>
    <band type="groupHeader" condition='frxMapas."Conta"' height="10" reprintOnNewPage="true">
      <text x="0" y="0" w="80" h="10">Conta [frxMapas."Conta"]</text>
    </band>
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="80" h="10">[frxMapas."Linha"]</text>
    </band>)")));
    auto rows = std::make_shared<MemoryDataSet>(
        QStringList{QStringLiteral("Classe"), QStringLiteral("Conta"), QStringLiteral("Linha")});
    auto add = [&](int classe, int conta, int lines) {
        for (int i = 1; i <= lines; ++i)
            rows->addRow({classe, conta, QStringLiteral("%1-%2").arg(conta).arg(i)});
    };
    add(1, 11, filler);
    add(1, 12, 2);
    add(2, 21, 2);
    r->setDataSet(QStringLiteral("frxMapas"), rows);
    EXPECT_TRUE(r->prepare()) << r->errorText().toStdString();
    return r;
}

TEST(HeadingPagination, AGroupHeaderNeverEndsAPage)
{
    // Whatever the lines before, each header shares its page with its
    // first line: one header or two at the foot go to the next page.
    for (int filler = 1; filler <= 12; ++filler) {
        SCOPED_TRACE(filler);
        auto r = nestedGroups(filler);
        const Placed p = placed(r->prepared());
        for (const auto &[header, line] : {std::pair{"Classe 1", "11-1"}, std::pair{"Conta 12", "12-1"},
                                           std::pair{"Classe 2", "21-1"}, std::pair{"Conta 21", "21-1"}})
            EXPECT_EQ(p.pageOf(QLatin1String(header)), p.pageOf(QLatin1String(line))) << header;
        for (const QStringList &page : p.pages)
            EXPECT_FALSE(page.last().startsWith(QStringLiteral("Classe")) ||
                         page.last().startsWith(QStringLiteral("Conta")))
                << page.join(QLatin1Char('|')).toStdString();
    }
    // A header that fits with its line stays: the page is filled.
    EXPECT_EQ(placed(nestedGroups(4)->prepared()).pages.front(),
              QStringList({"Classe 1", "Conta 11", "11-1", "11-2", "11-3", "11-4", "Conta 12", "12-1"}));
    // Room for the header but not for its line.
    const Placed five = placed(nestedGroups(5)->prepared());
    EXPECT_EQ(five.pages.front(), QStringList({"Classe 1", "Conta 11", "11-1", "11-2", "11-3", "11-4", "11-5"}));
    EXPECT_EQ(five.pages[1].first(), QStringLiteral("Conta 12"));
}

// A statement's lines on the small page, the headings marked "T"; filler
// lines first.
std::unique_ptr<Report> statement(int filler, bool keep)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="10" %1>
      <text x="0" y="0" w="80" h="10">[frxMapas."Descritivo"]</text>
    </band>)")
                                  .arg(keep ? QStringLiteral("keepWithNext=\"Total = 'T'\"") : QString())));
    auto rows = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Total"), QStringLiteral("Descritivo")});
    for (int i = 1; i <= filler; ++i)
        rows->addRow({QStringLiteral("C"), QStringLiteral("Conta %1").arg(i)});
    rows->addRow({QStringLiteral("T"), QStringLiteral("Passivo")});
    rows->addRow({QStringLiteral("T"), QStringLiteral("Passivo corrente")});
    rows->addRow({QStringLiteral("C"), QStringLiteral("Fornecedores")});
    rows->addRow({QStringLiteral("C"), QStringLiteral("Estado")});
    rows->addRow({QStringLiteral("T"), QStringLiteral("Sem linhas")}); // the last row keeps nothing
    r->setDataSet(QStringLiteral("frxMapas"), rows);
    EXPECT_TRUE(r->prepare()) << r->errorText().toStdString();
    return r;
}

TEST(HeadingPagination, AHeadingLineGoesToTheNextPageWithTheLineUnderIt)
{
    for (int filler = 0; filler <= 9; ++filler) {
        SCOPED_TRACE(filler);
        const Placed p = placed(statement(filler, true)->prepared());
        EXPECT_EQ(p.pageOf(QStringLiteral("Passivo")), p.pageOf(QStringLiteral("Fornecedores")));
        EXPECT_EQ(p.pageOf(QStringLiteral("Passivo corrente")), p.pageOf(QStringLiteral("Fornecedores")));
        // Nothing else moves: a page ends early only before a heading.
        for (size_t page = 0; page + 1 < p.pages.size(); ++page)
            if (p.pages[page].size() < 8) {
                EXPECT_EQ(p.pages[page + 1].first(), QStringLiteral("Passivo")) << page;
            }
    }
    // Without the attribute a heading may end a page, as before.
    EXPECT_EQ(placed(statement(7, false)->prepared()).pages.front().last(), QStringLiteral("Passivo"));
}

TEST(HeadingPagination, KeepWithNextBelongsToTheMasterDataBand)
{
    for (
        const char *banda :
        {R"(<band type="groupHeader" condition="1" height="5" keepWithNext="1 = 1"/><band type="masterData" height="5"/>)",
         R"(<band type="summary" height="5" keepWithNext="1 = 1"/>)"}) {
        Report r;
        EXPECT_FALSE(r.loadFromText(smallPage(QString::fromLatin1(banda)), QStringLiteral("teste.fr3"))) << banda;
    }
}

// The balance sheet as the program ships it: its headings ("Passivo
// corrente") never end a page, wherever the lines above push them.
TEST(HeadingPagination, TheBalanceSheetsHeadingsKeepTheirFirstLine)
{
    QFile file(QStringLiteral(PELKO_SOURCE_DIR "/System/Reports/MapaBalCon.fr3"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString layout = QString::fromUtf8(file.readAll());
    for (int filler = 40; filler <= 56; ++filler) {
        SCOPED_TRACE(filler);
        auto r = loaded(layout);
        for (const char *name :
             {"Titulo do Mapa", "Tipo do Mapa", "FirmaNumero", "FirmaNome", "FirmaContrib", "Data de Trabalho"})
            r->variables().set(QLatin1String(name), QStringLiteral("'Individual'"));
        r->variables().set(QStringLiteral("Ano do Mapa"), 2024);
        auto rows = std::make_shared<MemoryDataSet>(
            QStringList{QStringLiteral("BC_Descritivo"), QStringLiteral("BC_Total"), QStringLiteral("BC_NivelB"),
                        QStringLiteral("BC_ValorAno"), QStringLiteral("BC_ValorAno_1")});
        auto add = [&](const QString &text, const char *total) {
            rows->addRow({text, QLatin1String(total), QString(), QVariant::fromValue(money("1")),
                          QVariant::fromValue(money("2"))});
        };
        for (int i = 1; i <= filler; ++i)
            add(QStringLiteral("Rubrica %1").arg(i), "C");
        add(QStringLiteral("Passivo"), "T");
        add(QStringLiteral("Passivo corrente"), "T");
        add(QStringLiteral("Fornecedores"), "C");
        r->setDataSet(QStringLiteral("frxMapas"), rows);
        ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
        const Placed p = placed(r->prepared());
        EXPECT_EQ(p.pageOf(QStringLiteral("Passivo corrente")), p.pageOf(QStringLiteral("Fornecedores")));
        EXPECT_EQ(p.pageOf(QStringLiteral("Passivo")), p.pageOf(QStringLiteral("Fornecedores")));
    }
}

} // namespace
