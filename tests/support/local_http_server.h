#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;

// A small HTTP server on the loopback address for tests of the downloads:
// each path answers with a canned reply, or misbehaves as a real server
// may (never answers, stops half way, closes early). Unknown paths get
// 404. It runs in the test's own event loop, which the download's local
// loop turns.
class LocalHttpServer : public QObject
{
public:
    enum class Behaviour {
        Normal,      // the whole reply, then the connection closes
        NeverAnswer, // reads the request and keeps silent
        Truncate,    // announces the whole length, sends half, closes
        Stall,       // announces the whole length, sends half, keeps silent
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        Behaviour behaviour = Behaviour::Normal;
    };

    LocalHttpServer();
    ~LocalHttpServer() override;

    // "http://127.0.0.1:<port>".
    QUrl baseUrl() const;
    QUrl url(const QString &path) const;

    void serve(const QString &path, Reply reply);
    void serve(const QString &path, const QByteArray &body) { serve(path, Reply{200, body, Behaviour::Normal}); }
    void remove(const QString &path);

    // The paths requested, in order.
    const QStringList &requests() const { return m_requests; }
    // Called with each requested path before the reply is sent.
    std::function<void(const QString &path)> onRequest;

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    QStringList m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
