#include "platform/db/regular_files_vfs.h"

#include <QFile>

#include <mutex>
#include <utility>
#include <sqlite3.h>
#include <sys/stat.h>

namespace db
{

namespace
{

sqlite3_vfs *systemVfs = nullptr;
sqlite3_vfs ownVfs;
thread_local QString refusedName;

// Something stands at the name and it is not a regular file. A link is
// left to the system's layer, which refuses or follows it as asked.
bool standsNotAFile(const char *name)
{
    struct stat st;
    return name && ::lstat(name, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
}

int openRegular(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    if (standsNotAFile(name)) {
        refusedName = QFile::decodeName(name);
        // The layer must leave a closed file behind.
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return systemVfs->xOpen(systemVfs, name, file, flags, outFlags);
}

int accessRegular(sqlite3_vfs *, const char *name, int flags, int *result)
{
    // What is not a file is no journal to roll back.
    if (flags == SQLITE_ACCESS_EXISTS && standsNotAFile(name)) {
        *result = 0;
        return SQLITE_OK;
    }
    return systemVfs->xAccess(systemVfs, name, flags, result);
}

// The rest goes to the system's layer as it is.
int deleteFile(sqlite3_vfs *, const char *name, int syncDir)
{
    return systemVfs->xDelete(systemVfs, name, syncDir);
}
int fullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return systemVfs->xFullPathname(systemVfs, name, size, out);
}
void *dlOpen(sqlite3_vfs *, const char *name)
{
    return systemVfs->xDlOpen(systemVfs, name);
}
void dlError(sqlite3_vfs *, int size, char *out)
{
    systemVfs->xDlError(systemVfs, size, out);
}
void (*dlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return systemVfs->xDlSym(systemVfs, handle, symbol);
}
void dlClose(sqlite3_vfs *, void *handle)
{
    systemVfs->xDlClose(systemVfs, handle);
}
int randomness(sqlite3_vfs *, int size, char *out)
{
    return systemVfs->xRandomness(systemVfs, size, out);
}
int pause(sqlite3_vfs *, int microseconds)
{
    return systemVfs->xSleep(systemVfs, microseconds);
}
int currentTime(sqlite3_vfs *, double *now)
{
    return systemVfs->xCurrentTime(systemVfs, now);
}
int lastError(sqlite3_vfs *, int size, char *out)
{
    return systemVfs->xGetLastError ? systemVfs->xGetLastError(systemVfs, size, out) : 0;
}
int currentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    return systemVfs->xCurrentTimeInt64(systemVfs, now);
}
int setSystemCall(sqlite3_vfs *, const char *name, sqlite3_syscall_ptr call)
{
    return systemVfs->xSetSystemCall(systemVfs, name, call);
}
sqlite3_syscall_ptr getSystemCall(sqlite3_vfs *, const char *name)
{
    return systemVfs->xGetSystemCall(systemVfs, name);
}
const char *nextSystemCall(sqlite3_vfs *, const char *name)
{
    return systemVfs->xNextSystemCall(systemVfs, name);
}

} // namespace

void useRegularFilesOnly()
{
    static std::once_flag once;
    std::call_once(once, [] {
        systemVfs = sqlite3_vfs_find(nullptr);
        if (!systemVfs)
            return;
        ownVfs = *systemVfs;
        ownVfs.iVersion = systemVfs->iVersion < 3 ? systemVfs->iVersion : 3;
        ownVfs.pNext = nullptr;
        ownVfs.zName = "pelko-ficheiros";
        ownVfs.pAppData = nullptr;
        ownVfs.xOpen = openRegular;
        ownVfs.xDelete = deleteFile;
        ownVfs.xAccess = accessRegular;
        ownVfs.xFullPathname = fullPathname;
        ownVfs.xDlOpen = dlOpen;
        ownVfs.xDlError = dlError;
        ownVfs.xDlSym = dlSym;
        ownVfs.xDlClose = dlClose;
        ownVfs.xRandomness = randomness;
        ownVfs.xSleep = pause;
        ownVfs.xCurrentTime = currentTime;
        ownVfs.xGetLastError = lastError;
        ownVfs.xCurrentTimeInt64 = currentTimeInt64;
        ownVfs.xSetSystemCall = setSystemCall;
        ownVfs.xGetSystemCall = getSystemCall;
        ownVfs.xNextSystemCall = nextSystemCall;
        sqlite3_vfs_register(&ownVfs, 1);
    });
}

QString takeRefusedName()
{
    return std::exchange(refusedName, QString());
}

} // namespace db
