/*
 * Writes a table as an OpenDocument spreadsheet or text document, with one writer class for both
 * kinds. The calls run begin, then row for each row, then end: begin writes the styles and opens
 * the body, row streams cells into a temporary content.xml, and end closes what is open, zips that
 * file with the small XML files and copies the archive to the device. In a text document the rows
 * pass through m_leading, which sends them back as paragraphs above the table or as table rows.
 * Flags remember which elements are open, as the XML is written in one pass and can't be mended
 * later.
 */
#include "platform/report/office_export.h"

#include "platform/report/error.h"
#include "platform/report/temp_folder.h"
#include "platform/zip/archive.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <algorithm>

namespace report
{

namespace
{

enum class OdfKind { Spreadsheet, Text };

// Used for both the mimetype entry and the root entry of the manifest, which have to agree.
QString mimeType(OdfKind kind)
{
    return kind == OdfKind::Spreadsheet ? QStringLiteral("application/vnd.oasis.opendocument.spreadsheet")
                                        : QStringLiteral("application/vnd.oasis.opendocument.text");
}

// The namespaces the files use, declared on their root element.
void declareNamespaces(QXmlStreamWriter &xml)
{
    // These go out as plain attributes, so this has to run straight after the root's start
    // element, before any child. The element names elsewhere spell out the same prefixes by hand;
    // a new prefix needs a line here.
    static const std::pair<const char *, const char *> namespaces[] = {
        {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
        {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
        {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
        {"table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
        {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
        {"number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
        {"meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
        {"dc", "http://purl.org/dc/elements/1.1/"},
    };
    for (const auto &[prefix, uri] : namespaces)
        xml.writeAttribute(QStringLiteral("xmlns:") + QLatin1String(prefix), QLatin1String(uri));
    xml.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));
}

// One of the small XML files of the archive, from its root element down.
template <typename F> QByteArray xmlFile(const QString &root, F &&body)
{
    // The body must close each element it opens, so that the writeEndElement after it closes the
    // root. The result stays in memory, which suits these files because their size doesn't grow
    // with the rows.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.writeStartDocument();
    xml.writeStartElement(root);
    declareNamespaces(xml);
    body(xml);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Leaves the element open: the caller adds further attributes first, then the properties, and
// closes it.
void styleElement(QXmlStreamWriter &xml, const QString &name, const QString &family)
{
    xml.writeStartElement(QStringLiteral("style:style"));
    xml.writeAttribute(QStringLiteral("style:name"), name);
    xml.writeAttribute(QStringLiteral("style:family"), family);
}

// Text and paragraph properties of a bold and of a right-aligned text.
void textLook(QXmlStreamWriter &xml, bool bold, bool right)
{
    // The paragraph properties come before the text properties, the order the ODF schema sets for
    // a style.
    if (right) {
        xml.writeStartElement(QStringLiteral("style:paragraph-properties"));
        xml.writeAttribute(QStringLiteral("fo:text-align"), QStringLiteral("end"));
        xml.writeEndElement();
    }
    if (bold) {
        xml.writeStartElement(QStringLiteral("style:text-properties"));
        xml.writeAttribute(QStringLiteral("fo:font-weight"), QStringLiteral("bold"));
        xml.writeEndElement();
    }
}

// The one source of the "b", "r" and "br" endings, used both where styles are defined and where
// cells refer to them, so the names match. Plain text gives an empty suffix, which callers treat
// as no special style.
QString lookSuffix(bool bold, bool right)
{
    return QString(bold ? QStringLiteral("b") : QString()) + (right ? QStringLiteral("r") : QString());
}

// A line of text inside <text:p>: ODF folds runs of blanks into one, so
// the blanks after the first (and those that open the line), and tabs,
// are elements of their own.
void writeLine(QXmlStreamWriter &xml, const QString &line)
{
    // run holds text not yet written and blanks counts those due as an element. For "a", three
    // blanks and "b", the first blank stays in the run, the other two become a text:s with text:c
    // 2, and "b" follows.
    QString run;
    int blanks = 0;
    bool afterText = false;
    const auto flush = [&] {
        xml.writeCharacters(run);
        run.clear();
        if (blanks > 0) {
            // Attributes written after writeEmptyElement still belong to that element, so the
            // count can follow. A single blank needs none, as text:c is 1 by default.
            xml.writeEmptyElement(QStringLiteral("text:s"));
            if (blanks > 1)
                xml.writeAttribute(QStringLiteral("text:c"), QString::number(blanks));
            blanks = 0;
        }
    };
    for (const QChar c : line) {
        if (c == QLatin1Char(' ') && afterText) {
            run += c;
            afterText = false;
        } else if (c == QLatin1Char(' ')) {
            // The text has to go out before counting starts, so that it stays ahead of the blanks.
            xml.writeCharacters(run);
            run.clear();
            ++blanks;
        } else if (c == QLatin1Char('\t')) {
            flush();
            xml.writeEmptyElement(QStringLiteral("text:tab"));
            // A blank right after a tab is treated like one that opens the line and becomes an
            // element.
            afterText = false;
        } else {
            if (blanks > 0)
                flush();
            run += c;
            afterText = true;
        }
    }
    flush();
}

class OdfWriter final : public TableWriter
{
public:
    // The title goes through xmlSafe once here, and metaXml writes it as it stands. The device is
    // held by reference and must outlive the writer. A failure to set up the temporary folder or
    // file is thrown from here, before anything reaches the device.
    OdfWriter(QIODevice &device, const QString &title, OdfKind kind, const Paper &paper)
        : m_device(device), m_title(xmlSafe(title)), m_kind(kind), m_paper(paper)
    {
        if (!m_dir.isValid())
            throw Error(QStringLiteral("Não foi possível criar uma pasta temporária para o ficheiro OpenDocument."));
        m_content.setFileName(m_dir.filePath(QStringLiteral("content.xml")));
        if (!m_content.open(QIODevice::WriteOnly))
            throw Error(QStringLiteral("Não foi possível criar o ficheiro temporário da exportação: %1")
                            .arg(m_content.errorString()));
        m_xml.setDevice(&m_content);
    }

    void begin(const TableShape &shape) override
    {
        m_columns = shape.columns;
        // The loop below reads one share per column, so textWidths has to yield at least as many
        // shares as shape.columns.
        const std::vector<int> shares = columnShares(shape.textWidths);
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("office:document-content"));
        declareNamespaces(m_xml);
        m_xml.writeStartElement(QStringLiteral("office:automatic-styles"));
        for (int c = 0; c < m_columns; ++c) {
            styleElement(m_xml, QStringLiteral("co%1").arg(c + 1), QStringLiteral("table-column"));
            m_xml.writeStartElement(QStringLiteral("style:table-column-properties"));
            // Sheet columns get a width in centimetres: a share of 10 gives 2.4, a share of 2
            // gives 0.8 and is raised to 1.2, a share of 60 gives 12.4 and is cut to 12. Text
            // columns get relative widths such as "10*", which divide the width of the table.
            if (m_kind == OdfKind::Spreadsheet)
                m_xml.writeAttribute(QStringLiteral("style:column-width"),
                                     QStringLiteral("%1cm").arg(std::clamp(shares[c] * 0.2 + 0.4, 1.2, 12.0)));
            else
                m_xml.writeAttribute(QStringLiteral("style:rel-column-width"), QStringLiteral("%1*").arg(shares[c]));
            m_xml.writeEndElement();
            m_xml.writeEndElement();
        }
        // The styles stand before the body in content.xml, so they are written before any row is
        // seen. Each look a cell may ask for later has to be defined now.
        if (m_kind == OdfKind::Spreadsheet)
            spreadsheetStyles();
        else
            textStyles();
        m_xml.writeEndElement(); // automatic-styles
        m_xml.writeStartElement(QStringLiteral("office:body"));
        m_xml.writeStartElement(m_kind == OdfKind::Spreadsheet ? QStringLiteral("office:spreadsheet")
                                                               : QStringLiteral("office:text"));
        // A sheet is one table; a text document's table starts with its
        // first row (the rows above it are paragraphs).
        if (m_kind == OdfKind::Spreadsheet)
            openTable();
    }

    void row(const std::vector<TableCell> &cells, bool header) override
    {
        // Without columns the rows are dropped, and end fills in the least content the document
        // needs.
        if (m_columns == 0)
            return;
        if (m_kind == OdfKind::Spreadsheet)
            tableRow(cells, header);
        else
            m_leading.row(cells, header);
        // Checking after each row stops a long export soon after a write fails, instead of at the
        // end.
        checkWrites();
    }

    void end() override
    {
        // m_leading calls back into paragraph and tableRow, so it has to end while the body is
        // still open and before the flags below are read.
        if (m_kind == OdfKind::Text)
            m_leading.end();
        // Still open when the table's last row was a header row.
        if (m_inHeader)
            closeHeader();
        if (m_tableOpen) {
            // Only a sheet gets here without a row, since begin opens its table; a text document
            // opens its table in tableRow, which then writes a row.
            if (!m_anyRow) {
                // A table holds at least one row.
                m_xml.writeStartElement(QStringLiteral("table:table-row"));
                m_xml.writeEmptyElement(QStringLiteral("table:table-cell"));
                m_xml.writeEndElement();
            }
            m_xml.writeEndElement(); // table
        } else if (!m_anyParagraph) {
            // A text document without table and paragraphs gets one empty paragraph.
            m_xml.writeEmptyElement(QStringLiteral("text:p"));
        }
        m_xml.writeEndElement(); // spreadsheet or text
        m_xml.writeEndElement(); // body
        m_xml.writeEndElement(); // document-content
        m_xml.writeEndDocument();
        // QFile buffers its writes, so a full disk may show only at this flush. The file is then
        // closed, because the archive reads it by name.
        checkWrites(m_content.flush());
        m_content.close();

        const QString archive = m_dir.filePath(QStringLiteral("documento.zip"));
        try {
            // ODF wants mimetype as the first entry of the archive and uncompressed, so it must
            // stay at the head of the list. The content is passed as a file path, the other
            // entries as bytes. A file added here needs an entry in manifestXml too.
            zipfile::writeArchive(archive, {
                                               {QStringLiteral("mimetype"), mimeType(m_kind).toLatin1(), {}, true},
                                               {QStringLiteral("content.xml"), {}, m_content.fileName(), false},
                                               {QStringLiteral("styles.xml"), stylesXml(), {}, false},
                                               {QStringLiteral("meta.xml"), metaXml(), {}, false},
                                               {QStringLiteral("META-INF/manifest.xml"), manifestXml(), {}, false},
                                           });
        } catch (const zipfile::Error &e) {
            // Callers of the writer get the same Error type for a failed archive as for a failed
            // temporary file.
            throw Error(e.message());
        }
        // The only use of the device: if an earlier step throws, nothing has been written to it.
        copyFile(archive, m_device);
    }

private:
    // `done`: false when the last step on the file failed.
    void checkWrites(bool done = true)
    {
        if (!done || m_xml.hasError() || m_content.error() != QFileDevice::NoError)
            throw Error(QStringLiteral("Não foi possível gravar o ficheiro temporário da exportação: %1")
                            .arg(m_content.errorString()));
    }

    void openTable()
    {
        m_xml.writeStartElement(QStringLiteral("table:table"));
        m_xml.writeAttribute(QStringLiteral("table:name"), QStringLiteral("Mapa"));
        if (m_kind == OdfKind::Text)
            m_xml.writeAttribute(QStringLiteral("table:style-name"), QStringLiteral("Tabela"));
        // A table needs at least one column. The one made up for a shape without columns gets no
        // style name, as begin defined none for it.
        for (int c = 0; c < std::max(1, m_columns); ++c) {
            m_xml.writeEmptyElement(QStringLiteral("table:table-column"));
            if (c < m_columns)
                m_xml.writeAttribute(QStringLiteral("table:style-name"), QStringLiteral("co%1").arg(c + 1));
        }
        m_tableOpen = true;
    }

    // The first run of header rows repeats on every printed page; in a
    // text document only when the table starts with it.
    void tableRow(const std::vector<TableCell> &cells, bool header)
    {
        if (!m_tableOpen)
            openTable();
        // With the rows header, header, data, header, the first opens the group, the second joins
        // it, the data row closes it and the last is written as an ordinary row. A sheet may have
        // data rows before its header group; a text table may not.
        if (header && !m_headerDone && !m_inHeader && (m_kind == OdfKind::Spreadsheet || !m_anyRow)) {
            m_xml.writeStartElement(QStringLiteral("table:table-header-rows"));
            m_inHeader = true;
        } else if (!header && m_inHeader) {
            closeHeader();
        }
        m_xml.writeStartElement(QStringLiteral("table:table-row"));
        for (const TableCell &cell : cells)
            writeCell(cell);
        m_xml.writeEndElement();
        m_anyRow = true;
    }

    // A row above the table: its texts in one paragraph, apart by tabs.
    void paragraph(const std::vector<TableCell> &cells)
    {
        // Empty cells are left out, so they leave no tabs behind. One bold cell makes the whole
        // paragraph bold, since the style applies to the paragraph.
        QStringList texts;
        bool bold = false;
        for (const TableCell &cell : cells)
            if (!cell.text.isEmpty()) {
                texts << xmlSafe(cell.text);
                bold = bold || cell.bold;
            }
        m_xml.writeStartElement(QStringLiteral("text:p"));
        m_xml.writeAttribute(QStringLiteral("text:style-name"),
                             bold ? QStringLiteral("Pb") : QStringLiteral("Standard"));
        // Joining comes before splitting, so a line break inside a cell breaks the whole
        // paragraph: "A\nB" and "C" give the lines "A" and "B", tab, "C". writeLine turns the tabs
        // into elements.
        const QStringList lines = texts.join(QLatin1Char('\t')).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                m_xml.writeEmptyElement(QStringLiteral("text:line-break"));
            writeLine(m_xml, lines[i]);
        }
        m_xml.writeEndElement();
        m_anyParagraph = true;
    }

    void closeHeader()
    {
        m_xml.writeEndElement();
        m_inHeader = false;
        // Never reset, so a later run of header rows can't open a second group.
        m_headerDone = true;
    }

    // Number formats by decimals, and cell styles: text bold and/or
    // right-aligned ("b", "r", "br"), numbers by decimals ("n2", "n2b").
    void spreadsheetStyles()
    {
        // Each number of decimals gives a number format "N2" and two cell styles that point to it,
        // "n2" and "n2b". The limit of 4 matches the clamp in writeCell; raise both together, or
        // cells would name a style that doesn't exist.
        for (int d = 0; d <= 4; ++d) {
            m_xml.writeStartElement(QStringLiteral("number:number-style"));
            m_xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("N%1").arg(d));
            m_xml.writeEmptyElement(QStringLiteral("number:number"));
            m_xml.writeAttribute(QStringLiteral("number:decimal-places"), QString::number(d));
            m_xml.writeAttribute(QStringLiteral("number:min-integer-digits"), QStringLiteral("1"));
            m_xml.writeAttribute(QStringLiteral("number:grouping"), QStringLiteral("true"));
            m_xml.writeEndElement();
            for (bool bold : {false, true}) {
                styleElement(m_xml, QStringLiteral("n%1").arg(d) + lookSuffix(bold, false),
                             QStringLiteral("table-cell"));
                // Must come before textLook, which opens child elements; after those an attribute
                // can no longer be added.
                m_xml.writeAttribute(QStringLiteral("style:data-style-name"), QStringLiteral("N%1").arg(d));
                textLook(m_xml, bold, false);
                m_xml.writeEndElement();
            }
        }
        // The plain look is left out: its name would be empty, and writeCell gives such cells no
        // style name.
        for (const auto &[bold, right] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
            styleElement(m_xml, lookSuffix(bold, right), QStringLiteral("table-cell"));
            textLook(m_xml, bold, right);
            m_xml.writeEndElement();
        }
    }

    // The table across the page's width; paragraphs bold and/or
    // right-aligned ("Pb", "Pr", "Pbr").
    void textStyles()
    {
        styleElement(m_xml, QStringLiteral("Tabela"), QStringLiteral("table"));
        m_xml.writeEmptyElement(QStringLiteral("style:table-properties"));
        // The page less its left and right margins: a paper 210 mm wide gives 190 mm. The floor of
        // 20 mm keeps the width positive on very narrow paper. stylesXml writes the same margin
        // into the page layout.
        m_xml.writeAttribute(QStringLiteral("style:width"),
                             QStringLiteral("%1mm").arg(std::max(20.0, m_paper.sizeMm.width() - 2 * kPageMargin)));
        m_xml.writeAttribute(QStringLiteral("table:align"), QStringLiteral("margins"));
        m_xml.writeEndElement();
        for (const auto &[bold, right] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
            styleElement(m_xml, QStringLiteral("P") + lookSuffix(bold, right), QStringLiteral("paragraph"));
            // "Standard" is defined in styles.xml by stylesXml, so the name has to stay the same
            // in both.
            m_xml.writeAttribute(QStringLiteral("style:parent-style-name"), QStringLiteral("Standard"));
            textLook(m_xml, bold, right);
            m_xml.writeEndElement();
        }
    }

    // Writes the attributes first and the paragraphs after them, as the XML needs. In a sheet the
    // style sits on the cell, in a text document on each paragraph inside it.
    void writeCell(const TableCell &cell)
    {
        const bool number = cell.value.isNumber();
        const bool right = number || cell.alignRight;
        m_xml.writeStartElement(QStringLiteral("table:table-cell"));
        const QString look = lookSuffix(cell.bold, right);
        if (m_kind == OdfKind::Spreadsheet) {
            // A bold number with two decimals takes "n2b", and one with six takes "n4b". The "r"
            // is left out for numbers because spreadsheets align them right by themselves.
            const QString style =
                number ? QStringLiteral("n%1").arg(std::clamp(cell.decimals, 0, 4)) + lookSuffix(cell.bold, false)
                       : look;
            if (!style.isEmpty())
                m_xml.writeAttribute(QStringLiteral("table:style-name"), style);
        }
        if (number) {
            m_xml.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("float"));
            // The value goes out beside the shown text, so a sheet can calculate with it. ODF
            // wants a point as decimal separator here, whatever the text uses.
            m_xml.writeAttribute(QStringLiteral("office:value"), decimalPointNumber(cell.value));
        } else if (!cell.text.isEmpty()) {
            // An empty text gets no value type, so that the cell of a sheet stays blank.
            m_xml.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
        }
        // In a text document even an empty cell gets a paragraph: splitting an empty text gives
        // one empty line. Each further line becomes a paragraph of its own, not a line break as in
        // paragraph.
        if (!cell.text.isEmpty() || m_kind == OdfKind::Text) {
            for (const QString &line : xmlSafe(cell.text).split(QLatin1Char('\n'))) {
                m_xml.writeStartElement(QStringLiteral("text:p"));
                if (m_kind == OdfKind::Text)
                    m_xml.writeAttribute(QStringLiteral("text:style-name"),
                                         look.isEmpty() ? QStringLiteral("Standard") : QStringLiteral("P") + look);
                writeLine(m_xml, line);
                m_xml.writeEndElement();
            }
        }
        m_xml.writeEndElement();
    }

    // Holds what content.xml only refers to or builds on: the default font size, the "Standard"
    // paragraph and the page. The page layout "pm1" takes effect through the master page that
    // names it.
    QByteArray stylesXml() const
    {
        return xmlFile(QStringLiteral("office:document-styles"), [this](QXmlStreamWriter &xml) {
            xml.writeStartElement(QStringLiteral("office:styles"));
            xml.writeStartElement(QStringLiteral("style:default-style"));
            xml.writeAttribute(QStringLiteral("style:family"), m_kind == OdfKind::Spreadsheet
                                                                   ? QStringLiteral("table-cell")
                                                                   : QStringLiteral("paragraph"));
            xml.writeEmptyElement(QStringLiteral("style:text-properties"));
            xml.writeAttribute(QStringLiteral("fo:font-size"),
                               m_kind == OdfKind::Spreadsheet ? QStringLiteral("10pt") : QStringLiteral("8pt"));
            xml.writeEndElement();
            if (m_kind == OdfKind::Text) {
                styleElement(xml, QStringLiteral("Standard"), QStringLiteral("paragraph"));
                xml.writeAttribute(QStringLiteral("style:class"), QStringLiteral("text"));
                xml.writeEndElement();
            }
            xml.writeEndElement(); // styles
            xml.writeStartElement(QStringLiteral("office:automatic-styles"));
            xml.writeStartElement(QStringLiteral("style:page-layout"));
            xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("pm1"));
            xml.writeEmptyElement(QStringLiteral("style:page-layout-properties"));
            // Width and height go out as they stand, and the orientation below doesn't swap them,
            // so sizeMm must already be turned for landscape.
            xml.writeAttribute(QStringLiteral("fo:page-width"), QStringLiteral("%1mm").arg(m_paper.sizeMm.width()));
            xml.writeAttribute(QStringLiteral("fo:page-height"), QStringLiteral("%1mm").arg(m_paper.sizeMm.height()));
            xml.writeAttribute(QStringLiteral("style:print-orientation"),
                               m_paper.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
            for (const char *side : {"fo:margin-top", "fo:margin-bottom", "fo:margin-left", "fo:margin-right"})
                xml.writeAttribute(QLatin1String(side), QStringLiteral("%1mm").arg(kPageMargin));
            xml.writeEndElement(); // page-layout
            xml.writeEndElement(); // automatic-styles
            xml.writeStartElement(QStringLiteral("office:master-styles"));
            xml.writeEmptyElement(QStringLiteral("style:master-page"));
            xml.writeAttribute(QStringLiteral("style:name"),
                               m_kind == OdfKind::Spreadsheet ? QStringLiteral("Default") : QStringLiteral("Standard"));
            xml.writeAttribute(QStringLiteral("style:page-layout-name"), QStringLiteral("pm1"));
            xml.writeEndElement();
        });
    }

    QByteArray metaXml() const
    {
        return xmlFile(QStringLiteral("office:document-meta"), [this](QXmlStreamWriter &xml) {
            xml.writeStartElement(QStringLiteral("office:meta"));
            xml.writeTextElement(QStringLiteral("meta:generator"), QCoreApplication::applicationName());
            xml.writeTextElement(QStringLiteral("dc:title"), m_title);
            xml.writeEndElement();
        });
    }

    // Doesn't use xmlFile, because the manifest has a namespace of its own and none of the office
    // ones. The list names the content files but neither mimetype nor the manifest itself, as ODF
    // expects.
    QByteArray manifestXml() const
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter xml(&buffer);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("manifest:manifest"));
        xml.writeAttribute(QStringLiteral("xmlns:manifest"),
                           QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"));
        xml.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
        const auto entry = [&](const QString &path, const QString &type) {
            xml.writeEmptyElement(QStringLiteral("manifest:file-entry"));
            xml.writeAttribute(QStringLiteral("manifest:full-path"), path);
            // Only the root entry, which stands for the whole document, carries a version; its
            // type is that of the document.
            if (path == QLatin1String("/"))
                xml.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
            xml.writeAttribute(QStringLiteral("manifest:media-type"), type);
        };
        entry(QStringLiteral("/"), mimeType(m_kind));
        for (const char *file : {"content.xml", "styles.xml", "meta.xml"})
            entry(QLatin1String(file), QStringLiteral("text/xml"));
        xml.writeEndElement();
        xml.writeEndDocument();
        return bytes;
    }

    static constexpr double kPageMargin = 10; // mm

    QIODevice &m_device;
    QString m_title;
    OdfKind m_kind;
    Paper m_paper;
    // Declared before m_content so that it is destroyed after it: the file is closed before the
    // folder is removed with all it holds, also when the export fails halfway.
    QTemporaryDir m_dir{privateTempFolder() + QStringLiteral("/exportacao-XXXXXX")};
    QFile m_content;
    QXmlStreamWriter m_xml;
    // Only rows of a text document pass through here. The callback holds this, so the writer has
    // to stay at one address; the factories below create it in place on the heap.
    LeadingRows m_leading{[this](const std::vector<TableCell> &cells, bool header, bool above) {
        if (above)
            paragraph(cells);
        else
            tableRow(cells, header);
    }};
    int m_columns = 0;
    // Set once and kept: end relies on it to know whether there is a table to close.
    bool m_tableOpen = false;
    bool m_anyParagraph = false;
    bool m_inHeader = false;
    bool m_headerDone = false;
    // Counts table rows only; paragraphs above the table set m_anyParagraph, so a text table that
    // follows them can still start with a header group.
    bool m_anyRow = false;
};

} // namespace

// The device gets its bytes only in end, so a writer dropped before that leaves it untouched.
// Throws Error when the temporary files can't be created.
std::unique_ptr<TableWriter> odsWriter(QIODevice &device, const QString &title, const Paper &paper)
{
    return std::make_unique<OdfWriter>(device, title, OdfKind::Spreadsheet, paper);
}

std::unique_ptr<TableWriter> odtWriter(QIODevice &device, const QString &title, const Paper &paper)
{
    return std::make_unique<OdfWriter>(device, title, OdfKind::Text, paper);
}

} // namespace report
