#include "platform/db/schema.h"

#include <sqlite3.h>

#include <algorithm>

namespace db
{

const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const auto &f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

int TableDef::textWidth(const QString &fieldName) const
{
    const FieldDef *f = field(fieldName);
    return f && f->type == FieldType::Text ? f->width : 0;
}

QString sqlType(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Money:
    case FieldType::Boolean:
        return QStringLiteral("INTEGER");
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
        return QStringLiteral("TEXT");
    case FieldType::Real:
        return QStringLiteral("REAL");
    case FieldType::Blob:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

static QString quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

static bool inPrimaryKey(const TableDef &table, const QString &field)
{
    for (const auto &ix : table.indexes)
        if (ix.primary)
            for (QString f : ix.fields)
                if (f.remove(QStringLiteral(" DESC"), Qt::CaseInsensitive)
                        .trimmed()
                        .compare(field, Qt::CaseInsensitive) == 0)
                    return true;
    return false;
}

QString createTableSql(const TableDef &table, const QString &asName)
{
    QStringList cols;
    for (const auto &f : table.fields) {
        QString col = quoted(f.name) + QLatin1Char(' ') + sqlType(f.type);
        if (f.type == FieldType::AutoInc)
            col += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        else if (f.notNull || inPrimaryKey(table, f.name))
            col += QStringLiteral(" NOT NULL");
        if (!f.defaultSql.isEmpty())
            col += QStringLiteral(" DEFAULT ") + f.defaultSql;
        cols << col;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quoted(asName.isEmpty() ? table.name : asName), cols.join(QStringLiteral(", ")));
}

QStringList createIndexSql(const TableDef &table, const QString &asName)
{
    const QString tableName = asName.isEmpty() ? table.name : asName;
    QStringList out;
    for (const auto &ix : table.indexes) {
        QStringList parts;
        for (const QString &entry : ix.fields) {
            QString name = entry.trimmed();
            bool desc = false;
            if (name.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive)) {
                desc = true;
                name.chop(5);
                name = name.trimmed();
            }
            QString part = quoted(name);
            const FieldDef *f = table.field(name);
            if (ix.caseInsensitive && f && (f->type == FieldType::Text || f->type == FieldType::Memo))
                part += QStringLiteral(" COLLATE ") + QLatin1String(StoredCaseInsensitiveCollation);
            if (desc)
                part += QStringLiteral(" DESC");
            parts << part;
        }
        // Index names are unique per file; when a table is created under
        // another name its indexes follow it.
        const QString indexName = indexNameAs(table, ix.name, asName);
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(ix.unique || ix.primary ? QStringLiteral("UNIQUE ") : QString(), quoted(indexName),
                        quoted(tableName), parts.join(QStringLiteral(", ")));
    }
    return out;
}

QString indexNameAs(const TableDef &table, const QString &indexName, const QString &asName)
{
    if (asName.isEmpty() || asName == table.name)
        return indexName;
    const QString prefix = table.name + QLatin1Char('_');
    if (indexName.startsWith(prefix))
        return asName + QLatin1Char('_') + indexName.mid(prefix.size());
    return asName + QLatin1Char('_') + indexName;
}

static int sign(int c)
{
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

static int compareCaseInsensitive(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    // Most codes and names are ASCII: compared here byte by byte, folded,
    // without building two strings for every comparison of a sort. The
    // first byte outside ASCII hands the whole comparison to Qt, whose
    // folding gives the same order on the ASCII part.
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    const int common = std::min(lengthA, lengthB);
    int i = 0;
    for (; i < common && x[i] < 0x80 && y[i] < 0x80; ++i) {
        const int cx = x[i] >= 'A' && x[i] <= 'Z' ? x[i] + 32 : x[i];
        const int cy = y[i] >= 'A' && y[i] <= 'Z' ? y[i] + 32 : y[i];
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    if (i == common)
        return sign(lengthA - lengthB);
    const QString left = QString::fromUtf8(static_cast<const char *>(a), lengthA);
    const QString right = QString::fromUtf8(static_cast<const char *>(b), lengthB);
    return sign(left.compare(right, Qt::CaseInsensitive));
}

int registerCaseInsensitiveCollation(sqlite3 *connection)
{
    return sqlite3_create_collation_v2(connection, CaseInsensitiveCollation, SQLITE_UTF8, nullptr,
                                       &compareCaseInsensitive, nullptr);
}

bool isCaseInsensitiveCollation(const QString &collation)
{
    return collation.compare(QLatin1String(StoredCaseInsensitiveCollation), Qt::CaseInsensitive) == 0 ||
           collation.compare(QLatin1String(CaseInsensitiveCollation), Qt::CaseInsensitive) == 0;
}

QString cutToWidth(const FieldDef &field, const QString &value)
{
    if (field.type != FieldType::Text || field.width <= 0 || value.size() <= field.width)
        return value;
    return value.left(field.width);
}

} // namespace db
