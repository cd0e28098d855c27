/*
 * Puts one page of varied items twice into a PageList, reads both pages back and compares the
 * items field by field with the originals. A running number gives the text items their mix of
 * place, alignment, wrapping, font and colour, and a line item comes last.
 */
#include "platform/report/rendered_report.h"

#include <gtest/gtest.h>

using namespace report;

namespace
{

// The pages go to a temporary file and come back item by item as they
// were made: texts of any characters, the values beside them (equal to
// the text or not) and the looks.
TEST(PageList, GivesBackEveryItemAsItWasMade)
{
    // The texts run from ASCII through Latin-1, up to ÿ, to characters beyond it such as € and 日本.
    // Raw money counts ten-thousandths, so 12345600 is 1234.56.
    const struct {
        QString text;
        Value value;
    } cases[] = {
        {QStringLiteral("2111"), Value::fromText(QStringLiteral("2111"))},
        {QStringLiteral("Conta ção ÿ"), Value::fromText(QStringLiteral("Conta ção ÿ"))},
        {QStringLiteral("Total € 5"), Value::fromText(QStringLiteral("Total € 5"))},
        {QStringLiteral("日本"), Value::fromText(QStringLiteral("outro"))},
        {QStringLiteral("Nº"), Value::fromText(QStringLiteral("Nº 2"))},
        {QString(), Value()},
        {QStringLiteral("1.234,56"), Value::fromMoney(Money::fromRaw(12345600))},
        {QStringLiteral("7"), Value::fromInt(7)},
    };
    RenderedPage page;
    page.pageSize = QPageSize(QPageSize::A4);
    page.size = QSizeF(210, 297);
    int n = 0;
    for (const auto &c : cases) {
        DrawItem item;
        item.text = c.text;
        item.value = c.value;
        // These fractions are exact in binary: n = 7 gives 10.5 and 15.75 with no rounding.
        item.rect = QRectF(1.5 * n, 2.25 * n, 30.125, 4.5);
        item.align = n % 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignTop;
        item.wordWrap = n % 3 == 0;
        item.decimals = n;
        item.band = n;
        item.font.setPointSizeF(7 + n % 2);
        item.color = n % 2 ? Qt::red : Qt::black;
        page.items.push_back(item);
        ++n;
    }
    DrawItem line;
    line.kind = DrawItem::Kind::Line;
    line.frameWidth = 0.5;
    page.items.push_back(line);

    PageList pages;
    pages.push_back(page);
    // The same page again, so the second has to be found behind the first.
    pages.push_back(page);
    for (int p = 0; p < 2; ++p) {
        const RenderedPage back = pages[std::size_t(p)];
        // The loop indexes both lists, so a difference in length must stop the test here.
        ASSERT_EQ(back.items.size(), page.items.size());
        for (std::size_t i = 0; i < page.items.size(); ++i) {
            const DrawItem &a = page.items[i], &b = back.items[i];
            EXPECT_EQ(b.kind, a.kind) << i;
            EXPECT_EQ(b.text, a.text) << i;
            // The kind is compared apart, so the check does not rest on how == treats values of
            // two kinds.
            EXPECT_EQ(b.value.kind(), a.value.kind()) << i;
            EXPECT_TRUE(b.value == a.value) << i;
            EXPECT_EQ(b.rect, a.rect) << i;
            EXPECT_EQ(b.align, a.align) << i;
            EXPECT_EQ(b.wordWrap, a.wordWrap) << i;
            EXPECT_EQ(b.decimals, a.decimals) << i;
            EXPECT_EQ(b.band, a.band) << i;
            EXPECT_EQ(b.font, a.font) << i;
            EXPECT_EQ(b.color, a.color) << i;
            EXPECT_EQ(b.frameWidth, a.frameWidth) << i;
        }
    }
}

} // namespace
