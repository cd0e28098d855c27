#include "platform/report/table_export.h"

#include "platform/report/error.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>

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

QString csvText(const TableCell &cell)
{
    return cell.value.isNumber() ? plainNumber(cell.value, cell.decimals) : neutralised(cell.text);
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

Table buildTable(const RenderedReport &report, ExportRows rows)
{
    std::vector<std::vector<const DrawItem *>> byBand(report.bands.size());
    std::vector<int> tabularEdges;
    std::vector<int> allEdges;
    for (const RenderedPage &page : report.pages)
        for (const DrawItem &item : page.items) {
            if (item.kind != DrawItem::Kind::Text || item.band < 0 || !selected(report.bands[item.band], rows))
                continue;
            byBand[item.band].push_back(&item);
            allEdges.push_back(edgeOf(item));
            if (tabular(report.bands[item.band].type))
                tabularEdges.push_back(edgeOf(item));
        }
    const std::vector<int> edges = columnEdges(tabularEdges.empty() ? allEdges : tabularEdges);
    Table table;
    table.columns = static_cast<int>(edges.size());
    for (size_t b = 0; b < byBand.size(); ++b)
        for (const auto &line : linesOf(byBand[b])) {
            table.rows.push_back(rowOf(line, edges));
            table.headerRows.push_back(report.bands[b].type == BandType::ColumnHeader);
        }
    // A column no row fills is only room between boxes: drop it.
    for (int c = table.columns - 1; c >= 0; --c) {
        const bool used = std::any_of(table.rows.begin(), table.rows.end(),
                                      [c](const std::vector<TableCell> &row) { return !isEmpty(row[c]); });
        if (used)
            continue;
        for (auto &row : table.rows)
            row.erase(row.begin() + c);
        --table.columns;
    }
    return table;
}

QByteArray csvDocument(const Table &table)
{
    QString out;
    for (const auto &row : table.rows) {
        QStringList fields;
        for (const TableCell &cell : row)
            fields << csvField(csvText(cell));
        out += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QByteArray htmlDocument(const Table &table, const QString &title)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                  title.toHtmlEscaped() +
                  QStringLiteral("</title>\n<style>\n"
                                 "table { border-collapse: collapse; font-family: sans-serif; font-size: 10pt; }\n"
                                 "td, th { padding: 1px 6px; white-space: pre-wrap; vertical-align: top; }\n"
                                 "th { text-align: left; border-bottom: 1px solid #888; }\n"
                                 ".n { text-align: right; }\n.b { font-weight: bold; }\n"
                                 "</style>\n</head>\n<body>\n<table>\n");
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const bool header = table.headerRows[r];
        out += QStringLiteral("<tr>");
        for (const TableCell &cell : table.rows[r]) {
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
    }
    out += QStringLiteral("</table>\n</body>\n</html>\n");
    return out.toUtf8();
}

QByteArray textDocument(const Table &table)
{
    std::vector<int> widths(table.columns, 0);
    for (const auto &row : table.rows)
        for (int c = 0; c < table.columns; ++c)
            widths[c] = std::max(widths[c], static_cast<int>(row[c].text.simplified().size()));
    QString out;
    for (const auto &row : table.rows) {
        QString line;
        for (int c = 0; c < table.columns; ++c) {
            if (widths[c] == 0)
                continue;
            if (!line.isEmpty())
                line += QStringLiteral("  ");
            const QString text = row[c].text.simplified();
            line += row[c].alignRight ? text.rightJustified(widths[c]) : text.leftJustified(widths[c]);
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out += line + QLatin1Char('\n');
    }
    return out.toUtf8();
}

QByteArray xlsxDocument(const Table &table, const QString &title)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw Error(QStringLiteral("Não foi possível criar uma pasta temporária para o ficheiro XLSX."));
    const QString path = dir.filePath(QStringLiteral("mapa.xlsx"));
    const QByteArray nativePath = QFile::encodeName(path);
    const QByteArray tmpdir = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    lxw_workbook *book = workbook_new_opt(nativePath.constData(), &options);
    if (!book)
        throw Error(QStringLiteral("Não foi possível criar o ficheiro XLSX."));
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Mapa");
    const QByteArray titleUtf8 = title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char *>(titleUtf8.constData());
    workbook_set_properties(book, &properties);

    // Formats by decimals and weight, made once.
    std::map<std::pair<int, bool>, lxw_format *> numberFormats;
    auto numberFormat = [&](int decimals, bool bold) {
        auto &f = numberFormats[{decimals, bold}];
        if (!f) {
            f = workbook_add_format(book);
            QByteArray pattern = "#,##0";
            if (decimals > 0)
                pattern += "." + QByteArray(decimals, '0');
            format_set_num_format(f, pattern.constData());
            if (bold)
                format_set_bold(f);
        }
        return f;
    };
    lxw_format *boldText = workbook_add_format(book);
    format_set_bold(boldText);
    lxw_format *rightText = workbook_add_format(book);
    format_set_align(rightText, LXW_ALIGN_RIGHT);
    lxw_format *boldRightText = workbook_add_format(book);
    format_set_bold(boldRightText);
    format_set_align(boldRightText, LXW_ALIGN_RIGHT);

    std::vector<int> widths(table.columns, 8);
    lxw_error result = LXW_NO_ERROR;
    for (size_t r = 0; r < table.rows.size() && result == LXW_NO_ERROR; ++r) {
        for (int c = 0; c < table.columns && result == LXW_NO_ERROR; ++c) {
            const TableCell &cell = table.rows[r][c];
            widths[c] = std::max(widths[c], std::min(60, static_cast<int>(cell.text.size()) + 2));
            if (cell.value.isNumber()) {
                // The sheet keeps numbers as doubles: money becomes one only here.
                const double number = cell.value.kind() == Value::Kind::Int ? static_cast<double>(cell.value.asInt())
                                                                            : cell.value.asFloat();
                result = worksheet_write_number(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), number,
                                                numberFormat(cell.decimals, cell.bold));
            } else if (!cell.text.isEmpty()) {
                const QByteArray text = cell.text.toUtf8();
                lxw_format *format =
                    cell.bold ? (cell.alignRight ? boldRightText : boldText) : (cell.alignRight ? rightText : nullptr);
                result = worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                                text.constData(), format);
            }
        }
    }
    for (int c = 0; c < table.columns; ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr);
    const lxw_error closed = workbook_close(book);
    if (result == LXW_NO_ERROR)
        result = closed;
    if (result != LXW_NO_ERROR)
        throw Error(
            QStringLiteral("Não foi possível criar o ficheiro XLSX: %1").arg(QString::fromUtf8(lxw_strerror(result))));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o ficheiro XLSX criado."));
    return file.readAll();
}

} // namespace report
