#pragma once

#include <QByteArray>
#include <QString>

// Single-byte code pages of the files the program exchanges with older
// programs. Text is UTF-8 everywhere inside the program; these are
// converted at the boundary only.
enum class CodePage { Windows1252, Ibm850, Ibm860 };

namespace text
{

struct Encoded {
    QByteArray bytes;
    int replaced = 0; // characters the code page cannot hold, written as "?"
};

// Encodes `text` in `page`; every character the page cannot hold becomes
// "?" and is counted. The bytes 0x00-0x7F are plain ASCII in every page.
Encoded encode(const QString &text, CodePage page);

// Appends UTF-8 text encoded in `page` to `out`, as encode() does, without
// going through a QString; for writers of large files. A malformed UTF-8
// sequence is one character that the page cannot hold. Returns the
// number of characters written as "?".
int appendEncoded(QByteArray &out, QByteArrayView utf8, CodePage page);

// Decodes bytes of `page`; every byte has a character, so nothing is lost.
QString decode(const QByteArray &bytes, CodePage page);

// The name the converters know the page by ("windows-1252", "IBM850", "IBM860").
const char *codePageName(CodePage page);

bool isValidUtf8(const QByteArray &bytes);

} // namespace text
