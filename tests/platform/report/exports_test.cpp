/*
 * Exports a small balance report as CSV, text, HTML, PDF and XLSX, prints it to PDF, and checks
 * the result. The plain formats are compared as bytes or strings; PDF and XLSX files are examined
 * with pdfinfo, pdftoppm and unzip through run(), so those programs must be installed. Tests that
 * need special texts or margins load their own page and must set the data before prepare(). The
 * remaining tests cover replacing a file that exists, where scripted answers stand in for the
 * user, and a write that fails.
 */
#include "report_fixtures.h"

#include "platform/report/exports.h"
#include "platform/report/page_painter.h"
#include "platform/report/print_job.h"
#include "platform/report/safe_file.h"
#include "support/exported_bytes.h"
#include "support/file_bytes.h"
#include "support/scripted_interaction.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace report_fixtures;

namespace
{

// Two data rows under a column header, a title and a page footer.
std::unique_ptr<Report> smallReport(int rows = 2)
{
    std::vector<std::pair<QString, Money>> balances;
    // Used in turn, so the fourth row has the first amount again. Three rows are needed to reach
    // the zero that prints blank.
    const char *values[] = {"1234.5", "-0.05", "0"};
    for (int i = 0; i < rows; ++i)
        balances.emplace_back(QStringLiteral("6%1").arg(i + 1), money(values[i % 3]));
    // The semicolon and the quotes in the title force the CSV and HTML exports to escape it.
    return balanceReport(QStringLiteral("Balancete; \"Geral\""), QStringLiteral("Empresa"), balances);
}

// Returns what the program printed, or nothing when it is missing, fails or takes more than 60
// seconds. Callers search the output, so such a case shows up as a text not found.
QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

TEST(CsvExport, WritesExactBytes)
{
    auto r = smallReport(3);
    const QByteArray bom("\xEF\xBB\xBF");
    // The title is quoted, with its inner quotes doubled, because it holds the separator. Rows
    // with one text still get the second, empty field, and amounts lose their thousands separator:
    // 1234,50.
    EXPECT_EQ(exportedBytes(r->prepared(), ExportFormat::Csv, ExportRows::Report),
              bom + QByteArray("\"Balancete; \"\"Geral\"\"\";\r\n"
                               "Empresa;\r\n"
                               "Conta;Saldo\r\n"
                               "61;1234,50\r\n"
                               "62;-0,05\r\n"
                               "63;\r\n"));
    // The data rows leave out the title and page header but keep the column header.
    EXPECT_EQ(exportedBytes(r->prepared(), ExportFormat::Csv, ExportRows::Data),
              bom + QByteArray("Conta;Saldo\r\n61;1234,50\r\n62;-0,05\r\n63;\r\n"));
}

TEST(CsvExport, TextThatASpreadsheetWouldRunStaysText)
{
    // The text as it stands in the data set, and the field expected in the file. A text that
    // starts like a formula gets an apostrophe in front; in the tab case the tab has also become a
    // blank.
    struct Case {
        const char *text;
        const char *written;
    } cases[] = {
        {"=SOMA(A1:A9)", "'=SOMA(A1:A9)"},
        {"+351 21", "'+351 21"},
        {"-2+3+cmd|' /C calc'!A0", "'-2+3+cmd|' /C calc'!A0"},
        {"@SUM(1)", "'@SUM(1)"},
        {"\t=1", "' =1"},
        {"-1.234,50", "-1.234,50"}, // a number written as text stays a number
        {"Caixa - Sede", "Caixa - Sede"},
    };
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="30" h="10">[frxMapas."Conta"]</text>
      <text x="30" y="0" w="50" h="10" align="right" format="#.##0,00;-#.##0,00;">[frxMapas."Saldo"]</text>
    </band>)")));
    auto data = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Conta"), QStringLiteral("Saldo")});
    QByteArray expected("\xEF\xBB\xBF");
    for (const Case &c : cases) {
        // The balance is a real negative number, and its leading minus must not bring an
        // apostrophe with it.
        data->addRow({QString::fromUtf8(c.text), QVariant::fromValue(money("-7.5"))});
        expected += QByteArray(c.written) + ";-7,50\r\n";
    }
    r->setDataSet(QStringLiteral("frxMapas"), data);
    ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
    EXPECT_EQ(exportedBytes(r->prepared(), ExportFormat::Csv, ExportRows::Data), expected);
}

TEST(TableExports, AMarginThatPushesTheTextOffThePageKeepsEveryColumn)
{
    // The paper is 100 mm wide and the texts end at 80 mm, so -99 puts the second column between
    // -69 and -19, wholly off the page. The 0 is the ordinary case, with the same result expected.
    for (const double left : {-99.0, -500.0, 0.0}) {
        SCOPED_TRACE(left);
        auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="30" h="10">[frxMapas."Conta"]</text>
      <text x="30" y="0" w="50" h="10" align="right" format="#.##0,00;-#.##0,00;">[frxMapas."Saldo"]</text>
    </band>)")));
        // Set before prepare(), since the exports work from the prepared pages.
        ASSERT_TRUE(r->setPageMargins(QStringLiteral("Page1"), QMarginsF(left, 10, 10, 10)));
        auto data = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Conta"), QStringLiteral("Saldo")});
        data->addRow({QStringLiteral("61"), QVariant::fromValue(money("1234.5"))});
        r->setDataSet(QStringLiteral("frxMapas"), data);
        ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
        // There is no header line because this layout has just the data band.
        EXPECT_EQ(exportedBytes(r->prepared(), ExportFormat::Csv, ExportRows::Data),
                  QByteArray("\xEF\xBB\xBF") + "61;1234,50\r\n");
        QTemporaryDir dir;
        EXPECT_TRUE(
            exportReport(r->prepared(), ExportFormat::Xlsx, dir.filePath(QStringLiteral("m.xlsx")), ExportRows::Data));
    }
}

TEST(TextExport, AlignsColumnsAndNumbersRight)
{
    auto r = smallReport(2);
    // The lines have 15 characters: 5 for the first column, 2 between, and 8 for the second, the
    // width of 1.234,50. The amounts keep their thousands separator here, unlike in CSV.
    EXPECT_EQ(exportedBytes(r->prepared(), ExportFormat::Text, ExportRows::Data), QByteArray("Conta     Saldo\n"
                                                                                             "61     1.234,50\n"
                                                                                             "62        -0,05\n"));
}

TEST(HtmlExport, OneEscapedTableForTheReport)
{
    auto r = smallReport(2);
    const QString html = QString::fromUtf8(exportedBytes(r->prepared(), ExportFormat::Html));
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"b\">Balancete; &quot;Geral&quot;</td>")))
        << html.toStdString();
    // Column headers take th cells, and the class n marks the number column in header and rows
    // alike.
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><th>Conta</th><th class=\"n\">Saldo</th></tr>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>61</td><td class=\"n\">1.234,50</td></tr>")));
    EXPECT_EQ(html.count(QStringLiteral("<table>")), 1);
}

TEST(PdfExport, RendersEveryPage)
{
    QTemporaryDir dir;
    // With four rows on the first page under the title, twelve rows make 4 + 5 + 3.
    auto r = smallReport(12); // five rows a page
    const QString path = dir.filePath(QStringLiteral("Balancete.pdf"));
    ASSERT_TRUE(exportReport(r->prepared(), ExportFormat::Pdf, path));
    EXPECT_TRUE(fileBytes(path).startsWith("%PDF-"));
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // The pages draw: poppler renders the last one.
    const QString png = dir.filePath(QStringLiteral("p"));
    // Starts at page 3 and draws at 20 dots an inch to be quick. The result goes to a file named
    // after the prefix, so the folder is checked instead of the output.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-f"),
                                     QStringLiteral("3"), QStringLiteral("-png"), path, png});
    EXPECT_FALSE(QDir(dir.path()).entryList({QStringLiteral("p*.png")}).isEmpty());
}

TEST(PrintExport, PrintsThePrinterPageRange)
{
    QTemporaryDir dir;
    auto r = smallReport(12);
    // First page, last page and the count expected in the file; 0 leaves the printer without a
    // range, so the three pages come out.
    for (const auto &[from, to, pages] : {std::tuple{0, 0, 3}, std::tuple{2, 3, 2}}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = dir.filePath(QStringLiteral("impresso%1.pdf").arg(from));
        printer.setOutputFileName(path);
        // The range has to be set before printSettingsOf() reads the printer below.
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        printReport(r->prepared(), printSettingsOf(printer));
        const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
            << info.toStdString();
    }
}

TEST(XlsxExport, OneSheetWithNumbersAsNumbers)
{
    QTemporaryDir dir;
    auto r = smallReport(2);
    const QString path = dir.filePath(QStringLiteral("Balancete.xlsx"));
    ASSERT_TRUE(exportReport(r->prepared(), ExportFormat::Xlsx, path, ExportRows::Data));
    // With -p the entry goes to standard output, so nothing has to be unpacked in the folder.
    const QString sheet = QString::fromUtf8(
        run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")}));
    const QString strings = QString::fromUtf8(
        run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")}));
    const QString books = QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-l"), path}));
    EXPECT_EQ(books.count(QStringLiteral("xl/worksheets/sheet")), 1);
    // The accounts are looked for among the strings: they are made of digits but must not turn
    // into numbers.
    for (const char *s : {"Conta", "Saldo", "61", "62"})
        EXPECT_TRUE(strings.contains(QStringLiteral("<t>%1</t>").arg(QLatin1String(s)))) << strings.toStdString();
    // Row 1 is the column header, so the first amount is in B2. The style number may vary or be
    // absent, but the value needs a decimal point.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"B2\"( s=\"\\d+\")?><v>1234.5</v></c>"))))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"B3\"( s=\"\\d+\")?><v>-0.05</v></c>"))));
    // Type s means that the cell holds an index into the shared strings.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"A2\"[^>]* t=\"s\">"))));
}

TEST(TextExports, AControlCharacterInATextIsABlankAndEveryRowIsOneLine)
{
    auto r = loaded(smallPage(QStringLiteral(R"(
    <band type="masterData" dataSet="frxMapas" height="10">
      <text x="0" y="0" w="30" h="10">[frxMapas."Conta"]</text>
      <text x="30" y="0" w="50" h="10">[frxMapas."Descricao"]</text>
    </band>)")));
    auto data = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Conta"), QStringLiteral("Descricao")});
    data->addRow({QStringLiteral("61"), QStringLiteral("Renda\r\nMarço")});
    // Two control characters and U+0085, which counts as a line break in Unicode: three
    // characters, so three blanks in CSV.
    data->addRow({QStringLiteral("62"), QStringLiteral("Água\x01\x1f") + QChar(0x85) + QStringLiteral("Luz")});
    data->addRow({QStringLiteral("63"), QStringLiteral("Gás")});
    r->setDataSet(QStringLiteral("frxMapas"), data);
    ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
    EXPECT_EQ(exportedBytes(r->prepared(), ExportFormat::Csv, ExportRows::Data),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("61;Renda  Março\r\n62;Água   Luz\r\n63;Gás\r\n").toUtf8());
    const QStringList linhas =
        QString::fromUtf8(exportedBytes(r->prepared(), ExportFormat::Text, ExportRows::Data)).split(QLatin1Char('\n'));
    // Three rows and the empty piece after the last line break. The text export also draws a run
    // of blanks together, so the line shows one where CSV has two or three.
    ASSERT_EQ(linhas.size(), 4) << linhas.join('|').toStdString();
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("61")) && linhas[0].endsWith(QStringLiteral(" Renda Março")));
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("62")) && linhas[1].endsWith(QStringLiteral(" Água Luz")));
    EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("63")) && linhas[2].endsWith(QStringLiteral(" Gás")));
}

TEST(ExportToFile, ALinkAtTheNameIsReplacedByTheFileNeverWrittenThrough)
{
    ScriptedInteractionGuard scripted;
    QTemporaryDir shared;
    QTemporaryDir own;
    const QString victim = own.filePath(QStringLiteral(".bashrc"));
    // Stops the test when the helper fails, as the comparison below would mean nothing without
    // this content.
    ASSERT_NO_FATAL_FAILURE(writeBytes(victim, "do utilizador"));
    auto r = smallReport(2);
    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Pdf, ExportFormat::Xlsx}) {
        SCOPED_TRACE(int(format));
        const QString path = shared.filePath(QStringLiteral("Balancete.") + exportExtension(format));
        // The link is made at the export's own name and points to the file in the other folder.
        ASSERT_TRUE(QFile::link(victim, path));
        // The link counts as a file that exists, so each format asks once and needs its own
        // answer.
        scripted->answers.push_back(ui::ModalResult::Yes);
        EXPECT_TRUE(exportReport(r->prepared(), format, path));
        // The file the link pointed to keeps its content, while the name now holds a file of its
        // own with the export in it.
        EXPECT_EQ(fileBytes(victim), QByteArray("do utilizador"));
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_FALSE(fileBytes(path).isEmpty());
    }
}

struct OverwriteCase {
    ui::ModalResult answer;
    // Both what exportReport() should return and whether the old content should be gone.
    bool replaced;
};

class ExportOverwrite : public ::testing::TestWithParam<OverwriteCase>
{
};

TEST_P(ExportOverwrite, AsksBeforeReplacingAndKeepsTheOldFileOnNo)
{
    const OverwriteCase c = GetParam();
    ScriptedInteractionGuard scripted;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Balancete.csv"));
    ASSERT_NO_FATAL_FAILURE(writeBytes(path, "antigo"));
    auto r = smallReport(2);
    // Queued before the export, which asks while it runs.
    scripted->answers.push_back(c.answer);
    EXPECT_EQ(exportReport(r->prepared(), ExportFormat::Csv, path), c.replaced);
    // Stops here when nothing was asked, because front() on an empty list is undefined.
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(
        scripted->messages.front().text,
        QStringLiteral("O ficheiro \"%1\" já existe.\r\n\r\nDeseja substituí-lo?").arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(scripted->messages.front().buttons, ui::Button::Yes | ui::Button::No);
    // The content must still be the old one exactly when the answer was No.
    EXPECT_EQ(fileBytes(path) == "antigo", !c.replaced);
    // Nothing else is left in the folder: no temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Balancete.csv")});
}

INSTANTIATE_TEST_SUITE_P(Answers, ExportOverwrite,
                         ::testing::Values(OverwriteCase{ui::ModalResult::No, false},
                                           OverwriteCase{ui::ModalResult::Yes, true}));

TEST(SafeFile, AFailedWriteThrowsAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    // A folder where the file should be: the rename cannot succeed.
    const QString path = dir.filePath(QStringLiteral("Mapa.csv"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Mapa.csv")));
    // Replacing is allowed outright, so no question is asked and no scripted answer is needed.
    EXPECT_THROW(writeFileSafely(path, QByteArray(100000, 'x'), Overwrite::Allow), Error);
    EXPECT_TRUE(QFileInfo(path).isDir());
    // The folder itself is not listed among files, so an empty list means that no temporary file
    // stayed behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

} // namespace
