// The printing system's side of a print job: the options Qt's print
// dialog leaves for a queue, and what the CUPS spooler tells when a job
// does not go.
#include "platform/report/cups_spooler.h"
#include "platform/report/error.h"
#include "platform/report/print_job.h"

#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QtPrintSupport/private/qcups_p.h>
#include <qpa/qplatformprintersupport.h>
#include <qpa/qplatformprintplugin.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace report;

namespace
{

// A printer on the engine Qt prints to a CUPS queue with, as the print
// dialog has it when a queue is chosen (there need be no queue at all).
class CupsPrinter : public QPrinter
{
public:
    explicit CupsPrinter(QPrintEngine *engine) { setEngines(engine, dynamic_cast<QPaintEngine *>(engine)); }
};

QString textOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

TEST(PrintQueueOptions, WhatQtsPrintDialogSetsForTheQueueReachesTheJob)
{
    QPlatformPrinterSupport *cups = QPlatformPrinterSupportPlugin::get();
    ASSERT_NE(cups, nullptr) << "Qt's printing support for CUPS is not installed";
    const std::unique_ptr<QPrintEngine> engine(
        cups->createNativePrintEngine(QPrinter::HighResolution, QStringLiteral("Escritorio")));
    ASSERT_NE(engine, nullptr);
    CupsPrinter printer(engine.get());
    // What the dialog's options page and the queue's properties write.
    QCUPSSupport::setPageSet(&printer, QCUPSSupport::OddPages);
    QCUPSSupport::setPagesPerSheetLayout(&printer, QCUPSSupport::FourPagesPerSheet,
                                         QCUPSSupport::LeftToRightTopToBottom);
    QCUPSSupport::setJobPriority(&printer, 80);
    const QStringList options = queueOptionsOf(printer);
    for (const auto &[name, value] : {std::pair{"page-set", "odd"}, {"number-up", "4"}, {"job-priority", "80"}}) {
        const qsizetype at = options.indexOf(QLatin1String(name));
        ASSERT_GE(at, 0) << name << " in " << options.join(QLatin1Char(' ')).toStdString();
        ASSERT_LT(at + 1, options.size()) << name;
        EXPECT_EQ(options[at + 1], QLatin1String(value)) << name;
    }
}

// What the spooler handed to a stand-in for libcups.
struct Handed {
    QByteArray queue;
    QByteArray file;
    QByteArray title;
    JobOptions options;
    const char *reason = nullptr;
};
Handed handed;

int refuse(const char *name, const char *filename, const char *title, int count, cups_option_t *options)
{
    handed.queue = name;
    handed.file = filename;
    handed.title = title;
    for (int i = 0; i < count; ++i)
        handed.options.emplace_back(options[i].name, options[i].value);
    return 0;
}

const char *reason()
{
    return handed.reason;
}

TEST(CupsSpooler, SaysWhyAJobDidNotGo)
{
    PrintSettings settings;
    settings.printer = QStringLiteral("Escritorio/rascunho");
    settings.title = QStringLiteral("Balancete");
    const JobOptions options{{"media", "A4"}, {"sides", "one-sided"}};
    const QString failed = QStringLiteral("Não foi possível enviar o mapa para a impressora \"Escritorio/rascunho\": ");

    // No libcups: nothing is sent.
    EXPECT_EQ(textOf([&] {
                  CupsPrintSpooler(loadCups(QStringLiteral("pelko-sem-cups")))
                      .submit(QStringLiteral("job.pdf"), settings, options);
              }),
              failed + QStringLiteral("o sistema de impressão CUPS não está instalado."));

    // A job the printing system refuses, with its reason and without one.
    for (const char *why : {"Forbidden", ""}) {
        handed = Handed{};
        handed.reason = why;
        const QString text = textOf([&] {
            CupsPrintSpooler(CupsFunctions{refuse, reason})
                .submit(QStringLiteral("/tmp/trabalho.pdf"), settings, options);
        });
        EXPECT_EQ(text, failed + (*why ? QString::fromLatin1(why) : QStringLiteral("o pedido foi recusado.")));
        // The job went to the queue itself, with its title and options.
        EXPECT_EQ(handed.queue, "Escritorio");
        EXPECT_EQ(handed.file, "/tmp/trabalho.pdf");
        EXPECT_EQ(handed.title, "Balancete");
        EXPECT_EQ(handed.options, options);
    }

    // The installed libcups refuses a queue that is not there (with no
    // printing system running, for want of one).
    settings.printer = QStringLiteral("pelko-fila-que-nao-existe");
    const QString real =
        textOf([&] { CupsPrintSpooler().submit(QStringLiteral("/tmp/trabalho.pdf"), settings, options); });
    EXPECT_TRUE(real.startsWith(
        QStringLiteral("Não foi possível enviar o mapa para a impressora \"pelko-fila-que-nao-existe\": ")))
        << real.toStdString();
    EXPECT_FALSE(real.endsWith(QStringLiteral("não está instalado.")));
}

} // namespace
