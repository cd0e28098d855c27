#pragma once

#include "platform/report/page_progress.h"
#include "platform/report/rendered_report.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;

namespace report
{

// What the print dialog chose, as a print job needs it.
struct PrintSettings {
    enum class Duplex { None, Auto, LongSide, ShortSide }; // in QPrinter::DuplexMode's order

    QString printer;  // the print queue; empty when the job goes to `file`
    QString file;     // "Imprimir para ficheiro": the PDF written
    QString title;    // the job's name in the queue
    int fromPage = 0; // 1-based; 0: from the first page
    int toPage = 0;   // 0: to the last page
    int copies = 1;
    bool collate = false;
    Duplex duplex = Duplex::None;
    bool grayscale = false;
    int resolution = 1200; // dots per inch the pages are drawn at
    // The queue's own options the print dialog set (name, value, name,
    // value...): pages a sheet, page set, server-side page ranges...
    QStringList queueOptions;
};

// The settings a printer holds after its print dialog was accepted.
PrintSettings printSettingsOf(const QPrinter &printer);
// The queue's own options that the print dialog left on a printer's
// engine (name, value, ...). QPrinter has no public way to them: Qt's
// print dialog keeps them under a key of its own, which a test checks
// against the Qt in use.
QStringList queueOptionsOf(const QPrinter &printer);

using JobOptions = QList<QPair<QByteArray, QByteArray>>;

// The options a print queue gets with a job of these settings, the first
// page printed on `paper`: paper, copies, sides, orientation, then the
// queue's own options from the dialog.
JobOptions jobOptions(const PrintSettings &settings, const RenderedPage &paper);

// Hands a finished print job to the printing system. The program uses
// CUPS (CupsPrintSpooler); tests install one that records what it was
// sent.
class PrintSpooler
{
public:
    virtual ~PrintSpooler() = default;
    // Sends the PDF `file` to `settings.printer` (the file may go once this
    // returns); throws report::Error when the printing system refuses it.
    virtual void submit(const QString &file, const PrintSettings &settings, const JobOptions &options) = 0;
};

PrintSpooler &printSpooler();
// Installs `spooler` and returns the previous one; nullptr goes back to
// CUPS.
std::unique_ptr<PrintSpooler> installPrintSpooler(std::unique_ptr<PrintSpooler> spooler);

// Prints the pages of the settings' range. The pages are drawn into a PDF
// in the private temporary folder; only a complete job goes to the
// printer or is put at the file's place ("Imprimir para ficheiro"). A
// stop asked by `progress` throws Cancelled with nothing sent and nothing
// written; report::Error when the job cannot be made or is refused.
void printReport(const RenderedReport &report, const PrintSettings &settings, const PageProgress &progress = {});

// Prints with `draw` on a printer that its print dialog set up; `draw`
// returns false when it could not draw. Qt's printer writes a file by
// name: when the dialog sent the job to a file, it is drawn in the private
// temporary folder and put at the file's place only once `draw` succeeded
// (files::placeFile: whole or not at all, a link at the name replaced and
// never written through, the mode a new file gets). Throws report::Error
// with the message for the user.
void printOn(QPrinter &printer, const std::function<bool(QPrinter &)> &draw);

} // namespace report
