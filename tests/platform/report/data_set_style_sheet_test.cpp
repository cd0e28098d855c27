#include "report_fixtures.h"

#include "support/temp_program_folder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace report;
using namespace report_fixtures;

namespace
{

TEST(AliasedData, ShowsFieldsUnderTheirDisplayNames)
{
    auto chart = std::make_shared<MemoryDataSet>(
        QStringList{QStringLiteral("PlaTip"), QStringLiteral("PlaCon"), QStringLiteral("PlaDeb01")});
    chart->addRow({QStringLiteral("M"), QStringLiteral("111"), QVariant::fromValue(money("12.5"))});
    const AliasedDataSet aliased(chart, {{QStringLiteral("Tipo"), QStringLiteral("PlaTip")},
                                         {QStringLiteral("Conta"), QStringLiteral("PlaCon")}});
    EXPECT_EQ(aliased.fields(),
              (QStringList{QStringLiteral("Tipo"), QStringLiteral("Conta"), QStringLiteral("PlaDeb01")}));
    EXPECT_EQ(aliased.value(0, QStringLiteral("conta")).toString(), QStringLiteral("111"));
    EXPECT_EQ(aliased.value(0, QStringLiteral("PlaDeb01")).value<Money>(), money("12.5"));
    EXPECT_EQ(aliased.fieldIndex(QStringLiteral("PlaCon")), -1); // reached through its alias only
}

TEST(InstalledStyleSheets, EachSheetLoadsAndRestylesTheLayoutStyles)
{
    auto r = loaded(smallPage(QStringLiteral(
        R"(<band type="reportTitle" height="10"><text x="0" y="0" w="80" h="10" style="Titulo">Mapa</text></band>)")));
    ASSERT_TRUE(r->prepare());
    const QColor layoutColour = r->prepared().pages.front().items.front().color;
    const QString folder = TempProgramFolder::buildSystemFolder() + QStringLiteral("/Reports/Styles/");
    for (const char *name : {"Estilo Azul.fs3", "Estilo Cinzento.fs3", "Estilo Mono.fs3", "Estilo Vivo.fs3"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(r->loadStyleSheet(folder + QString::fromUtf8(name))) << r->errorText().toStdString();
        ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
        EXPECT_NE(r->prepared().pages.front().items.front().color, layoutColour);
    }
}

} // namespace
