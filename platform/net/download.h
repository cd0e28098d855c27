#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>

namespace net
{

// How a download ended.
enum class DownloadStatus {
    Ok,
    Cancelled,         // cancel() was called
    ConnectionFailed,  // no connection: host unknown, refused, secure channel refused
    TimedOut,          // nothing arrived for the time-out
    NotFound,          // the server has no such file (404, 410)
    HttpError,         // any other error answer of the server
    Empty,             // the server sent no bytes
    Truncated,         // the transfer ended before every announced byte arrived
    TargetNotWritable, // the target file could not be created
    WriteFailed,       // writing the target failed part way
    TooLarge,          // the file is (or is announced) larger than the maximum
};

struct DownloadResult {
    DownloadStatus status = DownloadStatus::Ok;
    int httpStatus = 0;    // the server's answer code, 0 without one
    qint64 received = 0;   // bytes of the body that arrived
    qint64 announced = -1; // the file's size as the server announced it, -1 when it did not
    QString errorText;     // the network layer's own words, for traces

    bool ok() const { return status == DownloadStatus::Ok; }
};

// One file fetched over HTTP(S) into a target path. The bytes go to a
// temporary file beside the target, which replaces the target (a link
// there itself, never the file it points to) only when the transfer
// completed; on any failure the target is left as it was and
// no partial file remains. run() blocks in a local event loop, so windows
// keep painting and a cancel button keeps working.
class Download : public QObject
{
    Q_OBJECT

public:
    struct Options {
        // The download ends when nothing arrives for this long: no answer
        // to the request, or a stall in the middle of the body.
        std::chrono::milliseconds timeout{30000};
        // The largest file taken, in bytes; a larger one ends the download
        // as soon as its size is announced or its bytes pass the maximum.
        // Negative: no maximum.
        qint64 maxBytes = -1;
    };

    Download(QUrl source, QString target, Options options);
    Download(QUrl source, QString target);

    DownloadResult run();

    const QUrl &source() const { return m_source; }
    const QString &target() const { return m_target; }

public slots:
    // Ends a running download with DownloadStatus::Cancelled; nothing
    // otherwise.
    void cancel();

signals:
    // Bytes received so far and the announced size (-1 while unknown).
    void progress(qint64 received, qint64 total);
    void cancelRequested();

private:
    QUrl m_source;
    QString m_target;
    Options m_options;
    bool m_running = false;
};

// Text of a status for traces and test output.
QString toString(DownloadStatus status);

} // namespace net
