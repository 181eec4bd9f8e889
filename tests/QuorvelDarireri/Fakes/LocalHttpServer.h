#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

/// A small HTTP/1.1 server on 127.0.0.1 for network tests: fixed answers by path, every request recorded with its
/// method, headers and body. A body may be sent whole, trickled in pieces, cut short, or trickled without end; a client
/// that closes its connection ends the trickle.
class LocalHttpServer
{
public:
    struct Response
    {
        Response() = default;
        Response(int status, QByteArray body, QList<QPair<QByteArray, QByteArray>> headers = {}, bool respond = true,
                 bool announceLength = true)
            : status(status), body(std::move(body)), headers(std::move(headers)), respond(respond),
              announceLength(announceLength)
        {
        }

        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        /// When false the answer is never sent (a server that stalls).
        bool respond = true;
        /// When false no Content-Length is announced and the connection's end marks the body's end.
        bool announceLength = true;
        /// The Content-Length announced instead of the body's size (a body cut short, or a false announcement).
        std::optional<qint64> announcedLength;
        /// Closes the connection once the body is out, whatever was announced.
        bool closeAfterBody = false;
        /// Sends the body `trickleBytes` at a time, one piece every `trickleInterval` milliseconds (0: whole).
        int trickleBytes = 0;
        int trickleInterval = 0;
        /// With a trickle: repeats the body for as long as the client stays.
        bool endless = false;
    };

    struct Request
    {
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray method;
        QByteArray body;
        /// The connection it came on, numbered from 1 in the order the connections were made.
        int connection = 0;
    };

    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                const int connection = ++m_connections;
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, connection] {
                    buffer->append(socket->readAll());
                    // Connections are kept alive, so several requests may come one after another on one socket;
                    // a request with a body is answered once its announced length has arrived.
                    for (qsizetype end = buffer->indexOf("\r\n\r\n"); end >= 0; end = buffer->indexOf("\r\n\r\n")) {
                        const qint64 bodyLength = announcedBodyLength(buffer->left(end));
                        if (buffer->size() < end + 4 + bodyLength)
                            break;
                        const QByteArray raw = buffer->left(end + 4 + bodyLength);
                        buffer->remove(0, end + 4 + bodyLength);
                        answer(socket, raw, connection);
                    }
                });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QByteArray origin() const { return "http://127.0.0.1:" + QByteArray::number(port()); }

    QMap<QByteArray, Response> routes;
    QList<Request> requests;

    QList<QByteArray> requestedPaths() const
    {
        QList<QByteArray> paths;
        for (const auto &request : requests)
            paths.append(request.path);
        return paths;
    }

private:
    static qint64 announcedBodyLength(const QByteArray &head)
    {
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                return line.mid(colon + 1).trimmed().toLongLong();
        }
        return 0;
    }

    void answer(QTcpSocket *socket, const QByteArray &raw, int connection)
    {
        const qsizetype headEnd = raw.indexOf("\r\n\r\n");
        const QList<QByteArray> lines = raw.left(headEnd).split('\n');
        Request request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        request.body = raw.mid(headEnd + 4);
        request.connection = connection;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        requests.append(request);

        const Response response = routeFor(request.path);
        if (!response.respond)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        if (response.announceLength)
            out += "Content-Length: " + QByteArray::number(response.announcedLength.value_or(response.body.size())) +
                   "\r\n";
        else
            out += "Connection: close\r\n";
        for (const auto &[name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        out += "\r\n";
        const bool closes = !response.announceLength || response.closeAfterBody;
        if (response.trickleBytes <= 0) {
            socket->write(out + response.body);
            if (closes)
                socket->disconnectFromHost(); // the end of the connection ends the body
            return;
        }
        socket->write(out);
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qint64>(0);
        QPointer<QTcpSocket> guarded(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [guarded, timer, sent, response, closes] {
            if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            if (response.body.isEmpty() || (!response.endless && *sent >= response.body.size())) {
                timer->stop();
                if (closes)
                    guarded->disconnectFromHost();
                return;
            }
            const qint64 offset = *sent % response.body.size();
            const QByteArray piece = response.body.mid(offset, response.trickleBytes);
            guarded->write(piece);
            *sent += piece.size();
        });
        timer->start(response.trickleInterval);
    }

    Response routeFor(const QByteArray &target) const
    {
        // A route given without a query answers every query of its path.
        if (routes.contains(target))
            return routes.value(target);
        const QByteArray path = target.left(target.indexOf('?') >= 0 ? target.indexOf('?') : target.size());
        return routes.value(path, Response(404, "missing"));
    }

    QTcpServer m_server;
    int m_connections = 0;
};

} // namespace QuorvelDarireri
