#pragma once

#include <QString>

#include <functional>

namespace db
{

class Database;

// For its lifetime, statements prepared on the connection may read every
// attached schema but write only the tables that `writable` accepts in the
// one schema `schema` (creating, filling, changing and dropping them and
// their indexes). Everything else that would change a file or the
// connection is refused when the statement is prepared: writes to any
// other schema, ATTACH and DETACH, PRAGMA, transactions and savepoints,
// triggers, views, virtual tables, ANALYZE and REINDEX. The refused
// statement fails with a db::Error of kind NotAuthorized.
//
// Statements prepared before the fence was raised are not checked.
class WriteFence
{
public:
    WriteFence(Database &database, QString schema, std::function<bool(const QString &table)> writable);
    ~WriteFence();
    WriteFence(const WriteFence &) = delete;
    WriteFence &operator=(const WriteFence &) = delete;

    // What the first refused statement tried ("DROP TABLE main.PLA_MOV"),
    // empty while nothing was refused.
    const QString &refused() const { return m_refused; }

private:
    static int authorize(void *self, int action, const char *a, const char *b, const char *schema, const char *);
    bool allows(int action, const QString &a, const QString &b, const QString &schema);

    Database &m_db;
    QString m_schema;
    std::function<bool(const QString &)> m_writable;
    QString m_refused;
};

} // namespace db
