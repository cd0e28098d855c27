#include "platform/db/schema.h"

#include <sqlite3.h>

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

QString indexFieldName(QString entry)
{
    return entry.remove(QStringLiteral(" DESC"), Qt::CaseInsensitive).trimmed();
}

static bool inPrimaryKey(const TableDef &table, const QString &field)
{
    for (const auto &ix : table.indexes)
        if (ix.primary)
            for (const QString &f : ix.fields)
                if (indexFieldName(f).compare(field, Qt::CaseInsensitive) == 0)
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

namespace
{

// A UTF-8 text read as the UTF-16 units of its case-folded characters:
// the units that QString::compare(Qt::CaseInsensitive) compares, read
// without building a string for every comparison of a sort.
class FoldedUnits
{
public:
    FoldedUnits(const void *text, int length) : m_p(static_cast<const unsigned char *>(text)), m_end(m_p + length) {}

    // False at the end of the text, or at bytes that are not UTF-8.
    bool next(char16_t &unit)
    {
        if (m_low) {
            unit = m_low;
            m_low = 0;
            return true;
        }
        if (m_p == m_end)
            return false;
        char32_t c = *m_p;
        if (c < 0x80) {
            ++m_p;
            unit = char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c);
            return true;
        }
        if (!decode(c))
            return false;
        c = QChar::toCaseFolded(c);
        if (c > 0xFFFF) {
            unit = QChar::highSurrogate(c);
            m_low = QChar::lowSurrogate(c);
        } else {
            unit = char16_t(c);
        }
        return true;
    }

    bool invalid() const { return m_invalid; }

private:
    // A multi-byte sequence at m_p, whose lead byte is `c`.
    bool decode(char32_t &c)
    {
        int more = 0;
        char32_t min = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            min = 0x10000;
        } else {
            m_invalid = true;
            return false;
        }
        if (m_end - m_p <= more) {
            m_invalid = true;
            return false;
        }
        c &= 0x3F >> more;
        for (int i = 1; i <= more; ++i) {
            if ((m_p[i] & 0xC0) != 0x80) {
                m_invalid = true;
                return false;
            }
            c = (c << 6) | (m_p[i] & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            m_invalid = true;
            return false;
        }
        m_p += more + 1;
        return true;
    }

    const unsigned char *m_p;
    const unsigned char *m_end;
    char16_t m_low = 0;
    bool m_invalid = false;
};

int sign(int c)
{
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The order of QString::compare(Qt::CaseInsensitive) on the texts: folded
// UTF-16 units, then length. Text that is not valid UTF-8 is left to Qt,
// which reads it with its replacement characters.
int compareCaseInsensitive(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    FoldedUnits x(a, lengthA), y(b, lengthB);
    for (;;) {
        char16_t ux = 0, uy = 0;
        const bool hasX = x.next(ux);
        const bool hasY = y.next(uy);
        if (x.invalid() || y.invalid())
            break;
        if (!hasX || !hasY)
            return hasX ? 1 : (hasY ? -1 : 0);
        if (ux != uy)
            return ux < uy ? -1 : 1;
    }
    const QString left = QString::fromUtf8(static_cast<const char *>(a), lengthA);
    const QString right = QString::fromUtf8(static_cast<const char *>(b), lengthB);
    return sign(left.compare(right, Qt::CaseInsensitive));
}

} // namespace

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
