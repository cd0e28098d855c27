#pragma once

#include "platform/report/data_set.h"
#include "platform/report/report.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// Small helpers shared by the report layer's tests.
namespace report_fixtures
{

inline Money money(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Texts of a page's text boxes in the order they were placed.
inline QStringList texts(const report::RenderedPage &page)
{
    QStringList out;
    for (const auto &item : page.items)
        if (item.kind == report::DrawItem::Kind::Text)
            out << item.text;
    return out;
}

inline QStringList allTexts(const report::RenderedReport &r)
{
    QStringList out;
    for (const auto &page : r.pages)
        out << texts(page);
    return out;
}

// A report loaded from `xml`; the test fails on a load error.
inline std::unique_ptr<report::Report> loaded(const QString &xml)
{
    auto r = std::make_unique<report::Report>();
    if (!r->loadFromText(xml, QStringLiteral("teste.fr3")))
        ADD_FAILURE() << r->errorText().toStdString();
    r->setToday(QDate(2024, 3, 5));
    return r;
}

// A 100 x 100 mm page with 10 mm margins: page header, column header and
// footer of 10 mm leave room for exactly five 10 mm rows.
inline QString smallPage(const QString &bands)
{
    return QStringLiteral(R"(<report name="Teste">
  <style name="Titulo" color="#FF0000" size="10" bold="true"/>
  <style name="Negativo" color="#C00000"/>
  <page name="Page1" width="100" height="100" left="10" top="10" right="10" bottom="10">
)") + bands +
           QStringLiteral("\n  </page>\n</report>\n");
}

// "Linha 1" to "Linha <count>" on the small page, eight lines a page or,
// with `pagePerLine`, one; prepared.
inline std::unique_ptr<report::Report> numberedLines(int count, bool pagePerLine = false)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="10"%1>
      <text x="0" y="0" w="80" h="10">Linha [frxMapas."N"]</text>
    </band>)")
                                  .arg(pagePerLine ? QStringLiteral(" startNewPage=\"1 = 1\"") : QString())));
    auto rows = std::make_shared<report::MemoryDataSet>(QStringList{QStringLiteral("N")});
    for (int i = 1; i <= count; ++i)
        rows->addRow({i});
    r->setDataSet(QStringLiteral("frxMapas"), rows);
    EXPECT_TRUE(r->prepare()) << r->errorText().toStdString();
    return r;
}

// A listing of balances on the small page: a title, a page heading, the
// column header "Conta" and "Saldo", a row per account (a zero balance
// prints blank) and a page footer; prepared.
inline std::unique_ptr<report::Report> balanceReport(const QString &title, const QString &heading,
                                                     const std::vector<std::pair<QString, Money>> &balances)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="reportTitle" height="10"><text x="0" y="0" w="80" h="10" style="Titulo">%1</text></band>
    <band type="pageHeader" height="10"><text x="0" y="0" w="80" h="10">%2</text></band>
    <band type="columnHeader" height="10">
      <text x="0" y="0" w="30" h="10">Conta</text>
      <text x="30" y="0" w="50" h="10" align="right">Saldo</text>
    </band>
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="30" h="10">[frxMapas."Conta"]</text>
      <text x="30" y="0" w="50" h="10" align="right" format="#.##0,00;-#.##0,00;">[frxMapas."Saldo"]</text>
    </band>
    <band type="pageFooter" height="10"><text x="0" y="0" w="80" h="10">Página [Page]</text></band>)")
                                  .arg(title.toHtmlEscaped(), heading.toHtmlEscaped())));
    auto data = std::make_shared<report::MemoryDataSet>(QStringList{QStringLiteral("Conta"), QStringLiteral("Saldo")});
    for (const auto &[account, balance] : balances)
        data->addRow({account, QVariant::fromValue(balance)});
    r->setDataSet(QStringLiteral("frxMapas"), data);
    EXPECT_TRUE(r->prepare()) << r->errorText().toStdString();
    return r;
}

// What a task told its progress: "Página done de total" for each page
// and each reading's name as it started.
struct ProgressRecorder {
    QStringList heard;
    int stopAt = -1; // the number of pages heard of when it asks to stop

    report::PageProgress progress()
    {
        return report::PageProgress(
            [this](int done, int total) {
                heard << QStringLiteral("Página %1 de %2").arg(done).arg(total);
                return stopAt < 0 || pages() < stopAt;
            },
            [this](const QString &name) { heard << name; });
    }
    int pages() const { return int(heard.filter(QStringLiteral("Página")).size()); }
};

// What a program (a reader of the exported files) writes; empty when it
// failed.
inline QByteArray runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

} // namespace report_fixtures
