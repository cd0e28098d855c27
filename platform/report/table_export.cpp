#include "platform/report/table_export.h"

#include "platform/report/error.h"
#include "platform/report/temp_folder.h"
#include "platform/text/control_characters.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <set>

namespace report
{

namespace
{

bool selected(const RenderedBand &band, ExportRows rows)
{
    if (band.repeated || band.type == BandType::PageFooter)
        return false;
    if (rows == ExportRows::Report)
        return true;
    return band.type == BandType::ColumnHeader || band.type == BandType::MasterData ||
           band.type == BandType::DetailData;
}

// The bands whose boxes line up in columns: their left edges make the
// table's columns. The other bands (titles, page headers, summaries) take
// the columns their boxes fall in.
bool tabular(BandType type)
{
    return type == BandType::ColumnHeader || type == BandType::MasterData || type == BandType::DetailData;
}

// Left edges of the columns, in tenths of a millimetre: edges closer than
// 1 mm share a column.
std::vector<int> columnEdges(std::vector<int> edges)
{
    std::sort(edges.begin(), edges.end());
    std::vector<int> out;
    for (int e : edges)
        if (out.empty() || e - out.back() > 10)
            out.push_back(e);
    return out;
}

int edgeOf(const DrawItem &item)
{
    return qRound(item.rect.left() * 10); // tenths of a millimetre
}

// The column a box starts in: the last column edge at or before its own.
int columnOf(const std::vector<int> &edges, int edge)
{
    const auto after = std::upper_bound(edges.begin(), edges.end(), edge + 10);
    return std::max(0, static_cast<int>(after - edges.begin()) - 1);
}

// The boxes of one printed band, split into lines by their tops: a title
// band with a title and a subtitle gives two rows.
std::vector<std::vector<const DrawItem *>> linesOf(std::vector<const DrawItem *> items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem *x, const DrawItem *y) { return x->rect.top() < y->rect.top(); });
    std::vector<std::vector<const DrawItem *>> lines;
    double top = 0;
    for (const DrawItem *item : items) {
        if (lines.empty() || item->rect.top() - top > 1.0) {
            lines.emplace_back();
            top = item->rect.top();
        }
        lines.back().push_back(item);
    }
    for (auto &line : lines)
        std::stable_sort(line.begin(), line.end(),
                         [](const DrawItem *x, const DrawItem *y) { return x->rect.left() < y->rect.left(); });
    return lines;
}

bool isEmpty(const TableCell &cell)
{
    return cell.text.isEmpty() && !cell.value.isNumber();
}

void fill(TableCell &cell, const DrawItem &item)
{
    cell.text = item.text;
    cell.value = item.value.isNumber() ? item.value : Value();
    cell.decimals = item.decimals;
    cell.alignRight = item.align & Qt::AlignRight;
    cell.bold = item.font.bold();
}

// Puts each box of a line in a cell of its own: its column, or the next
// free one to the right, or the nearest free one to the left. Only a line
// with more boxes than columns joins texts.
std::vector<TableCell> rowOf(const std::vector<const DrawItem *> &line, const std::vector<int> &edges)
{
    const int columns = static_cast<int>(edges.size());
    std::vector<TableCell> row(columns);
    for (const DrawItem *item : line) {
        const int home = columnOf(edges, edgeOf(*item));
        int target = -1;
        for (int c = home; c < columns && target < 0; ++c)
            if (isEmpty(row[c]))
                target = c;
        for (int c = home - 1; c >= 0 && target < 0; --c)
            if (isEmpty(row[c]))
                target = c;
        if (target >= 0) {
            fill(row[target], *item);
            continue;
        }
        TableCell &cell = row[home];
        cell.text = (cell.text + QLatin1Char(' ') + item->text).trimmed();
        cell.value = Value();
    }
    return row;
}

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A number as this export writes it: optional sign, digits with "."
// thousands and a "," decimal part.
bool looksLikePlainNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9.]*(,[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// A spreadsheet opening the file would run a cell that begins with one of
// these as a formula (or, for tab and carriage return, after trimming it):
// such text is written behind an apostrophe, which keeps it text.
QString neutralised(const QString &text)
{
    if (text.isEmpty() || looksLikePlainNumber(text))
        return text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return formulaStarts.contains(text.front()) ? QLatin1Char('\'') + text : text;
}

// A control character inside a text (a line break of a description)
// becomes a blank: every row of the table is one line of the file.
QString csvText(const TableCell &cell)
{
    return cell.value.isNumber() ? plainNumber(cell.value, cell.decimals) : text::blankControls(neutralised(cell.text));
}

} // namespace

QString plainNumber(const Value &value, int decimals)
{
    switch (value.kind()) {
    case Value::Kind::Int:
        return QString::number(value.asInt());
    case Value::Kind::Money:
        return value.asMoney().toString(std::clamp(decimals, 0, 4), false);
    case Value::Kind::Float:
        return QString::number(value.asFloat(), 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
    default:
        return value.toDisplay();
    }
}

namespace
{

// Items of one printed band of a page, copied out of the page.
using BandItems = std::vector<DrawItem>;

// The selected text boxes of a page, by band, in the order the bands were
// printed (every band lies on one page, and bands are numbered in the
// order of the pages).
std::vector<std::pair<int, BandItems>> bandsOf(const RenderedReport &report, const RenderedPage &page, ExportRows rows)
{
    std::vector<std::pair<int, BandItems>> out;
    for (const DrawItem &item : page.items) {
        if (item.kind != DrawItem::Kind::Text || item.band < 0 || !selected(report.bands[item.band], rows))
            continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const auto &b) { return b.first == item.band; });
        if (it == out.end())
            it = out.insert(std::upper_bound(out.begin(), out.end(), item.band,
                                             [](int band, const auto &b) { return band < b.first; }),
                            {item.band, BandItems()});
        it->second.push_back(item);
    }
    return out;
}

std::vector<std::vector<const DrawItem *>> linesOfBand(const BandItems &items)
{
    std::vector<const DrawItem *> pointers;
    pointers.reserve(items.size());
    for (const DrawItem &item : items)
        pointers.push_back(&item);
    return linesOf(std::move(pointers));
}

// Reads the pages three times (columns, then the columns rows use, then
// the rows), telling `progress` which reading it is and of every page
// read in it.
class TablePasses
{
public:
    static constexpr int kPasses = 3;

    TablePasses(const RenderedReport &report, const PageProgress &progress)
        : m_report(report), m_progress(progress), m_pages(report.pages.size())
    {
    }

    // `what`: what the reading does, as the progress window says it.
    template <typename F> void pages(const QString &what, F &&f)
    {
        m_progress.stage(QStringLiteral("Passagem %1 de %2: %3").arg(m_pass + 1).arg(kPasses).arg(what));
        for (int p = 0; p < m_pages; ++p) {
            checkProgress(m_progress, p + 1, m_pages);
            f(m_report.pages[p]);
        }
        ++m_pass;
    }

private:
    const RenderedReport &m_report;
    const PageProgress &m_progress;
    int m_pages;
    int m_pass = 0;
};

} // namespace

void forEachRow(const RenderedReport &report, ExportRows rows, const PageProgress &progress,
                const std::function<void(const TableShape &)> &shape, const RowSink &sink)
{
    TablePasses passes(report, progress);
    std::set<int> tabularEdges, allEdges;
    passes.pages(QStringLiteral("a procurar as colunas"), [&](const RenderedPage &page) {
        for (const DrawItem &item : page.items) {
            if (item.kind != DrawItem::Kind::Text || item.band < 0 || !selected(report.bands[item.band], rows))
                continue;
            allEdges.insert(edgeOf(item));
            if (tabular(report.bands[item.band].type))
                tabularEdges.insert(edgeOf(item));
        }
    });
    const std::set<int> &chosen = tabularEdges.empty() ? allEdges : tabularEdges;
    const std::vector<int> edges = columnEdges(std::vector<int>(chosen.begin(), chosen.end()));
    const int columns = static_cast<int>(edges.size());

    // A column no row fills is only room between boxes: it is dropped.
    std::vector<bool> used(columns, false);
    std::vector<int> widths(columns, 0);
    qint64 rowCount = 0;
    passes.pages(QStringLiteral("a medir as colunas"), [&](const RenderedPage &page) {
        for (const auto &[band, items] : bandsOf(report, page, rows))
            for (const auto &line : linesOfBand(items)) {
                ++rowCount;
                const std::vector<TableCell> row = rowOf(line, edges);
                for (int c = 0; c < columns; ++c) {
                    used[c] = used[c] || !isEmpty(row[c]);
                    widths[c] = std::max(widths[c], static_cast<int>(row[c].text.simplified().size()));
                }
            }
    });
    TableShape out;
    std::vector<int> kept;
    for (int c = 0; c < columns; ++c)
        if (used[c]) {
            kept.push_back(c);
            out.textWidths.push_back(widths[c]);
        }
    out.columns = static_cast<int>(kept.size());
    out.rows = rowCount;
    if (shape)
        shape(out);

    std::vector<TableCell> cells(out.columns);
    passes.pages(QStringLiteral("a escrever as linhas"), [&](const RenderedPage &page) {
        for (const auto &[band, items] : bandsOf(report, page, rows))
            for (const auto &line : linesOfBand(items)) {
                std::vector<TableCell> row = rowOf(line, edges);
                for (int c = 0; c < out.columns; ++c)
                    cells[c] = std::move(row[kept[c]]);
                sink(cells, report.bands[band].type == BandType::ColumnHeader);
            }
    });
}

Table buildTable(const RenderedReport &report, ExportRows rows, const PageProgress &progress)
{
    Table table;
    forEachRow(
        report, rows, progress, [&](const TableShape &shape) { table.columns = shape.columns; },
        [&](const std::vector<TableCell> &row, bool header) {
            table.rows.push_back(row);
            table.headerRows.push_back(header);
        });
    return table;
}

namespace
{

void put(QIODevice &device, const QByteArray &bytes)
{
    if (device.write(bytes) != bytes.size())
        throw Error(QStringLiteral("Não foi possível gravar o ficheiro: %1").arg(device.errorString()));
}

class CsvWriter final : public TableWriter
{
public:
    explicit CsvWriter(QIODevice &device) : m_device(device) {}
    void begin(const TableShape &) override { put(m_device, QByteArray("\xEF\xBB\xBF")); }
    void row(const std::vector<TableCell> &cells, bool) override
    {
        QStringList fields;
        for (const TableCell &cell : cells)
            fields << csvField(csvText(cell));
        put(m_device, (fields.join(QLatin1Char(';')) + QStringLiteral("\r\n")).toUtf8());
    }

private:
    QIODevice &m_device;
};

class HtmlWriter final : public TableWriter
{
public:
    HtmlWriter(QIODevice &device, const QString &title) : m_device(device), m_title(title) {}
    void begin(const TableShape &) override
    {
        put(m_device,
            (QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
             m_title.toHtmlEscaped() +
             QStringLiteral("</title>\n<style>\n"
                            "table { border-collapse: collapse; font-family: sans-serif; font-size: 10pt; }\n"
                            "td, th { padding: 1px 6px; white-space: pre-wrap; vertical-align: top; }\n"
                            "th { text-align: left; border-bottom: 1px solid #888; }\n"
                            ".n { text-align: right; }\n.b { font-weight: bold; }\n"
                            "</style>\n</head>\n<body>\n<table>\n"))
                .toUtf8());
    }
    void row(const std::vector<TableCell> &cells, bool header) override
    {
        QString out = QStringLiteral("<tr>");
        for (const TableCell &cell : cells) {
            QStringList classes;
            if (cell.alignRight)
                classes << QStringLiteral("n");
            if (cell.bold && !header)
                classes << QStringLiteral("b");
            const QString tag = header ? QStringLiteral("th") : QStringLiteral("td");
            out += QLatin1Char('<') + tag;
            if (!classes.isEmpty())
                out += QStringLiteral(" class=\"") + classes.join(QLatin1Char(' ')) + QLatin1Char('"');
            out += QLatin1Char('>') + cell.text.toHtmlEscaped() + QStringLiteral("</") + tag + QLatin1Char('>');
        }
        out += QStringLiteral("</tr>\n");
        put(m_device, out.toUtf8());
    }
    void end() override { put(m_device, QByteArray("</table>\n</body>\n</html>\n")); }

private:
    QIODevice &m_device;
    QString m_title;
};

// Columns aligned with blanks; numbers to the right.
class TextWriter final : public TableWriter
{
public:
    explicit TextWriter(QIODevice &device) : m_device(device) {}
    void begin(const TableShape &shape) override { m_widths = shape.textWidths; }
    void row(const std::vector<TableCell> &cells, bool) override
    {
        QString line;
        for (size_t c = 0; c < cells.size() && c < m_widths.size(); ++c) {
            if (m_widths[c] == 0)
                continue;
            if (!line.isEmpty())
                line += QStringLiteral("  ");
            const QString shown = text::blankControls(cells[c].text).simplified();
            line += cells[c].alignRight ? shown.rightJustified(m_widths[c]) : shown.leftJustified(m_widths[c]);
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        put(m_device, (line + QLatin1Char('\n')).toUtf8());
    }

private:
    QIODevice &m_device;
    std::vector<int> m_widths;
};

// One sheet, numbers as numbers. The workbook is made in a temporary
// folder and copied to the device when it is closed. A big table is
// written in the library's constant-memory mode: each row goes to the
// temporary folder when the next one starts, its texts in the cells.
class XlsxWriter final : public TableWriter
{
public:
    XlsxWriter(QIODevice &device, const QString &title) : m_device(device), m_title(title.toUtf8())
    {
        if (!m_dir.isValid())
            throw Error(QStringLiteral("Não foi possível criar uma pasta temporária para o ficheiro XLSX."));
    }
    ~XlsxWriter() override
    {
        if (m_book)
            workbook_close(m_book);
    }

    void begin(const TableShape &shape) override
    {
        m_path = m_dir.filePath(QStringLiteral("mapa.xlsx"));
        const QByteArray nativePath = QFile::encodeName(m_path);
        m_tmpdir = QFile::encodeName(m_dir.path());
        lxw_workbook_options options{};
        options.constant_memory = shape.rows > kXlsxSharedStringsUpTo ? LXW_TRUE : LXW_FALSE;
        options.tmpdir = const_cast<char *>(m_tmpdir.constData());
        m_book = workbook_new_opt(nativePath.constData(), &options);
        if (!m_book)
            throw Error(QStringLiteral("Não foi possível criar o ficheiro XLSX."));
        m_sheet = workbook_add_worksheet(m_book, "Mapa");
        lxw_doc_properties properties{};
        properties.title = const_cast<char *>(m_title.constData());
        workbook_set_properties(m_book, &properties);
        m_boldText = workbook_add_format(m_book);
        format_set_bold(m_boldText);
        m_rightText = workbook_add_format(m_book);
        format_set_align(m_rightText, LXW_ALIGN_RIGHT);
        m_boldRightText = workbook_add_format(m_book);
        format_set_bold(m_boldRightText);
        format_set_align(m_boldRightText, LXW_ALIGN_RIGHT);
        m_widths.assign(shape.columns, 8);
    }

    void row(const std::vector<TableCell> &cells, bool) override
    {
        const auto r = static_cast<lxw_row_t>(m_row++);
        for (size_t c = 0; c < cells.size() && m_result == LXW_NO_ERROR; ++c) {
            const TableCell &cell = cells[c];
            if (c < m_widths.size())
                m_widths[c] = std::max(m_widths[c], std::min(60, static_cast<int>(cell.text.size()) + 2));
            if (cell.value.isNumber()) {
                // The sheet keeps numbers as doubles: money becomes one only here.
                const double number = cell.value.kind() == Value::Kind::Int ? static_cast<double>(cell.value.asInt())
                                                                            : cell.value.asFloat();
                m_result = worksheet_write_number(m_sheet, r, static_cast<lxw_col_t>(c), number,
                                                  numberFormat(cell.decimals, cell.bold));
            } else if (!cell.text.isEmpty()) {
                const QByteArray text = cell.text.toUtf8();
                lxw_format *format = cell.bold ? (cell.alignRight ? m_boldRightText : m_boldText)
                                               : (cell.alignRight ? m_rightText : nullptr);
                m_result = worksheet_write_string(m_sheet, r, static_cast<lxw_col_t>(c), text.constData(), format);
            }
        }
    }

    void end() override
    {
        for (size_t c = 0; c < m_widths.size(); ++c)
            worksheet_set_column(m_sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), m_widths[c], nullptr);
        const lxw_error closed = workbook_close(m_book);
        m_book = nullptr;
        if (m_result == LXW_NO_ERROR)
            m_result = closed;
        if (m_result != LXW_NO_ERROR)
            throw Error(QStringLiteral("Não foi possível criar o ficheiro XLSX: %1")
                            .arg(QString::fromUtf8(lxw_strerror(m_result))));
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Não foi possível ler o ficheiro XLSX criado."));
        while (!file.atEnd())
            put(m_device, file.read(1 << 20));
    }

private:
    // Formats by decimals and weight, made once.
    lxw_format *numberFormat(int decimals, bool bold)
    {
        auto &f = m_numberFormats[{decimals, bold}];
        if (!f) {
            f = workbook_add_format(m_book);
            QByteArray pattern = "#,##0";
            if (decimals > 0)
                pattern += "." + QByteArray(decimals, '0');
            format_set_num_format(f, pattern.constData());
            if (bold)
                format_set_bold(f);
        }
        return f;
    }

    QIODevice &m_device;
    QByteArray m_title;
    QTemporaryDir m_dir{privateTempFolder() + QStringLiteral("/exportacao-XXXXXX")};
    QString m_path;
    QByteArray m_tmpdir;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_boldText = nullptr;
    lxw_format *m_rightText = nullptr;
    lxw_format *m_boldRightText = nullptr;
    std::map<std::pair<int, bool>, lxw_format *> m_numberFormats;
    std::vector<int> m_widths;
    int m_row = 0;
    lxw_error m_result = LXW_NO_ERROR;
};

QByteArray writeTable(const Table &table, TableWriter &writer, QBuffer &buffer)
{
    TableShape shape;
    shape.columns = table.columns;
    shape.rows = qint64(table.rows.size());
    shape.textWidths.assign(table.columns, 0);
    for (const auto &row : table.rows)
        for (int c = 0; c < table.columns; ++c)
            shape.textWidths[c] = std::max(shape.textWidths[c], static_cast<int>(row[c].text.simplified().size()));
    writer.begin(shape);
    for (size_t r = 0; r < table.rows.size(); ++r)
        writer.row(table.rows[r], table.headerRows[r]);
    writer.end();
    return buffer.data();
}

} // namespace

std::unique_ptr<TableWriter> csvWriter(QIODevice &device)
{
    return std::make_unique<CsvWriter>(device);
}

std::unique_ptr<TableWriter> htmlWriter(QIODevice &device, const QString &title)
{
    return std::make_unique<HtmlWriter>(device, title);
}

std::unique_ptr<TableWriter> textWriter(QIODevice &device)
{
    return std::make_unique<TextWriter>(device);
}

std::unique_ptr<TableWriter> xlsxWriter(QIODevice &device, const QString &title)
{
    return std::make_unique<XlsxWriter>(device, title);
}

void writeRows(const RenderedReport &report, ExportRows rows, TableWriter &writer, const PageProgress &progress)
{
    forEachRow(
        report, rows, progress, [&](const TableShape &shape) { writer.begin(shape); },
        [&](const std::vector<TableCell> &row, bool header) { writer.row(row, header); });
    writer.end();
}

namespace
{

// A whole table through a writer of `W`, into bytes.
template <typename W, typename... Args> QByteArray document(const Table &table, Args &&...args)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    W writer(buffer, std::forward<Args>(args)...);
    return writeTable(table, writer, buffer);
}

} // namespace

QByteArray csvDocument(const Table &table)
{
    return document<CsvWriter>(table);
}

QByteArray htmlDocument(const Table &table, const QString &title)
{
    return document<HtmlWriter>(table, title);
}

QByteArray textDocument(const Table &table)
{
    return document<TextWriter>(table);
}

QByteArray xlsxDocument(const Table &table, const QString &title)
{
    return document<XlsxWriter>(table, title);
}

} // namespace report
