#include "template_writer.h"

#include "seed_csv.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <stdexcept>

namespace
{

struct StatementFinalizer {
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

QString quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// One value ready to bind.
struct Value {
    enum Kind { Null, Integer, Real, Text } kind = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;
};

Value textValue(const QString &s)
{
    Value v;
    v.kind = Value::Text;
    v.text = s.toUtf8();
    return v;
}

Value integerValue(qint64 i)
{
    Value v;
    v.kind = Value::Integer;
    v.integer = i;
    return v;
}

// The value of an empty or missing field.
Value emptyValue(const db::FieldDef &f)
{
    switch (f.type) {
    case db::FieldType::Text:
    case db::FieldType::Memo:
        return textValue(QString());
    case db::FieldType::Money:
    case db::FieldType::Boolean:
        return integerValue(0);
    default:
        return Value();
    }
}

// Converts a CSV field to the stored value of a declared field; the text
// of the exception says what is wrong.
Value convert(const db::FieldDef &f, const CsvField &field)
{
    const QString &s = field.text;
    if (s.isEmpty())
        return emptyValue(f);
    switch (f.type) {
    case db::FieldType::Text:
        if (f.width > 0 && s.size() > f.width)
            throw std::invalid_argument(
                QStringLiteral("%1: \"%2\" is longer than %3 characters").arg(f.name, s).arg(f.width).toStdString());
        return textValue(s);
    case db::FieldType::Memo:
        return textValue(s);
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
    case db::FieldType::Money: {
        bool ok = false;
        const qint64 i = s.toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("%1: \"%2\" is not a whole number").arg(f.name, s).toStdString());
        if (f.type == db::FieldType::Integer && (f.bits == 16 || f.bits == 32)) {
            const qint64 max = f.bits == 16 ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
            const qint64 min = f.bits == 16 ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
            if (i < min || i > max)
                throw std::invalid_argument(
                    QStringLiteral("%1: %2 does not fit in %3 bits").arg(f.name, s).arg(f.bits).toStdString());
        }
        return integerValue(i);
    }
    case db::FieldType::Boolean:
        if (s != QLatin1String("0") && s != QLatin1String("1"))
            throw std::invalid_argument(QStringLiteral("%1: \"%2\" is not 0 or 1").arg(f.name, s).toStdString());
        return integerValue(s.toInt());
    case db::FieldType::Date:
        if (s.size() != 10 || !QDate::fromString(s, Qt::ISODate).isValid())
            throw std::invalid_argument(
                QStringLiteral("%1: \"%2\" is not a date yyyy-MM-dd").arg(f.name, s).toStdString());
        return textValue(s);
    case db::FieldType::DateTime:
        if (!QDateTime::fromString(s, Qt::ISODate).isValid())
            throw std::invalid_argument(
                QStringLiteral("%1: \"%2\" is not a date and time").arg(f.name, s).toStdString());
        return textValue(s);
    case db::FieldType::Real: {
        bool ok = false;
        Value v;
        v.kind = Value::Real;
        v.real = s.toDouble(&ok);
        if (!ok)
            throw std::invalid_argument(QStringLiteral("%1: \"%2\" is not a number").arg(f.name, s).toStdString());
        return v;
    }
    case db::FieldType::Blob:
        throw std::invalid_argument(
            QStringLiteral("%1: binary fields cannot be given in a seed file").arg(f.name).toStdString());
    }
    return Value();
}

} // namespace

void TemplateWriter::Closer::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

TemplateWriter::TemplateWriter(const QString &finalPath)
    : m_finalPath(finalPath), m_tempPath(finalPath + QStringLiteral(".tmp"))
{
    QDir().mkpath(QFileInfo(finalPath).absolutePath());
    QFile::remove(m_tempPath);
    QFile::remove(m_tempPath + QStringLiteral("-journal"));
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(m_tempPath).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    m_db.reset(raw);
    if (rc != SQLITE_OK)
        throw SeedError(m_tempPath, 0, QString::fromUtf8(sqlite3_errmsg(raw)));
    // A plain connection, without the program's collation or functions:
    // what it writes, any SQLite tool reads.
    exec(QStringLiteral("BEGIN"));
}

TemplateWriter::~TemplateWriter()
{
    if (!m_committed) {
        m_db.reset();
        QFile::remove(m_tempPath);
        QFile::remove(m_tempPath + QStringLiteral("-journal"));
    }
}

void TemplateWriter::exec(const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        throw SeedError(m_finalPath, 0, message + QStringLiteral(" in: ") + sql);
    }
}

void TemplateWriter::createTable(const db::TableDef &table)
{
    exec(db::createTableSql(table));
    for (const QString &sql : db::createIndexSql(table))
        exec(sql);
}

void TemplateWriter::loadCsv(const db::TableDef &table, const QString &csvPath)
{
    const QList<CsvRecord> records = readCsvFile(csvPath);
    if (records.isEmpty())
        throw SeedError(csvPath, 1, QStringLiteral("the header row of field names is missing"));

    // Header: declared fields, each once.
    const CsvRecord &header = records.first();
    QList<const db::FieldDef *> columns;
    for (const CsvField &h : header.fields) {
        const db::FieldDef *f = table.field(h.text.trimmed());
        if (!f)
            throw SeedError(csvPath, header.line,
                            QStringLiteral("unknown field \"%1\" of table %2").arg(h.text, table.name));
        if (columns.contains(f))
            throw SeedError(csvPath, header.line, QStringLiteral("field \"%1\" named twice").arg(h.text));
        columns << f;
    }
    // Fields the file leaves out get their empty value, unless the
    // declaration gives a default.
    QList<const db::FieldDef *> missing;
    for (const auto &f : table.fields)
        if (!columns.contains(&f) && f.defaultSql.isEmpty() && f.type != db::FieldType::AutoInc)
            missing << &f;

    QStringList names, marks;
    for (const auto *f : columns + missing) {
        names << quoted(f->name);
        marks << QStringLiteral("?");
    }
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoted(table.name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(m_db.get(), sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK)
        throw SeedError(csvPath, header.line, QString::fromUtf8(sqlite3_errmsg(m_db.get())));
    Statement insert(raw);

    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvRecord &record = records.at(r);
        if (record.fields.size() != columns.size())
            throw SeedError(csvPath, record.line,
                            QStringLiteral("%1 values where the header names %2 fields")
                                .arg(record.fields.size())
                                .arg(columns.size()));
        QList<Value> values;
        try {
            for (qsizetype c = 0; c < columns.size(); ++c)
                values << convert(*columns.at(c), record.fields.at(c));
        } catch (const std::invalid_argument &e) {
            throw SeedError(csvPath, record.line, QString::fromStdString(e.what()));
        }
        for (const auto *f : missing)
            values << emptyValue(*f);

        sqlite3_reset(insert.get());
        sqlite3_clear_bindings(insert.get());
        for (qsizetype i = 0; i < values.size(); ++i) {
            const Value &v = values.at(i);
            const int index = int(i) + 1;
            switch (v.kind) {
            case Value::Null:
                sqlite3_bind_null(insert.get(), index);
                break;
            case Value::Integer:
                sqlite3_bind_int64(insert.get(), index, v.integer);
                break;
            case Value::Real:
                sqlite3_bind_double(insert.get(), index, v.real);
                break;
            case Value::Text:
                sqlite3_bind_text(insert.get(), index, v.text.constData(), int(v.text.size()), SQLITE_TRANSIENT);
                break;
            }
        }
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            throw SeedError(csvPath, record.line, QString::fromUtf8(sqlite3_errmsg(m_db.get())));
    }
}

void TemplateWriter::commit()
{
    exec(QStringLiteral("COMMIT"));
    if (sqlite3_close(m_db.get()) != SQLITE_OK)
        throw SeedError(m_tempPath, 0, QString::fromUtf8(sqlite3_errmsg(m_db.get())));
    m_db.release();
    // Rename over the old template in one step.
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(m_tempPath).toStdString(), QFile::encodeName(m_finalPath).toStdString(),
                            ec);
    if (ec)
        throw SeedError(m_finalPath, 0, QStringLiteral("cannot be written: ") + QString::fromStdString(ec.message()));
    m_committed = true;
}
