#include "report_fixtures.h"

#include "platform/report/exports.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace report_fixtures;

namespace
{

// A table longer than a spreadsheet's shared texts are kept for goes out
// row by row with its texts in the cells; what a reader finds is the same.
TEST(BigTableExport, XlsxOfManyRowsKeepsEveryTextAndNumber)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="columnHeader" height="5">
      <text x="0" y="0" w="30" h="5">Conta</text>
      <text x="30" y="0" w="50" h="5" align="right">Saldo</text>
    </band>
    <band type="masterData" dataSet="frxMapas" height="5">
      <text x="0" y="0" w="30" h="5">[frxMapas."Conta"]</text>
      <text x="30" y="0" w="50" h="5" align="right" format="#.##0,00">[frxMapas."Saldo"]</text>
    </band>)")));
    const int rows = int(kXlsxSharedStringsUpTo) + 500;
    auto data = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Conta"), QStringLiteral("Saldo")});
    for (int i = 1; i <= rows; ++i)
        data->addRow({QStringLiteral("Conta & <%1>").arg(i), QVariant::fromValue(Money::fromCents(i * 101 - 7))});
    r->setDataSet(QStringLiteral("frxMapas"), data);
    ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Grande.xlsx"));
    ASSERT_TRUE(exportReport(r->prepared(), ExportFormat::Xlsx, path, ExportRows::Data));
    const QString sheet = QString::fromUtf8(
        runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")}));
    // The header once, then every row: its text in the cell, its number as a number.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A1\" t=\"inlineStr\"><is><t>Conta</t></is></c>")))
        << sheet.left(2000).toStdString();
    for (int i : {1, 777, rows}) {
        const int line = i + 1;
        EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A%1\" t=\"inlineStr\"><is><t>Conta &amp; &lt;%2&gt;</t></is></c>")
                                       .arg(line)
                                       .arg(i)))
            << i;
        const auto number =
            QRegularExpression(QStringLiteral("<c r=\"B%1\"( s=\"\\d+\")?><v>([^<]+)</v></c>").arg(line)).match(sheet);
        ASSERT_TRUE(number.hasMatch()) << i;
        EXPECT_NEAR(number.captured(2).toDouble(), (i * 101 - 7) / 100.0, 1e-9) << i;
    }
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), rows + 1);
    // The columns keep the widths of their texts.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<cols>"))) << sheet.left(2000).toStdString();
}

} // namespace
