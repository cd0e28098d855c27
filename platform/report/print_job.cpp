/*
 * Prints a rendered report to a printer queue or a PDF file. Both ways start the same: the wanted
 * pages are drawn into a PDF inside a temporary folder, and only a finished PDF is submitted to
 * the spooler or placed at the target path. Settings read from a QPrinter feed both the drawing
 * and the options sent with the job. The spooler is CUPS unless another one has been installed,
 * which is state shared by the whole process. A separate path lets a caller's own drawing function
 * use a QPrinter with the same protection for an existing file.
 */
#include "platform/report/print_job.h"

#include "platform/files/files_error.h"
#include "platform/files/replacing_file.h"
#include "platform/report/cups_spooler.h"
#include "platform/report/error.h"
#include "platform/report/page_painter.h"
#include "platform/report/temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>

namespace report
{

namespace
{

// Where Qt's print dialog keeps the options of a CUPS queue on the
// printer's engine: Qt's own key, not public, the same since Qt 5; a test
// fails when the Qt in use keeps them elsewhere.
constexpr auto kQueueOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

std::unique_ptr<PrintSpooler> &installed()
{
    // Null means nothing is installed, and printSpooler() then falls back to CUPS.
    static std::unique_ptr<PrintSpooler> spooler;
    return spooler;
}

QPageLayout paperOf(const RenderedPage &page)
{
    return QPageLayout(page.pageSize, page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Draws pages `from` to `to` (1-based) into the PDF `path`.
void drawJob(const RenderedReport &report, const PrintSettings &settings, int from, int to, const QString &path,
             const PageProgress &progress)
{
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setResolution(settings.resolution);
    pdf.setColorMode(settings.grayscale ? QPrinter::GrayScale : QPrinter::Color);
    pdf.setDocName(settings.title);
    pdf.setCreator(QCoreApplication::applicationName());
    pdf.setFullPage(true);
    // The first page's paper has to be set before the painter begins; later pages get theirs in
    // the loop.
    pdf.setPageLayout(paperOf(report.pages[from - 1]));
    // Declared after the printer so that it is destroyed first: when an exception leaves the loop,
    // the painter still has its device to end on.
    QPainter painter;
    if (!painter.begin(&pdf))
        throw Error(QStringLiteral("Não foi possível iniciar a impressão."));
    // Pixels per millimetre, at 25.4 mm to the inch: 600 dpi gives about 23.6.
    const double pxPerMm = pdf.resolution() / 25.4;
    // Progress counts within the range, not the report: for pages 3 to 5, page 3 is reported as 1
    // of 3.
    for (int i = from; i <= to; ++i) {
        // A stop leaves the painter to end the file, which is thrown away.
        checkProgress(progress, i - from + 1, to - from + 1);
        const RenderedPage page = report.pages[i - 1];
        if (i > from) {
            // A layout applies from the next page on, so it must be set before newPage() for pages
            // of mixed size or orientation.
            pdf.setPageLayout(paperOf(page));
            pdf.newPage();
        }
        paintPage(painter, page, pxPerMm);
    }
    if (!painter.end())
        throw Error(QStringLiteral("Não foi possível preparar a impressão."));
}

// A folder of the private temporary folder that a job is drawn in: Qt's
// printer writes by name, so the job is handed over only once it is
// whole, to the printer or put at the file's place (a stop or a failure
// leaves no file and keeps the old one).
class JobFolder
{
public:
    JobFolder() : m_folder(privateTempFolder() + QStringLiteral("/impressao-XXXXXX"))
    {
        if (!m_folder.isValid())
            throw Error(QStringLiteral("Não foi possível criar uma pasta temporária para a impressão: %1")
                            .arg(m_folder.errorString()));
    }

    QString job() const { return m_folder.filePath(QStringLiteral("impressao.pdf")); }
    // Puts the job at `file` by the shared folders' rule (files::placeFile).
    void placeAt(const QString &file) const
    {
        try {
            files::placeFile(job(), QFileInfo(file).absoluteFilePath());
        } catch (const files::Error &e) {
            throw Error(e.message());
        }
    }

private:
    // Deletes the folder and the PDF in it when the JobFolder goes out of scope.
    QTemporaryDir m_folder;
};

} // namespace

PrintSettings printSettingsOf(const QPrinter &printer)
{
    PrintSettings s;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        s.file = printer.outputFileName();
    else
        s.printer = printer.printerName();
    s.title = printer.docName();
    // Other range kinds leave both page fields at their defaults. Negative numbers become 0, which
    // printReport() takes as no limit on that side.
    if (printer.printRange() == QPrinter::PageRange) {
        s.fromPage = std::max(0, printer.fromPage());
        s.toPage = std::max(0, printer.toPage());
    }
    s.copies = std::max(1, printer.copyCount());
    s.collate = printer.collateCopies();
    // A plain cast: the enumerators of PrintSettings::Duplex must keep the same values as
    // QPrinter's.
    s.duplex = static_cast<PrintSettings::Duplex>(printer.duplex());
    s.grayscale = printer.colorMode() == QPrinter::GrayScale;
    s.resolution = printer.resolution();
    if (s.file.isEmpty())
        s.queueOptions = queueOptionsOf(printer);
    return s;
}

QStringList queueOptionsOf(const QPrinter &printer)
{
    return printer.printEngine()->property(kQueueOptionsKey).toStringList();
}

JobOptions jobOptions(const PrintSettings &settings, const RenderedPage &paper)
{
    JobOptions options;
    // One paper serves the whole job; printReport() passes the first page it prints, not the first
    // of the report.
    options.emplace_back(CUPS_MEDIA, paper.pageSize.key().toUtf8());
    if (settings.copies > 1) {
        options.emplace_back(CUPS_COPIES, QByteArray::number(settings.copies));
        if (settings.collate)
            options.emplace_back("Collate", "True");
    }
    const bool landscape = paper.orientation == QPageLayout::Landscape;
    switch (settings.duplex) {
    case PrintSettings::Duplex::None:
        options.emplace_back(CUPS_SIDES, CUPS_SIDES_ONE_SIDED);
        break;
    case PrintSettings::Duplex::Auto:
        // Automatic duplex turns on the long edge for portrait and on the short edge for
        // landscape, so that the back reads the same way up.
        options.emplace_back(CUPS_SIDES, landscape ? CUPS_SIDES_TWO_SIDED_LANDSCAPE : CUPS_SIDES_TWO_SIDED_PORTRAIT);
        break;
    case PrintSettings::Duplex::LongSide:
        options.emplace_back(CUPS_SIDES, CUPS_SIDES_TWO_SIDED_PORTRAIT);
        break;
    case PrintSettings::Duplex::ShortSide:
        options.emplace_back(CUPS_SIDES, CUPS_SIDES_TWO_SIDED_LANDSCAPE);
        break;
    }
    if (landscape)
        options.emplace_back("landscape", "");
    // The list is flat: name, value, name, value. Five entries give two pairs, and the unpaired
    // fifth is ignored.
    for (qsizetype i = 0; i + 1 < settings.queueOptions.size(); i += 2)
        options.emplace_back(settings.queueOptions[i].toLocal8Bit(), settings.queueOptions[i + 1].toLocal8Bit());
    return options;
}

PrintSpooler &printSpooler()
{
    static CupsPrintSpooler cups;
    return installed() ? *installed() : static_cast<PrintSpooler &>(cups);
}

std::unique_ptr<PrintSpooler> installPrintSpooler(std::unique_ptr<PrintSpooler> spooler)
{
    // Taken out before the assignment, which would otherwise destroy it. The caller owns the
    // result and can install it again later; installing null goes back to CUPS.
    std::unique_ptr<PrintSpooler> previous = std::move(installed());
    installed() = std::move(spooler);
    return previous;
}

void printReport(const RenderedReport &report, const PrintSettings &settings, const PageProgress &progress)
{
    if (report.pages.empty())
        return;
    const int count = report.pages.size();
    // Of 10 pages, 0 to 0 prints 1 to 10, and 8 to 20 prints 8 to 10. A range starting at 12 is
    // empty and returns without an error.
    const int from = std::max(1, settings.fromPage);
    const int to = settings.toPage > 0 ? std::min(count, settings.toPage) : count;
    if (from > to)
        return;

    if (settings.printer.isEmpty() && settings.file.isEmpty())
        throw Error(QStringLiteral("Não foi escolhida nenhuma impressora nem nenhum ficheiro."));
    const JobFolder folder;
    drawJob(report, settings, from, to, folder.job(), progress);
    // A printer wins when both targets are set. The folder goes away on return, so submit() must
    // not leave anything that still needs the path.
    if (settings.printer.isEmpty())
        folder.placeAt(settings.file);
    else
        printSpooler().submit(folder.job(), settings, jobOptions(settings, report.pages[from - 1]));
}

void printOn(QPrinter &printer, const std::function<bool(QPrinter &)> &draw)
{
    const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    // Without a file name there is no old file to protect, so the drawing goes straight to the
    // printer.
    if (file.isEmpty()) {
        if (!draw(printer))
            throw Error(QStringLiteral("A impressora \"%1\" não aceitou o trabalho.").arg(printer.printerName()));
        return;
    }
    const JobFolder folder;
    printer.setOutputFileName(folder.job());
    bool drawn = false;
    try {
        drawn = draw(printer);
    } catch (...) {
        // The caller's printer gets its own file name back on every way out, before the error
        // travels on.
        printer.setOutputFileName(file);
        throw;
    }
    printer.setOutputFileName(file);
    if (!drawn)
        throw Error(
            QStringLiteral("Não foi possível imprimir para o ficheiro \"%1\".").arg(QDir::toNativeSeparators(file)));
    folder.placeAt(file);
}

} // namespace report
