#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

// Declared database structure: tables, fields with types and widths, and
// indexes. Declared once and used to create files, to build the
// templates and to cut text to its column's width on writing.
namespace db
{

enum class FieldType {
    Integer,  // 64-bit integer
    AutoInc,  // the table's row number: INTEGER PRIMARY KEY AUTOINCREMENT
    Text,     // width = the declared number of characters
    Memo,     // unbounded text
    Money,    // INTEGER count of ten-thousandths
    Boolean,  // INTEGER 0/1
    Date,     // TEXT "yyyy-MM-dd"
    DateTime, // TEXT "yyyy-MM-ddTHH:mm:ss"
    Real,     // a double, only where a value is not money (rates are kept as Money hundredths)
    Blob,
};

// The collation of case-insensitive orders and comparisons: case folded
// (so "José" and "JOSÉ" are equal), accents kept ("JOSE" differs). It is
// registered on every connection by db::Database and used in queries
// only ("ORDER BY PlaDes COLLATE PTCI"): a file never names it, so every
// SQLite tool reads and checks the program's files.
inline constexpr const char *CaseInsensitiveCollation = "PTCI";

// How a case-insensitive index is stored: with SQLite's own NOCASE, which
// folds the ASCII letters and which every SQLite tool knows. The program
// reads a NOCASE key as folding case its own way (CaseInsensitiveCollation)
// and refuses, on writing, a unique key that differs from another one only
// in the case of a letter outside ASCII.
inline constexpr const char *StoredCaseInsensitiveCollation = "NOCASE";

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0; // Text only
    bool notNull = false;
    QString defaultSql; // an SQL literal ("0", "''"), empty for none
    int bits = 0;       // Integer only: 16, 32 or 64 as declared (0 = 64)
};

struct IndexDef {
    QString name;       // unique in its file
    QStringList fields; // a field may end in " DESC"
    bool unique = false;
    bool primary = false; // the primary index: unique, its fields NOT NULL
    bool caseInsensitive = false;
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    const FieldDef *field(const QString &name) const;
    // Declared width of a text field, 0 when unbounded or not text.
    int textWidth(const QString &name) const;
};

// An index entry's field name, without its " DESC".
QString indexFieldName(QString entry);

// "CREATE TABLE name (...)" for the declaration, with the given name
// (defaults to the declared one).
QString createTableSql(const TableDef &table, const QString &asName = QString());
// One "CREATE [UNIQUE] INDEX ..." per declared index, on the given name.
// Under another name an index called "<table>_x" becomes "<asName>_x",
// any other index name gets "<asName>_" in front.
QStringList createIndexSql(const TableDef &table, const QString &asName = QString());

// The index name that `indexName` of `table` takes when the table is
// created as `asName` (see createIndexSql).
QString indexNameAs(const TableDef &table, const QString &indexName, const QString &asName);

// Registers the collation CaseInsensitiveCollation on a connection; all
// connections must order alike: this is the one implementation. Returns
// the SQLite result code.
int registerCaseInsensitiveCollation(sqlite3 *connection);

// True when an index key's collation (as pragma_index_xinfo gives it)
// folds case: NOCASE, or CaseInsensitiveCollation in files written before
// the program stopped storing it.
bool isCaseInsensitiveCollation(const QString &collation);

// SQL type name of a field type.
QString sqlType(FieldType type);

// Cuts `value` to the declared width of a text field (no change for
// other types or unbounded text), as the original engine did on writing.
QString cutToWidth(const FieldDef &field, const QString &value);

} // namespace db
