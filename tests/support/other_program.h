#pragma once

#include "support/as_colleague.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// Another copy of the program working on the same files: one of the test
// helpers (tests/helpers) run as a second process.
//
// db_hold opens a database file (mode "shared", "exclusive" or
// "readonly", optionally "write") and keeps it until its input is
// closed; lancamentos posts or amends journal lines; ini_write changes a
// settings file (see their sources).
class OtherProgram
{
public:
    ~OtherProgram() { stop(); }

    // Starts db_hold; returns the first line it prints ("open" or
    // "refused <kind>"), or why it did not answer.
    QString start(const QString &path, const QString &mode, bool write = false)
    {
        QStringList args{path, mode};
        if (write)
            args << QStringLiteral("write");
        return run(QStringLiteral(PELKO_HELPER_db_hold), args);
    }

    // Starts a helper program; returns the first line it prints, or why
    // it did not answer.
    QString run(const QString &program, const QStringList &args)
    {
        m_process.start(program, args);
        if (!m_process.waitForStarted(10000))
            return QStringLiteral("not started");
        return nextLine();
    }

    // Runs the helpers started from now on as the colleague.
    void asColleague() { runAsColleague(m_process); }

    // Sends a line to the helper's input.
    void tell(const QString &line)
    {
        m_process.write(line.toUtf8() + '\n');
        m_process.waitForBytesWritten(10000);
    }

    // Sends a line to the helper's input and returns the next line it
    // prints.
    QString ask(const QString &line)
    {
        tell(line);
        return nextLine();
    }

    // Ends the helper at once, as a crash would (SIGKILL).
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

    // The next line the helper prints, or why it did not answer.
    QString nextLine()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(10000))
                return QStringLiteral("no answer");
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};
