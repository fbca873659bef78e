#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

// A one-purpose HTTPS server for the statistics post, on 127.0.0.1.

// One HTTP request as it arrived on the wire.
struct Received {
    QByteArray raw;
    QByteArray method;
    QByteArray path;
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QList<QByteArray> headerNames() const
    {
        QList<QByteArray> names;
        for (const auto &header : headers)
            names << header.first;
        return names;
    }
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &header : headers) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                return header.second;
        }
        return {};
    }
};

// Parses a complete request from the start of buffer; false while more is to come.
inline bool takeRequest(const QByteArray &buffer, Received *request)
{
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3)
        return false;
    Received parsed;
    parsed.method = requestLine.at(0);
    parsed.path = requestLine.at(1);
    parsed.version = requestLine.at(2);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        parsed.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
    }
    const int length = parsed.header("Content-Length").toInt();
    if (buffer.size() < headEnd + 4 + length)
        return false;
    parsed.body = buffer.mid(headEnd + 4, length);
    parsed.raw = buffer.left(headEnd + 4 + length);
    *request = parsed;
    return true;
}

// A one-purpose HTTPS server on 127.0.0.1: records each request and
// answers it as told, by default with a short text.
class TlsServer : public QTcpServer {
public:
    static constexpr char answerBody[] = "merci";

    enum Answer {
        Short,
        // Endless bodies, each framed its own way.
        UntilClosed,
        Chunked,
        AnnouncedLength,
        // A byte every tenth of a second, without end.
        Drip,
        // Headers that promise a body that never comes.
        HeadersOnly,
        // Not a byte.
        Silent,
    };

    TlsServer(const QSslCertificate &certificate, const QSslKey &key, Answer answer = Short)
        : certificate(certificate)
        , key(key)
        , answer(answer)
    {
    }

    QList<Received> requests;
    int connections = 0;
    // Connections that ended, whichever end closed them.
    int disconnections = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        ++connections;
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        auto *buffer = new QByteArray;
        connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            Received request;
            if (!takeRequest(*buffer, &request))
                return;
            requests.append(request);
            buffer->remove(0, request.raw.size());
            respond(socket);
        });
        connect(socket, &QSslSocket::disconnected, this, [this] { ++disconnections; });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    void respond(QSslSocket *socket)
    {
        const QByteArray status = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
        switch (answer) {
        case Short:
            socket->write(status
                + "Content-Length: " + QByteArray::number(int(sizeof(answerBody) - 1))
                + "\r\nConnection: close\r\n\r\n" + answerBody);
            socket->disconnectFromHost();
            return;
        case UntilClosed:
            socket->write(status + "Connection: close\r\n\r\n");
            stream(socket, QByteArray(64 * 1024, 'x'));
            return;
        case Chunked:
            socket->write(status + "Transfer-Encoding: chunked\r\n\r\n");
            stream(socket, "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n");
            return;
        case AnnouncedLength:
            socket->write(status + "Content-Length: 1000000000000\r\n\r\n");
            stream(socket, QByteArray(64 * 1024, 'x'));
            return;
        case Drip: {
            socket->write(status + "Connection: close\r\n\r\n");
            auto *drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            drip->start(100);
            return;
        }
        case HeadersOnly:
            socket->write(status + "Content-Length: 100\r\n\r\n");
            return;
        case Silent:
            return;
        }
    }

    // Writes the piece again and again, as fast as the client takes it,
    // holding no more than a little of it here.
    void stream(QSslSocket *socket, const QByteArray &piece)
    {
        auto pump = [socket, piece] {
            while (socket->state() == QAbstractSocket::ConnectedState
                && socket->bytesToWrite() + socket->encryptedBytesToWrite() < 256 * 1024) {
                socket->write(piece);
            }
        };
        connect(socket, &QSslSocket::bytesWritten, this, pump);
        connect(socket, &QSslSocket::encryptedBytesWritten, this, pump);
        pump();
    }

    QSslCertificate certificate;
    QSslKey key;
    Answer answer;
};
