#pragma once

#include "platform/db/error.h"
#include "platform/db/open_mode.h"
#include "platform/db/presence_lock.h"
#include "platform/db/progress.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

struct sqlite3;

namespace files
{
class StagedFile;
}

namespace db
{

// One SQLite connection to one database file.
//
// Opening never creates a file (create() does). While open, the file
// carries a presence lock (see PresenceLock) so that an exclusive opening
// is refused while another program, or another Database of this program,
// has the file open, and a shared or read-only opening is refused while
// someone has it exclusively.
//
// Every connection uses the rollback journal (never WAL, which does not
// work on network folders), commits without waiting for the disk to
// flush (synchronous NORMAL), waits up to the busy time-out for a lock
// held by another connection, and knows the collation "PTCI" and the
// function PTUPPER (text_functions.h) for its queries; files never name
// them.
//
// All errors throw db::Error. Single-threaded: a Database and its
// statements are used by one thread at a time.
class Database
{
public:
    static constexpr int DefaultBusyTimeoutMs = 5000;

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Makes a new, empty database file; refuses an existing one. The file
    // is closed afterwards: open it to use it.
    static void create(const QString &path);

    // Closes any file open here first. Throws NotFound for a missing
    // file, ExclusiveRefused as told above, NotADatabase for a file that
    // is not a database.
    void open(const QString &path, OpenMode mode = OpenMode::Shared);
    // Rolls back an open transaction. Statements still alive keep the
    // connection until they go, but the presence lock is released.
    void close();
    bool isOpen() const { return m_connection != nullptr; }
    // Tells one opening from another, of this object or any other: 0
    // while closed, a number never given before at every open(). What
    // keeps statements prepared between uses compares it to know that
    // they belong to the file open now.
    quint64 openingId() const { return m_openingId; }
    const QString &fileName() const { return m_fileName; }
    OpenMode mode() const { return m_mode; }

    // How long a statement waits for another connection's lock before it
    // fails with FileLocked. Kept across reopenings.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeoutMs; }

    // --- statements -----------------------------------------------------
    // One statement with named parameters; the number of rows changed.
    qint64 exec(const QString &sql, const QVariantMap &params = {});
    // All rows of a (small) result, each keyed by column name.
    QList<QVariantMap> query(const QString &sql, const QVariantMap &params = {});
    // First column of the first row; a null QVariant when there is none.
    // Prepared once and kept (see cachedStatement): the lookups of a
    // screen run it for every line.
    QVariant scalar(const QString &sql, const QVariantMap &params = {});
    // A statement kept for SQL run again and again, prepared at its first
    // use and until the file closes (or, past a limit, until the kept
    // statements start again). The user binds, steps and leaves it reset
    // (StatementUse does that on every way out), and makes no other
    // cachedStatement call while it holds it.
    Statement &cachedStatement(const QString &sql);
    // Several statements separated by ";" (a ";" inside quotes is text),
    // run in order; rows of a SELECT are read and dropped.
    void execScript(const QString &script);
    qint64 lastInsertId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;
    // A number that changes whenever another connection, of this program
    // or of another, commits a change to the file; the writes of this
    // connection leave it as it is.
    qint64 dataVersion();

    // True while a transaction is open (see Transaction).
    bool inTransaction() const;
    // True while a SharedRead of this connection lives: a statement that
    // would write is refused meanwhile.
    bool inSharedRead() const { return m_sharedRead; }

    // --- declared structure ----------------------------------------------
    // Makes the declarations known to tableDef(), insert() and update().
    void registerSchema(const QList<TableDef> &tables);
    // The declaration of a table, or nullptr.
    const TableDef *tableDef(const QString &table) const;
    // Creates the table and its indexes, all or nothing, under `asName`
    // when given (indexes renamed as createIndexSql does); the
    // declaration becomes known under the created name.
    void createTable(const TableDef &table, const QString &asName = QString());
    // Writes a row, text cut to the declared widths; the new row id.
    // A unique case-insensitive key (stored NOCASE) is held unique with
    // the program's own case folding too: DuplicateKey for "JOSÉ" beside
    // "José", which SQLite's ASCII folding would let in.
    qint64 insert(const QString &table, const QVariantMap &values);
    // Rewrites fields of the row with that row id, text cut to the
    // declared widths, case-insensitive keys checked as insert() does;
    // false when there is no such row.
    bool update(const QString &table, qint64 rowId, const QVariantMap &values);
    // The values with text longer than its declared width cut to it.
    QVariantMap cutToDeclaredWidths(const QString &table, const QVariantMap &values) const;

    // --- tables ------------------------------------------------------------
    bool tableExists(const QString &table);
    bool columnExists(const QString &table, const QString &column);
    // Names of the indexes of a table made by CREATE INDEX.
    QStringList indexNames(const QString &table);
    // Drops a table with its indexes; false when it did not exist.
    bool dropTable(const QString &table);
    // Deletes every row.
    void emptyTable(const QString &table);
    // Renames a table; its indexes follow with names that stay unique in
    // the file (an index "<old>_x" becomes "<new>_x", any other "<new>_x"
    // too unless the new name's declaration names it).
    void renameTable(const QString &from, const QString &to);
    // Copies a table (structure, indexes, rows, AUTOINCREMENT counter) from
    // another database into this one, under `asName` when given, all or
    // nothing. Refuses when the target table exists. The source may be
    // this very database. Works inside a transaction of this database.
    void copyTableFrom(Database &source, const QString &table, const QString &asName = QString());
    // The same from a file, opened read-only for the copy.
    void copyTableFrom(const QString &sourceFile, const QString &table, const QString &asName = QString());

    // --- maintenance -----------------------------------------------------
    // Problems found by SQLite's integrity check; empty when sound.
    QStringList integrityCheck();
    // Rebuilds the file without free space. The progress's total is an
    // estimate; false when the progress cancelled (the file is then as
    // it was). Not inside a transaction.
    bool vacuum(const Progress &progress = {});
    // Consistent copy of the whole database into `targetPath` through
    // SQLite's backup API, written under a temporary name in the target's
    // folder and renamed over the target only when complete (an existing
    // target stays untouched on failure or cancel). Progress in pages;
    // false when cancelled. Refused while the target is open anywhere.
    bool snapshotTo(const QString &targetPath, const Progress &progress = {});
    // The same into a file staged by the caller, which installs it: its
    // side files are left to the staging to remove.
    bool snapshotTo(files::StagedFile &staged, const Progress &progress = {});

    // --- for the rest of the layer -----------------------------------------
    sqlite3 *handle() const;
    // The error for an SQLite result code on this connection.
    Error errorFor(int rc) const;

private:
    // The key columns of a unique index whose keys fold case.
    struct FoldedKey {
        QString index;
        QStringList columns;
        QList<bool> folded; // per column
    };

    void requireOpen() const;
    qint64 insertRow(const QString &table, const QVariantMap &values);
    const QList<FoldedKey> &foldedUniqueKeys(const QString &table);
    void requireFoldedKeysUnique(const QString &table, const QList<FoldedKey> &keys, qint64 rowId);
    QString indexNameFor(const QString &table, const QString &previousTable, const QString &indexName, bool renaming);
    bool indexExists(const QString &index);

    sqlite3 *m_connection = nullptr;
    quint64 m_openingId = 0;
    QString m_fileName;
    OpenMode m_mode = OpenMode::Shared;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    PresenceLock m_presence;
    QHash<QString, TableDef> m_schema; // keyed by case-folded name
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    QHash<QString, QList<FoldedKey>> m_foldedKeys; // keyed by case-folded table name
    qint64 m_foldedKeysSchema = -1;                // the schema version they were read at
    bool m_sharedRead = false;
    friend class SharedRead;
};

// Has a staged database file take along the files that SQLite and the
// presence lock keep beside it (its journal, its lock file).
void removeSideFilesWith(files::StagedFile &staged);

// Deletes a database file with its journal and lock side files. Refused
// (ExclusiveRefused) while the file is open anywhere; NotFound when it
// does not exist.
void deleteDatabaseFile(const QString &path);

} // namespace db
