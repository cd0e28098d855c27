/*
 * Turns table rows into an RTF document written piece by piece to the device. begin() writes the
 * document head and works out the column edges, row() passes rows to LeadingRows, whose callback
 * picks a tabbed paragraph or a table row, and end() closes the document. The calls must come in
 * that order: table rows reuse the edges from begin(), and the brace opened there is closed only
 * in end().
 */
#include "platform/report/rtf_export.h"

#include <QIODevice>

#include <algorithm>
#include <numeric>

namespace report
{

namespace
{

// A twip is 1/1440 inch and an inch is 25.4 mm, so a width of 210 mm becomes 11906 twips.
constexpr double kTwipsPerMm = 1440 / 25.4;
constexpr int kMarginTwips = 567; // 10 mm

int twips(double mm)
{
    return qRound(mm * kTwipsPerMm);
}

class RtfWriter final : public TableWriter
{
public:
    RtfWriter(QIODevice &device, const QString &title, const Paper &paper)
        : m_device(device), m_title(title), m_paper(paper)
    {
    }

    void begin(const TableShape &shape) override
    {
        QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                          "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
                          "{\\info{\\title " +
                          rtfText(m_title) + "}}\n";
        head += "\\paperw" + QByteArray::number(twips(m_paper.sizeMm.width())) + "\\paperh" +
                QByteArray::number(twips(m_paper.sizeMm.height()));
        if (m_paper.landscape)
            head += "\\landscape";
        head += "\\margl" + QByteArray::number(kMarginTwips) + "\\margr" + QByteArray::number(kMarginTwips) +
                "\\margt" + QByteArray::number(kMarginTwips) + "\\margb" + QByteArray::number(kMarginTwips) +
                "\n\\f0\\fs16\n";
        writeBytes(m_device, head);

        // The cells' right edges: the printable width shared by the widest
        // text of each column.
        const std::vector<int> shares = columnShares(shape.textWidths);
        const int total = std::accumulate(shares.begin(), shares.end(), 0);
        const int width = std::max(1, twips(m_paper.sizeMm.width()) - 2 * kMarginTwips);
        int shared = 0;
        // Scales the running sum, not each share, so rounding does not pile up and the last edge
        // lands on the full width. With a width of 10772 and shares 1 and 3 the edges are 2693 and
        // 10772. The product is taken in 64 bits so that it cannot overflow an int.
        for (int share : shares) {
            shared += share;
            m_edges += "\\cellx" + QByteArray::number(static_cast<qint64>(width) * shared / std::max(1, total));
        }
    }

    void row(const std::vector<TableCell> &cells, bool header) override
    {
        if (!cells.empty())
            m_leading.row(cells, header);
    }

    void end() override
    {
        // Comes before the closing brace, so that rows passed on by this call still land inside
        // the document.
        m_leading.end();
        writeBytes(m_device, "\\pard\\par\n}\n");
    }

private:
    static QByteArray cellText(const TableCell &cell)
    {
        return cell.bold ? "{\\b " + rtfText(cell.text) + '}' : rtfText(cell.text);
    }

    // A row above the table: its texts in one paragraph, apart by tabs.
    void paragraph(const std::vector<TableCell> &cells)
    {
        QByteArray out = "\\pard\\ql ";
        bool first = true;
        for (const TableCell &cell : cells) {
            if (cell.text.isEmpty())
                continue;
            // Empty cells leave no tab behind: "A", "", "B" gives A, one tab, B.
            if (!first)
                out += "\\tab ";
            first = false;
            out += cellText(cell);
        }
        writeBytes(m_device, out + "\\par\n");
    }

    // Header rows repeat on each page only at the top of the table.
    void tableRow(const std::vector<TableCell> &cells, bool header)
    {
        QByteArray out = "\\trowd\\trgaph57\\trleft0";
        if (header && !m_anyRow)
            out += "\\trhdr";
        else
            m_anyRow = true;
        // \trowd clears the row definition, so the edges have to be repeated in each row.
        out += m_edges + '\n';
        for (const TableCell &cell : cells) {
            out += "\\pard\\intbl";
            out += cell.value.isNumber() || cell.alignRight ? "\\qr " : "\\ql ";
            out += cellText(cell) + "\\cell\n";
        }
        out += "\\row\n";
        writeBytes(m_device, out);
    }

    QIODevice &m_device;
    QString m_title;
    Paper m_paper;
    QByteArray m_edges;
    bool m_anyRow = false; // a table row other than a header row
    // The callback holds `this`, so a copied or moved writer would still call into the old object.
    LeadingRows m_leading{[this](const std::vector<TableCell> &cells, bool header, bool above) {
        if (above)
            paragraph(cells);
        else
            tableRow(cells, header);
    }};
};

} // namespace

QByteArray rtfText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\n') {
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            // other control characters are left out
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // A signed 16-bit number, then the character readers without
            // Unicode show in its place.
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
    return out;
}

std::unique_ptr<TableWriter> rtfWriter(QIODevice &device, const QString &title, const Paper &paper)
{
    return std::make_unique<RtfWriter>(device, title, paper);
}

} // namespace report
