#include "platform/text/code_page.h"

#include <gtest/gtest.h>

TEST(CodePage, EncodesAndDecodesPortugueseLetters)
{
    struct Case {
        CodePage page;
        QString text;
        QByteArray bytes;
        int replaced;
    };
    const Case cases[] = {
        {CodePage::Windows1252, QStringLiteral("çã€Ç"), QByteArray("\xE7\xE3\x80\xC7"), 0},
        {CodePage::Ibm850, QStringLiteral("çãÇ"), QByteArray("\x87\xC6\x80"), 0},
        {CodePage::Ibm860, QStringLiteral("çãÇõ"), QByteArray("\x87\x84\x80\x94"), 0},
        // The euro is in none of the DOS pages; one "?" each, counted.
        {CodePage::Ibm850, QStringLiteral("a€b€"), QByteArray("a?b?"), 2},
        {CodePage::Ibm860, QStringLiteral("x€"), QByteArray("x?"), 1},
        // A character outside the basic plane is one character, one "?".
        {CodePage::Windows1252, QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("ç"),
         QByteArray("a?\xE7"), 1},
        {CodePage::Windows1252, QStringLiteral("日本"), QByteArray("??"), 2},
    };
    for (const Case &c : cases) {
        const text::Encoded e = text::encode(c.text, c.page);
        EXPECT_EQ(e.bytes, c.bytes) << text::codePageName(c.page) << " " << c.text.toStdString();
        EXPECT_EQ(e.replaced, c.replaced) << c.text.toStdString();
        // The same from UTF-8, appended to what the buffer holds.
        QByteArray out("<");
        EXPECT_EQ(text::appendEncoded(out, c.text.toUtf8(), c.page), c.replaced) << c.text.toStdString();
        EXPECT_EQ(out, "<" + c.bytes) << c.text.toStdString();
        if (c.replaced == 0) {
            EXPECT_EQ(text::decode(c.bytes, c.page), c.text);
        }
    }
}

TEST(CodePage, MalformedUtf8IsReplacedByteByByte)
{
    QByteArray out;
    // A stray continuation byte, a lead byte cut short, an overlong form.
    EXPECT_EQ(text::appendEncoded(out,
                                  QByteArrayView("a\x80"
                                                 "b\xC3",
                                                 4),
                                  CodePage::Windows1252),
              2);
    EXPECT_EQ(out, QByteArray("a?b?"));
    out.clear();
    EXPECT_EQ(text::appendEncoded(out, QByteArrayView("\xC0\xAFx", 3), CodePage::Windows1252), 2);
    EXPECT_EQ(out, QByteArray("??x"));
}

TEST(CodePage, LowerHalfIsAsciiAndEveryByteRoundTrips)
{
    for (CodePage page : {CodePage::Windows1252, CodePage::Ibm850, CodePage::Ibm860}) {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString decoded = text::decode(all, page);
        ASSERT_EQ(decoded.size(), 256);
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ(decoded.at(i).unicode(), i) << text::codePageName(page);
        const text::Encoded back = text::encode(decoded, page);
        EXPECT_EQ(back.bytes, all) << text::codePageName(page);
        EXPECT_EQ(back.replaced, 0);
    }
}

TEST(CodePage, RecognisesUtf8)
{
    EXPECT_TRUE(text::isValidUtf8(QByteArray()));
    EXPECT_TRUE(text::isValidUtf8("plain"));
    EXPECT_TRUE(text::isValidUtf8("Seguran\xC3\xA7"
                                  "as \xE2\x82\xAC"));
    EXPECT_FALSE(text::isValidUtf8("Seguran\xE7"
                                   "as"));
    EXPECT_FALSE(text::isValidUtf8("\xC3"));         // cut short
    EXPECT_FALSE(text::isValidUtf8("\xC0\xAF"));     // overlong "/"
    EXPECT_FALSE(text::isValidUtf8("\xED\xA0\x80")); // a lone surrogate
}
