#pragma once

#include "platform/report/print_job.h"

#include <cups/cups.h>

namespace report
{

// What the spooler needs of libcups. The program looks the library up when
// it first prints, so that it starts where CUPS is missing; a function
// left null is one the library did not have.
struct CupsFunctions {
    decltype(&cupsPrintFile) printFile = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
};

// The functions of the library `name` at `version`; null when it cannot be
// loaded.
CupsFunctions loadCups(const QString &name = QStringLiteral("cups"), int version = 2);

// Hands a job to CUPS through `cups`: an error when libcups is missing or
// the printing system refuses the job.
class CupsPrintSpooler final : public PrintSpooler
{
public:
    // libcups as installed.
    CupsPrintSpooler();
    explicit CupsPrintSpooler(CupsFunctions cups);

    void submit(const QString &file, const PrintSettings &settings, const JobOptions &options) override;

private:
    CupsFunctions m_cups;
};

} // namespace report
