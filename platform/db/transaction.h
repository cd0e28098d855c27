#pragma once

namespace db
{

class Database;

// A write transaction of a Database for the lifetime of the guard: begun
// at once (BEGIN IMMEDIATE, so a lock held by another connection shows up
// here as FileLocked rather than halfway through the work), rolled back
// when the guard goes without commit(). A second Transaction while one is
// open on the same Database is refused: joining it silently would let an
// inner rollback or commit decide for the outer work.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws db::Error; when the commit fails the transaction stays open
    // (commit may be tried again, or the guard rolls back).
    void commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    Database &m_db;
    bool m_active = false;
};

} // namespace db
