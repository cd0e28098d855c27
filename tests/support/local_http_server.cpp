#include "support/local_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

LocalHttpServer::~LocalHttpServer() = default;

QUrl LocalHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(baseUrl().toString() + path);
}

void LocalHttpServer::serve(const QString &path, Reply reply)
{
    m_replies.insert(path, std::move(reply));
}

void LocalHttpServer::remove(const QString &path)
{
    m_replies.remove(path);
}

void LocalHttpServer::answer(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    buffer.clear();
    const QString path = requestLine.size() > 1 ? QString::fromUtf8(requestLine.at(1)) : QString();
    m_requests << path;
    if (onRequest)
        onRequest(path);

    const Reply reply = m_replies.value(path, Reply{404, QByteArrayLiteral("nao existe"), Behaviour::Normal});
    if (reply.behaviour == Behaviour::NeverAnswer)
        return;
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Erro") +
        "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
        "\r\nConnection: close\r\n\r\n";
    const bool half = reply.behaviour == Behaviour::Truncate || reply.behaviour == Behaviour::Stall;
    socket->write(head + (half ? reply.body.left(reply.body.size() / 2) : reply.body));
    socket->flush();
    if (reply.behaviour != Behaviour::Stall)
        socket->disconnectFromHost();
}
