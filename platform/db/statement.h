#pragma once

#include "platform/types/money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <concepts>
#include <cstddef>
#include <vector>

struct sqlite3_stmt;

namespace db
{

class Database;

// One prepared SQL statement of a Database, with named parameters
// (":name"). Values are always bound, never written into the SQL text.
//
// Storage of values: integers, money (its raw ten-thousandths) and
// booleans (0/1) as INTEGER; a QString always as TEXT (a null QString
// too, as empty text); dates as TEXT "yyyy-MM-dd", date-times as
// TEXT "yyyy-MM-ddTHH:mm:ss"; an invalid date or date-time as NULL.
//
// Reuse: after step() returned false (or after reset()) the statement
// runs again with the bindings it holds; rebind only what changes. Bulk
// work should resolve parameter indexes once (parameterIndex) and bind by
// index. The Database must outlive its statements. Errors throw db::Error.
class Statement
{
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Index (from 1) of a parameter; the leading ':' may be left out.
    // Throws when the statement has no such parameter.
    int parameterIndex(const char *name) const;
    int parameterIndex(const QString &name) const;
    int parameterCount() const;

    Statement &bindNull(int index);
    Statement &bind(int index, std::nullptr_t) { return bindNull(index); }
    Statement &bind(int index, bool value);
    template <std::integral T>
    requires(!std::same_as<T, bool>) Statement &bind(int index, T value)
    {
        return bindInteger(index, static_cast<qint64>(value));
    }
    Statement &bind(int index, double value);
    Statement &bind(int index, const QString &text);
    Statement &bind(int index, const char *utf8Text);
    Statement &bind(int index, const QByteArray &blob);
    Statement &bind(int index, Money value) { return bindInteger(index, value.raw()); }
    Statement &bind(int index, const QDate &date);
    Statement &bind(int index, const QDateTime &dateTime);
    // Null or invalid: NULL; bool, integer, double, QString, QByteArray,
    // QDate, QDateTime, Money; any other type is refused.
    Statement &bind(int index, const QVariant &value);
    Statement &bindInteger(int index, qint64 value);

    template <class V> Statement &bind(const char *name, V &&value)
    {
        return bind(parameterIndex(name), std::forward<V>(value));
    }
    template <class V> Statement &bind(const QString &name, V &&value)
    {
        return bind(parameterIndex(name), std::forward<V>(value));
    }
    // Binds every entry of the map by name.
    Statement &bindAll(const QVariantMap &values);

    // Runs to the next row: true with a row to read, false when done.
    bool step();
    // Runs to the end and resets; the number of rows changed.
    qint64 exec();
    // Makes the statement ready to run again; bindings are kept.
    void reset();
    void clearBindings();

    int columnCount() const;
    QString columnName(int column) const;
    // Index (from 0) of a result column, case-insensitive; throws when
    // there is none.
    int columnIndex(const QString &name) const;

    bool isNull(int column) const;
    qint64 asInteger(int column) const;
    double asDouble(int column) const;
    QString asString(int column) const;
    // The column's text as UTF-8 without a copy; valid until the next
    // step, reset or read of the same column as another type. Empty for
    // NULL. For bulk readers that write the text straight to a file.
    QByteArrayView asUtf8(int column) const;
    QByteArray asBlob(int column) const;
    Money asMoney(int column) const;
    bool asBool(int column) const;
    QDate asDate(int column) const;
    QDateTime asDateTime(int column) const;
    // NULL: a null QVariant; INTEGER: qint64; REAL: double; TEXT: QString;
    // BLOB: QByteArray.
    QVariant asVariant(int column) const;

    bool isNull(const QString &name) const { return isNull(columnIndex(name)); }
    qint64 asInteger(const QString &name) const { return asInteger(columnIndex(name)); }
    double asDouble(const QString &name) const { return asDouble(columnIndex(name)); }
    QString asString(const QString &name) const { return asString(columnIndex(name)); }
    QByteArray asBlob(const QString &name) const { return asBlob(columnIndex(name)); }
    Money asMoney(const QString &name) const { return asMoney(columnIndex(name)); }
    bool asBool(const QString &name) const { return asBool(columnIndex(name)); }
    QDate asDate(const QString &name) const { return asDate(columnIndex(name)); }
    QDateTime asDateTime(const QString &name) const { return asDateTime(columnIndex(name)); }
    QVariant asVariant(const QString &name) const { return asVariant(columnIndex(name)); }

    QString sql() const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    [[noreturn]] void fail(int rc) const;
    void check(int rc) const;

    Database *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    // Text and blobs bound without a copy by SQLite live here until they
    // are rebound or the statement goes.
    std::vector<QByteArray> m_bound;
    mutable QHash<QString, int> m_columns;
};

// A statement kept between uses (Database::cachedStatement) in use: reset
// when the use ends, however it ends, so that it holds no read of the
// file and is ready for the next.
class StatementUse
{
public:
    explicit StatementUse(Statement &statement) : m_statement(statement) {}
    ~StatementUse() { m_statement.reset(); }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;
    Statement &statement() const { return m_statement; }

private:
    Statement &m_statement;
};

// Text forms of dates as stored.
QString dateToText(const QDate &date);
QString dateTimeToText(const QDateTime &dateTime);

} // namespace db
