/*
 * Exports a small balance report to OpenDocument, XML spreadsheet, RTF and page images, then reads
 * the files back and compares them with the figures in kLines. figuresReport() builds the report
 * from that table, a small reader for the format turns the file into rows of ReadCell, and
 * expectFigures() looks the accounts up in them; RTF is compared line by line instead. The files
 * go into temporary folders that vanish with the test. The last tests cancel an export or make its
 * writing fail, and check what remains in the folder.
 */
#include "report_fixtures.h"

#include "platform/report/exports.h"
#include "platform/report/image_export.h"
#include "platform/report/rtf_export.h"
#include "platform/zip/archive.h"
#include "support/exported_bytes.h"
#include "support/file_size_limit.h"
#include "support/scripted_interaction.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace report;
using namespace report_fixtures;

namespace
{

// The figures of the report: an account and its balance, "" for a zero
// that prints blank.
struct Line {
    const char *account;
    const char *balance;
};
// The amounts cover a zero, negatives, values below one and a million, so that signs, padding and
// thousands separators are exercised.
const Line kLines[] = {{"61", "1234.5"}, {"62", "-0.05"}, {"63", "0"},       {"64", "98765.43"},
                       {"65", "7"},      {"66", "-12.3"}, {"67", "0.01"},    {"68", "450000"},
                       {"69", "-3.33"},  {"70", "15.5"},  {"71", "1000000"}, {"72", "-99.99"}};

// A title, a page header, a column header and a row per line, five rows a
// page (four on the first, under the title): three pages.
std::unique_ptr<Report> figuresReport()
{
    std::vector<std::pair<QString, Money>> balances;
    for (const Line &l : kLines)
        balances.emplace_back(QLatin1String(l.account), money(l.balance));
    // The three blanks, the cedilla and the braces are there for the exports to keep or escape;
    // the tests below look for them in the files.
    return balanceReport(QStringLiteral("Balancete   de Açores"), QStringLiteral("Empresa {1}"), balances);
}

// What the test's own data say each account shows, as text and number.
QString shownBalance(const Line &l)
{
    // The zero is found on the parsed amount, not on its text, so account 63 is expected to show
    // an empty text.
    const Money m = money(l.balance);
    return m.raw() == 0 ? QString() : m.toString(2, true);
}

// Gives an empty array when the file cannot be opened, so a missing file shows up as a failed
// comparison in the caller.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A cell of a table read back: its text and, for a number, its value.
struct ReadCell {
    QString text;
    std::optional<double> number;
};
using ReadRow = std::vector<ReadCell>;

// What an OpenDocument content.xml holds: the rows of its table, with
// whether they sit in the header rows, and the paragraphs outside it.
struct OdfContent {
    // The flag is true for a row inside the header rows.
    std::vector<std::pair<ReadRow, bool>> rows;
    QStringList paragraphs;
};

// Walks content.xml once, sending characters to the cell or paragraph that is open. A text:s
// element stands for a run of blanks: a text:c of 2 adds two, and a missing count reads as 0 and
// is raised to one.
OdfContent odfContent(const QByteArray &content)
{
    OdfContent out;
    QXmlStreamReader xml(content);
    bool inHeader = false, inTable = false, inParagraph = false;
    // Where characters go at the moment; null drops them, such as the white space between
    // elements. It points into the containers of the result, so it has to be set anew after they
    // grow.
    QString *text = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.qualifiedName();
        if (xml.isStartElement()) {
            if (name == u"table:table") {
                inTable = true;
            } else if (name == u"table:table-header-rows") {
                inHeader = true;
            } else if (name == u"table:table-row") {
                // The header state is noted when the row starts, as the flag is cleared once the
                // header rows close.
                out.rows.emplace_back(ReadRow(), inHeader);
            } else if (name == u"table:table-cell") {
                ReadCell cell;
                // Other value types leave the number empty, which is how a text cell is told from
                // a number cell later.
                if (xml.attributes().value(QStringLiteral("office:value-type")) == u"float")
                    cell.number = xml.attributes().value(QStringLiteral("office:value")).toDouble();
                out.rows.back().first.push_back(cell);
                // Points at the stored copy, not at the local cell, which goes away at the end of
                // this branch.
                text = &out.rows.back().first.back().text;
            } else if (name == u"text:p" && !inTable) {
                // A paragraph inside the table does not come here: its text joins that of the cell
                // it sits in.
                out.paragraphs << QString();
                text = &out.paragraphs.back();
                inParagraph = true;
            } else if (name == u"text:s" && text) {
                *text +=
                    QString(std::max(1, xml.attributes().value(QStringLiteral("text:c")).toInt()), QLatin1Char(' '));
            } else if (name == u"text:tab" && text) {
                *text += QLatin1Char('\t');
            }
        } else if (xml.isEndElement()) {
            if (name == u"table:table-header-rows")
                inHeader = false;
            else if (name == u"table:table")
                inTable = false;
            else if (name == u"table:table-cell" || (name == u"text:p" && inParagraph && !inTable)) {
                // The end of a paragraph within a cell does not reach this, so a cell with several
                // paragraphs goes on collecting until the cell itself ends.
                text = nullptr;
                inParagraph = false;
            }
        } else if (xml.isCharacters() && text) {
            *text += xml.text();
        }
    }
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// Every line of the data is a row of the table: its account as text, its
// balance as a number (a blank zero as an empty cell) showing the text
// the report prints.
void expectFigures(const std::vector<ReadRow> &rows)
{
    for (const Line &l : kLines) {
        SCOPED_TRACE(l.account);
        // Found by account, so title and header rows may stand before the figures, and the order
        // of the rows is not checked.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const ReadRow &r) {
            return !r.empty() && r.front().text == QLatin1String(l.account);
        });
        // Guards the dereference below. A failed ASSERT leaves this function but not the test that
        // called it.
        ASSERT_NE(row, rows.end());
        ASSERT_EQ(row->size(), 2u);
        const ReadCell &balance = (*row)[1];
        EXPECT_EQ(balance.text, shownBalance(l));
        // A blank zero must have no number at all. For the others an optional without a value
        // never equals the double, so a figure written as text fails too.
        if (money(l.balance).raw() == 0)
            EXPECT_FALSE(balance.number.has_value());
        else
            EXPECT_EQ(balance.number, QString::fromLatin1(l.balance).toDouble());
    }
}

// The entry of an archive, read through the project's own reader.
QByteArray entryOf(const QString &archive, const QString &name, const QTemporaryDir &dir)
{
    zipfile::Reader reader(archive);
    for (int i = 0; i < reader.entries().size(); ++i)
        if (reader.entries()[i].name == name) {
            // The same name serves for each entry, so the bytes are read back before the next call
            // can replace them.
            const QString out = dir.filePath(QStringLiteral("entrada.xml"));
            EXPECT_TRUE(reader.extract(i, out, 50 << 20));
            return readAll(out);
        }
    // Reports the failure without leaving the function, which still has to return something.
    ADD_FAILURE() << "no entry " << name.toStdString();
    return QByteArray();
}

// A format and what its files say they are.
struct FormatCase {
    ExportFormat format;
    // For OpenDocument the media type, for page images the name Qt gives the image format.
    const char *type;
};

// TEST_P needs a fixture class; this one adds nothing and just hands the format to the test
// through GetParam().
class OpenDocumentExport : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(OpenDocumentExport, TheArchiveHoldsTheFiguresAsNumbersAndTheHeaderRowsOnce)
{
    const FormatCase c = GetParam();
    QTemporaryDir dir;
    auto r = figuresReport();
    const QString path = dir.filePath(QStringLiteral("Balancete.") + exportExtension(c.format));
    ASSERT_TRUE(exportReport(r->prepared(), c.format, path));

    // An OpenDocument package: "mimetype" first and stored, so that its
    // type can be read at a fixed place.
    const QByteArray bytes = readAll(path);
    // A ZIP local header has 30 bytes before the name. The name takes 8, so the stored content
    // starts at 38, provided there is no extra field between them.
    EXPECT_EQ(bytes.mid(30, 8), QByteArray("mimetype"));
    EXPECT_EQ(bytes.mid(38, qstrlen(c.type)), QByteArray(c.type));
    zipfile::Reader reader(path);
    QStringList names;
    for (const zipfile::Entry &e : reader.entries())
        names << e.name;
    // The whole list is compared, so a new entry or another order in the archive also fails here.
    EXPECT_EQ(names,
              QStringList({QStringLiteral("mimetype"), QStringLiteral("content.xml"), QStringLiteral("styles.xml"),
                           QStringLiteral("meta.xml"), QStringLiteral("META-INF/manifest.xml")}));
    EXPECT_TRUE(entryOf(path, QStringLiteral("META-INF/manifest.xml"), dir).contains(c.type));
    // Decoded from UTF-8 first, because the title has a letter outside ASCII.
    EXPECT_TRUE(QString::fromUtf8(entryOf(path, QStringLiteral("meta.xml"), dir))
                    .contains(QStringLiteral("<dc:title>Balancete   de Açores</dc:title>")));
    // The report's paper, 100 mm square.
    const QByteArray styles = entryOf(path, QStringLiteral("styles.xml"), dir);
    EXPECT_TRUE(styles.contains("fo:page-width=\"100mm\"")) << styles.toStdString();

    const OdfContent content = odfContent(entryOf(path, QStringLiteral("content.xml"), dir));
    std::vector<ReadRow> plain;
    QStringList headers;
    for (const auto &[row, header] : content.rows) {
        // Header rows are kept here too; the sizes checked at the end count them.
        plain.push_back(row);
        if (header)
            headers << row.front().text + QLatin1Char('|') + row.back().text;
    }
    expectFigures(plain);
    // One entry in the list, although the report prints its column header on three pages.
    EXPECT_EQ(headers, QStringList{QStringLiteral("Conta|Saldo")});
    // The title (its blanks kept) and the page header, once: in a sheet its
    // first rows; in a text document paragraphs above the table, which
    // starts with the header rows that repeat on every page.
    const QStringList above{QStringLiteral("Balancete   de Açores"), QStringLiteral("Empresa {1}")};
    if (c.format == ExportFormat::Ods) {
        EXPECT_EQ(plain[0].front().text, above[0]);
        EXPECT_EQ(plain[1].front().text, above[1]);
        // Title, page header and column header come on top of the twelve lines: 15 rows.
        EXPECT_EQ(plain.size(), std::size(kLines) + 3);
        EXPECT_TRUE(content.paragraphs.isEmpty());
    } else {
        EXPECT_EQ(content.paragraphs, above);
        EXPECT_TRUE(content.rows.front().second);
        // Here the column header is the one extra row: 13, as the title and page header stand
        // outside the table.
        EXPECT_EQ(plain.size(), std::size(kLines) + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, OpenDocumentExport,
                         ::testing::Values(FormatCase{ExportFormat::Ods,
                                                      "application/vnd.oasis.opendocument.spreadsheet"},
                                           FormatCase{ExportFormat::Odt, "application/vnd.oasis.opendocument.text"}));

TEST(XmlSpreadsheetExport, CellsHoldTheFiguresAsNumbers)
{
    QTemporaryDir dir;
    auto r = figuresReport();
    const QString path = dir.filePath(QStringLiteral("Balancete.xml"));
    ASSERT_TRUE(exportReport(r->prepared(), ExportFormat::XmlSpreadsheet, path));

    QXmlStreamReader xml(readAll(path));
    std::vector<ReadRow> rows;
    QString title;
    // The zero-based column where the next Data goes; it starts again at 0 with each row.
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"Workbook") {
            EXPECT_EQ(xml.namespaceUri(), u"urn:schemas-microsoft-com:office:spreadsheet");
        }
        if (xml.name() == u"Title") {
            title = xml.readElementText();
        } else if (xml.name() == u"Row") {
            rows.emplace_back();
            column = 0;
        } else if (xml.name() == u"Cell") {
            // A cell may say where it stands, after empty ones.
            const int index =
                xml.attributes()
                    .value(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"), QStringLiteral("Index"))
                    .toInt();
            // The index in the file counts from 1, so 3 means column 2 here. A missing attribute
            // reads as 0 and leaves the column as it was.
            column = index > 0 ? index - 1 : column;
            // Growing the row creates the cells that were skipped, with no text and no number.
            rows.back().resize(column + 1);
        } else if (xml.name() == u"Data") {
            ReadCell &cell = rows.back()[column++];
            // The type is read before the text, because readElementText() moves the reader on to
            // the end of the element and its attributes are then gone.
            const bool number = xml.attributes().value(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"),
                                                       QStringLiteral("Type")) == u"Number";
            const QString text = xml.readElementText();
            if (number)
                cell.number = text.toDouble();
            cell.text = text;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(title, QStringLiteral("Balancete   de Açores"));
    // The numbers are written as numbers; compare them as the report prints.
    for (ReadRow &row : rows)
        for (ReadCell &cell : row)
            if (cell.number)
                cell.text = Money::fromRaw(qRound64(*cell.number * Money::Scale)).toString(2, true);
    // A row may end before a blank balance, and expectFigures() asks for exactly two cells, so
    // short rows are filled up first.
    for (ReadRow &row : rows)
        row.resize(std::max<size_t>(row.size(), 2));
    expectFigures(rows);
}

TEST(RtfExport, EachRowHoldsItsAccountAndBalance)
{
    QTemporaryDir dir;
    auto r = figuresReport();
    const QString path = dir.filePath(QStringLiteral("Balancete.rtf"));
    ASSERT_TRUE(exportReport(r->prepared(), ExportFormat::Rtf, path));
    const QByteArray rtf = readAll(path);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.left(40).toStdString();
    // Groups must close. Escaped braces, as in the page header's {1}, are part of the text and are
    // taken off both counts.
    EXPECT_EQ(rtf.count('{') - rtf.count("\\{"), rtf.count('}') - rtf.count("\\}"));
    // Paper of 100 mm: 5669 twips.
    EXPECT_TRUE(rtf.contains("\\paperw5669\\paperh5669"));
    // The checks below compare whole lines, so they also fix where the writer breaks them.
    const QList<QByteArray> rows = rtf.split('\n');
    for (const Line &l : kLines) {
        SCOPED_TRACE(l.account);
        const QByteArray account = QByteArray(l.account) + "\\cell";
        // For the blank zero of account 63 this is just the control word, an empty cell.
        const QByteArray balance = shownBalance(l).toLatin1() + "\\cell";
        // A table row: its definition, then its two cells, then \row.
        const qsizetype at = rows.indexOf("\\pard\\intbl\\ql " + account);
        // At least 1, because the row's definition has to stand on a line before it; an account
        // that is not found gives -1 and fails as well.
        ASSERT_GE(at, 1);
        // value() gives an empty array past the end, so a cut-off file fails the comparison
        // instead of reading out of range.
        EXPECT_EQ(rows.value(at + 1), "\\pard\\intbl\\qr " + balance);
        EXPECT_EQ(rows.value(at + 2), "\\row");
    }
    // The title above the table, which starts with the header row.
    EXPECT_TRUE(rows.contains("\\pard\\ql {\\b Balancete   de A\\u231?ores}\\par"));
    const auto firstRow =
        std::find_if(rows.begin(), rows.end(), [](const QByteArray &l) { return l.startsWith("\\trowd"); });
    ASSERT_NE(firstRow, rows.end());
    EXPECT_TRUE(firstRow->contains("\\trhdr"));
    // Repeating the header is left to the reader of the file: one marked row for the three printed
    // pages.
    EXPECT_EQ(rtf.count("\\trhdr"), 1);
    // Characters outside ASCII become their decimal code, 231 for ç and 8364 for €, followed by a
    // question mark for readers without Unicode.
    EXPECT_EQ(rtfText(QStringLiteral("Açores {1} \\ €")), QByteArray("A\\u231?ores \\{1\\} \\\\ \\u8364?"));
}

class PageImagesExport : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(PageImagesExport, OneImageAPageNamedByThePageNumber)
{
    const FormatCase c = GetParam();
    QTemporaryDir dir;
    auto r = figuresReport();
    const int pages = r->prepared().pages.size();
    // Twelve lines fall on the pages as four, five and three.
    ASSERT_EQ(pages, 3);
    const QString path = dir.filePath(QStringLiteral("Balancete.") + exportExtension(c.format));
    ASSERT_TRUE(exportReport(r->prepared(), c.format, path));
    QStringList expected;
    for (int p = 1; p <= pages; ++p)
        expected << QStringLiteral("Balancete-%1.").arg(p) + exportExtension(c.format);
    // The exact list also shows that no image was written under the plain name that was passed in.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
    for (const QString &name : expected) {
        SCOPED_TRACE(name.toStdString());
        QImageReader reader(dir.filePath(name));
        EXPECT_EQ(reader.format(), QByteArray(c.type));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        // 100 mm at the export's resolution.
        EXPECT_NEAR(image.width(), 100 / 25.4 * kPageImageDpi, 1);
        // 100 mm is about 3.94 inches; one pixel either way allows for rounding.
        EXPECT_NEAR(image.height(), 100 / 25.4 * kPageImageDpi, 1);
        // The page is drawn: dark text on the white paper.
        int dark = 0;
        // Every second pixel in both directions is enough, a quarter of the image.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PageImagesExport,
                         ::testing::Values(FormatCase{ExportFormat::Png, "png"},
                                           FormatCase{ExportFormat::Jpeg, "jpeg"}));

// The cases above are registered under the Formats prefix, so plain tests can share the suite name
// without a clash.
TEST(PageImagesExport, NamesFollowThePageCount)
{
    // The index counts from 0 and the number in the name from 1. It is padded to the digits of the
    // count: page 1 of 12 is 01, of 9 just 1. A single page gets no number, and the number goes
    // before the last dot, or at the end when there is none.
    const struct {
        const char *path;
        int index, count;
        const char *expected;
    } cases[] = {
        {"/tmp/Mapa.png", 0, 1, "/tmp/Mapa.png"},         {"/tmp/Mapa.png", 0, 9, "/tmp/Mapa-1.png"},
        {"/tmp/Mapa.png", 9, 12, "/tmp/Mapa-10.png"},     {"/tmp/Mapa.png", 0, 12, "/tmp/Mapa-01.png"},
        {"/tmp/Mapa.v2.jpg", 4, 5, "/tmp/Mapa.v2-5.jpg"}, {"/tmp/Mapa", 1, 2, "/tmp/Mapa-2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pageImagePath(QLatin1String(c.path), c.index, c.count), QLatin1String(c.expected)) << c.expected;
}

TEST(PageImagesExport, ACancelKeepsTheOldImagesAndLeavesNoNewOne)
{
    ScriptedInteractionGuard scripted;
    QTemporaryDir dir;
    auto r = figuresReport();
    const QString path = dir.filePath(QStringLiteral("Balancete.png"));
    {
        // The block closes the file, so its content is on disk before the export looks at it.
        QFile old(dir.filePath(QStringLiteral("Balancete-2.png")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    // One answer for the one question expected; the size of the message list is checked below.
    scripted->answers.push_back(ui::ModalResult::Yes);
    // The callback agrees to counts below 3 and refuses at 3, the number of pages, so the cancel
    // comes late in the export.
    EXPECT_THROW(exportReport(r->prepared(), ExportFormat::Png, path, ExportRows::Report, nullptr,
                              [](int done, int) { return done < 3; }),
                 Cancelled);
    // Asked once, about the image that was there.
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_TRUE(scripted->messages.front().text.contains(QStringLiteral("Balancete-2.png")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Balancete-2.png")});
    // The old image survives even though its replacement had been agreed to.
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("Balancete-2.png"))), QByteArray("antigo"));
}

TEST(DocumentExports, AFailedWriteLeavesNoFile)
{
    auto r = figuresReport();
    for (ExportFormat format : {ExportFormat::Ods, ExportFormat::Odt, ExportFormat::Png}) {
        SCOPED_TRACE(exportExtension(format).toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Mapa.") + exportExtension(format));
        QString error;
        try {
            // Declared inside the try block, so the limit ends with it, before the folder is
            // examined.
            const FileSizeLimit limit(1000);
            exportReport(r->prepared(), format, path);
        } catch (const Error &e) {
            error = e.text();
        }
        // If nothing was thrown the text is still empty, and this fails as well.
        EXPECT_TRUE(error.contains(QStringLiteral("Não foi possível"))) << error.toStdString();
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
}

} // namespace
