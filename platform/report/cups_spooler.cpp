/*
 * Prints through CUPS functions looked up at run time, so the program can start where the library
 * is not installed. loadCups() fills a table of pointers that the spooler keeps; a missing print
 * function is reported as an Error only when submit() is called.
 */
#include "platform/report/cups_spooler.h"

#include "platform/report/error.h"

#include <QFile>
#include <QLibrary>

#include <vector>

namespace report
{

CupsFunctions loadCups(const QString &name, int version)
{
    // The library stays loaded: the process keeps using what it resolved.
    QLibrary cups(name, version);
    CupsFunctions f;
    // resolve() gives null when the library or the symbol is not found, and submit() tests for
    // that before each call.
    f.printFile = reinterpret_cast<decltype(&cupsPrintFile)>(cups.resolve("cupsPrintFile"));
    f.lastErrorString = reinterpret_cast<decltype(&cupsLastErrorString)>(cups.resolve("cupsLastErrorString"));
    return f;
}

CupsPrintSpooler::CupsPrintSpooler() : CupsPrintSpooler(loadCups())
{
}

CupsPrintSpooler::CupsPrintSpooler(CupsFunctions cups) : m_cups(cups)
{
}

void CupsPrintSpooler::submit(const QString &file, const PrintSettings &settings, const JobOptions &options)
{
    const QString failed =
        QStringLiteral("Não foi possível enviar o mapa para a impressora \"%1\"").arg(settings.printer);
    if (!m_cups.printFile)
        throw Error(failed + QStringLiteral(": o sistema de impressão CUPS não está instalado."));
    JobOptions kept = options; // the names and values live while the job is sent
    std::vector<cups_option_t> list;
    list.reserve(std::size_t(kept.size()));
    // Taken by reference: the list holds bare pointers into `kept`, and a copy made by the loop
    // would leave them dangling.
    for (auto &[name, value] : kept)
        list.push_back({name.data(), value.data()});
    // A queue's instance ("fila/instância") prints on the queue.
    const QByteArray queue = settings.printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    // The temporary byte arrays last until the end of this full expression, so their pointers hold
    // during the call.
    const int job = m_cups.printFile(queue.constData(), QFile::encodeName(file).constData(),
                                     settings.title.toUtf8().constData(), static_cast<int>(list.size()), list.data());
    // CUPS returns the job's number, and 0 when the request failed.
    if (job == 0) {
        const char *why = m_cups.lastErrorString ? m_cups.lastErrorString() : nullptr;
        throw Error(failed + QStringLiteral(": ") +
                    (why && *why ? QString::fromLocal8Bit(why) : QStringLiteral("o pedido foi recusado.")));
    }
}

} // namespace report
