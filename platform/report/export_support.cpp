/*
 * Helpers the export writers share: they turn values and texts into what the formats accept, work
 * out paper and column widths, hold back the first rows of a text document, and write to a device
 * with failures thrown as Error.
 */
#include "platform/report/export_support.h"

#include "platform/report/error.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>

namespace report
{

QString decimalPointNumber(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Int:
        return QString::number(value.asInt());
    case Value::Kind::Money: {
        // Four decimals hold every ten-thousandth. Zeros are cut only up to the point, so
        // "100.0000" becomes "100." and then "100", not "1".
        QString text = value.asMoney().toPlainString(4);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text == QLatin1String("-0") ? QStringLiteral("0") : text;
    }
    case Value::Kind::Float:
        return QString::number(value.asFloat(), 'g', 15);
    default:
        return QString();
    }
}

QString xmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Works on UTF-16 units. Surrogates pass, so characters beyond the first 65536 stay whole.
        if (u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r')
            if (u != 0xFFFE && u != 0xFFFF)
                out += c;
    }
    return out;
}

Paper paperOf(const RenderedReport &report)
{
    Paper paper;
    if (report.pages.empty())
        return paper;
    const RenderedPage first = report.pages.front();
    paper.sizeMm = first.size;
    paper.landscape = first.orientation == QPageLayout::Landscape;
    return paper;
}

std::vector<int> columnShares(const std::vector<int> &textWidths, int minimum)
{
    std::vector<int> shares;
    shares.reserve(textWidths.size());
    // Widths 2, 25 and 90 with a minimum of 4 give 4, 25 and 60, so one long text cannot take the
    // whole page. The minimum must not exceed 60.
    for (int w : textWidths)
        shares.push_back(std::clamp(w, minimum, 60));
    return shares;
}

// Holds rows back until a header or the ninth row decides where they go; from then on rows pass
// straight through, in their order.
void LeadingRows::row(const std::vector<TableCell> &cells, bool header)
{
    if (m_decided) {
        m_sink(cells, header, false);
        return;
    }
    if (header) {
        release(true);
        m_sink(cells, true, false);
        return;
    }
    m_waiting.push_back(cells);
    if (m_waiting.size() > kMostWaiting)
        release(false);
}

// Must be called after the last row: a short report without a header would otherwise keep its rows
// here. They go into the table.
void LeadingRows::end()
{
    if (!m_decided)
        release(false);
}

void LeadingRows::release(bool asParagraphs)
{
    m_decided = true;
    for (const auto &cells : m_waiting)
        m_sink(cells, false, asParagraphs);
    m_waiting.clear();
}

void copyFile(const QString &path, QIODevice &device)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Não foi possível ler o ficheiro temporário da exportação: %1").arg(file.errorString()));
    // Copies 1 MiB at a time, so memory use does not depend on the size of the file. An empty
    // chunk counts as a failure only when the file reports an error.
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            throw Error(
                QStringLiteral("Não foi possível ler o ficheiro temporário da exportação: %1").arg(file.errorString()));
        writeBytes(device, chunk);
    }
}

void writeBytes(QIODevice &device, const QByteArray &bytes)
{
    if (device.write(bytes) != bytes.size())
        throw Error(QStringLiteral("Não foi possível gravar o ficheiro: %1").arg(device.errorString()));
}

} // namespace report
