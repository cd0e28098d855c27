#pragma once

#include "platform/report/page_progress.h"
#include "platform/report/rendered_report.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace report
{

enum class ImageFormat { Png, Jpeg };

// Resolution of the page images, and the quality of the JPEG ones.
constexpr int kPageImageDpi = 150;
constexpr int kJpegQuality = 95;

// The file of page `index` (0-based) of `count` when the user chose
// `path`: that path itself for a report of one page, else its base name,
// "-" and the page number with as many digits as the last
// ("Extracto.png": "Extracto-01.png" ... "Extracto-12.png").
QString pageImagePath(const QString &path, int index, int count);

// One page drawn on white at `dpi` dots per inch.
QImage pageImage(const RenderedPage &page, int dpi = kPageImageDpi);

// Writes one image a page, at the names pageImagePath gives. Each image
// goes to a temporary file in the target's folder; only when every page
// is written do they take their names, so a failure or a cancel
// (Cancelled, from `progress`) leaves neither a new file nor a lost old
// one. Does not ask before replacing; throws report::Error. Returns the
// files written.
QStringList writePageImages(const RenderedReport &report, ImageFormat format, const QString &path,
                            const PageProgress &progress = {});

} // namespace report
