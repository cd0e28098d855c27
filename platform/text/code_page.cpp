#include "platform/text/code_page.h"

#include <QHash>
#include <QStringDecoder>

#include <array>
#include <mutex>
#include <stdexcept>

namespace text
{

namespace
{

// The 256 characters of a page and the way back. Built once from the
// system converter; encoding through our own table (rather than the
// converter) gives one known replacement, "?", and an exact count, where
// the converters substitute 0x1A or 0x7F depending on the page.
struct Table {
    std::array<char16_t, 256> toUnicode{};
    QHash<char32_t, char> fromUnicode;
};

Table buildTable(CodePage page)
{
    QStringDecoder decoder(codePageName(page));
    if (!decoder.isValid())
        throw std::runtime_error(std::string("Código de página não suportado: ") + codePageName(page));
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString chars = decoder.decode(all);
    if (chars.size() != 256)
        throw std::runtime_error(std::string("Código de página inválido: ") + codePageName(page));

    Table t;
    for (int i = 0; i < 256; ++i) {
        // The converters' IBM tables swap some control codes; our files
        // treat the lower half as plain ASCII.
        const char16_t c = i < 0x80 ? char16_t(i) : chars.at(i).unicode();
        t.toUnicode[i] = c;
        if (!t.fromUnicode.contains(c))
            t.fromUnicode.insert(c, char(i));
    }
    return t;
}

const Table &table(CodePage page)
{
    static std::once_flag once;
    static std::array<Table, 3> tables;
    std::call_once(once, [] {
        tables[0] = buildTable(CodePage::Windows1252);
        tables[1] = buildTable(CodePage::Ibm850);
        tables[2] = buildTable(CodePage::Ibm860);
    });
    return tables[static_cast<int>(page)];
}

} // namespace

const char *codePageName(CodePage page)
{
    switch (page) {
    case CodePage::Windows1252:
        return "windows-1252";
    case CodePage::Ibm850:
        return "IBM850";
    case CodePage::Ibm860:
        return "IBM860";
    }
    return "windows-1252";
}

Encoded encode(const QString &text, CodePage page)
{
    const Table &t = table(page);
    Encoded out;
    out.bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair is one character and becomes one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (c < 0x80) {
            out.bytes.append(char(c));
            continue;
        }
        const auto found = t.fromUnicode.constFind(c);
        if (found != t.fromUnicode.constEnd()) {
            out.bytes.append(found.value());
        } else {
            out.bytes.append('?');
            ++out.replaced;
        }
    }
    return out;
}

int appendEncoded(QByteArray &out, QByteArrayView utf8, CodePage page)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype n = utf8.size();
    qsizetype i = 0;
    int replaced = 0;
    const Table *t = nullptr;
    while (i < n) {
        // Runs of ASCII are copied as they stand.
        qsizetype j = i;
        while (j < n && p[j] < 0x80)
            ++j;
        if (j > i) {
            out.append(reinterpret_cast<const char *>(p + i), j - i);
            i = j;
            if (i == n)
                break;
        }
        const unsigned char c = p[i];
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        char32_t code = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
        bool valid = c >= 0xC2 && c <= 0xF4 && i + extra < n;
        for (int k = 1; valid && k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (valid && ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
                      (extra == 3 && (code < 0x10000 || code > 0x10FFFF))))
            valid = false;
        if (!valid) {
            out.append('?');
            ++replaced;
            ++i;
            continue;
        }
        i += extra + 1;
        if (!t)
            t = &table(page);
        const auto found = t->fromUnicode.constFind(code);
        if (found != t->fromUnicode.constEnd()) {
            out.append(found.value());
        } else {
            out.append('?');
            ++replaced;
        }
    }
    return replaced;
}

QString decode(const QByteArray &bytes, CodePage page)
{
    const Table &t = table(page);
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out.append(QChar(t.toUnicode[static_cast<unsigned char>(b)]));
    return out;
}

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing past
// U+10FFFF, no sequence cut short.
bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (i + extra >= n)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k <= extra; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += extra + 1;
    }
    return true;
}

} // namespace text
