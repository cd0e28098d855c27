/*
 * Implements the tables a report reads: rows in memory, rows spooled to a temporary file, and a
 * view that renames another table's columns. In the spooled one, appended values are encoded into
 * a pending buffer, which becomes a block in the file after 256 rows or at a read that finds rows
 * waiting. A read finds the block of its row, decodes it whole into one of three slots and picks
 * the value by position. That works because each finished row holds exactly one value per column.
 */
#include "platform/report/data_set.h"

#include "platform/report/error.h"
#include "platform/report/temp_folder.h"
#include "platform/types/money.h"

#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <cstring>

namespace report
{

int DataSet::fieldIndex(const QString &field) const
{
    const QStringList names = fields();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DataSet::value(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    return column < 0 ? QVariant() : value(row, column);
}

MemoryDataSet::MemoryDataSet(QStringList fields) : m_fields(std::move(fields))
{
    // insert() replaces an earlier entry, so of two names that differ only in case the later
    // column is found by name; the earlier one is still read by number.
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields[i].toLower(), i);
}

// Pads a short row: with 3 fields, a row of 1 value gets 2 nulls. A longer row is kept whole.
void MemoryDataSet::addRow(QVariantList values)
{
    while (values.size() < m_fields.size())
        values.append(QVariant());
    m_rows.push_back(std::move(values));
}

QVariant MemoryDataSet::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_rows[row].size())
        return QVariant();
    return m_rows[row][column];
}

int MemoryDataSet::fieldIndex(const QString &field) const
{
    return m_index.value(field.toLower(), -1);
}

// --- SpooledDataSet -----------------------------------------------------------

namespace
{

// Rows a block holds: a few hundred rows decode in a moment and take
// little memory.
constexpr int kBlockRows = 256;
// Blocks kept decoded: the one read, the one before and one more.
constexpr std::size_t kBlocksKept = 3;

// Writes seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC
// 02. Zero still takes one byte, and 64 bits take at most ten, the size of the buffer.
void putVarint(QByteArray &out, quint64 v)
{
    char bytes[10];
    int n = 0;
    do {
        quint8 b = v & 0x7f;
        v >>= 7;
        if (v)
            b |= 0x80;
        bytes[n++] = static_cast<char>(b);
    } while (v);
    out.append(bytes, n);
}

// Undoes the zig-zag of putInteger(): odd numbers stand for negative ones. For 5, z >> 1 is 2 and
// the mask is all ones, which gives -3; for an even z the mask wraps to 0.
qint64 unzigzag(quint64 z)
{
    return qint64((z >> 1) ^ (~(z & 1) + 1));
}

Error damagedSpool()
{
    return Error(QStringLiteral("Os dados do mapa guardados no ficheiro temporário estão danificados."));
}

// Reads the encoded values of a block one after another.
class BlockReader
{
public:
    explicit BlockReader(const QByteArray &bytes)
        : m_p(reinterpret_cast<const quint8 *>(bytes.constData())), m_end(m_p + bytes.size())
    {
    }

    quint8 byte()
    {
        if (m_p >= m_end)
            throw damagedSpool();
        return *m_p++;
    }

    quint64 varint()
    {
        quint64 v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const quint8 b = byte();
            v |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        throw damagedSpool();
    }

    // The length comes from the file, so it is compared with the bytes left before the pointer
    // moves. The result points into the block's bytes, and callers copy from it at once.
    const char *take(quint64 n)
    {
        if (n > quint64(m_end - m_p))
            throw damagedSpool();
        const char *out = reinterpret_cast<const char *>(m_p);
        m_p += n;
        return out;
    }

private:
    const quint8 *m_p;
    const quint8 *m_end;
};

} // namespace

enum class SpooledDataSet::Tag : quint8 { Null, Int, Float, Text, Bytes, Money };

// Reading changes this state too: const methods can write pending rows and fill slots because a
// const unique_ptr still gives a mutable Store. It has no lock, so threads sharing a data set need
// one outside.
struct SpooledDataSet::Store {
    // In the private temporary folder, made with the first block.
    QTemporaryFile file;
    QByteArray pending; // the rows of the block being written
    int pendingRows = 0;
    // The number of rows is not kept: block() works it out from the first row of the next block,
    // or from m_rowCount for the last.
    struct BlockRef {
        qint64 offset = 0;
        qint32 length = 0;
        int firstRow = 0;
    };
    std::vector<BlockRef> blocks;
    qint64 end = 0;
    struct Decoded {
        int block = -1;
        std::vector<QVariant> values;
    };
    std::array<Decoded, kBlocksKept> kept;
    std::size_t nextKept = 0;
    int lastBlock = -1; // the block of the last value read
};

SpooledDataSet::SpooledDataSet(QStringList fields, std::vector<bool> moneyColumns)
    : m_fields(std::move(fields)), m_money(std::move(moneyColumns)), m_columns(static_cast<int>(m_fields.size())),
      m_store(std::make_unique<Store>())
{
    m_money.resize(std::size_t(m_columns), false);
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields[i].toLower(), i);
}

SpooledDataSet::~SpooledDataSet() = default;

int SpooledDataSet::fieldIndex(const QString &field) const
{
    return m_index.value(field.toLower(), -1);
}

// A value beyond the last field is dropped before its tag is written, since an extra one would
// shift all later values of the block. Texts and bytes get their length first, as nothing marks
// their end.
void SpooledDataSet::put(Tag tag, QByteArrayView payload)
{
    if (m_valuesInRow >= m_columns)
        return;
    ++m_valuesInRow;
    QByteArray &out = m_store->pending;
    out.append(static_cast<char>(tag));
    if (tag == Tag::Text || tag == Tag::Bytes)
        putVarint(out, quint64(payload.size()));
    out.append(payload);
}

void SpooledDataSet::appendNull()
{
    put(Tag::Null);
}

void SpooledDataSet::appendInt(qint64 value)
{
    putInteger(Tag::Int, value);
}

// Makes the same check for a full row as put(), which it does not go through. Zig-zag turns -3
// into 5, one byte, where the plain 64-bit pattern would take ten.
void SpooledDataSet::putInteger(Tag tag, qint64 value)
{
    if (m_valuesInRow >= m_columns)
        return;
    ++m_valuesInRow;
    QByteArray &out = m_store->pending;
    out.append(static_cast<char>(tag));
    // Zig-zag: small negative numbers take few bytes too.
    putVarint(out, (quint64(value) << 1) ^ quint64(value >> 63));
}

void SpooledDataSet::appendFloat(double value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    put(Tag::Float, QByteArrayView(bytes, sizeof bytes));
}

void SpooledDataSet::appendText(QByteArrayView utf8)
{
    put(Tag::Text, utf8);
}

void SpooledDataSet::appendBytes(QByteArrayView bytes)
{
    put(Tag::Bytes, bytes);
}

void SpooledDataSet::append(const QVariant &value)
{
    if (value.isNull()) {
        appendNull();
        return;
    }
    // Tested before the switch, because Money is not a built-in type and would fall to the default
    // and be kept as text.
    if (value.metaType() == QMetaType::fromType<Money>()) {
        putInteger(Tag::Money, value.value<Money>().raw());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        appendInt(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        appendFloat(value.toDouble());
        break;
    case QMetaType::QByteArray:
        appendBytes(value.toByteArray());
        break;
    default:
        appendText(value.toString());
        break;
    }
}

void SpooledDataSet::endRow()
{
    while (m_valuesInRow < m_columns)
        appendNull();
    m_valuesInRow = 0;
    // Counted before the block is written, since writeBlock() takes the first row as m_rowCount -
    // pendingRows: at 512 rows with 256 pending, that is 256.
    ++m_rowCount;
    if (++m_store->pendingRows == kBlockRows)
        writeBlock();
}

void SpooledDataSet::addRow(const QVariantList &values)
{
    for (const QVariant &v : values)
        append(v);
    endRow();
}

// Puts the pending rows at the end of the file as one block. endRow() calls it for a full block
// and at() for whatever is waiting, so blocks can be short: a read after 10 rows makes a block of
// 10, and the next starts at row 10. With nothing pending it returns, so an empty data set makes
// no file.
void SpooledDataSet::writeBlock() const
{
    Store &s = *m_store;
    if (s.pendingRows == 0)
        return;
    if (!s.file.isOpen())
        s.file.setFileTemplate(privateTempFolder() + QStringLiteral("/mapa-XXXXXX.lin"));
    if (!s.file.isOpen() && !s.file.open())
        throw Error(QStringLiteral("Não foi possível criar o ficheiro temporário dos dados do mapa: %1")
                        .arg(s.file.errorString()));
    // A read may have left the position elsewhere, hence the seek. The block list and the buffer
    // change only after the write succeeds, so a failure leaves the rows pending.
    if (!s.file.seek(s.end) || s.file.write(s.pending) != s.pending.size())
        throw Error(QStringLiteral("Não foi possível gravar os dados do mapa no ficheiro temporário: %1")
                        .arg(s.file.errorString()));
    s.blocks.push_back({s.end, static_cast<qint32>(s.pending.size()), m_rowCount - s.pendingRows});
    s.end += s.pending.size();
    s.pending.clear();
    s.pendingRows = 0;
}

// Returns the values of a block row after row. The reference holds until its slot is filled again,
// at the latest after three more blocks are decoded. Written blocks do not change, so a decoded
// one stays valid.
const std::vector<QVariant> &SpooledDataSet::block(int index) const
{
    Store &s = *m_store;
    for (const Store::Decoded &d : s.kept)
        if (d.block == index)
            return d.values;
    const Store::BlockRef ref = s.blocks[std::size_t(index)];
    const int rows =
        (std::size_t(index) + 1 < s.blocks.size() ? s.blocks[std::size_t(index) + 1].firstRow : m_rowCount) -
        ref.firstRow;
    if (!s.file.flush() || !s.file.seek(ref.offset))
        throw Error(QStringLiteral("Não foi possível ler os dados do mapa: %1").arg(s.file.errorString()));
    const QByteArray bytes = s.file.read(ref.length);
    if (bytes.size() != ref.length)
        throw Error(QStringLiteral("Não foi possível ler os dados do mapa: %1").arg(s.file.errorString()));
    Store::Decoded &d = s.kept[s.nextKept];
    s.nextKept = (s.nextKept + 1) % kBlocksKept;
    // Marked empty until the decoding ends, so that a block abandoned halfway by an exception is
    // not taken for a whole one later.
    d.block = -1;
    d.values.clear();
    d.values.reserve(std::size_t(rows) * std::size_t(m_columns));
    BlockReader in(bytes);
    for (int i = 0; i < rows * m_columns; ++i) {
        switch (static_cast<Tag>(in.byte())) {
        case Tag::Null:
            d.values.emplace_back();
            break;
        case Tag::Int:
            // Values lie row by row, so i % m_columns is the column: with 5 columns, value 12
            // belongs to column 2.
            if (m_money[std::size_t(i % m_columns)])
                d.values.push_back(QVariant::fromValue(Money::fromRaw(unzigzag(in.varint()))));
            else
                d.values.emplace_back(unzigzag(in.varint()));
            break;
        case Tag::Money:
            d.values.push_back(QVariant::fromValue(Money::fromRaw(unzigzag(in.varint()))));
            break;
        case Tag::Float: {
            double v = 0;
            std::memcpy(&v, in.take(sizeof v), sizeof v);
            d.values.emplace_back(v);
            break;
        }
        case Tag::Text: {
            const quint64 n = in.varint();
            d.values.emplace_back(QString::fromUtf8(in.take(n), qsizetype(n)));
            break;
        }
        case Tag::Bytes: {
            const quint64 n = in.varint();
            d.values.emplace_back(QByteArray(in.take(n), qsizetype(n)));
            break;
        }
        default:
            throw damagedSpool();
        }
    }
    d.block = index;
    return d.values;
}

QVariant SpooledDataSet::value(int row, int column) const
{
    const QVariant *v = at(row, column);
    return v ? *v : QVariant();
}

Value SpooledDataSet::field(int row, int column) const
{
    const QVariant *v = at(row, column);
    return v ? Value::fromVariant(*v) : Value();
}

const QVariant *SpooledDataSet::at(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns)
        return nullptr;
    Store &s = *m_store;
    // Done first so that the newest rows belong to a block too, and block() can count the last
    // block's rows from m_rowCount.
    writeBlock();
    auto holds = [&](int b) {
        if (b < 0 || std::size_t(b) >= s.blocks.size() || s.blocks[std::size_t(b)].firstRow > row)
            return false;
        return std::size_t(b) + 1 == s.blocks.size() || s.blocks[std::size_t(b) + 1].firstRow > row;
    };
    int b = s.lastBlock;
    if (!holds(b)) {
        // Finds the first block that starts after the row and steps back one: with starts 0, 256
        // and 512, row 300 gives 2 and so block 1. The first block starts at row 0, so there is
        // one to step back to.
        const auto after = std::upper_bound(s.blocks.begin(), s.blocks.end(), row,
                                            [](int r, const Store::BlockRef &ref) { return r < ref.firstRow; });
        b = static_cast<int>(after - s.blocks.begin()) - 1;
        s.lastBlock = b;
    }
    const std::vector<QVariant> &values = block(b);
    // Row 300 is 44 rows into the block that starts at 256; with 5 columns, its column 2 is value
    // 44 * 5 + 2 = 222.
    return &values[std::size_t(row - s.blocks[std::size_t(b)].firstRow) * std::size_t(m_columns) + std::size_t(column)];
}

AliasedDataSet::AliasedDataSet(std::shared_ptr<const DataSet> source, QList<QPair<QString, QString>> aliasToField)
    : m_source(std::move(source))
{
    // An alias for a field the source lacks is left out. When two aliases name one field, both
    // find it and fields() shows the later.
    for (const auto &[alias, field] : aliasToField) {
        const int column = m_source->fieldIndex(field);
        if (column < 0)
            continue;
        m_aliases.insert(alias.toLower(), column);
        m_names.insert(column, alias);
    }
}

QStringList AliasedDataSet::fields() const
{
    QStringList out = m_source->fields();
    for (int i = 0; i < out.size(); ++i)
        out[i] = m_names.value(i, out[i]);
    return out;
}

int AliasedDataSet::fieldIndex(const QString &field) const
{
    // Aliases come first, so one may carry the name of another source field. With the alias
    // "Cliente" for NOME, "cliente" gives the column and "nome" gives -1.
    const auto it = m_aliases.constFind(field.toLower());
    if (it != m_aliases.constEnd())
        return it.value();
    const int column = m_source->fieldIndex(field);
    // A field that has an alias is reached only through it.
    return column >= 0 && !m_names.contains(column) ? column : -1;
}

} // namespace report
