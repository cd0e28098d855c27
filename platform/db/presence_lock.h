#pragma once

#include "platform/db/open_mode.h"

#include <QString>

namespace db
{

// Tells other programs that a database file is open, and how. SQLite
// holds no lock while a connection is idle, so a lock file beside the
// database ("<file>-lock") carries a POSIX advisory lock: shared for
// shared and read-only use, exclusive for exclusive use, taken without
// waiting. POSIX locks belong to the process, so openings inside one
// process are told apart by a process-wide register of open files.
//
// The lock file is never removed while it may be in use: removing it
// would let two programs lock two different files of the same name.
class PresenceLock
{
public:
    PresenceLock() = default;
    ~PresenceLock() { release(); }
    PresenceLock(PresenceLock &&other) noexcept;
    PresenceLock &operator=(PresenceLock &&other) noexcept;
    PresenceLock(const PresenceLock &) = delete;
    PresenceLock &operator=(const PresenceLock &) = delete;

    // Throws db::Error ExclusiveRefused when another holder excludes the
    // asked use. A read-only opening on a medium where the lock file can
    // be neither created nor opened goes on without a lock.
    static PresenceLock acquire(const QString &databasePath, OpenMode mode);

    // True when this process or another one holds the file.
    static bool inUse(const QString &databasePath);

    static QString lockFilePath(const QString &databasePath);

    bool isHeld() const { return !m_key.isEmpty(); }
    void release();

private:
    QString m_key;
    bool m_exclusive = false;
};

} // namespace db
