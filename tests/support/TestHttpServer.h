#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;

// A small HTTP server on a free port of 127.0.0.1 (or another loopback address) that serves what the test tells it to and records
// every request it gets. Unknown paths answer 404. Paths are matched without their query.
//
//     TestHttpServer server;
//     QVERIFY(server.start());
//     server.serve("/file", TestHttpServer::Reply::ok("data").withHeader("ETag", "\"1\""));
//     server.serve("/busy", { TestHttpServer::Reply::tooManyRequests("1"), TestHttpServer::Reply::ok("late") });
//     ... request server.url("/file") ...
//     QCOMPARE(server.hits("/file"), 1);
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    // One answer.
    struct Reply {
        int status = 200;
        QByteArray body;
        Headers headers;
        // A slow body goes out in chunks of chunkSize bytes with chunkDelayMs between them.
        int chunkSize = 0;
        int chunkDelayMs = 0;
        // A cut-short body: the connection closes after this many bytes although the whole length was announced.
        qint64 cutAfter = -1;
        // A late answer goes out whole, head and body in one write, after this many milliseconds.
        int delayMs = 0;
        // 304 without a body when the request's If-None-Match equals this answer's ETag, or its
        // If-Modified-Since equals its Last-Modified.
        bool conditional = true;
        // A body of this many 'x' bytes, made as the connection takes it, instead of body: the server
        // holds little of it at any time, however large it is.
        qint64 generatedSize = -1;

        Reply& withHeader(const QByteArray& name, const QByteArray& value);
        QByteArray header(const QByteArray& name) const;

        static Reply ok(const QByteArray& body = {});
        static Reply withStatus(int code, const QByteArray& body = {});
        // The location is sent as given: absolute, "//host/path", "/path" or anything else.
        static Reply redirect(const QByteArray& location, int code = 302);
        static Reply tooManyRequests(const QByteArray& retryAfter = {});
        static Reply slow(const QByteArray& body, int chunkSize, int chunkDelayMs);
        static Reply late(const QByteArray& body, int delayMs);
        static Reply cutShort(const QByteArray& body, qint64 after);
        static Reply generated(qint64 size, int code = 200);
    };

    // One request as the server got it.
    struct Received {
        QByteArray method;
        QUrl url;
        Headers headers;
        QByteArray body;

        // Case-insensitive; empty when absent.
        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
    };

    using Handler = std::function<Reply(const Received&)>;

    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    // Listens on a free port of the loopback address (127.0.0.1 unless another, such as 127.0.0.2, is
    // given, so that two servers have hosts of their own); false when that fails.
    bool start(const QString& address = QStringLiteral("127.0.0.1"));
    quint16 port() const { return m_port; }
    // http://<address>:<port><path>
    QUrl url(const QString& path = QStringLiteral("/")) const;

    // Every request for the path gets this answer.
    void serve(const QString& path, const Reply& reply);
    // The answers one after another; the last one repeats.
    void serve(const QString& path, const QList<Reply>& replies);
    // The handler decides (it runs on the server's thread).
    void serve(const QString& path, Handler handler);

    int hits(const QString& path) const;
    // Every request in arrival order, or those of one path.
    QList<Received> received(const QString& path = {}) const;
    void clearReceived();

private:
    void handle(const QHttpServerRequest& request, QHttpServerResponder& responder);
    Reply answerFor(const Received& received);

    QHttpServer* m_server;
    QString m_address = QStringLiteral("127.0.0.1");
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QString, Handler> m_routes;
    QList<Received> m_received;
};
