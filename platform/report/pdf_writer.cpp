/*
 * Writes a PDF file object by object, straight to the device. Page items become drawing operators
 * in a Content: simple texts take a quick path of one glyph per character, others go through
 * QTextLayout, and glyphs without TrueType outlines are filled as shapes. Drawing also marks the
 * glyphs used, so fonts are cut down and written at the end. A page's drawing is compressed on a
 * second thread while the next is drawn, and goes out one page late. Object numbers are reserved
 * first and their offsets noted on writing, for the closing table.
 */
#include "platform/report/pdf_writer.h"

#include "platform/report/error.h"
#include "platform/report/renderer.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace report
{

namespace
{

// Pages are measured in millimetres and the file is written in points: an A4 width of 210 mm gives
// 595.28.
constexpr double kPtPerMm = 72.0 / 25.4;
// Text that needs a full layout is laid out on the renderer's measuring
// device: ten device pixels to the point.
constexpr double kPtPerLayoutPx = 72.0 / kMeasureDpi;

// --- writing numbers ------------------------------------------------------------

void appendInt(QByteArray &out, qint64 v)
{
    char buf[24];
    int n = 0;
    const bool negative = v < 0;
    // Negating as unsigned keeps the smallest qint64 right, whose positive value doesn't fit the
    // signed type. The digits are collected from last to first, with the sign behind them, and
    // then turned round.
    quint64 u = negative ? quint64(0) - quint64(v) : quint64(v);
    do {
        buf[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        buf[n++] = '-';
    std::reverse(buf, buf + n);
    out.append(buf, n);
}

// A number with up to `decimals` decimals (no trailing zeros), then a blank.
void appendNum(QByteArray &out, double v, int decimals = 2)
{
    // `decimals` indexes this table, so it has to lie between 0 and 4.
    static constexpr qint64 scales[] = {1, 10, 100, 1000, 10000};
    const qint64 scale = scales[decimals];
    // The value becomes a whole count of its smallest decimal, so -0.001 at two decimals rounds to
    // 0 and gets no minus sign.
    qint64 n = std::llround(v * double(scale));
    if (n < 0) {
        out.append('-');
        n = -n;
    }
    appendInt(out, n / scale);
    qint64 frac = n % scale;
    if (frac) {
        // Drops trailing zeros but keeps leading ones: 12.5 is 1250 with the fraction 50, cut to
        // the one digit 5; 0.05 is 5 with two digits, written as 05.
        int digits = decimals;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        out.append('.');
        char buf[8];
        for (int i = digits - 1; i >= 0; --i) {
            buf[i] = char('0' + frac % 10);
            frac /= 10;
        }
        out.append(buf, digits);
    }
    out.append(' ');
}

void appendHex4(QByteArray &out, quint16 v)
{
    static const char digits[] = "0123456789ABCDEF";
    const char buf[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(buf, 4);
}

void appendColor(QByteArray &out, const QColor &c)
{
    appendNum(out, c.redF(), 3);
    appendNum(out, c.greenF(), 3);
    appendNum(out, c.blueF(), 3);
}

// A text string of the document's information: UTF-16 with its mark.
QByteArray textString(const QString &text)
{
    // Each UTF-16 unit takes four hex digits, so "Olá" becomes FEFF004F006C00E1 between angle
    // brackets. Written this way, brackets and backslashes in a title need no escaping.
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        appendHex4(out, c.unicode());
    out += '>';
    return out;
}

// A name made of the safe characters of `text`.
QByteArray pdfName(const QString &text)
{
    QByteArray out;
    for (const QChar c : text)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            out += char(c.unicode());
    return out.isEmpty() ? QByteArray("Font") : out;
}

// --- TrueType ---------------------------------------------------------------------

quint16 be16(const QByteArray &b, qsizetype at)
{
    // Reads past the end give 0 rather than fail, so a missing or short table shows up as a zero
    // count, which the PdfFont constructor tests for.
    return at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}

quint32 be32(const QByteArray &b, qsizetype at)
{
    return at + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}

void put16(QByteArray &b, qsizetype at, quint16 v)
{
    // Unlike the reads, the writes don't check the range: callers make sure the bytes exist.
    // Taking data() detaches a shared array, so patching a copied table leaves its source as it
    // was.
    qToBigEndian<quint16>(v, b.data() + at);
}

void put32(QByteArray &b, qsizetype at, quint32 v)
{
    qToBigEndian<quint32>(v, b.data() + at);
}

void append32(QByteArray &b, quint32 v)
{
    char buf[4];
    qToBigEndian<quint32>(v, buf);
    b.append(buf, 4);
}

void append16(QByteArray &b, quint16 v)
{
    char buf[2];
    qToBigEndian<quint16>(v, buf);
    b.append(buf, 2);
}

// Sums the table as big-endian 32-bit words, wrapping on overflow, with zeros filling the last
// word. The bytes 00 00 00 01 02 give 0x00000001 + 0x02000000 = 0x02000001.
quint32 tableChecksum(const QByteArray &t)
{
    quint32 sum = 0;
    QByteArray padded = t;
    while (padded.size() % 4)
        padded.append('\0');
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += be32(padded, i);
    return sum;
}

// Characters laid out one glyph each, left to right, without shaping:
// Latin, Greek, Cyrillic and the common punctuation and symbols. Anything
// else (combining marks, scripts that shape, controls, bidi marks) takes
// the full text layout.
bool simpleChar(char16_t c)
{
    // The gaps matter: 0xad is the soft hyphen, 0x300 to 0x36f are combining accents, and the line
    // separators and direction marks lie between 0x2028 and 0x202f. Tabs and newlines are below
    // 0x20, so a text with line breaks takes the full layout.
    return (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c < 0x300 && c != 0xad) || (c >= 0x370 && c < 0x483) ||
           (c >= 0x48a && c < 0x530) || (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205e) ||
           (c >= 0x20a0 && c <= 0x20cf) || (c >= 0x2100 && c <= 0x214f);
}

// One font of the document. A TrueType font is embedded as a subset (the
// glyphs used, with their identities kept, so that a glyph's number in the
// page is its number in the font file); any other has no embedding and its
// glyphs are drawn as shapes.
struct PdfFont {
    int object = 0; // the Type0 font, reserved when first used
    QByteArray resourceName;
    QRawFont raw; // at a pixel size of one unit per font unit
    bool trueType = false;
    int unitsPerEm = 1000;
    double ascent = 0, descent = 0, leading = 0; // font units
    double underlinePosition = 0, lineThickness = 0;
    // Raw font tables. Those from cvt on are read for TrueType fonts alone and go into the subset
    // unchanged, except that post is cut to its header.
    QByteArray head, hhea, maxp, hmtx, loca, glyf, cvt, fpgm, prep, os2, post;
    int numGlyphs = 0;
    int numberOfHMetrics = 0;
    bool longLoca = false;
    std::vector<quint16> charGlyph; // by UTF-16 unit; 0xFFFF not looked up yet
    std::vector<bool> used;
    // The text each shown glyph stands for, written out as the ToUnicode map. Glyphs pulled in as
    // parts of composite ones get no entry.
    std::map<quint16, QString> unicodeOf;

    explicit PdfFont(const QRawFont &font) : raw(font)
    {
        unitsPerEm = std::max(16, int(std::lround(raw.unitsPerEm())));
        // At a pixel size equal to the units per em, one pixel is one font unit, so the metrics
        // read below need no conversion.
        raw.setPixelSize(unitsPerEm);
        ascent = raw.ascent();
        descent = raw.descent();
        leading = raw.leading();
        underlinePosition = raw.underlinePosition();
        lineThickness = raw.lineThickness();
        glyf = raw.fontTable("glyf");
        loca = raw.fontTable("loca");
        head = raw.fontTable("head");
        hhea = raw.fontTable("hhea");
        maxp = raw.fontTable("maxp");
        hmtx = raw.fontTable("hmtx");
        numGlyphs = be16(maxp, 4);
        numberOfHMetrics = be16(hhea, 34);
        longLoca = be16(head, 50) == 1;
        // These conditions let later code index glyphs without checking again: advance() needs at
        // least one metric, and loca needs one entry more than there are glyphs, because a glyph
        // ends where the next one starts. A short loca for 100 glyphs needs 202 bytes.
        trueType = !glyf.isEmpty() && !loca.isEmpty() && head.size() >= 54 && hhea.size() >= 36 && numGlyphs > 0 &&
                   numberOfHMetrics > 0 && hmtx.size() >= numberOfHMetrics * 4 &&
                   loca.size() >= (numGlyphs + 1) * (longLoca ? 4 : 2);
        if (trueType) {
            cvt = raw.fontTable("cvt ");
            fpgm = raw.fontTable("fpgm");
            prep = raw.fontTable("prep");
            os2 = raw.fontTable("OS/2");
            post = raw.fontTable("post");
            used.assign(std::size_t(numGlyphs), false);
            used[0] = true;
        }
        charGlyph.assign(0x10000, 0xFFFF);
    }

    quint16 glyphOf(char16_t c)
    {
        // Each character is looked up once and the answer kept in the table. Index 0xFFFF is
        // refused because it marks a character not looked up yet; a failed lookup is stored as 0,
        // the missing glyph, which sends drawSimpleText to the full layout.
        quint16 &g = charGlyph[c];
        if (g == 0xFFFF) {
            const QChar ch(c);
            quint32 index = 0;
            int count = 1;
            g = raw.glyphIndexesForChars(&ch, 1, &index, &count) && count == 1 && index < 0xFFFF ? quint16(index) : 0;
        }
        return g;
    }

    // Font units.
    int advance(quint16 glyph) const
    {
        // Glyphs past the last metric share its advance: with 3 metrics, glyph 10 reads entry 2.
        // The font must have metrics, which trueType ensures.
        const int i = std::min<int>(glyph, numberOfHMetrics - 1);
        return be16(hmtx, qsizetype(i) * 4);
    }

    // Marks a glyph used, standing for `text` in the map back to the text.
    void use(quint16 glyph, QStringView text)
    {
        // The first text given for a glyph stays, so a glyph shared by two characters reads back
        // as the one met first. Fonts without TrueType outlines have an empty `used` and are
        // passed over.
        if (glyph < used.size() && !used[glyph]) {
            used[glyph] = true;
            unicodeOf.emplace(glyph, text.toString());
        }
    }

    qsizetype glyphOffset(int glyph) const
    {
        // The short form stores half the offset, so a stored 150 means byte 300. Asking for glyph
        // numGlyphs gives the end of the last one.
        return longLoca ? qsizetype(be32(loca, qsizetype(glyph) * 4)) : qsizetype(be16(loca, qsizetype(glyph) * 2)) * 2;
    }

    // The used glyphs and the glyphs the composite ones among them are
    // made of.
    void closeComposites()
    {
        // A work list, as a part can be composite itself. Parts join it when they turn from unused
        // to used, so no glyph is visited twice and parts that refer to each other in a ring still
        // come to an end.
        std::vector<int> pending;
        for (int g = 0; g < numGlyphs; ++g)
            if (used[std::size_t(g)])
                pending.push_back(g);
        while (!pending.empty()) {
            const int g = pending.back();
            pending.pop_back();
            const qsizetype start = glyphOffset(g), end = glyphOffset(g + 1);
            if (end - start < 10 || qint16(be16(glyf, start)) >= 0)
                continue;
            qsizetype p = start + 10;
            for (;;) {
                const quint16 flags = be16(glyf, p);
                const quint16 component = be16(glyf, p + 2);
                // Steps over one part: flags and glyph number take 4 bytes, the two placement
                // values 4 or 2, and a scale adds 2, 4 or 8. With flags 0x0021 the record is 8
                // bytes long and another one follows.
                p += 4 + ((flags & 0x0001) ? 4 : 2);
                if (flags & 0x0008)
                    p += 2;
                else if (flags & 0x0040)
                    p += 4;
                else if (flags & 0x0080)
                    p += 8;
                if (component < numGlyphs && !used[component]) {
                    used[component] = true;
                    pending.push_back(component);
                }
                if (!(flags & 0x0020) || p >= end)
                    break;
            }
        }
    }

    // The font file with only the used glyphs' outlines.
    QByteArray subset()
    {
        // Has to come first, so that the parts of composite glyphs are marked before outlines are
        // picked.
        closeComposites();
        QByteArray newGlyf, newLoca;
        for (int g = 0; g < numGlyphs; ++g) {
            // Each glyph gets an offset, used or not. An unused one starts where the next one
            // starts, which reads as an empty outline, so glyph numbers, metrics and the glyph
            // count stay valid.
            append32(newLoca, quint32(newGlyf.size()));
            if (!used[std::size_t(g)])
                continue;
            const qsizetype start = glyphOffset(g), end = glyphOffset(g + 1);
            if (end > start && end <= glyf.size())
                newGlyf.append(glyf.constData() + start, end - start);
            while (newGlyf.size() % 4)
                newGlyf.append('\0');
        }
        append32(newLoca, quint32(newGlyf.size()));
        QByteArray newHead = head;
        put32(newHead, 8, 0);  // checkSumAdjustment, set below
        put16(newHead, 50, 1); // long offsets
        // Only the header of the glyph names.
        QByteArray newPost = post.left(32);
        // This version of the table says that it carries no glyph names, matching the cut after
        // the header.
        if (newPost.size() == 32)
            put32(newPost, 0, 0x00030000);

        // Listed in the byte order of their tags, capitals first, as readers may search the
        // directory by halves. The blank in a tag counts: a tag is four bytes.
        std::vector<std::pair<QByteArray, QByteArray>> tables = {
            {"OS/2", os2},  {"cvt ", cvt},     {"fpgm", fpgm}, {"glyf", newGlyf}, {"head", newHead}, {"hhea", hhea},
            {"hmtx", hmtx}, {"loca", newLoca}, {"maxp", maxp}, {"post", newPost}, {"prep", prep}};
        tables.erase(std::remove_if(tables.begin(), tables.end(), [](const auto &t) { return t.second.isEmpty(); }),
                     tables.end());
        const auto count = quint16(tables.size());
        quint16 entrySelector = 0;
        // Finds the largest power of two not above the count. With 11 tables the selector is 3,
        // the search range 128 and the remainder 176 - 128 = 48.
        while ((2u << entrySelector) <= count)
            ++entrySelector;
        const quint16 searchRange = quint16(16u << entrySelector);
        QByteArray out;
        append32(out, 0x00010000);
        append16(out, count);
        append16(out, searchRange);
        append16(out, entrySelector);
        append16(out, quint16(count * 16 - searchRange));
        quint32 offset = 12 + 16 * quint32(count);
        qsizetype headAt = -1;
        for (const auto &[tag, data] : tables) {
            out.append(tag);
            append32(out, tableChecksum(data));
            append32(out, offset);
            append32(out, quint32(data.size()));
            if (tag == "head")
                headAt = offset;
            // Rounded up to four bytes, in step with the padding written below; the directory
            // keeps the unpadded length.
            offset += quint32((data.size() + 3) & ~qsizetype(3));
        }
        for (const auto &[tag, data] : tables) {
            out.append(data);
            while (out.size() % 4)
                out.append('\0');
        }
        // The adjustment makes the sum of the whole file come out at this constant. It is computed
        // last, over the padded file, while its own field is still 0.
        if (headAt >= 0)
            put32(out, headAt + 8, 0xB1B0AFBA - tableChecksum(out));
        return out;
    }
};

// How a font is used: which document font, and the bold or italic the
// face lacks, made by drawing.
struct FontUse {
    // Null when no raw font could be made; the text then goes to the full layout.
    PdfFont *font = nullptr;
    bool fakeBold = false;
    bool fakeItalic = false;
};

// The drawing of one page, with the graphics state it has set, so that
// nothing is said twice.
class Content
{
public:
    Content(double pageHeightPt) : m_height(pageHeightPt) { m_c.reserve(64 * 1024); }

    // The finished drawing.
    QByteArray &finish()
    {
        endText();
        return m_c;
    }

    // For drawing outside this object's operators (shapes of glyphs).
    QByteArray &graphics()
    {
        endText();
        return m_c;
    }

    // PDF counts y upwards from the bottom edge, while items come top-down: on a page 842 points
    // high, 100 points from the top is y 742.
    double y(double topDownPt) const { return m_height - topDownPt; }

    // Writes the colour when it differs from the last one set in this graphics state. It has to be
    // called before a path is begun, as PDF takes no colour operators between a path and its
    // painting.
    void fillColor(const QColor &c)
    {
        const QRgb rgb = c.rgb();
        if (rgb == m_state.fill)
            return;
        m_state.fill = rgb;
        appendColor(m_c, c);
        m_c += "rg\n";
    }

    void strokeColor(const QColor &c)
    {
        const QRgb rgb = c.rgb();
        if (rgb == m_state.stroke)
            return;
        m_state.stroke = rgb;
        appendColor(m_c, c);
        m_c += "RG\n";
    }

    void lineWidth(double pt)
    {
        if (pt == m_state.lineWidth)
            return;
        m_state.lineWidth = pt;
        appendNum(m_c, pt, 3);
        m_c += "w\n";
    }

    // A rectangle in top-down points.
    void rect(const QRectF &r)
    {
        // Leaves the path unpainted: the caller adds f to fill or W n to clip. PDF wants the lower
        // left corner, hence the bottom edge.
        endText();
        appendNum(m_c, r.left());
        appendNum(m_c, y(r.bottom()));
        appendNum(m_c, r.width());
        appendNum(m_c, r.height());
        m_c += "re ";
    }

    void fillRect(const QRectF &r, const QColor &color)
    {
        if (color.alpha() == 0)
            return;
        endText();
        fillColor(color);
        rect(r);
        m_c += "f\n";
    }

    void line(QPointF a, QPointF b, double widthPt, const QColor &color)
    {
        if (color.alpha() == 0)
            return;
        endText();
        strokeColor(color);
        lineWidth(widthPt);
        appendNum(m_c, a.x());
        appendNum(m_c, y(a.y()));
        m_c += "m ";
        appendNum(m_c, b.x());
        appendNum(m_c, y(b.y()));
        m_c += "l S\n";
    }

    // What q saves and Q brings back.
    void save(const QRectF &clip)
    {
        // One state is kept, so saves can't be nested. The text object is closed first because q
        // isn't allowed inside one.
        endText();
        m_saved = m_state;
        m_c += "q ";
        rect(clip);
        m_c += "W n\n";
    }

    void restore()
    {
        endText();
        m_c += "Q\n";
        // Q brings the viewer's old state back, so the record has to follow; otherwise a colour or
        // font set inside the clip would be taken as still set and left out.
        m_state = m_saved;
    }

    // Glyphs, as two-byte codes, at a baseline point (top-down points);
    // one text object holds the texts that follow one another.
    void showGlyphs(const QByteArray &font, double size, bool fakeBold, bool fakeItalic, double x, double baseline,
                    const quint16 *glyphs, std::size_t count)
    {
        // A new text object starts with its matrix at the origin, so the first move counts from 0,
        // 0. The font outlives the object and isn't set again.
        if (!m_inText) {
            m_c += "BT\n";
            m_inText = true;
            m_plainMatrix = true;
            m_tx = m_ty = 0;
        }
        if (font != m_state.font || size != m_state.fontSize) {
            m_state.font = font;
            m_state.fontSize = size;
            m_c += '/';
            m_c += font;
            m_c += ' ';
            appendNum(m_c, size, 3);
            m_c += "Tf\n";
        }
        if (fakeBold) {
            // Filled and outlined: the strokes thicken the glyphs.
            lineWidth(size / 30.0);
            m_c += "2 Tr ";
        }
        // Positions are whole hundredths of a point. Moves between texts are differences of these
        // rounded values, so rounding errors don't add up along a page.
        const qint64 tx = std::llround(x * 100), ty = std::llround(y(baseline) * 100);
        // The slant is in the matrix: each point of height shifts the glyph 0.2 points to the
        // right. A relative move would start from the slanted matrix, so the next upright text
        // sets its matrix in full.
        if (fakeItalic) {
            m_c += "1 0 0.2 1 ";
            appendHundredths(tx);
            appendHundredths(ty);
            m_c += "Tm ";
            m_plainMatrix = false;
        } else if (m_plainMatrix) {
            // From where the last text started.
            appendHundredths(tx - m_tx);
            appendHundredths(ty - m_ty);
            m_c += "Td ";
        } else {
            m_c += "1 0 0 1 ";
            appendHundredths(tx);
            appendHundredths(ty);
            m_c += "Tm ";
            m_plainMatrix = true;
        }
        m_tx = tx;
        m_ty = ty;
        m_c += '(';
        // Two bytes a glyph, each at most two once escaped: written in
        // place, the bytes cut to what was written.
        const qsizetype start = m_c.size();
        m_c.resize(start + qsizetype(count) * 4);
        char *out = m_c.data() + start;
        for (std::size_t i = 0; i < count; ++i)
            for (const quint8 b : {quint8(glyphs[i] >> 8), quint8(glyphs[i] & 0xff)}) {
                if (b == '(' || b == ')' || b == '\\')
                    *out++ = '\\';
                // A bare carriage return in a string is read back as a newline, which would change
                // the glyph code, so it is written as an escape.
                if (b == '\r') {
                    *out++ = '\\';
                    *out++ = 'r';
                } else if (b == '\n') {
                    *out++ = '\\';
                    *out++ = 'n';
                } else {
                    *out++ = char(b);
                }
            }
        m_c.resize(out - m_c.constData());
        m_c += ")Tj\n";
        if (fakeBold)
            m_c += "0 Tr\n";
    }

private:
    void endText()
    {
        if (m_inText) {
            m_c += "ET\n";
            m_inText = false;
        }
    }

    void appendHundredths(qint64 v)
    {
        if (v < 0) {
            m_c += '-';
            v = -v;
        }
        appendInt(m_c, v / 100);
        if (const qint64 frac = v % 100) {
            m_c += '.';
            m_c += char('0' + frac / 10);
            if (frac % 10)
                m_c += char('0' + frac % 10);
        }
        m_c += ' ';
    }

    // What q saves: the colours, the line width and the font.
    struct State {
        // The start values are those a PDF page begins with: black and a line width of 1. The font
        // is empty, so the first text sets one.
        QRgb fill = 0xff000000;
        QRgb stroke = 0xff000000;
        double lineWidth = 1;
        QByteArray font;
        double fontSize = 0;
    };
    QByteArray m_c;
    double m_height;
    State m_state, m_saved;
    bool m_inText = false;
    // The text matrix is a plain move to (m_tx, m_ty), in hundredths of
    // a point: the next text moves from there.
    bool m_plainMatrix = true;
    qint64 m_tx = 0, m_ty = 0;
};

QFont withoutHinting(QFont font)
{
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

// Compresses the drawing of one page on a thread of its own while the
// next page is drawn: one page at a time, handed in and taken back in
// turn.
class Compressor
{
public:
    Compressor() : m_thread([this] { run(); }) {}
    // Wakes the thread and waits for it, also when an error leaves a page untaken. A compression
    // under way is finished first and its result dropped.
    ~Compressor()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Compressor(const Compressor &) = delete;
    Compressor &operator=(const Compressor &) = delete;

    void submit(QByteArray data)
    {
        std::unique_lock lock(m_mutex);
        // Waits until the page before was taken back. PdfWriter calls submit and take from one
        // thread, so take has to come first: a second submit without it would wait for good.
        m_changed.wait(lock, [this] { return !m_busy; });
        m_input = std::move(data);
        m_busy = true;
        m_done = false;
        m_changed.notify_all();
    }

    // The zlib stream of what was handed in last.
    QByteArray take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_done; });
        m_busy = false;
        m_done = false;
        m_changed.notify_all();
        return std::move(m_output);
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // A finished page that wasn't taken yet leaves m_done set, which keeps the thread from
            // starting on it again.
            m_changed.wait(lock, [this] { return m_stop || (m_busy && !m_done); });
            if (m_stop)
                return;
            const QByteArray input = std::move(m_input);
            lock.unlock();
            // qCompress puts four bytes with the length in front of the zlib stream; the PDF
            // filter expects the bare stream, so they are cut. Level 1 favours speed over size.
            QByteArray output = qCompress(input, 1).mid(4);
            lock.lock();
            m_output = std::move(output);
            m_done = true;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_input, m_output;
    bool m_busy = false; // a page was handed in and not taken back yet
    bool m_done = false; // its compressed form is ready
    bool m_stop = false;
    // Declared last: the thread starts in the constructor and uses the members above, which have
    // to be built before it.
    std::thread m_thread;
};

class PdfWriter::Private
{
public:
    Private(QIODevice &device) : m_device(device) {}

    QIODevice &m_device;
    // Bytes written so far, from which object offsets are taken; output has to go through write()
    // to keep this in step.
    qint64 m_position = 0;
    std::vector<qint64> m_offsets{0}; // by object number; object 0 is none
    // Reserved by the constructor as objects 1 to 4, in the order catalog, pages, resources,
    // information. Each page refers to the pages and resources objects, which are written at the
    // end.
    int m_catalog = 0, m_pages = 0, m_resources = 0, m_info = 0;
    std::vector<int> m_pageObjects;
    std::vector<std::unique_ptr<PdfFont>> m_fonts;
    QHash<QString, PdfFont *> m_fontByFace;
    // The fonts of the items met lately, by their QFont (items of one look
    // share it, which makes the comparison quick).
    std::vector<std::pair<QFont, FontUse>> m_recentFonts;
    std::size_t m_lastFont = 0;
    QString m_title, m_creator;
    bool m_finished = false;
    // The last page drawn, waiting for its compressed drawing.
    struct Pending {
        bool waiting = false;
        int contents = 0, page = 0;
        QSizeF size;
    } m_pending;
    Compressor m_compressor;

    void write(const QByteArray &bytes)
    {
        if (m_device.write(bytes) != bytes.size())
            throw Error(QStringLiteral("Não foi possível gravar o ficheiro: %1").arg(m_device.errorString()));
        m_position += bytes.size();
    }

    int reserve()
    {
        // Gives out the next number and a place for its offset. The object has to be written
        // before the closing table, or its entry stays at 0.
        m_offsets.push_back(0);
        return int(m_offsets.size()) - 1;
    }

    void begin(int object)
    {
        m_offsets[std::size_t(object)] = m_position;
        QByteArray head;
        appendInt(head, object);
        head += " 0 obj\n";
        write(head);
    }

    void object(int object, const QByteArray &body)
    {
        begin(object);
        write(body + "\nendobj\n");
    }

    void stream(int object, const QByteArray &dictionaryEntries, const QByteArray &data, bool compress)
    {
        writeStream(object, dictionaryEntries, compress ? qCompress(data, 1).mid(4) : data, compress);
    }

    void writeStream(int object, const QByteArray &dictionaryEntries, const QByteArray &body, bool compressed)
    {
        QByteArray head = "<< /Length ";
        appendInt(head, body.size());
        if (compressed)
            head += " /Filter /FlateDecode";
        head += ' ' + dictionaryEntries + " >>\nstream\n";
        begin(object);
        write(head);
        write(body);
        write("\nendstream\nendobj\n");
    }

    static QByteArray ref(int object)
    {
        QByteArray out;
        appendInt(out, object);
        out += " 0 R";
        return out;
    }

    PdfFont *fontOf(const QRawFont &raw)
    {
        // Where no installed font has a character, or none is made at the
        // size asked, Qt draws boxes in a font without tables or a name
        // (asking it for its name fails): such fonts share one entry and
        // are drawn as shapes.
        const bool named = !raw.fontTable("head").isEmpty();
        const QString face = named ? raw.familyName() + QLatin1Char('\n') + raw.styleName() : QString();
        // One entry serves a face at all sizes: a PdfFont works in font units, and the size is
        // given with each text.
        auto it = m_fontByFace.constFind(face);
        if (it != m_fontByFace.constEnd())
            return it.value();
        auto font = std::make_unique<PdfFont>(raw);
        PdfFont *out = font.get();
        // The number is reserved now, but the font is written in finish, when the glyphs of all
        // pages are known. Names count the fonts drawn as shapes too, so F1 may be followed by F3.
        if (out->trueType) {
            out->object = reserve();
            out->resourceName = "F" + QByteArray::number(qsizetype(m_fonts.size()) + 1);
        }
        m_fonts.push_back(std::move(font));
        m_fontByFace.insert(face, out);
        return out;
    }

    FontUse fontUse(const QFont &font)
    {
        // The font met last first: texts of one font come in runs.
        if (m_lastFont < m_recentFonts.size() && m_recentFonts[m_lastFont].first == font)
            return m_recentFonts[m_lastFont].second;
        for (std::size_t i = 0; i < m_recentFonts.size(); ++i)
            if (m_recentFonts[i].first == font) {
                m_lastFont = i;
                return m_recentFonts[i].second;
            }
        const QRawFont raw = QRawFont::fromFont(withoutHinting(font));
        FontUse use;
        if (raw.isValid()) {
            use.font = fontOf(raw);
            use.fakeBold = font.weight() >= QFont::DemiBold && raw.weight() < QFont::DemiBold;
            use.fakeItalic = font.style() != QFont::StyleNormal && raw.style() == QFont::StyleNormal;
        }
        // Sixteen looks are kept. The one added first goes, and m_lastFont is set anew below,
        // since erasing shifts the indexes.
        if (m_recentFonts.size() >= 16)
            m_recentFonts.erase(m_recentFonts.begin());
        m_recentFonts.emplace_back(font, use);
        m_lastFont = m_recentFonts.size() - 1;
        return use;
    }

    void addPage(const RenderedPage &page);
    void writePending();
    void drawText(Content &c, const DrawItem &item, const QRectF &r);
    bool drawSimpleText(Content &c, const DrawItem &item, const QRectF &r, const FontUse &use);
    void drawLaidOutText(Content &c, const DrawItem &item, const QRectF &r);
    // The letters each ligature glyph of `raw` stands for ("fi"), as the
    // layout of `font` forms them; found once a font.
    const QHash<quint16, QString> &ligaturesOf(const QFont &font, const QRawFont &raw);
    QHash<QString, QHash<quint16, QString>> m_ligatures; // by face
    void drawFrame(Content &c, const QRectF &r, int sides, double widthPt, const QColor &color);
    void showGlyphs(Content &c, const FontUse &use, double sizePt, double x, double baseline,
                    const std::vector<quint16> &glyphs, const std::vector<double> &xs);
    void finish();
    void writeFont(PdfFont &font);
};

void PdfWriter::Private::drawFrame(Content &c, const QRectF &r, int sides, double widthPt, const QColor &color)
{
    if (sides == FrameNone)
        return;
    if (sides & FrameTop)
        c.line(r.topLeft(), r.topRight(), widthPt, color);
    if (sides & FrameBottom)
        c.line(r.bottomLeft(), r.bottomRight(), widthPt, color);
    if (sides & FrameLeft)
        c.line(r.topLeft(), r.bottomLeft(), widthPt, color);
    if (sides & FrameRight)
        c.line(r.topRight(), r.bottomRight(), widthPt, color);
}

// Glyphs of one font on one baseline, at positions in points from the
// page's left edge (empty `xs`: one after another from `x`, by their
// advances).
void PdfWriter::Private::showGlyphs(Content &c, const FontUse &use, double sizePt, double x, double baseline,
                                    const std::vector<quint16> &glyphs, const std::vector<double> &xs)
{
    // A simple text goes out as one string; glyphs placed by the layout are shown one by one, at
    // the positions it gave.
    if (xs.empty()) {
        c.showGlyphs(use.font->resourceName, sizePt, use.fakeBold, use.fakeItalic, x, baseline, glyphs.data(),
                     glyphs.size());
        return;
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        c.showGlyphs(use.font->resourceName, sizePt, use.fakeBold, use.fakeItalic, xs[i], baseline, &glyphs[i], 1);
}

// Draws a text on one line without a layout, or returns false when a character needs shaping, has
// no glyph, or the line would have to wrap. No glyph is marked and nothing is written before these
// tests are passed, so the full layout starts afresh.
bool PdfWriter::Private::drawSimpleText(Content &c, const DrawItem &item, const QRectF &r, const FontUse &use)
{
    PdfFont &font = *use.font;
    const QString &text = item.text;
    const double size = item.font.pointSizeF();
    // From font units to points: at 12 points in a font of 2048 units, an advance of 1024 is 6
    // points.
    const double scale = size / font.unitsPerEm;
    std::vector<quint16> glyphs;
    glyphs.reserve(std::size_t(text.size()));
    qint64 units = 0, unitsTrimmed = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (!simpleChar(u))
            return false;
        const quint16 g = font.glyphOf(u);
        if (g == 0)
            return false;
        glyphs.push_back(g);
        units += font.advance(g);
        if (u != u' ')
            unitsTrimmed = units;
    }
    const QRectF inner = r.adjusted(kTextPadding * kPtPerMm, 0, -kTextPadding * kPtPerMm, 0);
    // A wrapping text goes on one line only when it fits there; trailing
    // blanks count only where the text does not wrap (as the preview lays
    // it out).
    const double width = (item.wordWrap ? unitsTrimmed : units) * scale;
    if (item.wordWrap && width > inner.width() + 1e-6)
        return false;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        font.use(glyphs[i], QStringView(text).mid(qsizetype(i), 1));

    // The line is placed by its top, as the alignment asks, and the baseline lies one ascent
    // below.
    const double ascent = font.ascent * scale, lineHeight = (font.ascent + font.descent) * scale;
    double top = inner.top();
    if (item.align & Qt::AlignBottom)
        top = inner.bottom() - lineHeight;
    else if (item.align & Qt::AlignVCenter)
        top = inner.top() + (inner.height() - lineHeight) / 2;
    double x = inner.left();
    if (item.align & Qt::AlignRight)
        x = inner.right() - width;
    else if (item.align & Qt::AlignHCenter)
        x = inner.left() + (inner.width() - width) / 2;

    // Tests the full width, trailing blanks included, with a little play for rounding. A text that
    // stays in its box needs no q and Q, so it can share a text object with its neighbours.
    const bool clip = x < r.left() - 1e-6 || x + units * scale > r.right() + 1e-6 || top < r.top() - 1e-6 ||
                      top + lineHeight > r.bottom() + 1e-6;
    if (clip)
        c.save(r);
    c.fillColor(item.color);
    if (use.fakeBold)
        c.strokeColor(item.color);
    showGlyphs(c, use, size, x, top + ascent, glyphs, {});
    if (item.font.underline() || item.font.strikeOut()) {
        const double thickness = std::max(font.lineThickness * scale, 0.1);
        if (item.font.underline())
            c.fillRect(QRectF(x, top + ascent - font.underlinePosition * scale - thickness / 2, width, thickness),
                       item.color);
        if (item.font.strikeOut())
            c.fillRect(QRectF(x, top + ascent - ascent / 3 - thickness / 2, width, thickness), item.color);
    }
    if (clip)
        c.restore();
    return true;
}

const QHash<quint16, QString> &PdfWriter::Private::ligaturesOf(const QFont &font, const QRawFont &raw)
{
    const QString face = raw.familyName() + QLatin1Char('/') + raw.styleName();
    const auto found = m_ligatures.constFind(face);
    if (found != m_ligatures.constEnd())
        return found.value();
    // The entry is made before the search, so a face without ligatures is also searched once. The
    // reference holds until another face is added.
    QHash<quint16, QString> &ligaturas = m_ligatures[face];
    for (const char *letras : {"ffi", "ffl", "ff", "fi", "fl"}) {
        QTextLayout layout(QString::fromLatin1(letras), font, &measureDevice());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // Counts as a ligature when the letters came out as a single glyph of this same face; a
        // glyph from a substitute font would carry that font's number.
        if (runs.size() == 1 && runs.front().glyphIndexes().size() == 1 &&
            runs.front().rawFont().familyName() == raw.familyName() &&
            runs.front().rawFont().styleName() == raw.styleName())
            ligaturas.insert(quint16(std::min<quint32>(runs.front().glyphIndexes().front(), 0xFFFE)),
                             QString::fromLatin1(letras));
    }
    return ligaturas;
}

// Text that needs the full layout (lines, wrapping, shaping): laid out as
// the preview does, then drawn glyph run by glyph run.
void PdfWriter::Private::drawLaidOutText(Content &c, const DrawItem &item, const QRectF &r)
{
    const double pxPerPt = 1 / kPtPerLayoutPx;
    const QRectF inner = r.adjusted(kTextPadding * kPtPerMm, 0, -kTextPadding * kPtPerMm, 0);
    QString text = item.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFont font = withoutHinting(item.font);
    QTextLayout layout(text, font, &measureDevice());
    QTextOption option(item.align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(item.wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    if (!item.wordWrap)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    // Unwrapped text gets a width far beyond any page, so its lines end at separators alone.
    const double lineWidth = item.wordWrap ? std::max(0.0, inner.width() * pxPerPt) : double(0x01000000);
    const QFontMetricsF metrics(font, &measureDevice());
    const double leading = metrics.leading();
    // Starts one leading below zero because the loop adds it before each line, so the first line
    // begins at 0. Later lines start on whole layout pixels.
    double height = -leading, width = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height);
        line.setPosition(QPointF(0, height));
        height += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    double yoff = 0, xoff = 0;
    const double boxW = inner.width() * pxPerPt, boxH = inner.height() * pxPerPt;
    if (item.align & Qt::AlignBottom)
        yoff = boxH - height;
    else if (item.align & Qt::AlignVCenter)
        yoff = (boxH - height) / 2;
    if (item.align & Qt::AlignRight)
        xoff = boxW - width;
    else if (item.align & Qt::AlignHCenter)
        xoff = (boxW - width) / 2;
    const QPointF origin(inner.left() + xoff * kPtPerLayoutPx, inner.top() + yoff * kPtPerLayoutPx);

    c.save(r);
    c.fillColor(item.color);
    const QString shown = item.text;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (indexes.isEmpty())
            continue;
        const QRawFont raw = run.rawFont();
        // The run's font may differ from the item's, when the layout took a substitute for
        // characters the font lacks.
        PdfFont *pdfFont = fontOf(raw);
        if (pdfFont->trueType) {
            FontUse use;
            use.font = pdfFont;
            use.fakeBold = font.weight() >= QFont::DemiBold && raw.weight() < QFont::DemiBold;
            use.fakeItalic = font.style() != QFont::StyleNormal && raw.style() == QFont::StyleNormal;
            // Which character each glyph stands for, for the text map: the
            // characters of the text that the font maps to it.
            // A letter and its accent drawn as one glyph stand for the
            // composed letter.
            QHash<quint16, QString> charOf;
            // The text as typed goes first and its composed form second: when e and a combining
            // accent are drawn as one glyph, the é of the second pass is what maps to it.
            for (const QString &form : {shown, shown.normalized(QString::NormalizationForm_C)})
                for (const QChar ch : form)
                    if (!charOf.contains(pdfFont->glyphOf(ch.unicode())))
                        charOf.insert(pdfFont->glyphOf(ch.unicode()), QString(ch));
            // Letters the layout joined into one glyph stand for all of
            // them: "financeiros" reads whole when copied or searched.
            const QHash<quint16, QString> &ligaturas = ligaturesOf(font, raw);
            for (auto l = ligaturas.begin(); l != ligaturas.end(); ++l)
                if (!charOf.contains(l.key()))
                    charOf.insert(l.key(), l.value());
            // Lines of one run share the baseline of their first glyph.
            std::map<double, std::pair<std::vector<quint16>, std::vector<double>>> byBaseline;
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                // Capped at 0xFFFE, as codes in the page have two bytes and 0xFFFF is kept as a
                // mark.
                const auto g = quint16(std::min<quint32>(indexes[i], 0xFFFE));
                pdfFont->use(g, charOf.value(g));
                const double baseline = origin.y() + positions[i].y() * kPtPerLayoutPx;
                auto &[glyphs, xs] = byBaseline[baseline];
                glyphs.push_back(g);
                xs.push_back(origin.x() + positions[i].x() * kPtPerLayoutPx);
            }
            if (use.fakeBold)
                c.strokeColor(item.color);
            // The run's pixel size is turned back into points: 120 layout pixels are 12 points.
            for (const auto &[baseline, line] : byBaseline)
                showGlyphs(c, use, raw.pixelSize() * kPtPerLayoutPx, 0, baseline, line.first, line.second);
        } else {
            // No TrueType outlines to embed: the glyphs are drawn as shapes.
            QByteArray &out = c.graphics();
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                const QPainterPath path = raw.pathForGlyph(indexes[i]);
                const QPointF at = origin + positions[i] * kPtPerLayoutPx;
                for (int e = 0; e < path.elementCount(); ++e) {
                    const QPainterPath::Element el = path.elementAt(e);
                    appendNum(out, at.x() + el.x * kPtPerLayoutPx);
                    appendNum(out, c.y(at.y() + el.y * kPtPerLayoutPx));
                    // A curve is its first control point and two data points
                    // (the second control point, the end): "c" after the last.
                    if (el.type == QPainterPath::MoveToElement)
                        out += "m ";
                    else if (el.type == QPainterPath::LineToElement)
                        out += "l ";
                    else if (el.type == QPainterPath::CurveToDataElement &&
                             (e + 1 == path.elementCount() ||
                              path.elementAt(e + 1).type != QPainterPath::CurveToDataElement))
                        out += "c ";
                }
                if (path.elementCount() > 0)
                    out += "f\n";
            }
        }
    }
    c.restore();
}

void PdfWriter::Private::drawText(Content &c, const DrawItem &item, const QRectF &r)
{
    if (item.text.isEmpty() || item.color.alpha() == 0)
        return;
    const FontUse use = fontUse(item.font);
    // The quick path needs TrueType tables and a size in points; pointSizeF is -1 for a font set
    // in pixels.
    if (use.font && use.font->trueType && item.font.pointSizeF() > 0 && drawSimpleText(c, item, r, use))
        return;
    drawLaidOutText(c, item, r);
}

void PdfWriter::Private::addPage(const RenderedPage &page)
{
    const QSizeF sizePt = page.size * kPtPerMm;
    Content c(sizePt.height());
    // Square caps for the lines of the page, which close the corners of frames. Set outside any q,
    // they come through each Q.
    c.graphics() += "2 J\n";
    auto toPt = [](const QRectF &mm) {
        return QRectF(mm.x() * kPtPerMm, mm.y() * kPtPerMm, mm.width() * kPtPerMm, mm.height() * kPtPerMm);
    };
    for (const DrawItem &item : page.items) {
        const QRectF r = toPt(item.rect);
        switch (item.kind) {
        case DrawItem::Kind::Line:
            c.line(r.topLeft(), r.bottomRight(), item.frameWidth * kPtPerMm, item.frameColor);
            break;
        case DrawItem::Kind::Rect:
            if (item.fill.isValid())
                c.fillRect(r, item.fill);
            drawFrame(c, r, item.frame, item.frameWidth * kPtPerMm, item.frameColor);
            break;
        case DrawItem::Kind::Text:
            if (item.fill.isValid())
                c.fillRect(r, item.fill);
            drawText(c, item, r);
            drawFrame(c, r, item.frame, item.frameWidth * kPtPerMm, item.frameColor);
            break;
        }
    }
    // The page before, compressed while this one was drawn, goes out; this
    // one is compressed while the next is drawn.
    writePending();
    m_pending.contents = reserve();
    m_pending.page = reserve();
    m_pending.size = sizePt;
    m_pending.waiting = true;
    m_compressor.submit(std::move(c.finish()));
}

void PdfWriter::Private::writePending()
{
    if (!m_pending.waiting)
        return;
    // Takes the compressed drawing, waiting if it isn't ready, then writes the page object that
    // points to it. The number joins the list here, so the list keeps the page order.
    m_pending.waiting = false;
    writeStream(m_pending.contents, QByteArray(), m_compressor.take(), true);
    QByteArray body = "<< /Type /Page /Parent " + ref(m_pages) + " /MediaBox [0 0 ";
    appendNum(body, m_pending.size.width());
    appendNum(body, m_pending.size.height());
    body += "] /Resources " + ref(m_resources) + " /Contents " + ref(m_pending.contents) + " >>";
    object(m_pending.page, body);
    m_pageObjects.push_back(m_pending.page);
}

void PdfWriter::Private::writeFont(PdfFont &font)
{
    // Widths of the used glyphs, in thousandths of the em.
    QByteArray widths = "[";
    QByteArray unicode;
    int entries = 0;
    QByteArray map;
    for (int g = 0; g < font.numGlyphs; ++g) {
        if (!font.used[std::size_t(g)])
            continue;
        appendInt(widths, g);
        widths += " [";
        // An advance of 1139 in a font of 2048 units gives 556.
        appendInt(widths, std::lround(font.advance(quint16(g)) * 1000.0 / font.unitsPerEm));
        widths += "] ";
    }
    widths += ']';
    for (const auto &[glyph, text] : font.unicodeOf) {
        if (text.isEmpty())
            continue;
        map += '<';
        appendHex4(map, glyph);
        map += "> <";
        for (const QChar ch : text)
            appendHex4(map, ch.unicode());
        map += ">\n";
        // A block of this map may hold 100 entries at the most, so 250 glyphs go out as 100, 100
        // and 50.
        if (++entries % 100 == 0) {
            unicode += QByteArray::number(100) + " beginbfchar\n" + map + "endbfchar\n";
            map.clear();
        }
    }
    if (entries % 100)
        unicode += QByteArray::number(entries % 100) + " beginbfchar\n" + map + "endbfchar\n";
    const QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
                            unicode + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

    // A subset's name starts with six capitals of its own.
    QByteArray tag;
    // The six letters are base-26 digits of a number spread from the object number: object 5 gives
    // BWKMPG.
    quint32 seed = quint32(font.object) * 2654435761u;
    for (int i = 0; i < 6; ++i) {
        tag += char('A' + seed % 26);
        seed /= 26;
    }
    const QByteArray name = tag + '+' + pdfName(font.raw.familyName()) +
                            (font.raw.styleName().isEmpty() ? QByteArray() : '-' + pdfName(font.raw.styleName()));
    const int file = reserve(), descriptor = reserve(), cidFont = reserve(), toUnicode = reserve();
    // The widths were listed before this call marks the parts of composite glyphs; pages don't
    // show those parts by number, so they need no width.
    stream(file, QByteArray(), font.subset(), true);
    const double k = 1000.0 / font.unitsPerEm;
    QByteArray d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [";
    // The corners of the box are signed, so the unsigned reads are turned into qint16 before
    // scaling to thousandths.
    appendInt(d, std::lround(qint16(be16(font.head, 36)) * k));
    d += ' ';
    appendInt(d, std::lround(qint16(be16(font.head, 38)) * k));
    d += ' ';
    appendInt(d, std::lround(qint16(be16(font.head, 40)) * k));
    d += ' ';
    appendInt(d, std::lround(qint16(be16(font.head, 42)) * k));
    d += "] /ItalicAngle ";
    appendInt(d, font.raw.style() == QFont::StyleNormal ? 0 : -12);
    d += " /Ascent ";
    appendInt(d, std::lround(font.ascent * k));
    d += " /Descent ";
    // Qt gives the descent as a positive distance; the descriptor wants it as a negative height
    // below the baseline.
    appendInt(d, -std::lround(font.descent * k));
    d += " /CapHeight ";
    appendInt(d, std::lround(font.ascent * k));
    d += " /StemV 80 /FontFile2 " + ref(file) + " >>";
    object(descriptor, d);
    // Codes in the page are glyph numbers mapped to themselves, which works because the subset
    // keeps the font's numbering.
    object(cidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                        " /FontDescriptor " +
                        ref(descriptor) + " /CIDToGIDMap /Identity /DW 1000 /W " + widths + " >>");
    stream(toUnicode, QByteArray(), cmap, true);
    object(font.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                            " /Encoding /Identity-H /DescendantFonts [" + ref(cidFont) + "] /ToUnicode " +
                            ref(toUnicode) + " >>");
}

void PdfWriter::Private::finish()
{
    // The order counts: the last page goes out first, fonts follow once the pages have marked
    // their glyphs, then the objects that name fonts and pages, and the table comes last, when the
    // offsets are known.
    writePending();
    // A PDF needs a page, so an empty report gets a blank A4 one.
    if (m_pageObjects.empty()) {
        RenderedPage blank;
        blank.pageSize = QPageSize(QPageSize::A4);
        blank.size = blank.pageSize.size(QPageSize::Millimeter);
        addPage(blank);
        writePending();
    }
    QByteArray fonts;
    for (const auto &font : m_fonts)
        if (font->trueType) {
            writeFont(*font);
            fonts += '/' + font->resourceName + ' ' + ref(font->object) + ' ';
        }
    object(m_resources, "<< /ProcSet [/PDF /Text] /Font << " + fonts + ">> >>");
    QByteArray kids;
    for (int p : m_pageObjects)
        kids += ref(p) + ' ';
    object(m_pages, "<< /Type /Pages /Count " + QByteArray::number(qsizetype(m_pageObjects.size())) + " /Kids [" +
                        kids + "] >>");
    object(m_catalog, "<< /Type /Catalog /Pages " + ref(m_pages) + " >>");
    object(m_info, "<< /Title " + textString(m_title) + " /Creator " + textString(m_creator) + " /Producer " +
                       textString(m_creator) + " >>");
    const qint64 xref = m_position;
    QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size())) + "\n0000000000 65535 f \n";
    // Each entry is exactly 20 bytes, so that readers can jump to it by number: offset 15 becomes
    // 0000000015, followed by ten more bytes.
    for (std::size_t i = 1; i < m_offsets.size(); ++i)
        table += QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<< /Size " + QByteArray::number(qsizetype(m_offsets.size())) + " /Root " + ref(m_catalog) +
             " /Info " + ref(m_info) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
    m_finished = true;
}

PdfWriter::PdfWriter(QIODevice &device, const QString &title, const QString &creator)
    : d(std::make_unique<Private>(device))
{
    d->m_title = title;
    d->m_creator = creator;
    d->m_catalog = d->reserve();
    d->m_pages = d->reserve();
    d->m_resources = d->reserve();
    d->m_info = d->reserve();
    // Creating a writer already puts these 15 bytes on the device. The second line has bytes above
    // 127, which mark the file as binary for programs that might treat it as text.
    d->write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

// Defined here, where Private is complete. It doesn't call finish: without that call the document
// has no fonts and no closing table.
PdfWriter::~PdfWriter() = default;

void PdfWriter::addPage(const RenderedPage &page)
{
    d->addPage(page);
}

void PdfWriter::finish()
{
    // Calling it again writes nothing more.
    if (!d->m_finished)
        d->finish();
}

} // namespace report
