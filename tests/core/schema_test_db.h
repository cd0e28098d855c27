#pragma once

// A plain SQLite connection for the schema tests, which look at the
// generated templates below the data layer: what they check is the file
// itself, as any SQLite tool sees it (without the program's collation or
// functions).
#include <QString>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

class SchemaTestDb
{
public:
    explicit SchemaTestDb(const QString &path, bool readOnly = true)
    {
        sqlite3 *raw = nullptr;
        const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
        m_db.reset(raw);
        if (rc != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
    }

    // Rows of a query, each a list of values; values are bound.
    QList<QVariantList> rows(const QString &sql, const QVariantList &params = {}) const
    {
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(m_db.get(), sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db.get()));
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(raw, sqlite3_finalize);
        for (int i = 0; i < params.size(); ++i) {
            const QVariant &p = params.at(i);
            if (p.typeId() == QMetaType::QString) {
                const QByteArray text = p.toString().toUtf8();
                sqlite3_bind_text(raw, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(raw, i + 1, p.toLongLong());
            }
        }
        QList<QVariantList> out;
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(raw); ++c) {
                switch (sqlite3_column_type(raw, c)) {
                case SQLITE_NULL:
                    row << QVariant();
                    break;
                case SQLITE_INTEGER:
                    row << QVariant(qint64(sqlite3_column_int64(raw, c)));
                    break;
                default:
                    row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, c))));
                }
            }
            out << row;
        }
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db.get()));
        return out;
    }

    // Runs a statement; the SQLite result code.
    int exec(const QString &sql, const QVariantList &params = {})
    {
        try {
            rows(sql, params);
        } catch (const std::runtime_error &) {
            return sqlite3_errcode(m_db.get());
        }
        return SQLITE_OK;
    }

private:
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> m_db{nullptr, sqlite3_close_v2};
};

inline QString templatePath(const char *fileName)
{
    return QStringLiteral(PELKO_PROGRAM_DIR "/System/Data/") + QLatin1String(fileName);
}
