/*
 * Fetches a URL into a file through Qt's asynchronous network classes while the caller waits in a
 * local event loop. The handlers connected in run() share its local flags and result by reference:
 * they write the chunks as they come, and abort the reply when the size limit, a failed write, the
 * idle timer or cancel() ends the transfer. After the loop, the flags, the HTTP code and the
 * network error are turned into one status, and the file is committed only when that status is Ok.
 */
#include "platform/net/download.h"

#include "platform/files/replacing_file.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace net
{

namespace
{

// RemoteHostClosedError is absent because run() tests it earlier, where the bytes already received
// decide between Truncated and ConnectionFailed.
bool isConnectionError(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ProtocolUnknownError:
        return true;
    default:
        return false;
    }
}

} // namespace

Download::Download(QUrl source, QString target, Options options)
    : m_source(std::move(source)), m_target(std::move(target)), m_options(options)
{
}

Download::Download(QUrl source, QString target) : Download(std::move(source), std::move(target), Options{})
{
}

void Download::cancel()
{
    // The reply is local to run(), so the request reaches it by a signal. That connection has
    // run()'s event loop as its context and goes when the loop is destroyed.
    if (m_running)
        emit cancelRequested();
}

DownloadResult Download::run()
{
    DownloadResult result;
    const QString scheme = m_source.scheme().toLower();
    if (!m_source.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        result.status = DownloadStatus::ConnectionFailed;
        result.errorText = QStringLiteral("endereço inválido: ") + m_source.toString();
        return result;
    }

    // Opened before the request is sent, so a target that cannot be written costs no transfer.
    files::ReplacingFile file(m_target);
    if (!file.open(QIODevice::WriteOnly)) {
        result.status = DownloadStatus::TargetNotWritable;
        result.errorText = file.errorString();
        return result;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(m_source);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Nothing cached: a check must see the server's file of now.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    bool cancelled = false;
    bool timedOut = false;
    bool writeFailed = false;
    bool tooLarge = false;
    qint64 announced = -1;
    const qint64 maximum = m_options.maxBytes;
    // A negative maximum turns the limit off, and an unknown size of -1 does not exceed any limit.
    // With a maximum of 1000, 1000 bytes are accepted and 1001 are not.
    auto exceeds = [maximum](qint64 bytes) { return maximum >= 0 && bytes > maximum; };
    QEventLoop loop;
    QTimer idle;
    // Each start() begins the interval again, so the timer measures silence and not the whole
    // duration: with 30000 ms, a ten-minute download goes on as long as no gap reaches 30 seconds.
    idle.setSingleShot(true);
    idle.setInterval(int(m_options.timeout.count()));

    auto successAnswer = [&reply] {
        // Without an answer the attribute is missing and toInt() gives 0, which counts as no
        // success.
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return code >= 200 && code < 300;
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        idle.start();
        const QByteArray chunk = reply->readAll();
        // The body of an error answer is the server's page, not the file.
        if (!successAnswer() || writeFailed || tooLarge)
            return;
        // Tested before the write, so the temporary file does not grow past the maximum.
        if (exceeds(result.received + chunk.size())) {
            // The flag is set before abort(), because abort() makes the reply finish with a
            // cancellation error of its own; the flag alone keeps the real cause for the status
            // chosen below.
            tooLarge = true;
            reply->abort();
            return;
        }
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        result.received += chunk.size();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        idle.start();
        // A total of -1 means unknown and leaves a size learnt earlier in place.
        if (total >= 0)
            announced = total;
        // The limit is for the file, not for an error page: a 404 with a long body must still end
        // as NotFound.
        if (exceeds(announced) && successAnswer() && !tooLarge) {
            tooLarge = true;
            reply->abort();
            return;
        }
        emit progress(received, total);
    });
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(this, &Download::cancelRequested, &loop, [&] {
        cancelled = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    m_running = true;
    idle.start();
    // A reply that has already finished will not emit finished() again, so entering the loop would
    // wait for a quit() that does not come.
    if (!reply->isFinished())
        loop.exec();
    m_running = false;
    idle.stop();

    // What is left in the buffer when the transfer finished.
    if (reply->bytesAvailable() > 0 && successAnswer() && !writeFailed && !tooLarge && !cancelled && !timedOut) {
        // The same limit and write checks as in the readyRead handler, but with no abort(), since
        // the transfer is over.
        const QByteArray rest = reply->readAll();
        if (exceeds(result.received + rest.size()))
            tooLarge = true;
        else if (file.write(rest) != rest.size())
            writeFailed = true;
        else
            result.received += rest.size();
    }

    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid())
        announced = length.toLongLong();
    result.announced = announced;
    const QNetworkReply::NetworkError error = reply->error();
    result.errorText = reply->errorString();

    // The order decides which cause is reported. Our own flags come first, since abort() also
    // leaves a network error; then the HTTP code, since an error answer sets one too. If 1000
    // bytes were announced and the host closes after 600, the status is Truncated; if it closes
    // before any byte was written, ConnectionFailed.
    if (cancelled)
        result.status = DownloadStatus::Cancelled;
    else if (tooLarge)
        result.status = DownloadStatus::TooLarge;
    else if (writeFailed)
        result.status = DownloadStatus::WriteFailed;
    else if (timedOut)
        result.status = DownloadStatus::TimedOut;
    else if (result.httpStatus == 404 || result.httpStatus == 410)
        result.status = DownloadStatus::NotFound;
    else if (result.httpStatus != 0 && (result.httpStatus < 200 || result.httpStatus >= 300))
        result.status = DownloadStatus::HttpError;
    else if (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ProtocolFailure)
        result.status = result.received > 0 ? DownloadStatus::Truncated : DownloadStatus::ConnectionFailed;
    else if (isConnectionError(error) || result.httpStatus == 0)
        result.status = DownloadStatus::ConnectionFailed;
    else if (error != QNetworkReply::NoError)
        result.status = DownloadStatus::HttpError;
    else if (announced >= 0 && result.received != announced)
        result.status = DownloadStatus::Truncated;
    else if (result.received == 0)
        result.status = DownloadStatus::Empty;
    else
        result.status = DownloadStatus::Ok;

    if (result.status != DownloadStatus::Ok) {
        file.cancelWriting();
        return result;
    }
    // A complete transfer can still fail here, where the target is replaced; Ok then becomes
    // WriteFailed with the file's own error text.
    if (!file.commit()) {
        result.status = DownloadStatus::WriteFailed;
        result.errorText = file.errorString();
    }
    return result;
}

QString toString(DownloadStatus status)
{
    switch (status) {
    case DownloadStatus::Ok:
        return QStringLiteral("Ok");
    case DownloadStatus::Cancelled:
        return QStringLiteral("Cancelled");
    case DownloadStatus::ConnectionFailed:
        return QStringLiteral("ConnectionFailed");
    case DownloadStatus::TimedOut:
        return QStringLiteral("TimedOut");
    case DownloadStatus::NotFound:
        return QStringLiteral("NotFound");
    case DownloadStatus::HttpError:
        return QStringLiteral("HttpError");
    case DownloadStatus::Empty:
        return QStringLiteral("Empty");
    case DownloadStatus::Truncated:
        return QStringLiteral("Truncated");
    case DownloadStatus::TargetNotWritable:
        return QStringLiteral("TargetNotWritable");
    case DownloadStatus::WriteFailed:
        return QStringLiteral("WriteFailed");
    case DownloadStatus::TooLarge:
        return QStringLiteral("TooLarge");
    }
    // Reached only by a value outside the enumeration. As the switch has no default label, a
    // compiler can warn when a new status lacks its case.
    return QString();
}

} // namespace net
