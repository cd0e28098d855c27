#include "platform/db/transaction.h"

#include "platform/db/database.h"

#include <QtDebug>

#include <sqlite3.h>

#include <atomic>

namespace db
{

namespace
{

// Savepoint names stay unique so that a guard always ends its own.
QByteArray nextSavepointName()
{
    static std::atomic<quint64> counter{0};
    return QByteArrayLiteral("pelko_sp") + QByteArray::number(++counter);
}

QString sql(const char *verb, const QByteArray &savepoint)
{
    return QString::fromLatin1(verb) + QString::fromLatin1(savepoint);
}

} // namespace

Transaction::Transaction(Database &db) : m_db(db)
{
    if (db.inTransaction()) {
        m_savepoint = nextSavepointName();
        db.exec(sql("SAVEPOINT ", m_savepoint));
    } else {
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    m_active = true;
}

Transaction::~Transaction()
{
    if (!m_active || !m_db.isOpen() || !m_db.inTransaction())
        return;
    const QByteArray statement = m_savepoint.isEmpty() ? QByteArrayLiteral("ROLLBACK")
                                                       : "ROLLBACK TO " + m_savepoint + "; RELEASE " + m_savepoint;
    const int rc = sqlite3_exec(m_db.handle(), statement.constData(), nullptr, nullptr, nullptr);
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
    m_db.exec(m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : sql("RELEASE ", m_savepoint));
    m_active = false;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    // A rollback that fails leaves the guard active, so its destructor
    // tries again rather than leaving the work in place.
    if (m_db.inTransaction()) {
        if (m_savepoint.isEmpty()) {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } else {
            m_db.exec(sql("ROLLBACK TO ", m_savepoint));
            m_db.exec(sql("RELEASE ", m_savepoint));
        }
    }
    m_active = false;
}

SharedRead::SharedRead(Database &db)
{
    if (!db.isOpen() || db.inTransaction())
        return;
    db.exec(QStringLiteral("BEGIN DEFERRED"));
    db.m_sharedRead = true;
    m_db = &db;
}

SharedRead::~SharedRead()
{
    if (!m_db)
        return;
    m_db->m_sharedRead = false;
    // Nothing was written: the end only lets the file go.
    if (m_db->isOpen() && m_db->inTransaction() &&
        sqlite3_exec(m_db->handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        qWarning("Ending a read failed on %s: %s", qPrintable(m_db->fileName()), sqlite3_errmsg(m_db->handle()));
        sqlite3_exec(m_db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

} // namespace db
