/*
 * Turns SQLite result codes into the exception that the database layer throws. A code is first
 * sorted into a kind, the kind chooses a Portuguese lead sentence, and SQLite's own text follows
 * it in parentheses. A failure to open takes a separate path when a refused file name is known:
 * the message then tells what that file is. The native code stays in the error, so callers can
 * still tell cases apart within one kind.
 */
#include "platform/db/error.h"

#include "platform/db/regular_files_vfs.h"
#include "platform/files/files_error.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

namespace db
{

Error::Error(Kind kind, const QString &message, const QString &fileName, int nativeCode)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_nativeCode(nativeCode), m_message(message),
      m_fileName(fileName)
{
}

Error::Kind Error::kindOf(int nativeCode)
{
    // These need the full extended code: their low byte is plain SQLITE_CONSTRAINT, which a NOT
    // NULL or CHECK failure shares, and those are not duplicate keys.
    switch (nativeCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return Kind::DuplicateKey;
    default:
        break;
    }
    // The low byte is the primary code, so extended variants fall in with it:
    // SQLITE_BUSY_SNAPSHOT, 517, gives 5, which is SQLITE_BUSY.
    switch (nativeCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::FileLocked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Kind::NotADatabase;
    case SQLITE_READONLY:
        return Kind::ReadOnly;
    case SQLITE_AUTH:
        return Kind::NotAuthorized;
    default:
        return Kind::Other;
    }
}

Error Error::fromSqlite(int nativeCode, const QString &engineMessage, const QString &fileName)
{
    const Kind kind = kindOf(nativeCode);
    QString lead;
    switch (kind) {
    case Kind::FileLocked:
        lead = QStringLiteral("O ficheiro está bloqueado por outro utilizador.");
        break;
    case Kind::DuplicateKey:
        lead = QStringLiteral("Já existe um registo com essa chave.");
        break;
    case Kind::NotADatabase:
        lead = QStringLiteral("O ficheiro não é uma base de dados válida ou está danificado: %1").arg(fileName);
        break;
    case Kind::ReadOnly:
        // The shared handlers recognise read-only errors by this text.
        lead = QStringLiteral("Não pode modificar um ficheiro só de leitura.");
        break;
    default:
        break;
    }
    // SQLite names no file when it cannot open one; the name it was
    // refused for is known here.
    if ((nativeCode & 0xff) == SQLITE_CANTOPEN) {
        struct stat st;
        // lstat looks at a link itself, not at what it points to, so the message describes the
        // name that was refused. If nothing is there any more, the ordinary message below is used.
        if (const QString refused = takeRefusedName();
            !refused.isEmpty() && ::lstat(QFile::encodeName(refused).constData(), &st) == 0)
            return Error(kind, files::Error::notAFile(refused, st.st_mode).message(), fileName, nativeCode);
    }
    QString message = lead;
    // A kind without a lead shows the engine's text alone, and without engine text the lead stands
    // alone.
    if (!engineMessage.isEmpty())
        message = lead.isEmpty() ? engineMessage : lead + QStringLiteral(" (") + engineMessage + QLatin1Char(')');
    return Error(kind, message, fileName, nativeCode);
}

} // namespace db
