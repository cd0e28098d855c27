#include "platform/report/xml_spreadsheet_export.h"

#include "platform/report/error.h"
#include "platform/report/export_support.h"

#include <QIODevice>
#include <QXmlStreamWriter>

#include <algorithm>

namespace report
{

namespace
{

class XmlSpreadsheetWriter final : public TableWriter
{
public:
    XmlSpreadsheetWriter(QIODevice &device, const QString &title) : m_xml(&device), m_title(xmlSafe(title)) {}

    void begin(const TableShape &shape) override
    {
        m_xml.writeStartDocument();
        m_xml.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
        m_xml.writeStartElement(QStringLiteral("Workbook"));
        m_xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"));
        m_xml.writeAttribute(QStringLiteral("xmlns:o"), QStringLiteral("urn:schemas-microsoft-com:office:office"));
        m_xml.writeAttribute(QStringLiteral("xmlns:x"), QStringLiteral("urn:schemas-microsoft-com:office:excel"));
        m_xml.writeAttribute(QStringLiteral("xmlns:ss"),
                             QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"));
        m_xml.writeStartElement(QStringLiteral("DocumentProperties"));
        m_xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("urn:schemas-microsoft-com:office:office"));
        m_xml.writeTextElement(QStringLiteral("Title"), m_title);
        m_xml.writeEndElement();
        writeStyles();
        m_xml.writeStartElement(QStringLiteral("Worksheet"));
        m_xml.writeAttribute(QStringLiteral("ss:Name"), QStringLiteral("Mapa"));
        m_xml.writeStartElement(QStringLiteral("Table"));
        for (int width : columnShares(shape.textWidths)) {
            m_xml.writeEmptyElement(QStringLiteral("Column"));
            m_xml.writeAttribute(QStringLiteral("ss:Width"), QString::number(std::min(400, width * 6 + 12)));
        }
        check();
    }

    void row(const std::vector<TableCell> &cells, bool) override
    {
        m_xml.writeStartElement(QStringLiteral("Row"));
        bool skipped = false;
        for (size_t c = 0; c < cells.size(); ++c) {
            const TableCell &cell = cells[c];
            const bool number = cell.value.isNumber();
            if (!number && cell.text.isEmpty()) {
                skipped = true;
                continue;
            }
            m_xml.writeStartElement(QStringLiteral("Cell"));
            if (skipped)
                m_xml.writeAttribute(QStringLiteral("ss:Index"), QString::number(c + 1));
            skipped = false;
            const QString style = number ? QStringLiteral("n%1").arg(std::clamp(cell.decimals, 0, 4)) +
                                               (cell.bold ? QStringLiteral("b") : QString())
                                         : QString(cell.bold ? QStringLiteral("b") : QString()) +
                                               (cell.alignRight ? QStringLiteral("r") : QString());
            if (!style.isEmpty())
                m_xml.writeAttribute(QStringLiteral("ss:StyleID"), style);
            m_xml.writeStartElement(QStringLiteral("Data"));
            m_xml.writeAttribute(QStringLiteral("ss:Type"),
                                 number ? QStringLiteral("Number") : QStringLiteral("String"));
            m_xml.writeCharacters(number ? decimalPointNumber(cell.value) : xmlSafe(cell.text));
            m_xml.writeEndElement();
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
        check();
    }

    void end() override
    {
        m_xml.writeEndElement(); // Table
        m_xml.writeEndElement(); // Worksheet
        m_xml.writeEndElement(); // Workbook
        m_xml.writeEndDocument();
        check();
    }

private:
    // Text bold and/or right-aligned ("b", "r", "br"); numbers by
    // decimals, plain or bold ("n2", "n2b").
    void writeStyles()
    {
        m_xml.writeStartElement(QStringLiteral("Styles"));
        const auto style = [&](const QString &id, bool bold, bool right, int decimals) {
            m_xml.writeStartElement(QStringLiteral("Style"));
            m_xml.writeAttribute(QStringLiteral("ss:ID"), id);
            if (right) {
                m_xml.writeEmptyElement(QStringLiteral("Alignment"));
                m_xml.writeAttribute(QStringLiteral("ss:Horizontal"), QStringLiteral("Right"));
            }
            if (bold) {
                m_xml.writeEmptyElement(QStringLiteral("Font"));
                m_xml.writeAttribute(QStringLiteral("ss:Bold"), QStringLiteral("1"));
            }
            if (decimals >= 0) {
                m_xml.writeEmptyElement(QStringLiteral("NumberFormat"));
                m_xml.writeAttribute(QStringLiteral("ss:Format"),
                                     decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'))
                                                  : QStringLiteral("#,##0"));
            }
            m_xml.writeEndElement();
        };
        style(QStringLiteral("b"), true, false, -1);
        style(QStringLiteral("r"), false, true, -1);
        style(QStringLiteral("br"), true, true, -1);
        for (int d = 0; d <= 4; ++d) {
            style(QStringLiteral("n%1").arg(d), false, false, d);
            style(QStringLiteral("n%1b").arg(d), true, false, d);
        }
        m_xml.writeEndElement();
    }

    void check()
    {
        if (m_xml.hasError())
            throw Error(QStringLiteral("Não foi possível gravar o ficheiro: %1").arg(m_xml.device()->errorString()));
    }

    QXmlStreamWriter m_xml;
    QString m_title;
};

} // namespace

std::unique_ptr<TableWriter> xmlSpreadsheetWriter(QIODevice &device, const QString &title)
{
    return std::make_unique<XmlSpreadsheetWriter>(device, title);
}

} // namespace report
