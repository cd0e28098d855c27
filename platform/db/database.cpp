/*
 * Owns one SQLite connection and runs SQL on it, from single statements and scripts to inserts and
 * updates built from value maps. open() takes the presence lock, connects and sets up the
 * connection; close() gives all of it back and also cleans up after a failed open. Prepared
 * statements are cached by their SQL text and shared by scalar(), insert() and update(). Writes
 * cut texts to the declared widths, and where a unique index has a case-insensitive column they
 * look for duplicates after writing, inside the same atomically() block.
 */
#include "platform/db/database.h"

#include "platform/files/files_error.h"
#include "platform/files/folder.h"

#include "platform/db/regular_files_vfs.h"
#include "platform/db/sql_text.h"
#include "platform/db/text_functions.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <atomic>
#include <sys/stat.h>

namespace db
{

namespace
{

// Prepared statements kept for insert() and update(); beyond this many
// the cache starts again.
constexpr int StatementCacheLimit = 64;

} // namespace

Database::Database() = default;

Database::~Database()
{
    close();
}

sqlite3 *Database::handle() const
{
    requireOpen();
    return m_connection;
}

void Database::requireOpen() const
{
    if (!m_connection)
        throw Error(Error::Kind::Other, QStringLiteral("A base de dados não está aberta."), m_fileName);
}

// Must be called before anything else uses the connection, because the message and extended code
// are those of its latest call. The low byte of an extended code is the basic one: for rc 19
// (constraint) a last code of 2067 (unique constraint) is kept, since 2067 & 0xff is 19.
Error Database::errorFor(int rc) const
{
    if (!m_connection)
        return Error::fromSqlite(rc, QString::fromUtf8(sqlite3_errstr(rc)), m_fileName);
    int code = sqlite3_extended_errcode(m_connection);
    // The connection's last code belongs to another call when they differ.
    if ((code & 0xff) != (rc & 0xff))
        code = rc;
    return Error::fromSqlite(code, QString::fromUtf8(sqlite3_errmsg(m_connection)), m_fileName);
}

// Makes the file and closes it again; the Database itself is left as it was, so the new file still
// has to be opened with open().
void Database::create(const QString &path)
{
    if (QFileInfo::exists(path))
        throw Error(Error::Kind::Other, QStringLiteral("O ficheiro já existe: %1").arg(path), path);
    useRegularFilesOnly();
    sqlite3 *connection = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = sqlite3_open_v2(name.constData(), &connection,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
    // Writing the journal mode gives the file its header at once, so an
    // empty new file is already recognisably a database.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(connection, "PRAGMA journal_mode=DELETE; PRAGMA user_version=0; VACUUM;", nullptr, nullptr,
                          nullptr);
    // Message and code are read before the close, as both belong to the connection. SQLite may
    // return a connection even when opening fails, so it is closed here too; closing a null one
    // does nothing.
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(connection ? sqlite3_errmsg(connection) : sqlite3_errstr(rc));
        const int code = connection ? sqlite3_extended_errcode(connection) : rc;
        sqlite3_close_v2(connection);
        throw Error::fromSqlite(code, message, path);
    }
    sqlite3_close_v2(connection);
}

void Database::open(const QString &path, OpenMode mode)
{
    // Whatever was open is given up first, so a failed open leaves the object closed, not on its
    // earlier file.
    close();
    // SQLite is handed the file's path without links and told to refuse
    // any: a link planted on the way after this look is not followed, and
    // one there now is followed only when trusted (see files::Folder).
    QString linkFree;
    try {
        linkFree = files::linkFreePath(path);
    } catch (const files::Error &e) {
        if (e.code() == ENOENT || e.code() == ENOTDIR)
            throw Error(Error::Kind::NotFound, QStringLiteral("Ficheiro não encontrado: %1").arg(path), path);
        throw Error(Error::Kind::Other, e.message(), path);
    }
    const QFileInfo info(linkFree);
    if (!info.exists() || info.isSymLink())
        throw Error(Error::Kind::NotFound, QStringLiteral("Ficheiro não encontrado: %1").arg(path), path);
    // lstat is called only when the path is not a plain file, to name in the error what was found
    // instead.
    if (struct stat st; !info.isFile() && ::lstat(QFile::encodeName(linkFree).constData(), &st) == 0)
        throw Error(Error::Kind::Other, files::Error::notAFile(path, st.st_mode).message(), path);

    const bool readOnly = mode == OpenMode::ReadOnly || mode == OpenMode::Template;
    // Held in a local until the connection exists; only then does it become the member that
    // close() releases. Template mode takes no lock.
    PresenceLock presence = mode == OpenMode::Template ? PresenceLock() : PresenceLock::acquire(path, mode);

    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX |
                      SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOFOLLOW;
    useRegularFilesOnly();
    sqlite3 *connection = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(linkFree).constData(), &connection, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(connection ? sqlite3_errmsg(connection) : sqlite3_errstr(rc));
        sqlite3_close_v2(connection);
        // The file may have vanished since the look above. Reporting that as NotFound keeps the
        // error the same whichever step notices it.
        if (!QFileInfo::exists(linkFree))
            throw Error(Error::Kind::NotFound, QStringLiteral("Ficheiro não encontrado: %1").arg(path), path, rc);
        throw Error::fromSqlite(rc, message, path);
    }
    m_connection = connection;
    m_fileName = path;
    m_mode = mode;
    m_presence = std::move(presence);
    // From here the members own the connection and the lock, so any failure in the setup must go
    // through close() before it is passed on.
    try {
        sqlite3_extended_result_codes(m_connection, 1);
        sqlite3_busy_timeout(m_connection, m_busyTimeoutMs);
        // A double-quoted name that matches no column must be an error, not
        // quietly a text constant (an index on a mistyped field would
        // otherwise index nothing).
        sqlite3_db_config(m_connection, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_db_config(m_connection, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        // SQLite keeps added functions per connection, not in the file, so they are registered at
        // each open.
        registerTextFunctions(m_connection);
        // Reading the schema proves the file is a database.
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!readOnly) {
            scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
            exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
        // A negative size counts KiB, not pages: 16384 KiB is 16 MiB whatever the page size.
        exec(QStringLiteral("PRAGMA cache_size=-16384"));
    } catch (...) {
        close();
        throw;
    }
    // Shared by all Database objects and atomic, so openings on different threads get different
    // numbers. The first is 1, as 0 stands for closed, and the number is given only once the setup
    // has succeeded.
    static std::atomic<quint64> openings{0};
    m_openingId = ++openings;
}

void Database::close()
{
    // The cached statements go before the connection, which could not really close while they
    // exist. The folded keys describe the file being closed and must not be used for the next one.
    // Closing twice does no harm.
    m_statements.clear();
    m_foldedKeys.clear();
    m_foldedKeysSchema = -1;
    if (m_connection) {
        // close_v2 waits for statements still alive elsewhere.
        sqlite3_close_v2(m_connection);
        m_connection = nullptr;
    }
    m_openingId = 0;
    m_presence.release();
}

void Database::setBusyTimeout(int milliseconds)
{
    // Remembered even while closed; open() applies it to the next connection.
    m_busyTimeoutMs = milliseconds;
    if (m_connection)
        sqlite3_busy_timeout(m_connection, milliseconds);
}

qint64 Database::exec(const QString &sql, const QVariantMap &params)
{
    Statement statement(*this, sql);
    statement.bindAll(params);
    return statement.exec();
}

// Reads all rows before returning. Each row is a map by column name, so when two columns share a
// name the later value replaces the earlier: give them aliases in the SQL.
QList<QVariantMap> Database::query(const QString &sql, const QVariantMap &params)
{
    Statement statement(*this, sql);
    statement.bindAll(params);
    QList<QVariantMap> rows;
    const int columns = statement.columnCount();
    QStringList names;
    for (int i = 0; i < columns; ++i)
        names << statement.columnName(i);
    while (statement.step()) {
        QVariantMap row;
        for (int i = 0; i < columns; ++i)
            row.insert(names[i], statement.asVariant(i));
        rows << row;
    }
    return rows;
}

// Returns the first column of the first row, or an invalid QVariant when there is no row; update()
// relies on this to test whether a row exists.
QVariant Database::scalar(const QString &sql, const QVariantMap &params)
{
    StatementUse use(cachedStatement(sql));
    Statement &statement = use.statement();
    // A reused statement keeps the values of its last run, and SQLite's reset does not remove
    // them. Without this a parameter missing from params would silently take its old value.
    statement.clearBindings();
    statement.bindAll(params);
    if (!statement.step())
        return QVariant();
    return statement.asVariant(0);
}

// SQLite compiles one statement at a time and points tail at the rest, so each turn of the loop
// runs one statement and moves on. Rows are read and discarded. After a failure the statements
// already run stay in effect, unless a transaction encloses them.
void Database::execScript(const QString &script)
{
    requireOpen();
    const QByteArray text = script.toUtf8();
    const char *next = text.constData();
    while (next && *next) {
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        int rc = sqlite3_prepare_v2(m_connection, next, -1, &stmt, &tail);
        if (rc != SQLITE_OK)
            throw errorFor(rc);
        next = tail;
        if (!stmt) // blanks or a comment
            continue;
        do
            rc = sqlite3_step(stmt);
        while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE) {
            // Built before the finalize, which is another call on the connection and could change
            // the error it reports.
            const Error error = errorFor(rc);
            sqlite3_finalize(stmt);
            throw error;
        }
        sqlite3_finalize(stmt);
    }
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(handle());
}

qint64 Database::changes() const
{
    return sqlite3_changes64(handle());
}

// The number changes when another connection has committed to the file, not for this connection's
// own commits. Only values read through the same connection can be compared.
qint64 Database::dataVersion()
{
    return scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
}

bool Database::inTransaction() const
{
    // SQLite turns autocommit off between BEGIN and the end of the transaction. A closed database
    // answers false instead of throwing.
    return m_connection && !sqlite3_get_autocommit(m_connection);
}

// Use the reference at once: a later call with new SQL empties the whole cache when it already
// holds 64 statements. The SQL text is the key, so values belong in parameters, not in the text.
Statement &Database::cachedStatement(const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        if (m_statements.size() >= StatementCacheLimit)
            m_statements.clear();
        it = m_statements.insert(sql, std::make_shared<Statement>(*this, sql));
    }
    return **it;
}

// --- declared structure ------------------------------------------------------

void Database::registerSchema(const QList<TableDef> &tables)
{
    // Names are folded because SQLite compares table names without regard to case. Registering a
    // table again replaces its definition.
    for (const auto &t : tables)
        m_schema.insert(t.name.toCaseFolded(), t);
}

// Null for a table that was never declared. The pointer leads into m_schema, so do not keep it
// across registerSchema() or createTable().
const TableDef *Database::tableDef(const QString &table) const
{
    const auto it = m_schema.constFind(table.toCaseFolded());
    return it == m_schema.cend() ? nullptr : &it.value();
}

void Database::createTable(const TableDef &table, const QString &asName)
{
    db::atomically(*this, [&] {
        exec(createTableSql(table, asName));
        for (const QString &sql : createIndexSql(table, asName))
            exec(sql);
    });
    // Declared only after the SQL has succeeded. Under another name the indexes are renamed too,
    // since SQLite wants index names unique in the whole database, not just within a table.
    TableDef created = table;
    if (!asName.isEmpty()) {
        created.name = asName;
        for (auto &ix : created.indexes)
            ix.name = indexNameAs(table, ix.name, asName);
    }
    m_schema.insert(created.name.toCaseFolded(), created);
}

// Touches only strings in declared text fields with a width above 0: at width 10, a text of 12 is
// cut and one of 10 passes unchanged. Numbers, nulls, unknown fields and undeclared tables go
// through as given.
QVariantMap Database::cutToDeclaredWidths(const QString &table, const QVariantMap &values) const
{
    const TableDef *def = tableDef(table);
    if (!def)
        return values;
    QVariantMap out = values;
    for (auto it = out.begin(); it != out.end(); ++it) {
        const FieldDef *field = def->field(it.key());
        if (field && field->type == FieldType::Text && field->width > 0 && it.value().typeId() == QMetaType::QString) {
            const QString text = it.value().toString();
            if (text.size() > field->width)
                it.value() = cutToWidth(*field, text);
        }
    }
    return out;
}

qint64 Database::insert(const QString &table, const QVariantMap &values)
{
    const QList<FoldedKey> keys = foldedUniqueKeys(table);
    if (keys.isEmpty())
        return insertRow(table, values);
    qint64 rowId = 0;
    // The check needs the new row's rowid, so it follows the insert, and both run in one
    // atomically() block so that a duplicate's error comes from inside it.
    db::atomically(*this, [&] {
        rowId = insertRow(table, values);
        requireFoldedKeysUnique(table, keys, rowId);
    });
    return rowId;
}

// The map is sorted by column name, so equal sets of columns give the same SQL and share one
// cached statement. Columns A and B become (A, B) with VALUES (:p0, :p1), identifiers quoted. No
// columns at all needs the DEFAULT VALUES form.
qint64 Database::insertRow(const QString &table, const QVariantMap &values)
{
    const QVariantMap cut = cutToDeclaredWidths(table, values);
    QStringList columns, params;
    int n = 0;
    for (auto it = cut.cbegin(); it != cut.cend(); ++it, ++n) {
        columns << quoteIdentifier(it.key());
        params << QStringLiteral(":p%1").arg(n);
    }
    const QString sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(table))
                                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(quoteIdentifier(table), columns.join(QStringLiteral(", ")),
                                                     params.join(QStringLiteral(", ")));
    Statement &statement = cachedStatement(sql);
    // SQLite numbers parameters from 1 in order of appearance, so :p0 is index 1. The loop must
    // walk the same map as the one that built the SQL.
    int index = 1;
    for (auto it = cut.cbegin(); it != cut.cend(); ++it)
        statement.bind(index++, it.value());
    statement.exec();
    return lastInsertId();
}

// Returns whether a row with that rowid exists. With nothing to set there is no valid UPDATE to
// build, so the existence is queried instead.
bool Database::update(const QString &table, qint64 rowId, const QVariantMap &values)
{
    if (values.isEmpty())
        return scalar(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = :id").arg(quoteIdentifier(table)),
                      {{QStringLiteral(":id"), rowId}})
            .isValid();
    const QVariantMap cut = cutToDeclaredWidths(table, values);
    QStringList sets;
    int n = 0;
    for (auto it = cut.cbegin(); it != cut.cend(); ++it, ++n)
        sets << QStringLiteral("%1 = :p%2").arg(quoteIdentifier(it.key())).arg(n);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = :rowid")
                            .arg(quoteIdentifier(table), sets.join(QStringLiteral(", ")));
    // The statement is fetched inside the lambda, not before, because the key lookup below also
    // uses the cache and could empty it.
    const auto write = [&] {
        Statement &statement = cachedStatement(sql);
        int index = 1;
        for (auto it = cut.cbegin(); it != cut.cend(); ++it)
            statement.bind(index++, it.value());
        // After the loop index is one past the last column: with three columns the rowid is
        // parameter 4.
        statement.bind(index, rowId);
        return statement.exec() > 0;
    };
    // Only a change of a folded key's column can make it a duplicate.
    QList<FoldedKey> touched;
    for (const FoldedKey &key : foldedUniqueKeys(table))
        for (const QString &column : key.columns)
            if (cut.keys().contains(column, Qt::CaseInsensitive)) {
                touched << key;
                // One changed column is enough; stopping here keeps a key from being listed twice
                // when several of its columns change.
                break;
            }
    if (touched.isEmpty())
        return write();
    bool found = false;
    db::atomically(*this, [&] {
        // When no row was updated there is nothing to compare, and the check is skipped.
        found = write();
        if (found)
            requireFoldedKeysUnique(table, touched, rowId);
    });
    return found;
}

// Lists the table's unique indexes that have at least one case-insensitive column, with the
// columns in index order. The answer is kept per table, an empty list included, until the schema
// version changes, which drops the lists of all tables. The reference leads into that cache.
const QList<Database::FoldedKey> &Database::foldedUniqueKeys(const QString &table)
{
    // Indexes made or dropped since (an upgrade, a copied table) show in
    // the schema version.
    Statement &version = cachedStatement(QStringLiteral("PRAGMA schema_version"));
    const qint64 schemaVersion = version.step() ? version.asInteger(0) : 0;
    // Ends the read, which would otherwise stay active in the cached statement, and lets the next
    // call step it from the start.
    version.reset();
    if (schemaVersion != m_foldedKeysSchema) {
        m_foldedKeys.clear();
        m_foldedKeysSchema = schemaVersion;
    }
    const QString key = table.toCaseFolded();
    auto it = m_foldedKeys.find(key);
    if (it != m_foldedKeys.end())
        return *it;
    QList<FoldedKey> keys;
    for (const QVariantMap &index : query(QStringLiteral("SELECT name FROM pragma_index_list(:t) WHERE \"unique\" = 1"),
                                          {{QStringLiteral(":t"), table}})) {
        FoldedKey folded;
        folded.index = index.value(QStringLiteral("name")).toString();
        bool anyFolded = false;
        // key = 1 leaves out the extra entries, such as the rowid, that SQLite stores in an index
        // beside its own columns.
        for (const QVariantMap &column :
             query(QStringLiteral("SELECT name, coll FROM pragma_index_xinfo(:i) WHERE key = 1 ORDER BY seqno"),
                   {{QStringLiteral(":i"), folded.index}})) {
            const bool ci = isCaseInsensitiveCollation(column.value(QStringLiteral("coll")).toString());
            folded.columns << column.value(QStringLiteral("name")).toString();
            folded.folded << ci;
            anyFolded = anyFolded || ci;
        }
        // An expression key has no column name: SQLite alone keeps it.
        if (anyFolded && !folded.columns.contains(QString()))
            keys << folded;
    }
    return *m_foldedKeys.insert(key, keys);
}

// Looks for another row equal to the one just written, so it must run after the write. Row b is
// the written one and a is any other. For a folded Code and a plain Year the condition is a.Code =
// b.Code with the case-insensitive collation, AND a.Year = b.Year. A null in any key column equals
// nothing, so such rows are not duplicates, as in SQLite's own unique indexes.
void Database::requireFoldedKeysUnique(const QString &table, const QList<FoldedKey> &keys, qint64 rowId)
{
    const QString t = quoteIdentifier(table);
    for (const FoldedKey &key : keys) {
        QStringList same;
        for (int i = 0; i < key.columns.size(); ++i) {
            const QString column = quoteIdentifier(key.columns[i]);
            same << QStringLiteral("a.%1 = b.%1%2")
                        .arg(column, key.folded[i]
                                         ? QStringLiteral(" COLLATE ") + QLatin1String(CaseInsensitiveCollation)
                                         : QString());
        }
        const QVariant duplicate =
            scalar(QStringLiteral("SELECT 1 FROM %1 a, %1 b WHERE b.rowid = :id AND a.rowid <> b.rowid AND %2 LIMIT 1")
                       .arg(t, same.join(QStringLiteral(" AND "))),
                   {{QStringLiteral(":id"), rowId}});
        if (duplicate.isValid()) {
            QStringList columns;
            for (const QString &c : key.columns)
                columns << table + QLatin1Char('.') + c;
            // Takes the code and wording of SQLite's own unique failure, such as "UNIQUE
            // constraint failed: T.Code, T.Year", so callers can handle both alike.
            throw Error::fromSqlite(SQLITE_CONSTRAINT_UNIQUE,
                                    QStringLiteral("UNIQUE constraint failed: ") + columns.join(QStringLiteral(", ")),
                                    m_fileName);
        }
    }
}

} // namespace db
