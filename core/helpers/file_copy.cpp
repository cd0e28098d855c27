#include "core/helpers/file_copy.h"

#include "platform/files/files_error.h"
#include "platform/files/folder.h"
#include "platform/files/replacing_file.h"
#include "platform/ui/progress.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <fcntl.h>

namespace
{

constexpr qint64 BlockSize = 4097;

[[noreturn]] void fail(const QString &text)
{
    throw FileCopyError(text.toStdString());
}

} // namespace

bool CopiarFicheiroComProgresso(const QString &source, const QString &target, ui::Progress &progress, bool countDown)
{
    progress.processEvents();

    // Opened by the program's rule for shared folders: a link that another
    // user planted at the name or on the way is refused, never read.
    files::UniqueFd fd;
    try {
        fd = files::openFile(source, O_RDONLY);
    } catch (const files::Error &e) {
        fail(QStringLiteral("Não foi possível abrir o ficheiro \"%1\": %2")
                 .arg(QDir::toNativeSeparators(source), e.message()));
    }
    QFile in;
    if (!in.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        fail(QStringLiteral("Não foi possível abrir o ficheiro \"%1\": %2")
                 .arg(QDir::toNativeSeparators(source), in.errorString()));
    // Unbuffered so that a short write (a full disk) shows in the count
    // written instead of being committed as a complete file.
    files::ReplacingFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(QStringLiteral("Não foi possível criar o ficheiro \"%1\": %2")
                 .arg(QDir::toNativeSeparators(target), out.errorString()));

    const qint64 size = in.size();
    qint64 position = countDown ? size : 0;
    progress.setRange(0, size);
    progress.setPosition(position);

    QByteArray block(BlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(block.data(), BlockSize);
        if (got < 0)
            fail(QStringLiteral("Erro ao ler o ficheiro \"%1\": %2")
                     .arg(QDir::toNativeSeparators(source), in.errorString()));
        if (got == 0)
            break;
        if (out.write(block.constData(), got) != got)
            fail(QStringLiteral("Erro ao escrever o ficheiro \"%1\": %2")
                     .arg(QDir::toNativeSeparators(target), out.errorString()));
        position = countDown ? std::max<qint64>(position - got, 0) : position + got;
        progress.setPosition(position);
    }
    in.close();
    if (!out.commit())
        fail(QStringLiteral("Erro ao gravar o ficheiro \"%1\": %2")
                 .arg(QDir::toNativeSeparators(target), out.errorString()));

    progress.processEvents();
    return true;
}
