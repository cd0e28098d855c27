#pragma once

#include "platform/report/page_progress.h"
#include "platform/report/rendered_report.h"

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace report
{

// Starts the desktop's mail program. The program uses the desktop's own
// (xdg-email); tests install one that records the call.
class MailLauncher
{
public:
    enum class Outcome {
        Started, // the program took the message
        Missing, // the program is not installed
        Refused, // it ran and failed: no mail program is configured
    };
    virtual ~MailLauncher() = default;
    // Runs `program` (a name searched in PATH) with `arguments`, no shell
    // between.
    virtual Outcome run(const QString &program, const QStringList &arguments) = 0;
};

class DesktopMailLauncher final : public MailLauncher
{
public:
    Outcome run(const QString &program, const QStringList &arguments) override;
};

MailLauncher &mailLauncher();
// Installs `launcher` and returns the previous one; nullptr goes back to
// the desktop's.
std::unique_ptr<MailLauncher> installMailLauncher(std::unique_ptr<MailLauncher> launcher);

// The program and arguments that hand a new message, with the file
// attached and the subject filled in, to the desktop's mail program.
inline const QString kMailProgram = QStringLiteral("xdg-email");
QStringList mailArguments(const QString &attachment, const QString &subject);

// The name the attached PDF gets: the report's title without the
// characters file names cannot hold ("Mapa" when nothing is left).
QString attachmentName(const QString &title);

// Exports the report to a PDF in a folder of its own in the program's
// private temporary folder (kept until the next start of the program, as
// the mail program may read it later) and hands it to the desktop's mail
// program, the report's title
// as the subject. When no mail program takes it, says so over `owner`
// with the PDF's place, and returns false. Throws report::Error when the
// PDF cannot be written and Cancelled when `progress` asks to stop
// (nothing is left behind then).
bool mailReport(const RenderedReport &report, QWidget *owner = nullptr, const PageProgress &progress = {});

} // namespace report
