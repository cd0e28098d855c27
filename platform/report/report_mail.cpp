/*
 * Hands a rendered report to the desktop's mail program as a PDF attachment. mailReport() writes
 * the PDF in a new folder, then runs the mail program through the launcher in force: the installed
 * one, or else the desktop's. The launcher's outcome decides whether the user hears nothing or is
 * told where the PDF lies. The installed launcher is one for the whole process.
 */
#include "platform/report/report_mail.h"

#include "platform/report/error.h"
#include "platform/report/page_painter.h"
#include "platform/report/safe_file.h"
#include "platform/report/temp_folder.h"
#include "platform/ui/interaction.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace report
{

namespace
{

// Holds null until a launcher is installed, which mailLauncher() takes to mean the desktop's.
std::unique_ptr<MailLauncher> &installed()
{
    static std::unique_ptr<MailLauncher> launcher;
    return launcher;
}

// How long a mail program that has not ended yet is given to fail (ms):
// one that keeps running (started anew for the message) has taken it.
constexpr int kAnswerWait = 3000;

} // namespace

// A program that is not found, or has not started within 5 seconds, is Missing. One that ends in
// time with code 0 is Started, as is one still running after the wait; any other end is Refused.
MailLauncher::Outcome DesktopMailLauncher::run(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return Outcome::Missing;
    // On the heap because the process may outlive this call. Each path below either deletes it or
    // leaves that to its finished signal.
    auto *process = new QProcess;
    process->setProgram(path);
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(5000)) {
        delete process;
        return Outcome::Missing;
    }
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
    limit.start(kAnswerWait);
    // A quick program may have ended already, and its finished signal would then never come to
    // stop the loop before the limit. While waiting, windows repaint but clicks and keys are held
    // back, so the user cannot send twice.
    if (process->state() != QProcess::NotRunning)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) {
        // Still at work on the message: it goes when it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return Outcome::Started;
    }
    // The exit code means something only after a normal exit, so a crash counts as Refused.
    const bool taken = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return taken ? Outcome::Started : Outcome::Refused;
}

MailLauncher &mailLauncher()
{
    static DesktopMailLauncher desktop;
    return installed() ? *installed() : static_cast<MailLauncher &>(desktop);
}

// The old launcher is moved out before the new one goes in; otherwise the assignment would destroy
// it. The caller owns it and can install it again.
std::unique_ptr<MailLauncher> installMailLauncher(std::unique_ptr<MailLauncher> launcher)
{
    std::unique_ptr<MailLauncher> previous = std::move(installed());
    installed() = std::move(launcher);
    return previous;
}

// Each value is an argument of its own, so spaces and quotes in the path or title need no
// escaping.
QStringList mailArguments(const QString &attachment, const QString &subject)
{
    return {QStringLiteral("--attach"), attachment, QStringLiteral("--subject"), subject};
}

QString attachmentName(const QString &title)
{
    QString name;
    // Replaced by spaces, not dropped, so that words stay apart: "A/B: C" becomes "A B C" once
    // simplified.
    for (const QChar c : title)
        name += c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c) ? QLatin1Char(' ') : c;
    // The cut at 120 characters can fall just after a space, hence the second trim.
    name = name.simplified().left(120).trimmed();
    // A leading dot would make the file hidden. A title of dots alone ends up empty and becomes
    // "Mapa".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Mapa") : name;
}

bool mailReport(const RenderedReport &report, QWidget *owner, const PageProgress &progress)
{
    // Kept when the program ends, as the mail program may read the file
    // later; the next start removes it.
    QTemporaryDir folder(keptTempFolder() + QStringLiteral("/XXXXXX"));
    if (!folder.isValid())
        throw Error(
            QStringLiteral("Não foi possível criar uma pasta temporária para o anexo: %1").arg(folder.errorString()));
    const QString pdf = folder.filePath(attachmentName(report.title) + QStringLiteral(".pdf"));
    // A failure or a cancel takes the folder away with the file.
    writeFileStreaming(pdf, [&](QIODevice &file) { writePdf(report, file, progress); });
    // Set before the mail program runs, because the PDF must stay even when none takes it: the
    // message below sends the user to it.
    folder.setAutoRemove(false);

    // The subject keeps the title as it is, since the limits of file names do not apply to it.
    const QString subject = report.title.isEmpty() ? QStringLiteral("Mapa") : report.title;
    const MailLauncher::Outcome outcome = mailLauncher().run(kMailProgram, mailArguments(pdf, subject));
    if (outcome == MailLauncher::Outcome::Started)
        return true;
    ui::MessageRequest request;
    request.owner = owner;
    request.type = ui::MessageType::Error;
    request.text =
        (outcome == MailLauncher::Outcome::Missing
             ? QStringLiteral("Não foi possível preparar a mensagem: não está instalado o programa \"%1\", que a "
                              "entrega ao programa de correio electrónico do ambiente de trabalho.")
                   .arg(kMailProgram)
             : QStringLiteral("Não foi possível preparar a mensagem: o ambiente de trabalho não tem nenhum programa "
                              "de correio electrónico configurado.")) +
        QStringLiteral("\r\n\r\nO mapa foi gravado em PDF em:\r\n%1\r\n\r\nAnexe-o a uma mensagem no seu programa de "
                       "correio electrónico.")
            .arg(QDir::toNativeSeparators(pdf));
    ui::interaction().message(request);
    return false;
}

} // namespace report
