#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Another copy of the program holding a database file open: the test
// helper db_hold opens the file in a second process (mode "shared",
// "exclusive" or "readonly", optionally "write") and keeps it until its
// input is closed.
class OtherProgram {
public:
    ~OtherProgram() { stop(); }

    // Starts the helper; returns the first line it prints ("open" or
    // "refused <kind>"), or why it did not answer.
    QString start(const QString &path, const QString &mode, bool write = false)
    {
        QStringList args{path, mode};
        if (write)
            args << QStringLiteral("write");
        m_process.start(QStringLiteral(PELKO_HELPER_db_hold), args);
        if (!m_process.waitForStarted(10000))
            return QStringLiteral("not started");
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(10000))
                return QStringLiteral("no answer");
        return QString::fromUtf8(m_process.readLine()).trimmed();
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

private:
    QProcess m_process;
};
