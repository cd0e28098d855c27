#include "platform/report/rendered_report.h"

#include "platform/report/error.h"
#include "platform/report/saved_block.h"
#include "platform/report/temp_folder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QHash>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace report
{

namespace
{

constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// What an item draws with, shared by every item that looks the same.
QDataStream &operator<<(QDataStream &out, const Look &l)
{
    return out << l.font << l.color << l.fill << qint32(l.frame) << l.frameWidth << l.frameColor;
}

void writeValue(QDataStream &out, const Value &v)
{
    out << quint8(v.kind());
    switch (v.kind()) {
    case Value::Kind::Null:
        break;
    case Value::Kind::Bool:
        out << v.asBool();
        break;
    case Value::Kind::Int:
        out << qint64(v.asInt());
        break;
    case Value::Kind::Money:
        out << qint64(v.asMoney().raw());
        break;
    case Value::Kind::Float:
        out << v.asFloat();
        break;
    case Value::Kind::Text:
        out << v.asText();
        break;
    case Value::Kind::Date:
        out << v.asDate();
        break;
    }
}

Value readValue(QDataStream &in)
{
    quint8 kind = 0;
    in >> kind;
    switch (static_cast<Value::Kind>(kind)) {
    case Value::Kind::Null:
        return Value();
    case Value::Kind::Bool: {
        bool b = false;
        in >> b;
        return Value::fromBool(b);
    }
    case Value::Kind::Int: {
        qint64 i = 0;
        in >> i;
        return Value::fromInt(i);
    }
    case Value::Kind::Money: {
        qint64 raw = 0;
        in >> raw;
        return Value::fromMoney(Money::fromRaw(raw));
    }
    case Value::Kind::Float: {
        double d = 0;
        in >> d;
        return Value::fromFloat(d);
    }
    case Value::Kind::Text: {
        QString t;
        in >> t;
        return Value::fromText(t);
    }
    case Value::Kind::Date: {
        QDate d;
        in >> d;
        return Value::fromDate(d);
    }
    }
    in.setStatus(QDataStream::ReadCorruptData);
    return Value();
}

// A saved report is read as it comes from outside the program: every
// count is held against the bytes left before room is made for it, and
// every size, index and kind against what it may be, so that an altered
// file (its checksums made again) is refused rather than believed.

// The bytes left to read of a block or a file.
qint64 bytesLeft(const QDataStream &in)
{
    return in.device() ? in.device()->bytesAvailable() : 0;
}

// Fewest bytes a saved look, a saved item and a saved page take.
constexpr qint64 kLeastLookBytes = 88; // a font without names, three colours, the frame's sides and width
constexpr qint64 kLeastItemBytes = 52; // kind, place, look, text, alignment, wrap, decimals, band, value
constexpr qint64 kLeastPageBytes = 24; // the lengths of the page and of its checksum, the checksum

// Qt reads a font's list of families by making room for as many as its
// count says: the count is held against the bytes left before Qt reads
// it. The fields before it, as a font is written at kStreamVersion: the
// family and the style name, then point size (8 bytes), pixel size (4),
// style hint (1), strategy (2), weight (2), flags (1), stretch (2), more
// flags (1), letter and word spacing (4 and 4), hinting (1), capitals (1).
constexpr int kFontFieldsBeforeFamilies = 31;

bool fontFamiliesFit(QDataStream &in)
{
    QIODevice *device = in.device();
    const qint64 start = device->pos();
    QString family, styleName;
    quint32 families = 0;
    in >> family >> styleName;
    if (in.skipRawData(kFontFieldsBeforeFamilies) != kFontFieldsBeforeFamilies)
        return false;
    in >> families;
    const bool fits = in.status() == QDataStream::Ok && families <= quint64(bytesLeft(in)) / 4;
    return device->seek(start) && fits;
}

bool finite(double v)
{
    return std::isfinite(v);
}

bool knownColour(const QColor &c)
{
    return c.spec() >= QColor::Invalid && c.spec() <= QColor::ExtendedRgb;
}

// A font as the program makes it: it names a family (the writers take
// the first) and has a size in points, not in pixels.
bool drawableFont(const QFont &f)
{
    return !f.families().isEmpty() && f.pixelSize() == -1 && finite(f.pointSizeF()) && f.pointSizeF() > 0;
}

Look readLook(QDataStream &in)
{
    if (!fontFamiliesFit(in))
        throw DamagedReport();
    Look l;
    qint32 frame = FrameNone;
    in >> l.font >> l.color >> l.fill >> frame >> l.frameWidth >> l.frameColor;
    if (in.status() != QDataStream::Ok || !drawableFont(l.font) || !knownColour(l.color) || !knownColour(l.fill) ||
        !knownColour(l.frameColor) || (frame & ~FrameAll) != 0 || !finite(l.frameWidth) || l.frameWidth < 0)
        throw DamagedReport();
    l.frame = frame;
    return l;
}

bool positiveSize(const QSizeF &size)
{
    return finite(size.width()) && finite(size.height()) && size.width() > 0 && size.height() > 0;
}

bool finiteRect(const QRectF &r)
{
    return finite(r.x()) && finite(r.y()) && finite(r.width()) && finite(r.height());
}

// The high bit of a text's length: its characters are Latin-1, a byte each.
constexpr quint32 kLatin1Text = 0x80000000u;
// In place of a value's kind: a text value equal to the item's text.
constexpr quint8 kTextAsShown = 0xff;

// Plain values into bytes, as the machine holds them: the temporary file
// is read back only by this program, on this machine. The bytes are
// copied straight into room made ahead (a page has thousands of small
// fields); finish() cuts the bytes to what was written.
class Writer
{
public:
    // `room`: about how many bytes will be written.
    Writer(QByteArray &out, qsizetype room) : m_out(out), m_used(out.size()) { m_out.resize(m_used + room); }

    void bytes(const void *p, qsizetype n)
    {
        if (m_used + n > m_out.size())
            m_out.resize(std::max(2 * m_out.size(), m_used + n + 4096));
        std::memcpy(m_out.data() + m_used, p, std::size_t(n));
        m_used += n;
    }
    template <typename T> void raw(T v) { bytes(&v, sizeof v); }
    void u8(quint8 v) { raw(v); }
    void i32(qint32 v) { raw(v); }
    void u32(quint32 v) { raw(v); }
    void i64(qint64 v) { raw(v); }
    void f64(double v) { raw(v); }
    // A text of Latin-1 characters (most of a report's) takes a byte a
    // character, marked by the high bit of its length; others UTF-16.
    void text(const QString &t)
    {
        const qsizetype n = t.size();
        if (m_used + 4 + n > m_out.size())
            m_out.resize(std::max(2 * m_out.size(), m_used + 4 + n + 4096));
        char *to = m_out.data() + m_used + 4;
        const QChar *from = t.constData();
        qsizetype i = 0;
        for (; i < n && from[i].unicode() < 0x100; ++i)
            to[i] = static_cast<char>(from[i].unicode());
        if (i == n) {
            i32(qint32(quint32(n) | kLatin1Text));
            m_used += n;
            return;
        }
        i32(qint32(n));
        bytes(t.constData(), n * qsizetype(sizeof(QChar)));
    }
    void finish() { m_out.resize(m_used); }
    // What was written since the start or the last restart: the first
    // size() bytes of the array.
    qsizetype size() const { return m_used; }
    // Writes again from the start of the array, its room kept.
    void restart() { m_used = 0; }
    // `shown`: the text the value is shown as; a text value equal to it
    // is not written twice.
    void value(const Value &v, const QString &shown)
    {
        if (v.kind() == Value::Kind::Text && v.asText() == shown) {
            u8(kTextAsShown);
            return;
        }
        u8(quint8(v.kind()));
        switch (v.kind()) {
        case Value::Kind::Null:
            break;
        case Value::Kind::Bool:
            u8(v.asBool() ? 1 : 0);
            break;
        case Value::Kind::Int:
            i64(v.asInt());
            break;
        case Value::Kind::Money:
            i64(v.asMoney().raw());
            break;
        case Value::Kind::Float:
            f64(v.asFloat());
            break;
        case Value::Kind::Text:
            text(v.asText());
            break;
        case Value::Kind::Date:
            i64(v.asDate().toJulianDay());
            break;
        }
    }

private:
    QByteArray &m_out;
    qsizetype m_used;
};

// Reads what Writer wrote; a read past the end leaves ok() false.
class Reader
{
public:
    explicit Reader(const QByteArray &in) : m_p(in.constData()), m_end(in.constData() + in.size()) {}

    bool ok() const { return m_ok; }

    template <typename T> T raw()
    {
        T v{};
        if (m_end - m_p < qsizetype(sizeof v)) {
            m_ok = false;
            return v;
        }
        std::memcpy(&v, m_p, sizeof v);
        m_p += sizeof v;
        return v;
    }
    quint8 u8() { return raw<quint8>(); }
    qint32 i32() { return raw<qint32>(); }
    quint32 u32() { return raw<quint32>(); }
    qint64 i64() { return raw<qint64>(); }
    double f64() { return raw<double>(); }
    QString text()
    {
        const quint32 length = u32();
        if (length & kLatin1Text) {
            const qsizetype n = length & ~kLatin1Text;
            if (m_end - m_p < n) {
                m_ok = false;
                return QString();
            }
            QString t = QString::fromLatin1(m_p, n);
            m_p += n;
            return t;
        }
        const qint32 n = qint32(length);
        if ((m_end - m_p) / qsizetype(sizeof(QChar)) < n) {
            m_ok = false;
            return QString();
        }
        QString t(reinterpret_cast<const QChar *>(m_p), n);
        m_p += n * qsizetype(sizeof(QChar));
        return t;
    }
    Value value(const QString &shown)
    {
        const quint8 kind = u8();
        if (kind == kTextAsShown)
            return Value::fromText(shown);
        switch (static_cast<Value::Kind>(kind)) {
        case Value::Kind::Null:
            return Value();
        case Value::Kind::Bool:
            return Value::fromBool(u8() != 0);
        case Value::Kind::Int:
            return Value::fromInt(i64());
        case Value::Kind::Money:
            return Value::fromMoney(Money::fromRaw(i64()));
        case Value::Kind::Float:
            return Value::fromFloat(f64());
        case Value::Kind::Text:
            return Value::fromText(text());
        case Value::Kind::Date:
            return Value::fromDate(QDate::fromJulianDay(i64()));
        }
        m_ok = false;
        return Value();
    }

private:
    const char *m_p;
    const char *m_end;
    bool m_ok = true;
};

// A look as bytes, to find it in the table of looks.
QByteArray lookKey(const Look &look)
{
    QByteArray key;
    QDataStream s(&key, QIODevice::WriteOnly);
    s.setVersion(kStreamVersion);
    s << look;
    return key;
}

} // namespace

struct PageList::Store {
    // In the private temporary folder, made with the first page.
    QTemporaryFile file;
    std::int64_t end = 0;
    std::vector<Look> looks;
    QHash<QByteArray, int> lookIndex;
    // The page kept, by its offset, and the page read last.
    std::int64_t cachedOffset = -1;
    RenderedPage cached;
    std::int64_t lastRead = -1;
    // The page count written into the texts that wait for it; -1 while
    // it is not known.
    int pageTotal = -1;
    QString pageTotalText;

    // The looks met lately: items of one look mostly come in runs, and
    // comparing with them is cheaper than encoding the look.
    std::vector<std::pair<Look, int>> recentLooks;
    std::size_t lastLook = 0;
    // An item with nothing but each look, for the pages read back.
    mutable std::vector<DrawItem> blankOfLook;

    static bool sameLook(const DrawItem &item, const Look &l)
    {
        return item.font == l.font && item.color == l.color && item.fill == l.fill && item.frame == l.frame &&
               item.frameWidth == l.frameWidth && item.frameColor == l.frameColor;
    }

    int lookOf(const DrawItem &item)
    {
        // The look met last first: the rest of its run.
        if (lastLook < recentLooks.size() && sameLook(item, recentLooks[lastLook].first))
            return recentLooks[lastLook].second;
        for (std::size_t i = 0; i < recentLooks.size(); ++i)
            if (sameLook(item, recentLooks[i].first)) {
                lastLook = i;
                return recentLooks[i].second;
            }
        const int index = encodedLookOf(item);
        if (recentLooks.size() >= 8)
            recentLooks.erase(recentLooks.begin());
        recentLooks.emplace_back(item.look(), index);
        lastLook = recentLooks.size() - 1;
        return index;
    }

    int encodedLookOf(const DrawItem &item)
    {
        const Look look = item.look();
        const QByteArray key = lookKey(look);
        const auto it = lookIndex.constFind(key);
        if (it != lookIndex.constEnd())
            return it.value();
        looks.push_back(look);
        lookIndex.insert(key, static_cast<int>(looks.size()) - 1);
        return static_cast<int>(looks.size()) - 1;
    }

    void open()
    {
        if (!file.isOpen())
            file.setFileTemplate(privateTempFolder() + QStringLiteral("/mapa-XXXXXX.pag"));
        if (!file.isOpen() && !file.open())
            throw Error(QStringLiteral("Não foi possível criar o ficheiro temporário das páginas do mapa: %1")
                            .arg(file.errorString()));
    }

    // The form of a page in the temporary file: the fields one after
    // another as they are in memory, texts as UTF-16.
    QByteArray encode(const RenderedPage &page)
    {
        QByteArray bytes;
        Writer out(bytes, qsizetype(64 + page.items.size() * 96));
        writePageHead(out, page.pageSize, page.orientation, page.size, quint32(page.items.size()));
        for (const DrawItem &item : page.items)
            writeItem(out, item, lookOf(item));
        out.finish();
        return bytes;
    }

    static void writePageHead(Writer &out, const QPageSize &pageSize, QPageLayout::Orientation orientation,
                              const QSizeF &size, quint32 items)
    {
        const QSizeF paper = pageSize.size(QPageSize::Millimeter);
        out.i32(pageSize.id());
        out.f64(paper.width());
        out.f64(paper.height());
        out.i32(orientation);
        out.f64(size.width());
        out.f64(size.height());
        out.u32(items);
    }

    // `look`: the item's look in the table of looks.
    static void writeItem(Writer &out, const DrawItem &item, int look)
    {
        // The high bit of the kind: a text waiting for the page count.
        out.u8(quint8(quint8(item.kind) | (item.pageTotal ? 0x80 : 0)));
        out.f64(item.rect.x());
        out.f64(item.rect.y());
        out.f64(item.rect.width());
        out.f64(item.rect.height());
        out.i32(look);
        out.text(item.text);
        out.u32(quint32(item.align));
        out.u8(item.wordWrap ? 1 : 0);
        out.u8(quint8(qint8(item.decimals)));
        out.i32(item.band);
        out.value(item.value, item.text);
    }

    // Writes at the end of the temporary file.
    void append(const char *bytes, qint64 length)
    {
        if (!file.seek(end) || file.write(bytes, length) != length)
            throw writeFailed();
        end += length;
    }

    // Page by page, so that a full disk is seen as the page is written.
    void flush()
    {
        if (!file.flush())
            throw writeFailed();
    }

    Error writeFailed() const
    {
        return Error(QStringLiteral("Não foi possível gravar as páginas do mapa no ficheiro temporário: %1")
                         .arg(file.errorString()));
    }

    RenderedPage decode(const QByteArray &bytes) const
    {
        Reader in(bytes);
        RenderedPage page;
        const qint32 id = in.i32();
        const double paperW = in.f64(), paperH = in.f64();
        const qint32 orientation = in.i32();
        const double w = in.f64(), h = in.f64();
        page.size = QSizeF(w, h);
        const quint32 count = in.u32();
        if (!in.ok() || count > quint32(bytes.size()))
            throw DamagedReport();
        const auto pageId = static_cast<QPageSize::PageSizeId>(id);
        page.pageSize =
            pageId == QPageSize::Custom ? QPageSize(QSizeF(paperW, paperH), QPageSize::Millimeter) : QPageSize(pageId);
        page.orientation = static_cast<QPageLayout::Orientation>(orientation);
        // Each item a copy of the blank item of its look: a default font
        // costs a look-up of the application's font, a copy does not,
        // and the look is not set again.
        while (blankOfLook.size() < looks.size()) {
            const Look &look = looks[blankOfLook.size()];
            blankOfLook.push_back(blankOfLook.empty() ? DrawItem() : blankOfLook.front());
            blankOfLook.back().setLook(look);
        }
        page.items.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            quint8 kind = in.u8();
            const double x = in.f64(), y = in.f64(), rw = in.f64(), rh = in.f64();
            const qint32 look = in.i32();
            if (!in.ok() || look < 0 || look >= static_cast<qint32>(looks.size()))
                throw DamagedReport();
            DrawItem &item = page.items.emplace_back(blankOfLook[std::size_t(look)]);
            item.rect = QRectF(x, y, rw, rh);
            item.text = in.text();
            item.align = Qt::Alignment(in.u32());
            item.wordWrap = in.u8() != 0;
            item.decimals = qint8(in.u8());
            item.band = in.i32();
            item.value = in.value(item.text);
            const bool waitsForTotal = kind & 0x80;
            kind &= 0x7f;
            if (!in.ok() || kind > quint8(DrawItem::Kind::Rect))
                throw DamagedReport();
            item.kind = static_cast<DrawItem::Kind>(kind);
            if (waitsForTotal && pageTotal >= 0) {
                if (item.text == kPageTotalMark)
                    item.value = Value::fromInt(pageTotal);
                item.text.replace(kPageTotalMark, pageTotalText);
            } else {
                item.pageTotal = waitsForTotal;
            }
        }
        return page;
    }

    // The saved form of a page (QDataStream), as the prepared reports are
    // saved.
    QByteArray encodeSaved(const RenderedPage &page)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << qint32(page.pageSize.id()) << page.pageSize.size(QPageSize::Millimeter) << qint32(page.orientation)
            << page.size << quint32(page.items.size());
        for (const DrawItem &item : page.items) {
            out << quint8(item.kind) << item.rect << qint32(lookOf(item)) << item.text << quint32(item.align)
                << item.wordWrap << qint8(item.decimals) << qint32(item.band);
            writeValue(out, item.value);
        }
        return bytes;
    }

    // Reads a page of a saved prepared report from `in` and writes it at
    // the end of the temporary file, item by item as each is read and
    // checked: the page is never held whole, however many items it says
    // it has. `bands`: how many bands the report printed; an item names
    // one of them or none (-1). Returns where the page lies in the file.
    std::pair<std::int64_t, std::int32_t> copySaved(QDataStream &in, int bands)
    {
        constexpr qsizetype kChunk = 256 * 1024;
        const std::int64_t start = end;
        QByteArray bytes;
        Writer out(bytes, kChunk + 4096);
        qint32 id = 0, orientation = 0;
        QSizeF paper, size;
        quint32 count = 0;
        in >> id >> paper >> orientation >> size >> count;
        const auto pageId = static_cast<QPageSize::PageSizeId>(id);
        if (in.status() != QDataStream::Ok || count > quint64(bytesLeft(in)) / kLeastItemBytes || id < 0 ||
            id > QPageSize::LastPageSize || (pageId == QPageSize::Custom && !positiveSize(paper)) ||
            (orientation != QPageLayout::Portrait && orientation != QPageLayout::Landscape) || !positiveSize(size))
            throw DamagedReport();
        writePageHead(out, pageId == QPageSize::Custom ? QPageSize(paper, QPageSize::Millimeter) : QPageSize(pageId),
                      static_cast<QPageLayout::Orientation>(orientation), size, count);
        DrawItem item;
        for (quint32 i = 0; i < count; ++i) {
            quint8 kind = 0;
            qint32 look = 0, band = 0;
            quint32 align = 0;
            qint8 decimals = 0;
            in >> kind >> item.rect >> look >> item.text >> align >> item.wordWrap >> decimals >> band;
            item.value = readValue(in);
            if (in.status() != QDataStream::Ok || kind > quint8(DrawItem::Kind::Rect) || look < 0 ||
                look >= static_cast<qint32>(looks.size()) || band < -1 || band >= bands || !finiteRect(item.rect))
                throw DamagedReport();
            item.kind = static_cast<DrawItem::Kind>(kind);
            item.align = Qt::Alignment(align);
            item.decimals = decimals;
            item.band = band;
            writeItem(out, item, look);
            if (out.size() >= kChunk) {
                append(bytes.constData(), out.size());
                out.restart();
            }
        }
        append(bytes.constData(), out.size());
        if (end - start > std::numeric_limits<std::int32_t>::max())
            throw DamagedReport();
        return {start, static_cast<std::int32_t>(end - start)};
    }
};

PageList::PageList() = default;

void PageList::clear()
{
    m_store.reset();
    m_offsets.clear();
}

void PageList::push_back(const RenderedPage &page)
{
    if (!m_store)
        m_store = std::make_shared<Store>();
    Store &s = *m_store;
    s.open();
    const QByteArray bytes = s.encode(page);
    const std::int64_t offset = s.end;
    s.append(bytes.constData(), bytes.size());
    s.flush();
    m_offsets.emplace_back(offset, static_cast<std::int32_t>(bytes.size()));
}

void PageList::setPageTotal(int total, const QString &text)
{
    if (!m_store)
        m_store = std::make_shared<Store>();
    m_store->pageTotal = total;
    m_store->pageTotalText = text;
    m_store->cachedOffset = -1;
}

const QString &PageList::pageTotalText() const
{
    static const QString none;
    return m_store ? m_store->pageTotalText : none;
}

RenderedPage PageList::at(int index) const
{
    if (index < 0 || index >= size())
        return RenderedPage();
    Store &s = *m_store;
    const auto [offset, length] = m_offsets[index];
    if (s.cachedOffset == offset)
        return s.cached;
    if (!s.file.flush() || !s.file.seek(offset))
        throw Error(QStringLiteral("Não foi possível ler as páginas do mapa: %1").arg(s.file.errorString()));
    const QByteArray bytes = s.file.read(length);
    if (bytes.size() != length)
        throw Error(QStringLiteral("Não foi possível ler as páginas do mapa: %1").arg(s.file.errorString()));
    // A page read twice running (a preview painting it) is kept; pages
    // read one after another (an export) are not copied into the cache.
    if (s.lastRead != offset) {
        s.lastRead = offset;
        return s.decode(bytes);
    }
    s.cached = s.decode(bytes);
    s.cachedOffset = offset;
    return s.cached;
}

namespace
{

// A block of the saved form: its bytes and their MD5.
void writeBlock(QDataStream &out, const QByteArray &bytes)
{
    out << bytes << QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

} // namespace

void PageList::write(QDataStream &out, const PageProgress &progress) const
{
    QByteArray looks;
    {
        QDataStream l(&looks, QIODevice::WriteOnly);
        l.setVersion(kStreamVersion);
        l << quint32(m_store ? m_store->looks.size() : 0);
        if (m_store)
            for (const Look &look : m_store->looks)
                l << look;
    }
    writeBlock(out, looks);
    out << quint32(size());
    for (int i = 0; i < size(); ++i) {
        checkProgress(progress, i + 1, size());
        // Read back (with the page count written in, when its texts wait
        // for it) and written in the saved form.
        writeBlock(out, m_store->encodeSaved(at(i)));
        if (out.status() != QDataStream::Ok)
            throw Error(QStringLiteral("Não foi possível gravar o ficheiro: %1").arg(out.device()->errorString()));
    }
}

void PageList::read(QDataStream &in, int bands, const PageProgress &progress)
{
    clear();
    auto store = std::make_shared<Store>();
    {
        // The looks are kept in memory: the block is read whole.
        SavedBlock block(*in.device());
        const QByteArray bytes = block.readAll();
        block.finish();
        QDataStream l(bytes);
        l.setVersion(kStreamVersion);
        quint32 looks = 0;
        l >> looks;
        if (l.status() != QDataStream::Ok || looks > quint64(bytesLeft(l)) / kLeastLookBytes)
            throw DamagedReport();
        store->looks.reserve(looks);
        for (quint32 i = 0; i < looks; ++i)
            store->looks.push_back(readLook(l));
        for (std::size_t i = 0; i < store->looks.size(); ++i)
            store->lookIndex.insert(lookKey(store->looks[i]), static_cast<int>(i));
    }
    quint32 pages = 0;
    in >> pages;
    if (in.status() != QDataStream::Ok || pages > quint64(bytesLeft(in)) / kLeastPageBytes ||
        pages > quint32(std::numeric_limits<int>::max()))
        throw DamagedReport();
    store->open();
    // Every page is checked now, as it is copied, so that a damaged one
    // is refused at once rather than when it is shown; none is kept in
    // memory.
    std::vector<std::pair<std::int64_t, std::int32_t>> offsets;
    offsets.reserve(pages);
    for (quint32 i = 0; i < pages; ++i) {
        checkProgress(progress, int(i) + 1, int(pages));
        SavedBlock block(*in.device());
        QDataStream page(&block);
        page.setVersion(kStreamVersion);
        offsets.push_back(store->copySaved(page, bands));
        block.finish();
        store->flush();
    }
    m_store = store;
    m_offsets = std::move(offsets);
}

} // namespace report
