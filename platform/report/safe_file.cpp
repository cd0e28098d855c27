/*
 * Writes files through files::ReplacingFile, so the target changes only at commit(). One way takes
 * the finished bytes and can ask before replacing; the other lets a callback produce the content
 * and does not ask. In both, a failure before the commit cancels the writing and reaches the
 * caller as an exception, while a declined question is just a false result.
 */
#include "platform/report/safe_file.h"

#include "platform/files/replacing_file.h"
#include "platform/report/error.h"
#include "platform/ui/interaction.h"

#include <QDir>
#include <QFileInfo>

namespace report
{

bool confirmOverwrite(const QString &path, QWidget *owner)
{
    if (!QFileInfo::exists(path))
        return true;
    ui::MessageRequest request;
    request.owner = owner;
    request.type = ui::MessageType::Confirmation;
    request.buttons = ui::Button::Yes | ui::Button::No;
    request.defaultButton = ui::Button::No;
    request.text =
        QStringLiteral("O ficheiro \"%1\" já existe.\r\n\r\nDeseja substituí-lo?").arg(QDir::toNativeSeparators(path));
    // Anything but Yes counts as a refusal, a dismissed question included.
    return ui::interaction().message(request) == ui::ModalResult::Yes;
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, Overwrite overwrite, QWidget *owner)
{
    // Asked before the file is opened, so a refusal touches nothing on the disk.
    if (overwrite == Overwrite::Ask && !confirmOverwrite(path, owner))
        return false;
    const QString shown = QDir::toNativeSeparators(path);
    files::ReplacingFile file(path);
    // Unbuffered, so that every failed write is seen here and not lost in
    // a buffer flushed at the end.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Não foi possível criar o ficheiro \"%1\": %2").arg(shown, file.errorString()));
    qint64 written = 0;
    // write() may take fewer bytes than offered, so the loop goes on from where it stopped. A
    // result of 0 counts as a failure too, or the loop might never end. Empty `bytes` skip the
    // loop and commit an empty file.
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            // Copied before cancelWriting(), which could change the device's error text.
            const QString reason = file.errorString();
            file.cancelWriting();
            throw Error(QStringLiteral("Não foi possível gravar o ficheiro \"%1\": %2").arg(shown, reason));
        }
        written += n;
    }
    if (!file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o ficheiro \"%1\": %2").arg(shown, file.errorString()));
    return true;
}

void writeFileStreaming(const QString &path, const std::function<void(QIODevice &)> &write)
{
    const QString shown = QDir::toNativeSeparators(path);
    files::ReplacingFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível criar o ficheiro \"%1\": %2").arg(shown, file.errorString()));
    // Catches everything, because the writing must be cancelled whatever `write` throws; the bare
    // throw then passes on the same exception with its type kept.
    try {
        write(file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    // A write that failed on the way makes the commit fail and removes the
    // temporary file.
    if (!file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o ficheiro \"%1\": %2").arg(shown, file.errorString()));
}

} // namespace report
