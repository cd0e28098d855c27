/*
 * Opens a file for reading by getting its descriptor from openFile and handing it to QFile,
 * turning a thrown Error into errorString() and false.
 */
#include "platform/files/reading_file.h"

#include "platform/files/files_error.h"
#include "platform/files/folder.h"

#include <QFileInfo>

#include <fcntl.h>

namespace files
{

ReadingFile::ReadingFile(const QString &path) : m_path(QFileInfo(path).absoluteFilePath())
{
}

bool ReadingFile::open(OpenMode mode)
{
    if (isOpen()) {
        setErrorString(QStringLiteral("O ficheiro já está aberto."));
        return false;
    }
    if ((mode & QIODevice::WriteOnly) || !(mode & QIODevice::ReadOnly)) {
        setErrorString(QStringLiteral("O ficheiro %1 só pode ser aberto para leitura.").arg(m_path));
        return false;
    }
    try {
        UniqueFd fd = openFile(m_path, O_RDONLY);
        if (!QFile::open(fd.get(), mode, QFileDevice::AutoCloseHandle))
            return false;
        // Ownership passes to QFile only after its open succeeded; until then `fd` still closes
        // the descriptor on an early return, and without the release both would close it.
        fd.release();
        return true;
    } catch (const Error &e) {
        setErrorString(e.message());
        return false;
    }
}

} // namespace files
