/*
 * Gives shapelib open, remove and error functions that go through the files module and collect
 * messages. Those functions find their ShapelibHooks through two thread-local pointers. The
 * objects form a stack, each one restoring the previous on destruction, so they must go in the
 * reverse order of their making and on the same thread, as local variables do.
 */
#include "platform/dbf/shapelib_hooks.h"

#include "platform/files/files_error.h"
#include "platform/files/folder.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>

namespace dbf
{

namespace
{

thread_local ShapelibHooks *current = nullptr;
thread_local QByteArray *currentMessage = nullptr;

void keep(const char *message)
{
    if (currentMessage && message) {
        if (!currentMessage->isEmpty())
            currentMessage->append("; ");
        currentMessage->append(message);
    }
}

// The flags of open(2) for an fopen mode ("rb", "rb+", "wb", "w"...).
int flagsOf(const char *access)
{
    // The plus is searched for because it may stand before or after the "b": "rb+" and "r+b" both
    // give O_RDWR.
    const bool update = std::strchr(access, '+') != nullptr;
    switch (access[0]) {
    case 'w':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
        return update ? O_RDWR : O_RDONLY;
    }
}

bool namesTable(const char *name)
{
    const size_t n = std::strlen(name);
    return n >= 4 && ::strcasecmp(name + n - 4, ".dbf") == 0;
}

// The other hooks are shapelib's own, which take an SAFile as a FILE.
SAFile streamOf(files::UniqueFd fd, const char *access)
{
    FILE *stream = ::fdopen(fd.get(), access);
    if (!stream) {
        keep(std::strerror(errno));
        return nullptr;
    }
    // fdopen owns the descriptor only once it succeeds. Without the release it would be closed
    // twice; on the failure above, `fd` still closes it.
    fd.release();
    return reinterpret_cast<SAFile>(stream);
}

SAFile openByRule(const char *name, const char *access)
{
    if (current && namesTable(name)) {
        // Writer hands nothing over, so its table is invalid here and the name is opened below.
        files::UniqueFd table = current->takeTable();
        if (table.isValid())
            return streamOf(std::move(table), access);
    }
    // The exception must not pass through shapelib's C code, so it ends here as a null stream.
    try {
        return streamOf(files::openFile(QFile::decodeName(name), flagsOf(access)), access);
    } catch (const files::Error &e) {
        // shapelib looks for files that may well be missing (a table's
        // .cpg, the other case of an extension): only other failures are
        // told.
        if (e.kind() != files::Error::Kind::System || e.code() != ENOENT)
            keep(e.message().toLocal8Bit().constData());
        return nullptr;
    }
}

int removeByRule(const char *name)
{
    try {
        return files::removeFile(QFile::decodeName(name)) ? 0 : -1;
    } catch (const files::Error &e) {
        keep(e.message().toLocal8Bit().constData());
        return -1;
    }
}

} // namespace

ShapelibHooks::ShapelibHooks() : m_previous(current)
{
    // The defaults come first, as they would overwrite the three functions set below.
    SASetupDefaultHooks(&m_hooks);
    m_hooks.FOpen = openByRule;
    m_hooks.Remove = removeByRule;
    m_hooks.Error = keep;
    current = this;
    currentMessage = &m_message;
}

ShapelibHooks::~ShapelibHooks()
{
    current = m_previous;
    currentMessage = m_previous ? &m_previous->m_message : nullptr;
}

QString ShapelibHooks::detail() const
{
    return m_message.isEmpty() ? QString() : QStringLiteral(": ") + QString::fromLocal8Bit(m_message).trimmed();
}

} // namespace dbf
