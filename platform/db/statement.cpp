#include "platform/db/statement.h"

#include "platform/db/database.h"
#include "platform/db/error.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>

namespace db
{

namespace
{

bool isBlank(const char *tail)
{
    // What follows the first statement may only be blanks and comments.
    while (*tail) {
        if (std::isspace(static_cast<unsigned char>(*tail))) {
            ++tail;
        } else if (tail[0] == '-' && tail[1] == '-') {
            while (*tail && *tail != '\n')
                ++tail;
        } else if (tail[0] == '/' && tail[1] == '*') {
            const char *end = std::strstr(tail + 2, "*/");
            if (!end)
                return true;
            tail = end + 2;
        } else if (*tail == ';') {
            ++tail;
        } else {
            return false;
        }
    }
    return true;
}

// Writes `value` as `width` digits, zero-padded.
char *putDigits(char *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// "yyyy-MM-dd" into `out` (at least 11 bytes); the length, 0 for an
// invalid date or one outside years 0..9999.
int formatDate(const QDate &date, char *out)
{
    if (!date.isValid() || date.year() < 0 || date.year() > 9999)
        return 0;
    char *p = putDigits(out, date.year(), 4);
    *p++ = '-';
    p = putDigits(p, date.month(), 2);
    *p++ = '-';
    p = putDigits(p, date.day(), 2);
    *p = 0;
    return int(p - out);
}

// "yyyy-MM-ddTHH:mm:ss" into `out` (at least 20 bytes).
int formatDateTime(const QDateTime &dateTime, char *out)
{
    if (!dateTime.isValid())
        return 0;
    int n = formatDate(dateTime.date(), out);
    if (n == 0)
        return 0;
    const QTime time = dateTime.time();
    char *p = out + n;
    *p++ = 'T';
    p = putDigits(p, time.hour(), 2);
    *p++ = ':';
    p = putDigits(p, time.minute(), 2);
    *p++ = ':';
    p = putDigits(p, time.second(), 2);
    *p = 0;
    return int(p - out);
}

// UTF-16 to UTF-8 into `out`, reusing its memory; a lone surrogate
// becomes U+FFFD as QString::toUtf8 does.
void encodeUtf8(const QString &text, QByteArray &out)
{
    const qsizetype n = text.size();
    out.resize(n * 3);
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    const char16_t *src = reinterpret_cast<const char16_t *>(text.utf16());
    unsigned char *p = dst;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = src[i];
        if (c < 0x80) {
            *p++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c >= 0xd800 && c <= 0xdfff) {
            if (c <= 0xdbff && i + 1 < n && src[i + 1] >= 0xdc00 && src[i + 1] <= 0xdfff) {
                c = 0x10000 + ((c - 0xd800) << 10) + (src[i + 1] - 0xdc00);
                ++i;
            } else {
                c = 0xfffd;
            }
        }
        if (c < 0x800) {
            *p++ = static_cast<unsigned char>(0xc0 | (c >> 6));
        } else if (c < 0x10000) {
            *p++ = static_cast<unsigned char>(0xe0 | (c >> 12));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3f));
        } else {
            *p++ = static_cast<unsigned char>(0xf0 | (c >> 18));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3f));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3f));
        }
        *p++ = static_cast<unsigned char>(0x80 | (c & 0x3f));
    }
    out.resize(p - dst);
}

int parseDigits(const QChar *p, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = p[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

QString dateToText(const QDate &date)
{
    char buffer[16];
    const int n = formatDate(date, buffer);
    return QString::fromLatin1(buffer, n);
}

QString dateTimeToText(const QDateTime &dateTime)
{
    char buffer[32];
    const int n = formatDateTime(dateTime, buffer);
    return QString::fromLatin1(buffer, n);
}

Statement::Statement(Database &db, const QString &sql) : m_db(&db)
{
    sqlite3 *connection = db.handle();
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(connection, text.constData(), int(text.size()) + 1, SQLITE_PREPARE_PERSISTENT,
                                      &m_stmt, &tail);
    if (rc != SQLITE_OK)
        throw db.errorFor(rc);
    if (!m_stmt)
        throw Error(Error::Kind::Other, QStringLiteral("Instrução SQL vazia."), db.fileName());
    if (tail && !isBlank(tail)) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw Error(Error::Kind::Other,
                    QStringLiteral("Mais de uma instrução SQL num só comando: %1").arg(sql.left(80)), db.fileName());
    }
    m_bound.resize(std::size_t(sqlite3_bind_parameter_count(m_stmt)) + 1);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_bound(std::move(other.m_bound)), m_columns(std::move(other.m_columns))
{
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_bound = std::move(other.m_bound);
        m_columns = std::move(other.m_columns);
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::fail(int rc) const
{
    throw m_db->errorFor(rc);
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        fail(rc);
}

QString Statement::sql() const
{
    return QString::fromUtf8(sqlite3_sql(m_stmt));
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

int Statement::parameterIndex(const char *name) const
{
    int index = 0;
    if (name[0] == ':' || name[0] == '@' || name[0] == '$') {
        index = sqlite3_bind_parameter_index(m_stmt, name);
    } else {
        const QByteArray prefixed = QByteArray(":") + name;
        index = sqlite3_bind_parameter_index(m_stmt, prefixed.constData());
    }
    if (index <= 0)
        throw Error(Error::Kind::Other,
                    QStringLiteral("Parâmetro desconhecido %1 em: %2").arg(QString::fromUtf8(name), sql()),
                    m_db->fileName());
    return index;
}

int Statement::parameterIndex(const QString &name) const
{
    return parameterIndex(name.toUtf8().constData());
}

Statement &Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

Statement &Statement::bindInteger(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement &Statement::bind(int index, bool value)
{
    return bindInteger(index, value ? 1 : 0);
}

Statement &Statement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

Statement &Statement::bind(int index, const QString &text)
{
    if (index <= 0 || std::size_t(index) >= m_bound.size())
        fail(SQLITE_RANGE);
    // Encoded into the parameter's own buffer, which SQLite reads in place
    // until the parameter is bound again; its memory is reused row after row.
    QByteArray &buffer = m_bound[std::size_t(index)];
    encodeUtf8(text, buffer);
    check(sqlite3_bind_text(m_stmt, index, buffer.constData(), int(buffer.size()), SQLITE_STATIC));
    return *this;
}

Statement &Statement::bind(int index, const char *utf8Text)
{
    if (!utf8Text)
        return bindNull(index);
    check(sqlite3_bind_text(m_stmt, index, utf8Text, -1, SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::bind(int index, const QByteArray &blob)
{
    if (blob.isNull())
        return bindNull(index);
    QByteArray copy = blob;
    check(sqlite3_bind_blob64(m_stmt, index, copy.constData(), sqlite3_uint64(copy.size()), SQLITE_STATIC));
    if (std::size_t(index) < m_bound.size())
        m_bound[std::size_t(index)] = std::move(copy);
    return *this;
}

Statement &Statement::bind(int index, const QDate &date)
{
    char buffer[16];
    const int n = formatDate(date, buffer);
    if (n == 0)
        return bindNull(index);
    check(sqlite3_bind_text(m_stmt, index, buffer, n, SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::bind(int index, const QDateTime &dateTime)
{
    char buffer[32];
    const int n = formatDateTime(dateTime, buffer);
    if (n == 0)
        return bindNull(index);
    check(sqlite3_bind_text(m_stmt, index, buffer, n, SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::bind(int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return bind(index, value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return bindInteger(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(index, value.toDouble());
    case QMetaType::QString:
    case QMetaType::QChar:
        return bind(index, value.toString());
    case QMetaType::QByteArray:
        return bind(index, value.toByteArray());
    case QMetaType::QDate:
        return bind(index, value.toDate());
    case QMetaType::QDateTime:
        return bind(index, value.toDateTime());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Money>())
        return bind(index, value.value<Money>());
    throw Error(
        Error::Kind::Other,
        QStringLiteral("Tipo de valor não suportado (%1) em: %2").arg(QString::fromUtf8(value.typeName()), sql()),
        m_db->fileName());
}

Statement &Statement::bindAll(const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bind(parameterIndex(it.key()), it.value());
    return *this;
}

bool Statement::step()
{
    if (m_db->inSharedRead() && !sqlite3_stmt_readonly(m_stmt))
        throw Error(Error::Kind::Other, QStringLiteral("Escrita recusada durante uma leitura conjunta."),
                    m_db->fileName());
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(m_stmt);
        return false;
    }
    // The error is read before the reset, which would replace it.
    const Error error = m_db->errorFor(rc);
    sqlite3_reset(m_stmt);
    throw error;
}

qint64 Statement::exec()
{
    while (step()) {
    }
    return sqlite3_changes64(m_db->handle());
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
}

void Statement::clearBindings()
{
    sqlite3_clear_bindings(m_stmt);
    for (auto &b : m_bound)
        b.clear();
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

int Statement::columnIndex(const QString &name) const
{
    if (m_columns.isEmpty()) {
        const int n = columnCount();
        for (int i = n - 1; i >= 0; --i) // the first of equal names wins
            m_columns.insert(columnName(i).toCaseFolded(), i);
    }
    const auto it = m_columns.constFind(name.toCaseFolded());
    if (it == m_columns.cend())
        throw Error(Error::Kind::Other, QStringLiteral("Coluna desconhecida %1 em: %2").arg(name, sql()),
                    m_db->fileName());
    return it.value();
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::asInteger(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::asDouble(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString Statement::asString(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    if (!text)
        return QString();
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView Statement::asUtf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    if (!text)
        return QByteArrayView();
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

QByteArray Statement::asBlob(int column) const
{
    const void *data = sqlite3_column_blob(m_stmt, column);
    if (!data)
        return QByteArray();
    return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column));
}

Money Statement::asMoney(int column) const
{
    // Computed amounts (an average, a division, a sum that overflowed) may
    // come back as REAL.
    if (sqlite3_column_type(m_stmt, column) == SQLITE_FLOAT)
        return Money::fromStoredReal(sqlite3_column_double(m_stmt, column));
    return Money::fromRaw(sqlite3_column_int64(m_stmt, column));
}

bool Statement::asBool(int column) const
{
    return sqlite3_column_int64(m_stmt, column) != 0;
}

QDate Statement::asDate(int column) const
{
    const QString text = asString(column);
    if (text.size() >= 10 && text[4] == u'-' && text[7] == u'-') {
        const int y = parseDigits(text.constData(), 4);
        const int m = parseDigits(text.constData() + 5, 2);
        const int d = parseDigits(text.constData() + 8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    return QDate();
}

QDateTime Statement::asDateTime(int column) const
{
    const QString text = asString(column);
    if (text.isEmpty())
        return QDateTime();
    QDateTime value = QDateTime::fromString(text, Qt::ISODate);
    if (!value.isValid()) {
        const QDate date = asDate(column);
        if (date.isValid())
            value = date.startOfDay();
    }
    return value;
}

QVariant Statement::asVariant(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(asString(column));
    case SQLITE_BLOB:
        return QVariant(asBlob(column));
    default:
        return QVariant();
    }
}

} // namespace db
