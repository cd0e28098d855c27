// A saved prepared report altered on purpose, with its checksums made
// again, must be refused with the damage message or, when what it holds
// still makes sense, open and export without harm: the checksums only
// catch accidents.
#include "report_fixtures.h"

#include "support/scripted_interaction.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <random>

using namespace report;
using namespace report_fixtures;

namespace
{

constexpr auto kStream = QDataStream::Qt_6_0;
// The mark (21 bytes with its terminating zero) and the version.
constexpr int kPrefixSize = 25;

// A report with every kind of thing a page holds: styled titles, a frame
// with a fill, a line, numbers, dates, texts, groups in the outline and
// the page count; three pages.
std::unique_ptr<Report> sampleReport()
{
    auto r = loaded(QStringLiteral(R"(<report name="Teste">
  <style name="Titulo" color="#FF0000" size="12" bold="true"/>
  <page name="Page1" width="100" height="100" left="10" top="10" right="10" bottom="10">
    <band type="reportTitle" height="12">
      <rect x="0" y="0" w="80" h="12" fill="#E0E0FF" frameColor="#000080" frameWidth="0.5"/>
      <text x="0" y="0" w="80" h="12" style="Titulo">Extracto guardado</text>
    </band>
    <band type="columnHeader" height="6">
      <text x="0" y="0" w="30" h="6">Conta</text>
      <text x="30" y="0" w="20" h="6">Data</text>
      <text x="50" y="0" w="30" h="6" align="right">Saldo</text>
      <line x="0" y="6" w="80" h="0" width="0.3"/>
    </band>
    <band type="groupHeader" condition="Classe" height="6" outline="Classe [Classe]">
      <text x="0" y="0" w="80" h="6" bold="true">Classe [Classe]</text>
    </band>
    <band type="masterData" dataSet="frxMapas" height="6">
      <text x="0" y="0" w="30" h="6">[frxMapas."Conta"]</text>
      <text x="30" y="0" w="20" h="6">[frxMapas."Data"]</text>
      <text x="50" y="0" w="30" h="6" align="right">[frxMapas."Saldo"]</text>
    </band>
    <band type="pageFooter" height="6">
      <text x="0" y="0" w="80" h="6" align="right">Página [Page] de [TotalPages]</text>
    </band>
  </page>
</report>
)"));
    auto rows = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("Classe"), QStringLiteral("Conta"),
                                                            QStringLiteral("Data"), QStringLiteral("Saldo")});
    for (int i = 1; i <= 20; ++i)
        rows->addRow({i / 8 + 1, QStringLiteral("21%1").arg(i, 3, 10, QLatin1Char('0')), QDate(2024, 1, i),
                      QVariant::fromValue(Money::fromCents(i * 1237 - 9000))});
    r->setDataSet(QStringLiteral("frxMapas"), rows);
    return r;
}

QByteArray md5(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// A saved prepared report opened up into its blocks, to be altered and
// sealed again with fresh checksums.
struct SavedFile {
    QByteArray prefix; // the mark and the version
    QByteArray head;   // the title, the bands and the outline
    QByteArray looks;
    quint32 pageCount = 0;
    std::vector<QByteArray> pages;

    static SavedFile parse(const QByteArray &bytes)
    {
        SavedFile f;
        f.prefix = bytes.left(kPrefixSize);
        QDataStream in(bytes.mid(kPrefixSize));
        in.setVersion(kStream);
        QByteArray digest;
        in >> f.head >> digest >> f.looks >> digest >> f.pageCount;
        for (quint32 i = 0; i < f.pageCount; ++i) {
            QByteArray page;
            in >> page >> digest;
            f.pages.push_back(page);
        }
        EXPECT_EQ(in.status(), QDataStream::Ok);
        return f;
    }

    QByteArray seal() const
    {
        QByteArray bytes = prefix;
        QDataStream out(&bytes, QIODevice::Append);
        out.setVersion(kStream);
        out << head << md5(head) << looks << md5(looks) << pageCount;
        for (const QByteArray &page : pages)
            out << page << md5(page);
        return bytes;
    }
};

// The head block, read into its fields and written back.
struct Head {
    struct Band {
        qint32 type = 0, page = 0;
        bool repeated = false;
    };
    struct Entry {
        QString text;
        qint32 page = 0, level = 0;
    };
    QString title;
    std::vector<Band> bands;
    std::vector<Entry> outline;

    explicit Head(const QByteArray &bytes)
    {
        QDataStream in(bytes);
        in.setVersion(kStream);
        quint32 count = 0;
        in >> title >> count;
        bands.resize(count);
        for (Band &b : bands)
            in >> b.type >> b.page >> b.repeated;
        in >> count;
        outline.resize(count);
        for (Entry &e : outline)
            in >> e.text >> e.page >> e.level;
        EXPECT_EQ(in.status(), QDataStream::Ok);
    }

    // `bandCount`, `outlineCount`: what the head says it holds, when not
    // what it holds.
    QByteArray bytes(std::optional<quint32> bandCount = {}, std::optional<quint32> outlineCount = {}) const
    {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s.setVersion(kStream);
        s << title << bandCount.value_or(quint32(bands.size()));
        for (const Band &b : bands)
            s << b.type << b.page << b.repeated;
        s << outlineCount.value_or(quint32(outline.size()));
        for (const Entry &e : outline)
            s << e.text << e.page << e.level;
        return out;
    }
};

// A page block, read into its fields and written back; an item's value
// is kept as the bytes it was written as.
struct Page {
    struct Item {
        quint8 kind = 0;
        QRectF rect;
        qint32 look = 0;
        QString text;
        quint32 align = 0;
        bool wordWrap = false;
        qint8 decimals = 0;
        qint32 band = 0;
        QByteArray value;
    };
    qint32 id = 0;
    QSizeF paper;
    qint32 orientation = 0;
    QSizeF size;
    std::vector<Item> items;

    explicit Page(const QByteArray &bytes)
    {
        QDataStream in(bytes);
        in.setVersion(kStream);
        quint32 count = 0;
        in >> id >> paper >> orientation >> size >> count;
        items.resize(count);
        for (Item &item : items) {
            in >> item.kind >> item.rect >> item.look >> item.text >> item.align >> item.wordWrap >> item.decimals >>
                item.band;
            const qint64 from = in.device()->pos();
            quint8 kind = 0;
            in >> kind;
            switch (kind) {
            case 1: // a truth value
                in.skipRawData(1);
                break;
            case 2: // whole numbers, money, floating point, dates: eight bytes
            case 3:
            case 4:
            case 6:
                in.skipRawData(8);
                break;
            case 5: {
                QString text;
                in >> text;
                break;
            }
            default:
                break;
            }
            item.value = bytes.mid(from, in.device()->pos() - from);
        }
        EXPECT_EQ(in.status(), QDataStream::Ok);
    }

    QByteArray bytes(std::optional<quint32> itemCount = {}) const
    {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s.setVersion(kStream);
        s << id << paper << orientation << size << itemCount.value_or(quint32(items.size()));
        for (const Item &item : items) {
            s << item.kind << item.rect << item.look << item.text << item.align << item.wordWrap << item.decimals
              << item.band;
            s.writeRawData(item.value.constData(), int(item.value.size()));
        }
        return out;
    }
};

// The table of looks with every look written again field by field, in
// one font (`patch` may change its bytes before they are put in) and
// a black of kind `colourSpec` for its texts and, when given, the width
// of its frames; `count`: what the table says it holds, when not what it
// holds.
QByteArray relooked(const QByteArray &looks, const std::function<void(QByteArray &font)> &patch = {},
                    qint8 colourSpec = qint8(QColor::Rgb), std::optional<double> frameWidth = {},
                    std::optional<quint32> count = {})
{
    QByteArray font;
    {
        QDataStream s(&font, QIODevice::WriteOnly);
        s.setVersion(kStream);
        s << QFont(QStringLiteral("DejaVu Sans"), 10);
    }
    if (patch)
        patch(font);
    QDataStream in(looks);
    in.setVersion(kStream);
    quint32 held = 0;
    in >> held;
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(kStream);
    s << count.value_or(held);
    for (quint32 i = 0; i < held; ++i) {
        QFont f;
        QColor colour, fill, frameColour;
        qint32 frame = 0;
        double width = 0;
        in >> f >> colour >> fill >> frame >> width >> frameColour;
        s.writeRawData(font.constData(), int(font.size()));
        // A colour: its kind, then alpha, red, green, blue and padding.
        s << colourSpec << quint16(0xffff) << quint16(0) << quint16(0) << quint16(0) << quint16(0);
        s << fill << frame << frameWidth.value_or(width) << frameColour;
    }
    EXPECT_EQ(in.status(), QDataStream::Ok);
    return out;
}

// Where the font's point size lies in its bytes: after the family
// ("DejaVu Sans", 4 + 22 bytes) and the empty style name (4 bytes).
constexpr int kPointSizeAt = 30;

void setPointSize(QByteArray &font, double size)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(kStream);
    s << size;
    font.replace(kPointSizeAt, 8, bytes);
}

// Where the font's pixel size lies: after its point size.
void setPixelSize(QByteArray &font, qint32 size)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(kStream);
    s << size;
    font.replace(kPointSizeAt + 8, 4, bytes);
}

// The count of the font's list of families: its last field, before its
// one family ("DejaVu Sans").
void setFamilyCount(QByteArray &font, quint32 count)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(kStream);
    s << count;
    font.replace(font.size() - 26 - 4, 4, bytes);
}

// The font's list of families emptied: the count at the end.
void dropFamilies(QByteArray &font)
{
    font.chop(26 + 4);
    font.append(QByteArray(4, '\0'));
}

class SavedSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        auto r = sampleReport();
        ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
        ASSERT_EQ(r->prepared().pages.size(), 3);
        const QString path = m_dir.filePath(QStringLiteral("Original.mapa"));
        ASSERT_TRUE(r->savePrepared(path)) << r->errorText().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        m_original = file.readAll();
    }

    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("Alterado.mapa"))
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // What `r` opened as CSV, XLSX and PDF, each to a file of its own;
    // none may bring the program down.
    void exportAll(Report &r, int round)
    {
        for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Xlsx, ExportFormat::Pdf}) {
            const QString path = m_dir.filePath(QStringLiteral("Export%1.%2").arg(round).arg(exportExtension(format)));
            try {
                exportReport(r.prepared(), format, path);
            } catch (const Error &) {
                // Refused with a message: what the preview tells the user.
            }
            QFile::remove(path);
        }
    }

    QTemporaryDir m_dir;
    QByteArray m_original;
};

TEST_F(SavedSample, OpenedUpAndSealedAgainItIsTheSameFile)
{
    // The fixture reads the format as the program writes it, or none of
    // the alterations below mean anything.
    const SavedFile file = SavedFile::parse(m_original);
    EXPECT_EQ(file.seal(), m_original);
    const Head head(file.head);
    EXPECT_EQ(head.bytes(), file.head);
    for (const QByteArray &bytes : file.pages)
        EXPECT_EQ(Page(bytes).bytes(), bytes);
    Report opened;
    EXPECT_TRUE(opened.loadPrepared(write(file.seal()))) << opened.errorText().toStdString();
    EXPECT_EQ(opened.prepared().pages.size(), 3);
    // Its looks written again by the fixture, the file still opens.
    SavedFile again = file;
    again.looks = relooked(file.looks);
    EXPECT_TRUE(opened.loadPrepared(write(again.seal()))) << opened.errorText().toStdString();
}

// Every page of `opened` as `prepared` shows it, item by item and field
// by field.
void expectSamePages(const RenderedReport &opened, const RenderedReport &prepared)
{
    ASSERT_EQ(opened.pages.size(), prepared.pages.size());
    for (int p = 0; p < prepared.pages.size(); ++p) {
        SCOPED_TRACE(p);
        const RenderedPage a = opened.pages.at(p), b = prepared.pages.at(p);
        EXPECT_EQ(a.pageSize, b.pageSize);
        EXPECT_EQ(a.orientation, b.orientation);
        EXPECT_EQ(a.size, b.size);
        ASSERT_EQ(a.items.size(), b.items.size());
        for (std::size_t i = 0; i < b.items.size(); ++i) {
            SCOPED_TRACE(i);
            const DrawItem &x = a.items[i], &y = b.items[i];
            EXPECT_EQ(x.kind, y.kind);
            EXPECT_EQ(x.rect, y.rect);
            EXPECT_EQ(x.text, y.text);
            EXPECT_TRUE(x.look() == y.look());
            EXPECT_EQ(x.align, y.align);
            EXPECT_EQ(x.wordWrap, y.wordWrap);
            EXPECT_EQ(x.decimals, y.decimals);
            EXPECT_EQ(x.band, y.band);
            EXPECT_TRUE(x.value.kind() == y.value.kind() && x.value == y.value) << x.text.toStdString();
            EXPECT_FALSE(x.pageTotal);
        }
    }
}

TEST_F(SavedSample, OpensAsItWasPreparedItemByItem)
{
    auto prepared = sampleReport();
    ASSERT_TRUE(prepared->prepare());
    Report opened;
    ASSERT_TRUE(opened.loadPrepared(write(m_original))) << opened.errorText().toStdString();
    const RenderedReport &a = opened.prepared(), &b = prepared->prepared();
    EXPECT_EQ(a.title, b.title);
    ASSERT_EQ(a.bands.size(), b.bands.size());
    for (std::size_t i = 0; i < b.bands.size(); ++i)
        EXPECT_TRUE(a.bands[i].type == b.bands[i].type && a.bands[i].page == b.bands[i].page &&
                    a.bands[i].repeated == b.bands[i].repeated)
            << i;
    ASSERT_EQ(a.outline.size(), b.outline.size());
    for (std::size_t i = 0; i < b.outline.size(); ++i)
        EXPECT_TRUE(a.outline[i].text == b.outline[i].text && a.outline[i].page == b.outline[i].page &&
                    a.outline[i].level == b.outline[i].level)
            << i;
    expectSamePages(a, b);
    // The page count written in where the footer waited for it.
    EXPECT_TRUE(texts(a.pages.back()).contains(QStringLiteral("Página 3 de 3")));
}

// A page is copied a part at a time as it is read: one of many more
// items than a part holds opens whole, and an item damaged at its very
// end still refuses the file.
TEST_F(SavedSample, AGreatPageOpensWholeAndIsCheckedToItsLastItem)
{
    SavedFile file = SavedFile::parse(m_original);
    Page page(file.pages.at(1));
    const std::vector<Page::Item> items = page.items;
    for (int copy = 0; page.items.size() < 20000; ++copy)
        for (Page::Item item : items) {
            item.text += QStringLiteral(" %1").arg(copy);
            page.items.push_back(item);
        }
    file.pages.at(1) = page.bytes();
    Report opened;
    ASSERT_TRUE(opened.loadPrepared(write(file.seal()))) << opened.errorText().toStdString();
    const RenderedPage shown = opened.prepared().pages.at(1);
    ASSERT_EQ(shown.items.size(), page.items.size());
    for (std::size_t i = 0; i < page.items.size(); ++i)
        ASSERT_TRUE(shown.items[i].text == page.items[i].text && shown.items[i].rect == page.items[i].rect) << i;
    // Its neighbours are as they were.
    Report original;
    ASSERT_TRUE(original.loadPrepared(write(m_original, QStringLiteral("Original2.mapa"))));
    for (const int other : {0, 2})
        EXPECT_EQ(texts(opened.prepared().pages.at(other)), texts(original.prepared().pages.at(other)));

    page.items.back().band = 0x7fffffff;
    file.pages.at(1) = page.bytes();
    Report refused;
    EXPECT_FALSE(refused.loadPrepared(write(file.seal())));
    EXPECT_TRUE(refused.errorText().contains(QStringLiteral("está danificado"))) << refused.errorText().toStdString();
}

struct Alteration {
    const char *name;
    std::function<void(SavedFile &)> apply;
};

void alterHead(SavedFile &f, const std::function<void(Head &)> &change)
{
    Head head(f.head);
    change(head);
    f.head = head.bytes();
}

// Alters the first item of the second page that belongs to a band.
void alterItem(SavedFile &f, const std::function<void(Page::Item &)> &change)
{
    Page page(f.pages.at(1));
    for (Page::Item &item : page.items)
        if (item.band >= 0) {
            change(item);
            break;
        }
    f.pages.at(1) = page.bytes();
}

void alterPage(SavedFile &f, const std::function<void(Page &)> &change)
{
    Page page(f.pages.at(0));
    change(page);
    f.pages.at(0) = page.bytes();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class CraftedSavedReport : public SavedSample, public ::testing::WithParamInterface<Alteration>
{
};

TEST_P(CraftedSavedReport, IsRefusedAsDamaged)
{
    ScriptedInteractionGuard scripted;
    SavedFile file = SavedFile::parse(m_original);
    GetParam().apply(file);
    const QString path = write(file.seal());

    auto r = sampleReport();
    ASSERT_TRUE(r->prepare());
    const QStringList before = allTexts(r->prepared());
    const bool opened = r->loadPrepared(path);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(r->errorText().contains(QStringLiteral("está danificado"))) << r->errorText().toStdString();
    if (opened)
        exportAll(*r, 0); // what a user would do next with the pages shown
    else
        EXPECT_EQ(allTexts(r->prepared()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Alterations, CraftedSavedReport,
    ::testing::Values(
        Alteration{"BandPastTheBands",
                   [](SavedFile &f) {
                       const auto bands = qint32(Head(f.head).bands.size());
                       alterItem(f, [&](Page::Item &item) { item.band = bands; });
                   }},
        Alteration{"BandFarPastTheBands",
                   [](SavedFile &f) { alterItem(f, [](Page::Item &item) { item.band = 0x7fffffff; }); }},
        Alteration{"BandNegative", [](SavedFile &f) { alterItem(f, [](Page::Item &item) { item.band = -2; }); }},
        Alteration{"BandOfUnknownType", [](SavedFile &f) { alterHead(f, [](Head &h) { h.bands.at(0).type = 42; }); }},
        Alteration{"BandOnAPagePastTheEnd",
                   [](SavedFile &f) { alterHead(f, [](Head &h) { h.bands.at(0).page = 3; }); }},
        Alteration{"BandOnANegativePage",
                   [](SavedFile &f) { alterHead(f, [](Head &h) { h.bands.back().page = -1; }); }},
        Alteration{"OutlineOnAPagePastTheEnd",
                   [](SavedFile &f) { alterHead(f, [](Head &h) { h.outline.at(0).page = 3; }); }},
        Alteration{"LookPastTheLooks", [](SavedFile &f) { alterItem(f, [](Page::Item &item) { item.look = 1000; }); }},
        Alteration{"LookNegative", [](SavedFile &f) { alterItem(f, [](Page::Item &item) { item.look = -1; }); }},
        Alteration{"ColourOfUnknownKind", [](SavedFile &f) { f.looks = relooked(f.looks, {}, qint8(9)); }},
        Alteration{"FontFamiliesMoreThanTheFileHolds",
                   [](SavedFile &f) {
                       f.looks = relooked(f.looks, [](QByteArray &font) { setFamilyCount(font, 0x7fffffff); });
                   }},
        Alteration{"FontWithoutFamily", [](SavedFile &f) { f.looks = relooked(f.looks, dropFamilies); }},
        Alteration{"FontSizeNegative",
                   [](SavedFile &f) {
                       f.looks = relooked(f.looks, [](QByteArray &font) { setPointSize(font, -12); });
                   }},
        Alteration{"FontSizedInPixelsToo",
                   [](SavedFile &f) {
                       f.looks = relooked(f.looks, [](QByteArray &font) { setPixelSize(font, 335544319); });
                   }},
        Alteration{"FontSizeNotANumber",
                   [](SavedFile &f) {
                       f.looks = relooked(f.looks, [](QByteArray &font) { setPointSize(font, kNaN); });
                   }},
        Alteration{"FrameWidthNegative",
                   [](SavedFile &f) { f.looks = relooked(f.looks, {}, qint8(QColor::Rgb), -3); }},
        Alteration{"LooksMoreThanTheFileHolds",
                   [](SavedFile &f) { f.looks = relooked(f.looks, {}, qint8(QColor::Rgb), {}, 999999); }},
        Alteration{"BandsMoreThanTheFileHolds",
                   [](SavedFile &f) { f.head = Head(f.head).bytes(0x0fffffff); }},
        Alteration{"OutlineMoreThanTheFileHolds",
                   [](SavedFile &f) { f.head = Head(f.head).bytes({}, 0x0fffffff); }},
        Alteration{"ItemsMoreThanThePageHolds",
                   [](SavedFile &f) { f.pages.at(0) = Page(f.pages.at(0)).bytes(quint32(f.pages.at(0).size())); }},
        Alteration{"PagesMoreThanTheFileHolds", [](SavedFile &f) { f.pageCount = 0x7fffffff; }},
        Alteration{"PageSizeNegative",
                   [](SavedFile &f) { alterPage(f, [](Page &p) { p.size = QSizeF(-100, -100); }); }},
        Alteration{"PaperSizeNegative",
                   [](SavedFile &f) {
                       alterPage(f, [](Page &p) {
                           p.id = QPageSize::Custom;
                           p.paper = QSizeF(-100, 100);
                       });
                   }},
        Alteration{"PaperOfUnknownKind", [](SavedFile &f) { alterPage(f, [](Page &p) { p.id = 5000; }); }},
        Alteration{"OrientationUnknown", [](SavedFile &f) { alterPage(f, [](Page &p) { p.orientation = 7; }); }},
        Alteration{"PlaceNotANumber",
                   [](SavedFile &f) { alterItem(f, [](Page::Item &item) { item.rect.moveLeft(kNaN); }); }}),
    [](const auto &info) { return std::string(info.param.name); });

// A few hundred random alterations of one block each, sealed again: every
// file either opens and exports, or is refused as damaged; none brings
// the program down.
TEST_F(SavedSample, RandomAlterationsAreRefusedOrExportWithoutHarm)
{
    ScriptedInteractionGuard scripted;
    const SavedFile original = SavedFile::parse(m_original);
    std::mt19937 random(20240517);
    const auto below = [&](qsizetype n) { return qsizetype(random() % quint32(std::max<qsizetype>(n, 1))); };
    static const quint32 telling[] = {0, 1, 2, 3, 0x7f, 0x80, 0xff, 0x7fff, 0xffff, 0x7fffffff, 0x80000000, 0xffffffff};
    int opened = 0;
    for (int round = 0; round < 300; ++round) {
        SavedFile f = original;
        const qsizetype target = below(qsizetype(f.pages.size()) + 3);
        if (target == 0) {
            f.pageCount = telling[below(std::size(telling))];
        } else {
            QByteArray &block = target == 1 ? f.head : target == 2 ? f.looks : f.pages[std::size_t(target - 3)];
            for (qsizetype edits = below(3) + 1; edits > 0 && !block.isEmpty(); --edits) {
                const qsizetype at = below(block.size());
                switch (below(5)) {
                case 0: // a byte changed
                    block[at] = char(random());
                    break;
                case 1: // a bit flipped
                    block[at] = char(block[at] ^ (1 << below(8)));
                    break;
                case 2: { // a telling count written over four bytes
                    const quint32 v = telling[below(std::size(telling))];
                    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
                    block.replace(at, std::min<qsizetype>(4, block.size() - at), QByteArray(bytes, 4));
                    break;
                }
                case 3: // cut short
                    block.truncate(at);
                    break;
                default: // a byte put in
                    block.insert(at, char(random()));
                    break;
                }
            }
        }
        SCOPED_TRACE(round);
        const QString path = write(f.seal(), QStringLiteral("Aleatorio.mapa"));
        Report r;
        if (r.loadPrepared(path)) {
            ++opened;
            exportAll(r, round);
        } else {
            EXPECT_TRUE(r.errorText().contains(QStringLiteral("está danificado"))) << r.errorText().toStdString();
        }
    }
    // Some alterations leave a file that still makes sense (a text or a
    // number changed), so the exports were reached.
    EXPECT_GT(opened, 0);
}

} // namespace
