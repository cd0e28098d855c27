#include "core/helpers/oem_text.h"

#include "platform/text/code_page.h"

namespace
{

struct OemByte {
    char16_t character;
    unsigned char byte;
};

// The fixed table. The letters are those of DOS code page 860; the euro
// and copyright signs are bytes the receiving programs expect, whatever
// that page shows for them.
constexpr OemByte oemTable[] = {
    {u'ç', 0x87}, {u'à', 0x85}, {u'è', 0x8A}, {u'ì', 0x8D}, {u'ò', 0x95}, {u'ù', 0x97}, {u'á', 0xA0}, {u'é', 0x82},
    {u'í', 0xA1}, {u'ó', 0xA2}, {u'ú', 0xA3}, {u'â', 0x83}, {u'ê', 0x88}, {u'ô', 0x93}, {u'ã', 0x84}, {u'õ', 0x94},
    {u'ñ', 0xA4}, {u'Ç', 0x80}, {u'À', 0x91}, {u'È', 0x92}, {u'Ì', 0x98}, {u'Ò', 0xA9}, {u'Ù', 0x9D}, {u'Á', 0x86},
    {u'É', 0x90}, {u'Í', 0x8B}, {u'Ó', 0x9F}, {u'Ú', 0x96}, {u'Â', 0x8F}, {u'Ê', 0x89}, {u'Ô', 0x8C}, {u'Ã', 0x8E},
    {u'Õ', 0x99}, {u'Ñ', 0xA5}, {u'½', 0xAB}, {u'¼', 0xAC}, {u'º', 0xA7}, {u'ª', 0xA6}, {u'€', 0xEE}, {u'©', 0xB8},
};

} // namespace

QByteArray ConverterParaOem(const QString &text, int *replaced)
{
    QByteArray out;
    out.reserve(text.size());
    int count = 0;
    QString rest; // characters outside the table, converted together
    const auto flush = [&] {
        if (rest.isEmpty())
            return;
        const text::Encoded e = text::encode(rest, CodePage::Ibm860);
        out += e.bytes;
        count += e.replaced;
        rest.clear();
    };
    for (const QChar c : text) {
        bool found = false;
        for (const OemByte &entry : oemTable) {
            if (entry.character == c.unicode()) {
                flush();
                out.append(static_cast<char>(entry.byte));
                found = true;
                break;
            }
        }
        if (!found)
            rest.append(c);
    }
    flush();
    if (replaced)
        *replaced = count;
    return out;
}
