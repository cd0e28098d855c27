#include "platform/db/transaction.h"

#include "platform/db/database.h"

#include <QtDebug>

#include <sqlite3.h>

namespace db
{

Transaction::Transaction(Database &db) : m_db(db)
{
    if (db.inTransaction())
        throw Error(Error::Kind::Other, QStringLiteral("Já existe uma transacção activa nesta base de dados."),
                    db.fileName());
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_active = true;
}

Transaction::~Transaction()
{
    if (!m_active || !m_db.isOpen() || !m_db.inTransaction())
        return;
    const int rc = sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) // nothing to throw to from a destructor
        qWarning("Rollback failed on %s: %s", qPrintable(m_db.fileName()), sqlite3_errmsg(m_db.handle()));
}

void Transaction::commit()
{
    if (!m_active)
        throw Error(Error::Kind::Other, QStringLiteral("A transacção já terminou."), m_db.fileName());
    // Some errors (disk full, I/O) make SQLite roll back on its own; the
    // work is then lost and committing must not look like success.
    if (!m_db.inTransaction()) {
        m_active = false;
        throw Error(Error::Kind::Other, QStringLiteral("A transacção foi anulada pelo motor de base de dados."),
                    m_db.fileName());
    }
    m_db.exec(QStringLiteral("COMMIT"));
    m_active = false;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    // A ROLLBACK that fails leaves the guard active, so its destructor
    // tries again rather than leaving the transaction open.
    if (m_db.inTransaction())
        m_db.exec(QStringLiteral("ROLLBACK"));
    m_active = false;
}

} // namespace db
