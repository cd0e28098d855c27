#include "platform/db/write_fence.h"

#include "platform/db/database.h"

#include <sqlite3.h>

namespace db
{

namespace
{

QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// The table SQLite writes when a schema object is created or dropped.
bool isSchemaTable(const QString &table)
{
    return table.compare(QLatin1String("sqlite_master"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("sqlite_schema"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0;
}

QString described(int action, const QString &a, const QString &b, const QString &schema)
{
    const QString in = schema.isEmpty() ? QString() : schema + QLatin1Char('.');
    switch (action) {
    case SQLITE_INSERT:
        return QStringLiteral("INSERT INTO %1%2").arg(in, a);
    case SQLITE_UPDATE:
        return QStringLiteral("UPDATE %1%2").arg(in, a);
    case SQLITE_DELETE:
        return QStringLiteral("DELETE FROM %1%2").arg(in, a);
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
        return QStringLiteral("CREATE TABLE %1%2").arg(in, a);
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
        return QStringLiteral("DROP TABLE %1%2").arg(in, a);
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
        return QStringLiteral("CREATE INDEX %1%2").arg(in, a);
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
        return QStringLiteral("DROP INDEX %1%2").arg(in, a);
    case SQLITE_ALTER_TABLE:
        return QStringLiteral("ALTER TABLE %1.%2").arg(a, b);
    case SQLITE_ATTACH:
        return QStringLiteral("ATTACH %1").arg(a);
    case SQLITE_DETACH:
        return QStringLiteral("DETACH %1").arg(a);
    case SQLITE_PRAGMA:
        return QStringLiteral("PRAGMA %1").arg(a);
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return a;
    default:
        return a.isEmpty() ? QStringLiteral("uma alteração da estrutura") : a;
    }
}

} // namespace

WriteFence::WriteFence(Database &database, QString schema, std::function<bool(const QString &)> writable)
    : m_db(database), m_schema(std::move(schema)), m_writable(std::move(writable))
{
    sqlite3_set_authorizer(m_db.handle(), &WriteFence::authorize, this);
}

WriteFence::~WriteFence()
{
    if (m_db.isOpen())
        sqlite3_set_authorizer(m_db.handle(), nullptr, nullptr);
}

int WriteFence::authorize(void *self, int action, const char *a, const char *b, const char *schema, const char *)
{
    auto *fence = static_cast<WriteFence *>(self);
    const QString first = text(a), second = text(b), in = text(schema);
    if (fence->allows(action, first, second, in))
        return SQLITE_OK;
    if (fence->m_refused.isEmpty())
        fence->m_refused = described(action, first, second, in);
    return SQLITE_DENY;
}

bool WriteFence::allows(int action, const QString &a, const QString &b, const QString &schema)
{
    const auto inFence = [this](const QString &name) { return name.compare(m_schema, Qt::CaseInsensitive) == 0; };
    const auto writableTable = [this](const QString &table) { return isSchemaTable(table) || m_writable(table); };
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return true;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_DROP_TABLE:
        return inFence(schema) && writableTable(a);
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
        return inFence(schema) && m_writable(b);
    case SQLITE_ALTER_TABLE:
        // The schema comes as the first argument here.
        return inFence(a) && m_writable(b);
    default:
        return false;
    }
}

} // namespace db
