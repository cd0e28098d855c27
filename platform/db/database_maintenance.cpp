// Maintenance of a whole database file: integrity check, compaction,
// snapshot copies and deletion.
#include "platform/db/database.h"

#include "platform/db/regular_files_vfs.h"
#include "platform/db/schema.h"
#include "platform/db/sql_text.h"
#include "platform/files/files_error.h"
#include "platform/files/folder.h"
#include "platform/files/staged_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>

namespace db
{

namespace
{

const char *const SideSuffixes[] = {"-journal", "-wal", "-shm"};

// Virtual machine instructions between two progress calls, and roughly
// how many a VACUUM spends per page of the file (measured on journal-like
// tables with indexes); only the bar's pace depends on it.
constexpr int VacuumStepInstructions = 1000;
constexpr qint64 VacuumInstructionsPerPage = 700;

// Pages copied per step of a snapshot.
constexpr int SnapshotStepPages = 1024;

struct ProgressContext {
    const Progress *progress;
    qint64 ticks = 0;
    qint64 total = 0;
    bool cancelled = false;
};

int vacuumProgress(void *data)
{
    auto *ctx = static_cast<ProgressContext *>(data);
    ++ctx->ticks;
    // Never report the end before it is reached.
    const qint64 done = std::min(ctx->ticks * VacuumStepInstructions / VacuumInstructionsPerPage, ctx->total - 1);
    if (!(*ctx->progress)(std::max<qint64>(done, 0), ctx->total)) {
        ctx->cancelled = true;
        return 1;
    }
    return 0;
}

} // namespace

QStringList Database::integrityCheck()
{
    QStringList problems;
    Statement statement(*this, QStringLiteral("PRAGMA integrity_check"));
    while (statement.step())
        problems << statement.asString(0);
    if (problems.size() == 1 && problems.first() == QLatin1String("ok"))
        problems.clear();
    return problems;
}

bool Database::vacuum(const Progress &progress)
{
    requireOpen();
    if (inTransaction())
        throw Error(Error::Kind::Other,
                    QStringLiteral("Não é possível compactar a base de dados durante uma transacção."), m_fileName);
    if (!progress) {
        exec(QStringLiteral("VACUUM"));
        return true;
    }
    ProgressContext ctx{&progress};
    // The pages in use: free pages cost the rebuild nothing.
    ctx.total = std::max<qint64>(scalar(QStringLiteral("PRAGMA page_count")).toLongLong() -
                                     scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong(),
                                 1);
    if (!progress(0, ctx.total))
        return false;
    sqlite3_progress_handler(m_connection, VacuumStepInstructions, &vacuumProgress, &ctx);
    try {
        exec(QStringLiteral("VACUUM"));
    } catch (const Error &e) {
        sqlite3_progress_handler(m_connection, 0, nullptr, nullptr);
        if (ctx.cancelled && (e.nativeCode() & 0xff) == SQLITE_INTERRUPT)
            return false;
        throw;
    }
    sqlite3_progress_handler(m_connection, 0, nullptr, nullptr);
    progress(ctx.total, ctx.total);
    return true;
}

bool Database::snapshotTo(const QString &targetPath, const Progress &progress)
{
    requireOpen();
    const QString absoluteTarget = QFileInfo(targetPath).absoluteFilePath();
    // Replacing a file that a program has open would pull it from under it.
    PresenceLock targetLock;
    if (QFileInfo::exists(PresenceLock::lockFilePath(absoluteTarget)))
        targetLock = PresenceLock::acquire(absoluteTarget, OpenMode::Exclusive);
    try {
        files::StagedFile staged(absoluteTarget, QStringLiteral(".tmp"));
        if (!snapshotTo(staged, progress))
            return false;
        staged.install();
        return true;
    } catch (const files::Error &e) {
        throw Error(Error::Kind::Other, e.message(), absoluteTarget);
    }
}

bool Database::snapshotTo(files::StagedFile &staged, const Progress &progress)
{
    requireOpen();
    const QString target = staged.target();
    removeSideFilesWith(staged);
    QString path;
    try {
        path = staged.path();
    } catch (const files::Error &e) {
        throw Error(Error::Kind::Other, e.message(), target);
    }
    useRegularFilesOnly();
    sqlite3 *dest = nullptr;
    // The staged file by its path without links, links refused: the file
    // written is the one the staging holds open, or none.
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    bool cancelled = false;
    int code = rc;
    QString message;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(dest, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(dest, "main", m_connection, "main");
        if (!backup) {
            rc = sqlite3_errcode(dest);
        } else {
            QElapsedTimer waited;
            do {
                rc = sqlite3_backup_step(backup, SnapshotStepPages);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    if (!waited.isValid())
                        waited.start();
                    if (waited.elapsed() > m_busyTimeoutMs)
                        break;
                    QThread::msleep(20);
                    continue;
                }
                waited.invalidate();
                if ((rc == SQLITE_OK || rc == SQLITE_DONE) && progress) {
                    const qint64 total = sqlite3_backup_pagecount(backup);
                    if (!progress(total - sqlite3_backup_remaining(backup), total)) {
                        cancelled = true;
                        break;
                    }
                }
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            const int finish = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE && finish != SQLITE_OK)
                rc = finish;
        }
    }
    if (rc != SQLITE_DONE && !cancelled) {
        code = dest ? sqlite3_extended_errcode(dest) : rc;
        if ((code & 0xff) != (rc & 0xff))
            code = rc;
        message = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            message = QString::fromUtf8(sqlite3_errstr(rc));
    }
    sqlite3_close_v2(dest);

    if (cancelled)
        return false;
    if (rc != SQLITE_DONE)
        throw Error::fromSqlite(code, message, target);
    return true;
}

void removeSideFilesWith(files::StagedFile &staged)
{
    for (const char *suffix : SideSuffixes)
        staged.alsoRemove(QLatin1String(suffix));
    staged.alsoRemove(PresenceLock::lockFilePath(QString()));
}

void deleteDatabaseFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        throw Error(Error::Kind::NotFound, QStringLiteral("Ficheiro não encontrado: %1").arg(path), path);
    PresenceLock lock = PresenceLock::acquire(path, OpenMode::Exclusive);
    // Removed by name in the folder reached by the program's rule: a link
    // on the way is never followed to remove another file of that name.
    if (!files::removeFile(path))
        throw Error(Error::Kind::Other, QStringLiteral("Não foi possível apagar o ficheiro %1").arg(path), path);
    for (const char *suffix : SideSuffixes)
        files::removeFile(path + QLatin1String(suffix));
    // Removed while still held, so nobody locks the old lock file after us.
    files::removeFile(PresenceLock::lockFilePath(path));
}

} // namespace db
