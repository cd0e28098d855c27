#pragma once

#include <QByteArray>

#include <type_traits>

namespace db
{

class Database;

// The one way to write all or nothing: a write transaction of a Database
// for the lifetime of the guard, rolled back when the guard goes without
// commit().
//
// The outermost guard begins at once (BEGIN IMMEDIATE, so a lock held by
// another connection shows up here as FileLocked rather than halfway
// through the work). A guard made while a transaction is open nests in it
// through a savepoint: its rollback undoes only its own work, its commit
// hands that work to the enclosing transaction, which still decides.
// Guards end in the reverse order of their making.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws db::Error; when the commit fails the transaction stays open
    // (commit may be tried again, or the guard rolls back). A nested
    // guard's commit fails when the enclosing transaction is gone.
    void commit();
    void rollback();
    bool isActive() const { return m_active; }
    bool isNested() const { return !m_savepoint.isEmpty(); }

private:
    Database &m_db;
    QByteArray m_savepoint; // empty for the outermost guard
    bool m_active = false;
};

// Reads made while the guard lives share one read transaction: the file
// is locked and checked for changes once, instead of once per statement,
// and every read sees the same state of it. Where a transaction is
// already open the guard does nothing (the reads are in it already).
// For reads only: a statement that would write fails meanwhile (Error),
// so that ending the guard can lose nothing.
// Other connections cannot commit while it lives: keep it short, and
// never across a wait for the user.
class SharedRead
{
public:
    explicit SharedRead(Database &db);
    ~SharedRead();
    SharedRead(const SharedRead &) = delete;
    SharedRead &operator=(const SharedRead &) = delete;

private:
    Database *m_db = nullptr; // null when the guard began nothing
};

// Runs `work` all or nothing under a Transaction (nested in the caller's
// open one, if any) and returns what it returns.
template <class Work> auto atomically(Database &db, Work &&work)
{
    Transaction transaction(db);
    if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
        work();
        transaction.commit();
    } else {
        auto result = work();
        transaction.commit();
        return result;
    }
}

} // namespace db
