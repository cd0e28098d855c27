/*
 * Packs one file or a list of entries into a new zip archive through libzip, and reads archives
 * back entry by entry. Both writers only describe the entries at first; the bytes are read,
 * compressed and written inside zip_close, so progress, cancelling and most failures come from
 * that one call. The reader takes the declared names and sizes into a list when it opens, and
 * extraction then holds the inflated data to those sizes while copying it in chunks. Failures
 * leave as Error, including the files::Error ones caught here, while a cancel is a plain false.
 */
#include "platform/zip/archive.h"

#include "platform/files/files_error.h"
#include "platform/files/folder.h"
#include "platform/files/private_temp.h"
#include "platform/files/replacing_file.h"
#include "platform/text/code_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <fcntl.h>
#include <memory>

namespace zipfile
{

namespace
{

constexpr int MaximumDeflateLevel = 9;
constexpr qint64 ReadChunk = 256 * 1024;

// For failures of zip_open and zip_fdopen, which give back no archive to ask, just a code. The
// text belongs to the zip_error_t, so it is copied into a QString before zip_error_fini releases
// it.
QString libzipMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString message = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return message;
}

// The text belongs to the archive: call this before zip_discard, never after it.
QString archiveMessage(::zip *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// Shared by the two callbacks below, which libzip calls during zip_close. It points to the
// caller's Progress, so both must outlive that call.
struct WriteState {
    const Progress *progress;
    qint64 total;
    bool cancelled = false;
};

// libzip gives the work done as a fraction from 0 to 1, turned here into bytes of the source: with
// a total of 2,000,000, a fraction of 0.25 is reported as 500,000. This callback has no way to
// stop libzip, so a refusal is just noted for writeCancel. An empty Progress is tested first
// because calling an empty std::function throws.
void writeProgress(::zip *, double done, void *data)
{
    auto *state = static_cast<WriteState *>(data);
    if (*state->progress && !(*state->progress)(qint64(done * double(state->total)), state->total))
        state->cancelled = true;
}

// libzip asks this while it writes; a value other than zero makes zip_close give up and fail.
int writeCancel(::zip *, void *data)
{
    return static_cast<WriteState *>(data)->cancelled ? 1 : 0;
}

// A name is ASCII, else UTF-8 when the archive flags it so, else the DOS
// code page it was written in.
QString entryName(::zip *archive, zip_uint64_t index)
{
    const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return QString();
    const QByteArray bytes(raw);
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes);
    // With the strict flag libzip turns a name not marked as UTF-8 from code page 437 into UTF-8,
    // and leaves a marked one alone. Equal bytes therefore mean UTF-8. A stored byte 0x82 comes
    // back as the two bytes C3 A9, differs from the raw name, and is decoded as code page 850
    // instead.
    const char *strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    if (strict && bytes == QByteArray(strict))
        return QString::fromUtf8(bytes);
    return text::decode(bytes, CodePage::Ibm850);
}

} // namespace

bool writeSingleFileArchive(const QString &archivePath, const QString &sourceFile, const QString &entryName,
                            const Progress &progress)
{
    // Checked before any file is made. Both kinds of slash are refused, so the entry cannot name a
    // folder.
    if (entryName.isEmpty() || entryName.contains(QLatin1Char('/')) || entryName.contains(QLatin1Char('\\')))
        throw Error(QStringLiteral("Nome inválido para o ficheiro dentro da cópia: %1").arg(entryName));
    const QFileInfo source(sourceFile);
    if (!source.isFile())
        throw Error(
            QStringLiteral("Não foi possível encontrar o ficheiro:\r\n%1").arg(QDir::toNativeSeparators(sourceFile)));
    const QString target = QFileInfo(archivePath).absoluteFilePath();

    // libzip writes an archive by name, under a name of its own beside it:
    // it is made in the private temporary folder, where nobody else can
    // put anything in its way, and then copied to its place.
    QString tempPath;
    {
        QString folder;
        try {
            folder = files::privateTempPath();
        } catch (const files::Error &e) {
            throw Error(e.message());
        }
        // Used to obtain a unique name: the file is removed when `temp` leaves this block. That
        // has to happen before zip_open, whose ZIP_EXCL refuses a name that already exists.
        QTemporaryFile temp(folder + QStringLiteral("/arquivo-XXXXXX.zip"));
        if (!temp.open())
            throw Error(QStringLiteral("Não foi possível criar o ficheiro %1: %2")
                            .arg(QDir::toNativeSeparators(temp.fileTemplate()), temp.errorString()));
        tempPath = temp.fileName();
    }
    // Always throws, so the code after a call to it can rely on the check having passed. It does
    // not touch the archive, which must be discarded before the call if it is open.
    const auto fail = [&tempPath](const QString &message) {
        QFile::remove(tempPath);
        throw Error(message);
    };

    int code = 0;
    ::zip *archive = zip_open(QFile::encodeName(tempPath).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive)
        fail(QStringLiteral("Não foi possível criar o ficheiro %1: %2")
                 .arg(QDir::toNativeSeparators(target), libzipMessage(code)));
    WriteState state{&progress, source.size()};
    bool added = false;
    QString failure;
    zip_source_t *data = zip_source_file(archive, QFile::encodeName(source.absoluteFilePath()).constData(), 0, 0);
    if (data) {
        const text::Encoded name = text::encode(entryName, CodePage::Ibm850);
        // The bytes are in code page 850, yet are declared as 437: libzip then stores them
        // unchanged and does not mark them as UTF-8, and entryName reads such a name back as 850.
        const zip_int64_t index = zip_file_add(archive, name.bytes.constData(), data, ZIP_FL_ENC_CP437);
        if (index < 0) {
            // A source passes to the archive only when zip_file_add succeeds. After a failure it
            // is still ours to free; after a success, freeing it here would free it twice.
            zip_source_free(data);
        } else {
            added = zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, MaximumDeflateLevel) == 0;
        }
    }
    if (!added) {
        // Copied first, because the discard destroys the archive that holds the message.
        failure = archiveMessage(archive);
        zip_discard(archive);
        fail(QStringLiteral("Não foi possível criar o ficheiro %1: %2").arg(QDir::toNativeSeparators(target), failure));
    }
    // Registered before zip_close, where the work is done. The 0.01 keeps libzip from reporting
    // steps smaller than one hundredth of the whole.
    zip_register_progress_callback_with_state(archive, 0.01, &writeProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(archive, &writeCancel, nullptr, &state);
    // A failed zip_close leaves the archive open, so it still has to be discarded. A cancel
    // arrives here as a failure too, and the flag is what tells it from a real error.
    if (zip_close(archive) != 0) {
        failure = archiveMessage(archive);
        zip_discard(archive);
        if (state.cancelled) {
            QFile::remove(tempPath);
            return false;
        }
        fail(QStringLiteral("Não foi possível criar o ficheiro %1: %2").arg(QDir::toNativeSeparators(target), failure));
    }
    // The refusal may come with the last progress report, too late for libzip to stop. The archive
    // is then complete, but it is dropped all the same and the target is not touched.
    if (state.cancelled) {
        QFile::remove(tempPath);
        return false;
    }
    try {
        files::placeFile(tempPath, target);
    } catch (const files::Error &e) {
        fail(e.message());
    }
    // The archive is already in place, so the answer is ignored: a false here no longer cancels.
    if (progress)
        progress(state.total, state.total);
    return true;
}

// Unlike writeSingleFileArchive, this works directly at the final path and has neither progress
// nor cancel. Entries are added in list order, and nothing of their data is written before
// zip_close.
void writeArchive(const QString &archivePath, const QList<NewEntry> &entries)
{
    const QString shown = QDir::toNativeSeparators(archivePath);
    const QByteArray nativePath = QFile::encodeName(archivePath);
    int code = 0;
    ::zip *archive = zip_open(nativePath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw Error(QStringLiteral("Não foi possível criar o ficheiro %1: %2").arg(shown, libzipMessage(code)));
    // Discards the archive, removes the file at the path and throws, so no call to it returns. The
    // reason comes in as a QString made before the discard, and so outlives the archive.
    const auto fail = [&](const QString &reason) {
        zip_discard(archive);
        QFile::remove(archivePath);
        throw Error(QStringLiteral("Não foi possível criar o ficheiro %1: %2").arg(shown, reason));
    };
    for (const NewEntry &entry : entries) {
        // libzip reads a buffer's bytes when the archive is closed: they
        // stay in `entries` until then.
        zip_source_t *data =
            entry.sourceFile.isEmpty()
                ? zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0)
                : zip_source_file(archive, QFile::encodeName(entry.sourceFile).constData(), 0, 0);
        if (!data)
            fail(archiveMessage(archive));
        const QByteArray name = entry.name.toUtf8();
        const zip_int64_t index = zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            fail(archiveMessage(archive));
        }
        // Level 0 asks libzip for its default deflate level, not for no compression; storing as is
        // comes from ZIP_CM_STORE.
        if (zip_set_file_compression(archive, zip_uint64_t(index), entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) !=
            0)
            fail(archiveMessage(archive));
    }
    if (zip_close(archive) != 0)
        fail(archiveMessage(archive));
}

Reader::Reader(const QString &path) : m_path(path)
{
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("O ficheiro %1 não foi encontrado").arg(QDir::toNativeSeparators(path)));
    // Opened by the program's rule for shared folders: a link that another
    // user planted at the name or on the way is refused, never read.
    files::UniqueFd fd;
    try {
        fd = files::openFile(path, O_RDONLY);
    } catch (const files::Error &e) {
        throw Error(e.message());
    }
    int code = 0;
    // On success the archive takes over the descriptor, which is why it is released from `fd`. On
    // failure `fd` still owns it and closes it as the exception leaves.
    m_archive = zip_fdopen(fd.get(), ZIP_CHECKCONS, &code);
    if (m_archive)
        fd.release(); // the archive closes it
    if (!m_archive)
        throw Error(QStringLiteral("O ficheiro %1 não é uma cópia válida (%2).")
                        .arg(QDir::toNativeSeparators(path), libzipMessage(code)));
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_archive, zip_uint64_t(i), 0, &st) != 0)
            continue;
        Entry e;
        e.name = entryName(m_archive, zip_uint64_t(i));
        // libzip marks which fields it could fill in. A field it could not is kept as -1, which
        // cannot be confused with a real size of 0 or with method 0.
        e.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
        e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : -1;
        e.method = (st.valid & ZIP_STAT_COMP_METHOD) ? int(st.comp_method) : -1;
        m_entries << e;
    }
}

Reader::~Reader()
{
    // Discarded rather than closed: zip_close is the call that writes changes back, and a reader
    // has none to write.
    if (m_archive)
        zip_discard(m_archive);
}

// The commit comes after the other overload has read the entry to its end and checked it. A cancel
// or an exception leaves before the commit.
bool Reader::extract(int index, const QString &targetPath, qint64 maxBytes, const Progress &progress)
{
    files::ReplacingFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível criar o ficheiro %1: %2")
                        .arg(QDir::toNativeSeparators(targetPath), target.errorString()));
    if (!extract(index, target, maxBytes, progress))
        return false;
    if (!target.commit())
        throw Error(QStringLiteral("Não foi possível gravar o ficheiro %1: %2")
                        .arg(QDir::toNativeSeparators(targetPath), target.errorString()));
    return true;
}

bool Reader::extract(int index, QIODevice &target, qint64 maxBytes, const Progress &progress)
{
    if (index < 0 || index >= m_entries.size())
        throw Error(QStringLiteral("A cópia %1 não tem esse ficheiro.").arg(QDir::toNativeSeparators(m_path)));
    const Entry &entry = m_entries.at(index);
    // Refused before anything is written: what the entry declares is more
    // than the caller takes.
    if (entry.size > maxBytes)
        throw Error(QStringLiteral("A cópia %1 não é válida: o ficheiro que contém declara %2 bytes, mais do que os %3 "
                                   "aceites.")
                        .arg(QDir::toNativeSeparators(m_path))
                        .arg(entry.size)
                        .arg(maxBytes));
    // An entry without a declared size has -1 here and is never accepted: its first byte is
    // already past the limit, and if it is empty the final comparison of 0 with -1 fails.
    const qint64 limit = entry.size;
    // Closes the entry on every way out, the exceptions and the cancel included.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> file(zip_fopen_index(m_archive, zip_uint64_t(index), 0),
                                                            &zip_fclose);
    if (!file)
        throw Error(QStringLiteral("Não foi possível ler a cópia %1: %2")
                        .arg(QDir::toNativeSeparators(m_path), archiveMessage(m_archive)));
    QByteArray buffer(ReadChunk, Qt::Uninitialized);
    qint64 written = 0;
    // Reads on until libzip returns 0, even once the declared size is reached, because the
    // checksum is compared at the end of the data and a mismatch shows as a negative count. With
    // full reads, an entry of 300,000 bytes brings `written` to 262,144, then to 300,000, and a
    // third read finds the end.
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0)
            throw Error(QStringLiteral("A cópia %1 está danificada: %2")
                            .arg(QDir::toNativeSeparators(m_path), QString::fromUtf8(zip_file_strerror(file.get()))));
        if (n == 0)
            break;
        written += n;
        // An entry that inflates beyond what it declares (and so, possibly,
        // beyond what the caller takes) is not read any further, and the
        // part that goes beyond is never written.
        if (written > limit)
            throw Error(QStringLiteral("A cópia %1 não é válida: o ficheiro que contém é maior do que declara.")
                            .arg(QDir::toNativeSeparators(m_path)));
        if (target.write(buffer.constData(), n) != n)
            throw Error(QStringLiteral("Não foi possível gravar o ficheiro extraído da cópia %1: %2")
                            .arg(QDir::toNativeSeparators(m_path), target.errorString()));
        // Asked after each chunk has been written, so a cancel leaves that chunk in `target`, and
        // one on the last chunk still returns false.
        if (progress && !progress(written, entry.size))
            return false;
    }
    // Data past the limit was refused in the loop, so what is caught here is an entry that ended
    // early.
    if (written != entry.size)
        throw Error(QStringLiteral("A cópia %1 está danificada: o ficheiro que contém está incompleto.")
                        .arg(QDir::toNativeSeparators(m_path)));
    return true;
}

} // namespace zipfile
