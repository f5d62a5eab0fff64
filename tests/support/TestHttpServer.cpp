/*
 * Answers HTTP requests from a table of handlers keyed by path, writing the response text straight
 * to the socket so that a test can also have late, slow, oversized or broken answers. A request
 * passes from handle() to answerFor(), which records it and runs the handler for its path;
 * handle() then picks one way of sending the Reply. The fixed replies and reply lists given to
 * serve() are wrapped as handlers too. m_mutex guards the routes and the recorded requests, so a
 * test may register and inspect them from another thread than the server's.
 */
#include "TestHttpServer.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray methodText(QHttpServerRequest::Method method)
{
    switch (method) {
        case QHttpServerRequest::Method::Get:
            return "GET";
        case QHttpServerRequest::Method::Put:
            return "PUT";
        case QHttpServerRequest::Method::Delete:
            return "DELETE";
        case QHttpServerRequest::Method::Post:
            return "POST";
        case QHttpServerRequest::Method::Head:
            return "HEAD";
        case QHttpServerRequest::Method::Options:
            return "OPTIONS";
        case QHttpServerRequest::Method::Patch:
            return "PATCH";
        case QHttpServerRequest::Method::Connect:
            return "CONNECT";
        case QHttpServerRequest::Method::Trace:
            return "TRACE";
        default:
            return "UNKNOWN";
    }
}

// The first match wins when a name occurs twice. An absent header and one with an empty value both
// give an empty result; containsHeader() tells them apart.
QByteArray findHeader(const TestHttpServer::Headers& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool containsHeader(const TestHttpServer::Headers& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Only a 200 reply can turn into a 304, so a scripted error or redirect goes out as it is even
// when it carries an ETag. Values are compared as whole byte strings: a reply with the ETag "1"
// matches If-None-Match: "1" but not a list of tags that contains it.
bool notModified(const TestHttpServer::Reply& reply, const TestHttpServer::Received& request)
{
    if (!reply.conditional || reply.status != 200)
        return false;
    const QByteArray etag = reply.header("ETag");
    if (!etag.isEmpty() && request.header("If-None-Match") == etag)
        return true;
    const QByteArray modified = reply.header("Last-Modified");
    return !modified.isEmpty() && request.header("If-Modified-Since") == modified;
}

qint64 bodySize(const TestHttpServer::Reply& reply)
{
    // Zero is a real generated size; only a negative one means that the body is used.
    return reply.generatedSize >= 0 ? reply.generatedSize : reply.body.size();
}

// Writes a little more whenever the connection has taken what it was given.
void sendGenerated(QTcpSocket* socket, qint64 size)
{
    static const QByteArray chunk(64 * 1024, 'x');
    // The remaining count is shared because connect() stores a copy of the lambda: the direct call
    // below and the later signals must count down the same number.
    auto left = std::make_shared<qint64>(size);
    const auto feed = [socket, left] {
        // The limit is tested before each write of up to 64 KiB, so less than 256 + 64 = 320 KiB
        // waits in the socket's buffer. A size of 100000 goes out as 65536 and then 34464 bytes.
        while (*left > 0 && socket->bytesToWrite() < 4 * chunk.size()) {
            const qint64 part = qMin<qint64>(*left, chunk.size());
            socket->write(chunk.constData(), part);
            *left -= part;
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
    // The first call has to be made by hand, since bytesWritten comes only after something was
    // written.
    feed();
}

QByteArray head(const TestHttpServer::Reply& reply, qint64 contentLength)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto& [name, value] : reply.headers)
        text += name + ": " + value + "\r\n";
    // A Content-Length set by the test takes precedence, which lets it announce a length that
    // differs from the body. A negative contentLength leaves the header out, as for a 304.
    if (contentLength >= 0 && !containsHeader(reply.headers, "Content-Length"))
        text += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    return text + "\r\n";
}

}  // namespace

TestHttpServer::Reply& TestHttpServer::Reply::withHeader(const QByteArray& name, const QByteArray& value)
{
    // Appends without replacing, so a header added twice is sent twice.
    headers.append({name, value});
    return *this;
}

QByteArray TestHttpServer::Reply::header(const QByteArray& name) const
{
    return findHeader(headers, name);
}

TestHttpServer::Reply TestHttpServer::Reply::ok(const QByteArray& body)
{
    Reply reply;
    reply.body = body;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::withStatus(int code, const QByteArray& body)
{
    Reply reply;
    reply.status = code;
    reply.body = body;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::redirect(const QByteArray& location, int code)
{
    return withStatus(code).withHeader("Location", location);
}

TestHttpServer::Reply TestHttpServer::Reply::tooManyRequests(const QByteArray& retryAfter)
{
    Reply reply = withStatus(429, "slow down");
    if (!retryAfter.isEmpty())
        reply.withHeader("Retry-After", retryAfter);
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::late(const QByteArray& body, int delayMs)
{
    Reply reply = ok(body);
    reply.delayMs = delayMs;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::slow(const QByteArray& body, int chunkSize, int chunkDelayMs)
{
    Reply reply = ok(body);
    reply.chunkSize = chunkSize;
    reply.chunkDelayMs = chunkDelayMs;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::generated(qint64 size, int code)
{
    Reply reply = withStatus(code);
    reply.generatedSize = size;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::cutShort(const QByteArray& body, qint64 after)
{
    Reply reply = ok(body);
    reply.cutAfter = after;
    return reply;
}

QByteArray TestHttpServer::Received::header(const QByteArray& name) const
{
    return findHeader(headers, name);
}

bool TestHttpServer::Received::hasHeader(const QByteArray& name) const
{
    return containsHeader(headers, name);
}

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent), m_server(new QHttpServer(this))
{
    // No routes are registered with QHttpServer itself, so every request it parses ends up in this
    // handler and the path lookup stays in m_routes.
    m_server->setMissingHandler(
        [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) { handle(request, responder); });
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::start(const QString& address)
{
    const QHostAddress host(address);
    // Text that is no address gives a null QHostAddress, which is not loopback either, so it is
    // refused here before anything listens.
    if (!host.isLoopback())
        return false;
    m_address = address;
    // Port 0 lets the system choose a free one; url() is usable only after this has succeeded.
    m_port = m_server->listen(host, 0);
    return m_port != 0;
}

QUrl TestHttpServer::url(const QString& path) const
{
    // The path is put in last, so a percent sequence in it, such as %20, is not taken for a
    // placeholder.
    return QUrl(QStringLiteral("http://%1:%2%3").arg(m_address).arg(m_port).arg(path));
}

void TestHttpServer::serve(const QString& path, const Reply& reply)
{
    serve(path, [reply](const Received&) { return reply; });
}

void TestHttpServer::serve(const QString& path, const QList<Reply>& replies)
{
    // answerFor() runs a copy of the handler, so the position has to be shared between copies; a
    // plain captured number would start at 0 for each request.
    auto next = std::make_shared<int>(0);
    serve(path, [replies, next](const Received&) {
        // Two replies are used at positions 0, 1, 1, 1 and so on. An empty list gives position -1,
        // for which value() returns a default Reply: status 200 without a body.
        const Reply reply = replies.value(qMin(*next, int(replies.size()) - 1));
        (*next)++;
        return reply;
    });
}

void TestHttpServer::serve(const QString& path, Handler handler)
{
    QMutexLocker locker(&m_mutex);
    // Serving a path again replaces its handler, and a reply list starts from its first entry.
    m_routes.insert(path, std::move(handler));
}

int TestHttpServer::hits(const QString& path) const
{
    // An empty path counts every request, as received() then does not filter.
    return int(received(path).size());
}

QList<TestHttpServer::Received> TestHttpServer::received(const QString& path) const
{
    QMutexLocker locker(&m_mutex);
    if (path.isEmpty())
        return m_received;
    QList<Received> matching;
    for (const auto& request : m_received) {
        if (request.url.path() == path)
            matching.append(request);
    }
    return matching;
}

void TestHttpServer::clearReceived()
{
    QMutexLocker locker(&m_mutex);
    m_received.clear();
}

TestHttpServer::Reply TestHttpServer::answerFor(const Received& received)
{
    // The handler is copied out and called after the lock is released: QMutex is not recursive, so
    // a handler that calls serve() or received() would otherwise block for ever. The request is
    // recorded first, so the handler already finds it in received().
    Handler handler;
    {
        QMutexLocker locker(&m_mutex);
        m_received.append(received);
        handler = m_routes.value(received.url.path());
    }
    if (!handler)
        return Reply::withStatus(404, "Not found");
    return handler(received);
}

void TestHttpServer::handle(const QHttpServerRequest& request, QHttpServerResponder& responder)
{
    Received received{methodText(request.method()), request.url(), request.headers(), request.body()};
    Reply reply = answerFor(received);
    QPointer<QTcpSocket> socket = responder.socket();
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    // The order of the cases matters: a 304 and the answer to HEAD go out at once, without regard
    // to delay, chunks or cut, and a generated body likewise ignores those three.
    if (notModified(reply, received)) {
        reply.status = 304;
        socket->write(head(reply, -1));
        return;
    }
    if (received.method == "HEAD") {
        // HEAD announces the length that GET would have, but sends no body.
        socket->write(head(reply, bodySize(reply)));
        return;
    }
    if (reply.generatedSize >= 0) {
        socket->write(head(reply, reply.generatedSize));
        sendGenerated(socket, reply.generatedSize);
        return;
    }

    // The body is shortened while the head keeps the full length: cutShort("abcdef", 2) announces
    // 6 bytes and sends "ab", so the client sees a transfer that ends early.
    const QByteArray body = reply.cutAfter >= 0 ? reply.body.left(reply.cutAfter) : reply.body;
    const bool cut = reply.cutAfter >= 0;
    if (reply.delayMs > 0) {
        const QByteArray whole = head(reply, reply.body.size()) + body;
        // The client may have gone by then, so both the pointer and the connection state are
        // checked before writing.
        QTimer::singleShot(reply.delayMs, Qt::PreciseTimer, this, [socket, whole] {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                socket->write(whole);
        });
        return;
    }
    // Chunks need both a positive size and a positive delay; with either missing the body goes out
    // whole.
    if (reply.chunkSize <= 0 || reply.chunkDelayMs <= 0) {
        // One write: head and body in separate small segments would wait for the delayed ACK.
        socket->write(head(reply, reply.body.size()) + body);
        if (cut)
            socket->disconnectFromHost();
        return;
    }
    socket->write(head(reply, reply.body.size()));

    // The timer belongs to the server and not to the socket, so it has to delete itself, after the
    // last chunk or on the first tick that finds the connection gone.
    auto* timer = new QTimer(this);
    auto sent = std::make_shared<qint64>(0);
    const int chunkSize = reply.chunkSize;
    connect(timer, &QTimer::timeout, this, [socket, timer, sent, body, chunkSize, cut] {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            timer->deleteLater();
            return;
        }
        socket->write(body.mid(*sent, chunkSize));
        *sent += chunkSize;
        // A body of 10 bytes in chunks of 4 goes out as 4, 4 and 2; the count then stands at 12,
        // past the end, and the timer is done.
        if (*sent < body.size())
            return;
        timer->deleteLater();
        if (cut)
            socket->disconnectFromHost();
    });
    timer->start(reply.chunkDelayMs);
}
