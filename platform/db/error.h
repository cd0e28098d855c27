#pragma once

#include <QString>

#include <stdexcept>

// Errors of the database layer. Every failure of the engine reaches the
// callers as a db::Error whose kind the shared error handlers turn into
// the messages the user sees; the native SQLite code is kept for the
// record.
namespace db
{

class Error : public std::runtime_error
{
public:
    enum class Kind {
        FileLocked,       // busy after the busy time-out
        ExclusiveRefused, // another program holds the file in a way that excludes this opening
        DuplicateKey,     // unique or primary key constraint
        RecordChanged,    // optimistic check: the row changed since it was read
        RecordDeleted,    // optimistic check: the row is gone
        NotFound,         // the database file does not exist
        NotADatabase,     // not an SQLite file, or damaged
        ReadOnly,         // a write to a file opened read-only or on read-only media
        NotAuthorized,    // a statement a WriteFence refused
        Other,
    };

    Error(Kind kind, const QString &message, const QString &fileName = QString(), int nativeCode = 0);

    // From an SQLite extended result code and the engine's message.
    static Error fromSqlite(int nativeCode, const QString &engineMessage, const QString &fileName);
    static Kind kindOf(int nativeCode);

    Kind kind() const { return m_kind; }
    int nativeCode() const { return m_nativeCode; }
    // The message for the user (Portuguese), with the engine's detail.
    const QString &message() const { return m_message; }
    const QString &fileName() const { return m_fileName; }

private:
    Kind m_kind;
    int m_nativeCode;
    QString m_message;
    QString m_fileName;
};

} // namespace db
