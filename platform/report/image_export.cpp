/*
 * Draws the pages of a rendered report as PNG or JPEG files, one for each page. Pages are painted
 * and encoded one after another into numbered temporary files, and a second pass moves them to
 * their final names. The page index ties the two passes together: it names the temporary file and
 * selects the target.
 */
#include "platform/report/image_export.h"

#include "platform/files/files_error.h"
#include "platform/files/replacing_file.h"
#include "platform/report/error.h"
#include "platform/report/page_painter.h"
#include "platform/report/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

namespace report
{

QString pageImagePath(const QString &path, int index, int count)
{
    if (count <= 1)
        return path;
    const QFileInfo info(path);
    // The width comes from the count, so that names sort in page order: page 1 of 12 gets "01".
    const int digits = static_cast<int>(QString::number(count).size());
    // completeBaseName keeps everything up to the last point, so "a.b.png" becomes "a.b-01.png".
    QString name =
        info.completeBaseName() + QLatin1Char('-') + QStringLiteral("%1").arg(index + 1, digits, 10, QLatin1Char('0'));
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return info.dir().filePath(name);
}

// Page sizes are in millimetres: 210 x 297 at 150 dpi gives 1240 x 1754 pixels. At least one pixel
// is kept each way, because an image without area is null and would be reported below as lack of
// memory.
QImage pageImage(const RenderedPage &page, int dpi)
{
    const double pxPerMm = dpi / 25.4;
    QImage image(std::max(1, qRound(page.size.width() * pxPerMm)), std::max(1, qRound(page.size.height() * pxPerMm)),
                 QImage::Format_RGB32);
    if (image.isNull())
        throw Error(QStringLiteral("Não há memória para a imagem da página."));
    // The image says its resolution, so that fonts keep their sizes.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage has undefined pixels, so the background must be filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, pxPerMm);
    painter.end();
    return image;
}

namespace
{

} // namespace

QStringList writePageImages(const RenderedReport &report, ImageFormat format, const QString &path,
                            const PageProgress &progress)
{
    const int count = report.pages.size();
    const QByteArray kind = format == ImageFormat::Png ? "png" : "jpeg";
    // Every page is drawn in the private temporary folder, and the pages
    // are put at their names only once all are drawn: a stop or a failure
    // leaves the files that were there as they were.
    QTemporaryDir folder(privateTempFolder() + QStringLiteral("/paginas-XXXXXX"));
    // The folder is deleted with its contents when `folder` goes out of scope, on return or on a
    // throw.
    if (!folder.isValid())
        throw Error(QStringLiteral("Não foi possível criar uma pasta temporária para as imagens: %1")
                        .arg(folder.errorString()));
    QStringList targets;
    for (int i = 0; i < count; ++i) {
        // Called before the page is drawn, with its 1-based number, so a stop does not wait for
        // another page.
        checkProgress(progress, i + 1, count);
        targets << QFileInfo(pageImagePath(path, i, count)).absoluteFilePath();
        QFile file(folder.filePath(QString::number(i)));
        if (!file.open(QIODevice::WriteOnly))
            throw Error(QStringLiteral("Não foi possível criar o ficheiro \"%1\": %2")
                            .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        QImageWriter writer(&file, kind);
        if (format == ImageFormat::Jpeg)
            writer.setQuality(kJpegQuality);
        const bool written = writer.write(pageImage(report.pages[i]));
        // Buffered data may fail only at the flush, so success from the writer is not enough. The
        // message names the target, the file the user knows.
        if (!written || !file.flush() || file.error() != QFileDevice::NoError)
            throw Error(QStringLiteral("Não foi possível gravar o ficheiro \"%1\": %2")
                            .arg(QDir::toNativeSeparators(targets.last()),
                                 written ? file.errorString() : writer.errorString()));
    }
    try {
        for (int i = 0; i < count; ++i)
            files::placeFile(folder.filePath(QString::number(i)), targets[i]);
    } catch (const files::Error &e) {
        // Callers expect report::Error, so the error of the files library is converted.
        throw Error(e.message());
    }
    return targets;
}

} // namespace report
