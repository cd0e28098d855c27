/*
 * Turns the bytes of a dBase table into text, numbers, amounts, flags and dates, reading through
 * shapelib. The constructor opens the file, hands its descriptor to shapelib and settles the code
 * page. After that the typed accessors call raw, raw calls load, and load keeps one record at a
 * time in the handle. They are const but share that record and m_loaded without a lock, so a
 * Reader serves one thread at a time. The constructor does not call requireWhole: an import that
 * needs the whole table calls it before reading.
 */
#include "platform/dbf/dbf_reader.h"

#include "platform/dbf/shapelib_hooks.h"
#include "platform/files/files_error.h"
#include "platform/files/folder.h"
#include "platform/text/fixed_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbf
{

namespace
{

DBFHandle handleOf(void *h)
{
    return static_cast<DBFHandle>(h);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

Error::Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

// A byte not listed, zero included, gives nullopt, and the constructor then keeps its fallback
// page. The values Writer declares are among the cases: 2, 36 and 87 are 0x02, 0x24 and 0x57.
std::optional<CodePage> codePageOfDriver(int languageDriver)
{
    switch (languageDriver) {
    // cp850 under each country's driver byte: international, Dutch,
    // French, German, Italian, Spanish, Swedish, British, French (again),
    // Portuguese and US.
    case 0x02:
    case 0x0A:
    case 0x0E:
    case 0x10:
    case 0x12:
    case 0x14:
    case 0x16:
    case 0x1A:
    case 0x1D:
    case 0x25:
    case 0x37:
        return CodePage::Ibm850;
    case 0x24: // Portuguese MS-DOS
        return CodePage::Ibm860;
    case 0x03: // Windows ANSI
    case 0x57:
    case 0x58:
    case 0x59:
        return CodePage::Windows1252;
    default:
        return std::nullopt;
    }
}

Reader::Reader(const QString &path, CodePage fallback) : m_path(path), m_codePage(fallback)
{
    // The table is opened here by the shared folders' rule and handed to
    // shapelib, which would open it by name: another user's link is
    // refused, and so is a FIFO, without waiting on it.
    files::UniqueFd table;
    // files::Error is not a dbf::Error, so it is translated here for callers that catch only the
    // latter. ENOENT also comes from a missing folder on the way to the file.
    try {
        table = files::openFile(path, O_RDONLY);
    } catch (const files::Error &e) {
        if (e.kind() == files::Error::Kind::System && e.code() == ENOENT)
            throw Error(QStringLiteral("O ficheiro não foi encontrado: %1").arg(shown(path)));
        throw Error(e.message());
    }
    // Noted before the move below takes the descriptor out of `table`. The number stays valid
    // because shapelib's stream wraps this same descriptor until DBFClose, so the Reader must not
    // close it itself.
    m_fd = table.get();
    ShapelibHooks hooks;
    hooks.handOverTable(std::move(table));
    m_handle = DBFOpenLL(QFile::encodeName(path).constData(), "rb", hooks.get());
    if (!m_handle)
        throw Error(QStringLiteral("Não foi possível abrir o ficheiro dBase %1%2").arg(shown(path), hooks.detail()));
    if (const auto page = codePageOfDriver(handleOf(m_handle)->iLanguageDriver))
        m_codePage = *page;
}

Reader::~Reader()
{
    if (m_handle)
        DBFClose(handleOf(m_handle));
}

int Reader::recordCount() const
{
    return DBFGetRecordCount(handleOf(m_handle));
}

int Reader::fieldCount() const
{
    return DBFGetFieldCount(handleOf(m_handle));
}

Field Reader::field(int index) const
{
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(handleOf(m_handle), index, name, &width, &decimals);
    Field f;
    f.name = text::decode(QByteArray(name), m_codePage).trimmed();
    f.type = DBFGetNativeFieldType(handleOf(m_handle), index);
    f.width = width;
    f.decimals = decimals;
    return f;
}

// Decodes the names afresh on each call and stops at the first match, so the first of two equal
// names wins. Look an index up once per import, not once per record.
int Reader::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Reader::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("O ficheiro %1 não tem o campo %2").arg(shown(m_path), name));
    return i;
}

namespace
{

// The header's version byte says the table keeps a memo file (dBase III
// and IV, FoxPro), or one of its fields lives in one. `fd` is the table's.
bool needsMemoFile(int fd, const Reader &table)
{
    for (int i = 0; i < table.fieldCount(); ++i) {
        const char type = table.field(i).type;
        if (type == 'M' || type == 'G' || type == 'P' || type == 'B')
            return true;
    }
    // pread takes its own offset, so the position that shapelib's stream shares on this descriptor
    // does not move. A file with fewer than 32 bytes counts as needing no memo.
    QByteArray head(32, '\0');
    if (::pread(fd, head.data(), head.size(), 0) != head.size())
        return false;
    const auto version = static_cast<unsigned char>(head.at(0));
    if (version == 0x83 || version == 0x8B || version == 0xCB || version == 0xF5)
        return true;
    // Visual FoxPro keeps the flag in the table's flags byte.
    return version == 0x30 && (static_cast<unsigned char>(head.at(28)) & 0x02);
}

// The memo file beside the table, in any case of its name.
bool memoFileBeside(const QString &path)
{
    const QFileInfo info(path);
    // Name filters ignore case unless QDir::CaseSensitive is given, so Clientes.dbf finds
    // CLIENTES.FPT. Only the last suffix is dropped: a.b.dbf looks for a.b.dbt.
    const QStringList found = info.dir().entryList(
        {info.completeBaseName() + QStringLiteral(".dbt"), info.completeBaseName() + QStringLiteral(".fpt")},
        QDir::Files);
    return !found.isEmpty();
}

} // namespace

void Reader::requireRecordCount() const
{
    const DBFHandle h = handleOf(m_handle);
    // Widened before multiplying: 3,000,000 records of 1,000 bytes make 3,000,000,000, more than a
    // 32-bit int holds.
    const qint64 expected = qint64(h->nHeaderLength) + qint64(h->nRecords) * h->nRecordLength;
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        throw Error(QStringLiteral("Não foi possível ler o ficheiro %1: %2")
                        .arg(shown(m_path), QString::fromLocal8Bit(std::strerror(errno))));
    const qint64 size = st.st_size;
    if (size < expected)
        throw Error(QStringLiteral("O ficheiro %1 está incompleto: o cabeçalho indica %2 registos, mas o ficheiro só "
                                   "tem %3 bytes dos %4 que deveria ter")
                        .arg(shown(m_path))
                        .arg(h->nRecords)
                        .arg(size)
                        .arg(expected));
    // Whole records only: the end-of-file mark, or any shorter tail, is
    // no record.
    const qint64 held = h->nRecordLength > 0 ? (size - h->nHeaderLength) / h->nRecordLength : 0;
    // With a header of 97 bytes and 10 records of 20, 297 bytes are expected. A file of 298
    // divides to 10 and passes; one of 317 divides to 11 and is refused.
    if (held > h->nRecords)
        throw Error(QStringLiteral("O ficheiro %1 está danificado: tem %2 registos, mas o cabeçalho indica %3")
                        .arg(shown(m_path))
                        .arg(held)
                        .arg(h->nRecords));
}

void Reader::requireWhole() const
{
    requireRecordCount();
    if (needsMemoFile(m_fd, *this) && !memoFileBeside(m_path)) {
        const QFileInfo info(m_path);
        throw Error(QStringLiteral("Falta o ficheiro de memorandos de %1 (%2.DBT ou %2.FPT, na mesma pasta)")
                        .arg(shown(m_path), info.completeBaseName()));
    }
}

QString Reader::where(int record, int field) const
{
    // The range check lets fail be called with -1 for trouble with the whole record, or with the
    // very index raw found out of range; the field part is then left out.
    const QString campo =
        field >= 0 && field < fieldCount() ? QStringLiteral(", campo ") + this->field(field).name : QString();
    return QStringLiteral("Registo %1 do ficheiro %2%3").arg(record + 1).arg(shown(m_path), campo);
}

void Reader::fail(int record, int field, const QString &what) const
{
    throw Error(where(record, field) + QStringLiteral(": ") + what);
}

void Reader::load(int record) const
{
    if (record == m_loaded)
        return;
    if (record < 0 || record >= recordCount())
        fail(record, -1, QStringLiteral("não existe"));
    // The handle's error hook writes to the hooks object alive now.
    ShapelibHooks hooks;
    const bool ok = DBFReadTuple(handleOf(m_handle), record) != nullptr;
    if (!ok) {
        // After a failed read the handle may no longer hold the earlier record. If 4 was loaded
        // and 5 fails, a later request for 4 must read it again.
        m_loaded = -1;
        fail(record, -1, QStringLiteral("não foi possível ler o registo (ficheiro truncado?)%1").arg(hooks.detail()));
    }
    m_loaded = record;
}

bool Reader::isDeleted(int record) const
{
    // Loaded first, so that an unreadable record throws instead of passing for a yes or no. The
    // other accessors read deleted records like the rest, so a caller that wants to pass over them
    // asks here.
    load(record);
    return DBFIsRecordDeleted(handleOf(m_handle), record);
}

QByteArray Reader::raw(int record, int field) const
{
    load(record);
    if (field < 0 || field >= fieldCount())
        fail(record, field, QStringLiteral("campo inexistente"));
    // The record is loaded: shapelib copies the field and trims it.
    const char *s = DBFReadStringAttribute(handleOf(m_handle), record, field);
    // Copied because shapelib returns a buffer of the handle that a later read overwrites. A null
    // becomes an empty value, which the typed accessors take as blank.
    return s ? QByteArray(s).trimmed() : QByteArray();
}

QString Reader::text(int record, int field) const
{
    return text::decode(raw(record, field), m_codePage);
}

std::optional<qint64> Reader::integer(int record, int field) const
{
    const QByteArray r = raw(record, field);
    if (r.isEmpty())
        return std::nullopt;
    const QString t = QString::fromLatin1(r);
    // A value such as "12.00" that does not read here is tried as a decimal: it leaves no
    // remainder of Money::Scale and gives 12, while "12.50" leaves one and fails.
    if (const auto v = text::parseInteger(t))
        return v;
    // A number field may be written with decimals that are all zero.
    if (const auto m = text::parseDecimal(t, QLatin1Char('.')); m && m->raw() % Money::Scale == 0)
        return m->raw() / Money::Scale;
    fail(record, field, QStringLiteral("\"%1\" não é um número inteiro").arg(text::decode(r, m_codePage)));
}

Money Reader::money(int record, int field) const
{
    const QByteArray r = raw(record, field);
    if (r.isEmpty())
        return Money();
    const QString t = QString::fromLatin1(r);
    const auto m = text::parseDecimal(t, QLatin1Char('.'));
    if (!m)
        fail(record, field, QStringLiteral("\"%1\" não é um valor").arg(text::decode(r, m_codePage)));
    // Checked after parsing, so "abc" throws a plain Error and "12.345" the subclass. A caller
    // that catches Error to skip unreadable records must catch FractionOfCentError before it.
    if (text::hasFractionOfCent(t, QLatin1Char('.')))
        throw FractionOfCentError(where(record, field) + QStringLiteral(": \"%1\" ").arg(t) +
                                  text::FractionOfCentReason);
    return *m;
}

bool Reader::logical(int record, int field) const
{
    const QByteArray r = raw(record, field);
    if (r.isEmpty() || r == "?")
        return false;
    if (r.size() == 1) {
        switch (r.at(0)) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return false;
        default:
            break;
        }
    }
    fail(record, field, QStringLiteral("\"%1\" não é um valor lógico").arg(text::decode(r, m_codePage)));
}

QDate Reader::date(int record, int field) const
{
    const QByteArray r = raw(record, field);
    if (r.isEmpty())
        return QDate();
    const QString t = QString::fromLatin1(r);
    QDate d;
    // Length alone is not enough: in "2024-1-5" the month would be cut out as "-1". "20240229"
    // splits into 2024, 2 and 29; "20230229" makes an invalid QDate and "00000000" makes none, and
    // both fail below.
    if (t.size() == 8 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); })) {
        const auto y = text::parseInteger(QStringView(t).mid(0, 4));
        const auto m = text::parseInteger(QStringView(t).mid(4, 2));
        const auto dd = text::parseInteger(QStringView(t).mid(6, 2));
        if (y && m && dd && *y > 0 && *m > 0 && *dd > 0)
            d = QDate(int(*y), int(*m), int(*dd));
    }
    if (!d.isValid())
        fail(record, field, QStringLiteral("\"%1\" não é uma data").arg(text::decode(r, m_codePage)));
    return d;
}

} // namespace dbf
