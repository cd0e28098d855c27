#include "platform/report/image_export.h"

#include "platform/report/error.h"
#include "platform/report/page_painter.h"
#include "platform/text/file_sync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>

#include <cstdio>

namespace report
{

QString pageImagePath(const QString &path, int index, int count)
{
    if (count <= 1)
        return path;
    const QFileInfo info(path);
    const int digits = static_cast<int>(QString::number(count).size());
    QString name =
        info.completeBaseName() + QLatin1Char('-') + QStringLiteral("%1").arg(index + 1, digits, 10, QLatin1Char('0'));
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return info.dir().filePath(name);
}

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
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, pxPerMm);
    painter.end();
    return image;
}

namespace
{

// The temporary files of an export in progress: removed unless they all
// took their names.
class PendingFiles
{
public:
    ~PendingFiles()
    {
        for (const auto &[temporary, target] : m_files)
            QFile::remove(temporary);
    }

    void add(const QString &temporary, const QString &target) { m_files.emplace_back(temporary, target); }

    // Renames each file over its target.
    QStringList commit()
    {
        QStringList written;
        for (const auto &[temporary, target] : m_files) {
            if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
                throw Error(
                    QStringLiteral("Não foi possível gravar o ficheiro \"%1\".").arg(QDir::toNativeSeparators(target)));
            written << target;
        }
        m_files.clear();
        return written;
    }

private:
    std::vector<std::pair<QString, QString>> m_files;
};

} // namespace

QStringList writePageImages(const RenderedReport &report, ImageFormat format, const QString &path,
                            const PageProgress &progress)
{
    const int count = report.pages.size();
    const QByteArray kind = format == ImageFormat::Png ? "png" : "jpeg";
    PendingFiles pending;
    for (int i = 0; i < count; ++i) {
        checkProgress(progress, i + 1, count);
        const QString target = QFileInfo(pageImagePath(path, i, count)).absoluteFilePath();
        const QString shown = QDir::toNativeSeparators(target);
        QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
        file.setAutoRemove(false);
        if (!file.open())
            throw Error(QStringLiteral("Não foi possível criar o ficheiro \"%1\": %2").arg(shown, file.errorString()));
        pending.add(file.fileName(), target);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
        QImageWriter writer(&file, kind);
        if (format == ImageFormat::Jpeg)
            writer.setQuality(kJpegQuality);
        const bool written = writer.write(pageImage(report.pages[i]));
        if (!written || !file.flush() || file.error() != QFileDevice::NoError)
            throw Error(QStringLiteral("Não foi possível gravar o ficheiro \"%1\": %2")
                            .arg(shown, written ? file.errorString() : writer.errorString()));
        file.close();
        if (!text::syncFile(file.fileName()))
            throw Error(QStringLiteral("Não foi possível gravar o ficheiro \"%1\".").arg(shown));
    }
    return pending.commit();
}

} // namespace report
