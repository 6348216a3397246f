/*
 * Tests register an answer per path with set, build the address with url, let the code under test
 * load it, then read the counters. The answer is looked up when the request arrives, so a later
 * set changes what the next request gets. Everything runs through signals on the owning thread, so
 * the hashes need no lock, and nothing is answered until the event loop runs.
 */
#pragma once

// A small HTTP server on the loopback address for image loading tests: it answers GET requests
// for the paths it was given (and 404 for others), counts the requests per path, and closes the
// connection after each answer.

#include <QBuffer>
#include <QHash>
#include <QHostAddress>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace velmora::test {

class LocalImageServer final : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "image/png";
        // Answers may be kept by the disk cache for a day.
        QByteArray cacheControl = "public, max-age=86400";
    };

    LocalImageServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // Port 0 lets the system pick a free port, so test runs side by side do not clash; url
        // reads the picked port back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    void set(const QString &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    int requestsFor(const QString &path) const { return m_requests.value(path); }
    int totalRequests() const
    {
        int total = 0;
        for (int n : m_requests)
            total += n;
        return total;
    }

    static QByteArray png(int width, int height, QColor color = Qt::darkCyan)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private:
    void serve(QTcpSocket *socket)
    {
        // On the heap because it must outlive serve: both lambdas share it across signals until
        // disconnected deletes it.
        auto *received = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, received] {
            delete received;
            socket->deleteLater();
        });
        // A request may arrive in pieces, so the bytes are gathered until the blank line that ends
        // the header.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            if (!received->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> line = received->left(received->indexOf("\r\n")).split(' ');
            // The raw request target, query and escapes included, so set needs its key in the same
            // form: "GET /a.png?w=2 HTTP/1.1" gives "/a.png?w=2".
            const QString path = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
            // Counted before the lookup, so requests answered with 404 are in the totals too.
            m_requests[path] += 1;
            const Answer answer = m_answers.value(path, Answer{404, "not found", "text/plain", "no-store"});
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + (answer.status == 200 ? " OK" : " Error")
                + "\r\nContent-Type: " + answer.contentType + "\r\nContent-Length: " + QByteArray::number(answer.body.size())
                + "\r\nCache-Control: " + answer.cacheControl
                + "\r\nLast-Modified: Mon, 07 Dec 2026 10:00:00 GMT\r\nConnection: close\r\n\r\n" + answer.body;
            socket->write(reply);
            // Closes once the reply still waiting in the socket has been written.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QString, int> m_requests;
};

} // namespace velmora::test
