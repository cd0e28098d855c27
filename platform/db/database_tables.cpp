// Table helpers of Database: existence, copy between files, rename, drop.
#include "platform/db/database.h"

#include "platform/db/sql_text.h"
#include "platform/db/transaction.h"

#include <sqlite3.h>

namespace db
{

namespace
{

const QString TableParam = QStringLiteral(":t");

} // namespace

bool Database::tableExists(const QString &table)
{
    // A found row gives the literal 1, which is a valid QVariant; no row gives an invalid one, so
    // isValid() is the whole answer. Views do not count, because their type is 'view'.
    return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :t COLLATE NOCASE"),
                  {{TableParam, table}})
        .isValid();
}

bool Database::columnExists(const QString &table, const QString &column)
{
    return scalar(QStringLiteral("SELECT 1 FROM pragma_table_info(:t) WHERE name = :c COLLATE NOCASE"),
                  {{TableParam, table}, {QStringLiteral(":c"), column}})
        .isValid();
}

QStringList Database::indexNames(const QString &table)
{
    QStringList names;
    // Indexes that SQLite makes by itself for UNIQUE and PRIMARY KEY have a NULL sql, so they are
    // left out here.
    Statement statement(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = :t "
                                              "COLLATE NOCASE AND sql IS NOT NULL ORDER BY name"));
    statement.bind(TableParam, table);
    while (statement.step())
        names << statement.asString(0);
    return names;
}

// Looks through the whole file, not one table: index names are unique per database in SQLite, so a
// name used by another table's index is taken too.
bool Database::indexExists(const QString &index)
{
    return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = :i COLLATE NOCASE"),
                  {{QStringLiteral(":i"), index}})
        .isValid();
}

bool Database::dropTable(const QString &table)
{
    // DROP TABLE on a missing table would throw, so absence is settled first and told by the
    // result.
    if (!tableExists(table))
        return false;
    exec(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(table)));
    return true;
}

void Database::emptyTable(const QString &table)
{
    // Leaves an AUTOINCREMENT counter where it was, so rows added later do not get the deleted ids
    // again.
    exec(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(table)));
}

// Picks the name an index gets when its table is copied or renamed. From table A to B, "A_name"
// loses its prefix and becomes "B_name", and "name" becomes "B_name" too. If the declaration
// registered for B has an index called "name", that plain name is used instead. Table names that
// differ only in case leave the wanted name as it was.
QString Database::indexNameFor(const QString &table, const QString &previousTable, const QString &indexName,
                               bool renaming)
{
    QString wanted = indexName;
    if (table.compare(previousTable, Qt::CaseInsensitive) != 0) {
        QString base = indexName;
        const QString previousPrefix = previousTable + QLatin1Char('_');
        if (base.startsWith(previousPrefix, Qt::CaseInsensitive))
            base = base.mid(previousPrefix.size());
        wanted = table + QLatin1Char('_') + base;
        if (const TableDef *def = tableDef(table))
            for (const auto &ix : def->indexes)
                if (ix.name.compare(base, Qt::CaseInsensitive) == 0)
                    wanted = ix.name;
    }
    // While renaming, the index itself still exists under its old name.
    if (renaming && wanted.compare(indexName, Qt::CaseInsensitive) == 0)
        return indexName;
    QString candidate = wanted;
    // A taken name gets the first free number from 2 on: with "B_name" and "B_name_2" present the
    // result is "B_name_3".
    for (int n = 2; indexExists(candidate); ++n)
        candidate = wanted + QLatin1Char('_') + QString::number(n);
    return candidate;
}

void Database::renameTable(const QString &from, const QString &to)
{
    // One transaction for the table and its indexes: a failure at the last index also brings back
    // the old table name and the indexes already dropped.
    db::atomically(*this, [&] {
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdentifier(from), quoteIdentifier(to)));
        // SQLite keeps the index names; make them follow the table so that
        // a table made again under the old name can have its own.
        const QList<QVariantMap> indexes = query(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = :t COLLATE NOCASE "
                           "AND sql IS NOT NULL"),
            {{TableParam, to}});
        // The list was read in full beforehand, since the loop changes sqlite_master, the table it
        // came from.
        for (const QVariantMap &ix : indexes) {
            const QString name = ix.value(QStringLiteral("name")).toString();
            const QString newName = indexNameFor(to, from, name, true);
            if (newName == name)
                continue;
            // SQLite cannot rename an index, so it is dropped and built again from its own CREATE
            // text under the new name.
            const QString sql = renameInCreateIndex(ix.value(QStringLiteral("sql")).toString(), newName, to);
            exec(QStringLiteral("DROP INDEX %1").arg(quoteIdentifier(name)));
            exec(sql);
        }
    });
}

void Database::copyTableFrom(Database &source, const QString &table, const QString &asName)
{
    const QString target = asName.isEmpty() ? table : asName;
    if (tableExists(target))
        throw Error(Error::Kind::Other, QStringLiteral("A tabela %1 já existe em %2").arg(target, m_fileName),
                    m_fileName);
    // Descending order puts 'table' before 'index', so the first object is the table and the rest
    // are its indexes. Automatic indexes are filtered out by their NULL sql; the CREATE TABLE text
    // brings them back.
    const QList<QVariantMap> objects =
        source.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = :t COLLATE NOCASE "
                                    "AND sql IS NOT NULL AND type IN ('table', 'index') ORDER BY type DESC"),
                     {{TableParam, table}});
    if (objects.isEmpty() || objects.first().value(QStringLiteral("type")).toString() != QLatin1String("table"))
        throw Error(Error::Kind::Other, QStringLiteral("A tabela %1 não existe em %2").arg(table, source.fileName()),
                    source.fileName());
    // The name as the source spells it. The lookup in sqlite_sequence below is case-sensitive and
    // would miss the caller's spelling if it differed.
    const QString sourceName = objects.first().value(QStringLiteral("name")).toString();
    // sqlite_sequence exists only in a file that has had an AUTOINCREMENT table.
    QVariant sequence;
    if (source.tableExists(QStringLiteral("sqlite_sequence")))
        sequence = source.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :t"),
                                 {{TableParam, sourceName}});

    // Read through the source's own connection rather than ATTACH: SQLite
    // cannot detach a file inside a transaction, and the copy must be able
    // to belong to the caller's transaction.
    db::atomically(*this, [&] {
        exec(renameInCreateTable(objects.first().value(QStringLiteral("sql")).toString(), target));

        // A rowid that no column declares is not part of SELECT *, so such rows may be numbered
        // anew in the copy.
        Statement read(source, QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(sourceName)));
        const int columns = read.columnCount();
        QStringList marks;
        for (int i = 0; i < columns; ++i)
            marks << QStringLiteral("?");
        Statement write(*this, QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                   .arg(quoteIdentifier(target), marks.join(QStringLiteral(", "))));
        sqlite3_stmt *in = read.handle();
        sqlite3_stmt *out = write.handle();
        while (read.step()) {
            for (int i = 0; i < columns; ++i) {
                // Passing SQLite's own value keeps its storage class, so integers, text, blobs and
                // NULL arrive without conversion. Columns count from 0 and parameters from 1:
                // column 0 goes to parameter 1.
                const int rc = sqlite3_bind_value(out, i + 1, sqlite3_column_value(in, i));
                if (rc != SQLITE_OK)
                    throw errorFor(rc);
            }
            write.exec();
        }

        // Starts at 1 because object 0 is the table. With the rows already in, each index is built
        // once instead of being updated at every insert.
        for (int i = 1; i < objects.size(); ++i) {
            const QString name = objects[i].value(QStringLiteral("name")).toString();
            exec(renameInCreateIndex(objects[i].value(QStringLiteral("sql")).toString(),
                                     indexNameFor(target, sourceName, name, false), target));
        }
        // The inserts set the counter only to the highest id copied. If the source had counted to
        // 50 but its last remaining row is 40, the copy would give out 41 again; writing 50
        // prevents that. The row is deleted first because sqlite_sequence does not itself keep
        // names unique.
        if (sequence.isValid()) {
            exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = :t"), {{TableParam, target}});
            exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (:t, :s)"),
                 {{TableParam, target}, {QStringLiteral(":s"), sequence}});
        }
    });
}

void Database::copyTableFrom(const QString &sourceFile, const QString &table, const QString &asName)
{
    Database source;
    // Waiting for a lock in the source file takes as long as this connection allows for its own. A
    // source that cannot be opened throws before anything is written here.
    source.setBusyTimeout(m_busyTimeoutMs);
    source.open(sourceFile, OpenMode::ReadOnly);
    copyTableFrom(source, table, asName);
}

} // namespace db
