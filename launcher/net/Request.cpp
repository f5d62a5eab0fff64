/*
 * Runs one HTTP request as a task and feeds its answer to a sink. executeTask clears the last
 * outcome and calls send, which starts the sink, sets the headers and connects the reply;
 * redirects and rate-limit waits lead back to send. While the reply runs, the data and error
 * handlers mostly just record m_outcome, and downloadFinished turns it into the report to the
 * task. Only an answer still marked Running there is finalized by the sink. Once the task
 * finishes, a finished reply is let go and its error and status are kept for later questions.
 */
#include "net/Request.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHttpMultiPart>
#include <QLocale>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QScopedValueRollback>
#include <QSslCertificate>
#include <QSslError>

#include <cmath>

#include "buildconfig/BuildConfig.h"
#include "net/ApiHeaderProxy.h"
#include "net/ByteArraySink.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/FileSink.h"
#include "net/MetaCacheSink.h"
#include "net/NetLogging.h"
#include "net/NetUtils.h"
#include "utils/StringUtils.h"
#include "utils/TimeUtils.h"

namespace Net {

namespace {

constexpr int maxRedirects = 10;
constexpr int maxRateLimitRetries = 4;
constexpr qint64 maxRateLimitWait = 60;
constexpr int statusLineLength = 80;

template <class... Ts>
struct overloaded : Ts... {
    using Ts::operator()...;
};

QByteArray verbOf(Request::Method method)
{
    // Indexed by the enumerator's value, so the order must match Request::Method exactly; a method
    // added there needs its verb at the same position.
    static const char* const verbs[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS", "CONNECT", "TRACE"};
    return verbs[static_cast<int>(method)];
}

bool isSecretHeader(const QByteArray& name)
{
    // Kept in lower case, because the name is lowered before the lookup; an entry with capitals
    // would never match.
    static const QByteArrayList secrets = {"authorization", "proxy-authorization", "cookie", "x-api-key"};
    return secrets.contains(name.toLower());
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(-1) == b.port(-1);
}

// A POST whose headers name no content type sends JSON.
void defaultPostContentType(Request::Method method, QNetworkRequest& request)
{
    // Runs after applyHeaders, so a content type set by a header proxy wins over this default.
    if (method == Request::Method::POST && !request.hasRawHeader("Content-Type"))
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
}

}  // namespace

Request::Request(const Spec& spec)
    : Task(true),
      m_options(spec.options),
      m_url(spec.url),
      m_originalUrl(spec.url),
      m_method(spec.method),
      m_body(spec.body),
      m_logCategory(categoryFor(spec.method))
{
    setObjectName(spec.name.isEmpty() ? QStringLiteral("BYTES:") + spec.url.toString() : spec.name);
    if (m_options.testFlag(Option::ApiHeaders))
        addHeaderProxy(new ApiHeaderProxy());
    // Connected for the whole life of the request, so every end of the task, whichever path
    // reports it, lets go of a finished reply.
    connect(this, &Task::finished, this, &Request::releaseFinishedReply);
}

Request::~Request() = default;

void Request::setUrl(const QUrl& url)
{
    // A change in mid-run would mix two addresses in the redirect and secret-header checks, so it
    // is ignored. Otherwise both addresses move together, and the new one becomes the origin that
    // redirects are compared with.
    if (isRunning())
        return;
    m_url = url;
    m_originalUrl = url;
}

Request::Ptr Request::makeFile(const QUrl& url, const QString& path, Options options)
{
    auto request = makeShared<Request>(Spec{Method::GET, url, {}, options, QStringLiteral("FILE:") + url.toString()});
    request->setSink(new FileSink(path));
    return request;
}

Request::Ptr Request::makeCached(const QUrl& url, MetaEntry::Ptr entry, Options options)
{
    auto request = makeShared<Request>(Spec{Method::GET, url, {}, options, QStringLiteral("CACHE:") + url.toString()});
    // The sink adds this validator to its own list, so it must not also go through addValidator,
    // which would give the same pointer a second owner.
    auto* md5 = new ChecksumValidator(QCryptographicHash::Md5);
    request->setSink(new MetaCacheSink(std::move(entry), md5, options.testFlag(Option::EternalCacheEntry)));
    return request;
}

namespace {
std::pair<Request::Ptr, QByteArray*> withByteArraySink(Request::Ptr request)
{
    // The returned pointer comes from the sink, which the request owns: keep the request alive and
    // its sink in place for as long as the bytes are read.
    auto* sink = new ByteArraySink();
    request->setSink(sink);
    return {request, sink->output()};
}
}  // namespace

std::pair<Request::Ptr, QByteArray*> Request::makeByteArray(const QUrl& url, QByteArray body, Options options)
{
    return withByteArraySink(makeShared<Request>(Spec{Method::POST, url, std::move(body), options, {}}));
}

std::pair<Request::Ptr, QByteArray*> Request::makeByteArray(const QUrl& url, Options options)
{
    return withByteArraySink(makeShared<Request>(Spec{Method::GET, url, {}, options, {}}));
}

Request::Ptr Request::makeCustomRequest(const Spec& spec)
{
    // No sink is attached here; the caller must set one before the start, or send fails the
    // request.
    return makeShared<Request>(spec);
}

void Request::setSink(Sink* sink)
{
    // Takes ownership. Validators belong to the sink, so replacing it loses those added before;
    // set the sink first.
    m_sink.reset(sink);
}

void Request::addValidator(Validator* validator)
{
    if (!validator)
        return;
    // The caller has already given the validator away, so without a sink it is deleted here rather
    // than leaked when assertions are off.
    Q_ASSERT(m_sink);
    if (m_sink)
        m_sink->addValidator(std::shared_ptr<Validator>(validator));
    else
        delete validator;
}

void Request::addHeaderProxy(HeaderProxy* proxy)
{
    // Takes ownership. Proxies are asked in the order they were added, and a later one replaces a
    // header of the same name.
    m_headerProxies.emplace_back(proxy);
}

QNetworkReply::NetworkError Request::error() const
{
    // A local error comes first, because the reply may have ended well by its own account, as with
    // a refused redirect or a body of the wrong length.
    if (m_localError != QNetworkReply::NoError)
        return m_localError;
    return m_reply ? m_reply->error() : m_releasedReply.error;
}

QString Request::errorString() const
{
    if (!m_localErrorString.isEmpty())
        return m_localErrorString;
    return m_reply ? m_reply->errorString() : m_releasedReply.errorString;
}

int Request::replyStatusCode() const
{
    if (!m_reply)
        return m_releasedReply.statusCode;
    // Gives 0 while no HTTP status has arrived, for instance when the connection failed; the range
    // checks on the status then treat it as neither a redirect nor an error page.
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void Request::releaseFinishedReply()
{
    if (!m_reply || !m_reply->isFinished())
        return;
    // Taken before the reply goes, since NetJob asks for the error and the status after the task
    // has failed to decide whether to repeat it.
    m_releasedReply = {m_reply->error(), m_reply->errorString(), replyStatusCode()};
    // A finished reply sends nothing more; only inside its own finished signal must it wait.
    if (m_inReplyFinished)
        m_reply->deleteLater();
    else
        delete m_reply.data();
    m_reply = nullptr;
}

QMessageLogger::CategoryFunction Request::categoryFor(Method method)
{
    switch (method) {
        case Method::GET:
            return &taskDownloadLogC;
        case Method::POST:
            return &taskUploadLogC;
        default:
            return &taskNetLogC;
    }
}

void Request::executeTask()
{
    // Cleared for each run, so that a repeated attempt does not inherit the last failure.
    // Redirects and rate-limit retries call send directly and stay within the same run.
    m_outcome = Outcome::Running;
    m_localError = QNetworkReply::NoError;
    m_localErrorString.clear();
    send();
}

void Request::send()
{
    // The status text names m_url, which a redirect may have changed since the last send.
    statusChanged();
    auto* environment = Environment::current();
    if (!m_network && environment)
        m_network = environment->network();

    // abort sets this flag and no start clears it, so a request aborted while still queued ends as
    // aborted if it is started later.
    if (m_abortedByUser) {
        qCWarning(m_logCategory).noquote() << logId() << "Attempt to start an aborted Request:" << m_url.toString();
        emitAborted();
        return;
    }
    if (!m_sink) {
        failWith(tr("The request for %1 has nowhere to put its answer").arg(m_url.toString()));
        return;
    }

    QNetworkRequest request(m_url);
    // Redirects are followed here, where their target and the headers they carry are checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The sink goes first: it may add conditional headers to the request or declare its file
    // fresh, in which case the task succeeds without any network.
    const auto state = m_sink->init(request);
    if (!state) {
        failWith(state.error());
        return;
    }
    if (*state == Sink::InitState::Succeeded) {
        qCDebug(m_logCategory).noquote() << logId() << "Request cache hit" << m_url.toString();
        emitSucceeded();
        return;
    }
    qCDebug(m_logCategory).noquote() << logId() << "Running" << m_url.toString();
    // Checked only after the sink's answer, so that a cache hit needs no manager. The sink has
    // been started by now and has to be aborted.
    if (!m_network) {
        m_sink->abort();
        failWith(tr("No network access manager for %1").arg(m_url.toString()));
        return;
    }

    const QString userAgent = environment ? environment->getUserAgent() : BuildConfig.userAgent;
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent.toUtf8());
    applyHeaders(request);
    const int timeout = environment ? environment->requestTimeout() : defaultRequestTimeout;
    // The setting is in seconds and Qt wants milliseconds: 30 becomes 30000. A negative value
    // becomes 0, which turns the time-out off.
    request.setTransferTimeout(qMax(0, timeout) * 1000);

    m_startTime.start();
    // Counted afresh for each send, so that the body of a redirect or of a rate-limited answer is
    // not added to that of the file.
    m_bodyBytes = 0;
    m_errorBody.clear();
    m_errorBodyLeftOut = 0;
    QNetworkReply* reply = getReply(request);
    // getReply has already reported the failure, so only the sink is left to abort.
    if (!reply) {
        m_sink->abort();
        return;
    }
    // This can run inside the previous reply's finished signal (a redirect): it goes later.
    if (m_reply) {
        // The old reply lives on until the event loop runs again; cut off, it can no longer call
        // the handlers, which work on m_reply and would read the new one.
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->deleteLater();
    }
    reply->setParent(this);
    // Without a bound the network layer reads on as fast as the server sends, keeping in memory what
    // this thread has not taken yet: a large download would be held whole.
    reply->setReadBufferSize(readBufferSize);
    // Qt deletes a manager's replies with it; this one is the request's, so it has to go the same way, or its
    // end would be reported through the manager that is gone.
    connect(m_network.data(), &QObject::destroyed, reply, [reply] { delete reply; });
    // Set before the handlers are connected, as they all read it. The facts kept from an earlier
    // reply are dropped, so that error and status speak of this one.
    m_reply = reply;
    m_releasedReply = {};
    connect(reply, &QNetworkReply::uploadProgress, this, &Request::onProgress);
    connect(reply, &QNetworkReply::downloadProgress, this, &Request::onProgress);
    connect(reply, &QNetworkReply::finished, this, &Request::downloadFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &Request::downloadError);
    connect(reply, &QNetworkReply::sslErrors, this, &Request::sslErrors);
    connect(reply, &QNetworkReply::readyRead, this, &Request::downloadReadyRead);
}

void Request::applyHeaders(QNetworkRequest& request) const
{
    const bool secretsAllowed = isSafeForSecrets(m_url);
    for (const auto& proxy : m_headerProxies) {
        for (const auto& [name, value] : proxy->headers(request)) {
            if (isSecretHeader(name) && !(secretsAllowed && (proxy->choosesByHost() || sameOrigin(m_url, m_originalUrl)))) {
                qCWarning(m_logCategory).noquote() << logId() << "Not sending" << QString::fromLatin1(name) << "to" << m_url.toString();
                continue;
            }
            request.setRawHeader(name, value);
        }
    }
}

QNetworkReply* Request::getReply(QNetworkRequest& request)
{
    // A GET ignores any body given in the spec.
    if (m_method == Method::GET)
        return m_network->get(request);
    const QByteArray verb = verbOf(m_method);
    // Reports the failure and returns null, which tells send that nothing was sent and nothing
    // more is to be reported.
    auto failed = [this](const QString& reason) -> QNetworkReply* {
        failWith(reason);
        return nullptr;
    };
    // Producers run on every send, so a redirect or retry gets a new body instead of a device
    // already read to its end. The request becomes the body's parent because the network layer
    // reads from it until the reply has finished.
    auto produced = [&](auto produce) -> QNetworkReply* {
        auto body = produce();
        if (!body)
            return failed(body.error());
        if (!*body)
            return failed(tr("No body to send to %1").arg(m_url.toString()));
        (*body)->setParent(this);
        return m_network->sendCustomRequest(request, verb, *body);
    };
    // Only bytes, given or produced, get the default JSON type; devices and multipart bodies go
    // out without it.
    return std::visit(overloaded{
                          [&](std::monostate) {
                              // HEAD answers carry no body whatever their Content-Length says.
                              if (m_method == Method::HEAD)
                                  return m_network->head(request);
                              return m_network->sendCustomRequest(request, verb);
                          },
                          [&](const QByteArray& data) {
                              defaultPostContentType(m_method, request);
                              return m_network->sendCustomRequest(request, verb, data);
                          },
                          [&](const DeviceProducer& produce) { return produced(produce); },
                          [&](const MultiPartProducer& produce) { return produced(produce); },
                          [&](const BodyProducer& produce) -> QNetworkReply* {
                              defaultPostContentType(m_method, request);
                              auto data = produce();
                              if (!data)
                                  return failed(data.error());
                              return m_network->sendCustomRequest(request, verb, *data);
                          },
                      },
                      m_body);
}

void Request::downloadReadyRead()
{
    if (!m_reply)
        return;
    if (m_outcome != Outcome::Running) {
        qCCritical(m_logCategory).noquote() << logId() << "Cannot write download data! illegal status" << getStatus();
        // Dropped, so that a long transfer after a failure does not pile up in memory.
        m_reply->readAll();
        return;
    }
    QByteArray data = m_reply->readAll();
    m_bodyBytes += data.size();
    // The start of an error page is kept for the log and passed to the sink as well; once the
    // limit is reached, further chunks are only counted.
    if (replyStatusCode() > 399) {
        data = keptOfErrorBody(data);
        if (data.isEmpty())
            return;
    } else if (isLargerThanExpected()) {
        failAsLargerThanExpected();
        return;
    }
    // A failed write is only recorded. Later chunks are then dropped above, and downloadFinished
    // reports the failure when the reply ends.
    if (auto written = m_sink->write(data); !written) {
        m_outcome = Outcome::Failed;
        m_localErrorString = written.error();
        qCCritical(m_logCategory).noquote() << logId() << "Failed to process response chunk:" << written.error();
    }
}

void Request::downloadError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::OperationCanceledError) {
        // Also how a transfer time-out ends: never answered from local data.
        qCCritical(m_logCategory).noquote() << logId() << "Aborted" << m_url.toString();
        m_outcome = Outcome::Failed;
        return;
    }
    if (m_reply && replyStatusCode() == 429 && m_options.testFlag(Option::AutoRetry)) {
        qCDebug(m_logCategory).noquote() << logId() << "Rate Limited!";
        // Without a usable Retry-After the wait doubles: 10, 20, then 40 seconds. The fourth would
        // be 80, which is over the limit of 60, so handleAutoRetry gives up there.
        qint64 wait = qint64(10 * std::pow(2.0, m_retryCount));
        if (m_reply->hasRawHeader("Retry-After")) {
            if (auto asked = retryAfterSeconds(m_reply->rawHeader("Retry-After"), QDateTime::currentDateTimeUtc()))
                wait = *asked;
        }
        handleAutoRetry(wait);
        return;
    }
    failOrUseLocalData(error);
}

void Request::failOrUseLocalData(QNetworkReply::NetworkError error)
{
    // Only the outcome is set here, nothing is emitted: downloadFinished later aborts the sink and
    // reports success, leaving the caller with the local data.
    if (m_options.testFlag(Option::SucceedWithLocalData) && m_sink && m_sink->hasLocalData()) {
        m_outcome = Outcome::Succeeded;
        return;
    }
    const QMetaEnum errors = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    qCCritical(m_logCategory).noquote() << logId() << "Failed" << m_url.toString() << "with error" << errors.valueToKey(error);
    if (m_reply)
        qCCritical(m_logCategory).noquote() << logId() << "HTTP status:" << replyStatusCode() << errorString();
    if (!m_errorBody.isEmpty())
        qCCritical(m_logCategory).noquote() << logId() << "Response from server:" << m_errorBody;
    if (m_errorBodyLeftOut > 0)
        qCCritical(m_logCategory).noquote() << logId() << "The response went on for" << m_errorBodyLeftOut
                                            << "bytes more, which were left out";
    m_outcome = Outcome::Failed;
}

QByteArray Request::keptOfErrorBody(const QByteArray& data)
{
    // With room for 10 more bytes, a chunk of 25 has its first 10 kept and 15 counted as left out.
    const qsizetype room = qMax<qsizetype>(0, maxErrorBody - m_errorBody.size());
    const QByteArray kept = data.left(room);
    m_errorBody.append(kept);
    m_errorBodyLeftOut += data.size() - kept.size();
    return kept;
}

bool Request::isLargerThanExpected() const
{
    // Only a file's body counts: redirects and error pages are not the file.
    const int status = replyStatusCode();
    // An expected size of 0 or less turns the check off.
    if (m_expectedSize <= 0 || status < 200 || status > 299)
        return false;
    if (m_bodyBytes > m_expectedSize)
        return true;
    // The announced length settles it early: with 1000 bytes expected, a Content-Length of 1500
    // fails at the first chunk, before the surplus has arrived.
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    return announced.isValid() && announced.toLongLong() > m_expectedSize;
}

void Request::failAsLargerThanExpected()
{
    qCCritical(m_logCategory).noquote() << logId() << "Larger than the" << m_expectedSize << "bytes announced:" << m_url.toString();
    // Set directly rather than through failOrUseLocalData, so local data does not turn this
    // failure into a success.
    m_outcome = Outcome::Failed;
    m_localError = QNetworkReply::UnknownContentError;
    m_localErrorString = tr("The file is larger than announced (%1 bytes)").arg(m_expectedSize);
    // Not read to its end; stopped once this handler has returned, as the reply may not end inside its own signal.
    QMetaObject::invokeMethod(
        this,
        [reply = m_reply] {
            // By the time this queued call runs, the reply may have been deleted or have ended by
            // itself.
            if (!reply || reply->isFinished())
                return;
            // Otherwise the cancellation would also pass through downloadError. The finished
            // signal stays connected and leads to the failed case of downloadFinished.
            disconnect(reply, &QNetworkReply::errorOccurred, nullptr, nullptr);
            reply->abort();
        },
        Qt::QueuedConnection);
}

void Request::failWith(const QString& reason)
{
    // Stored before the signal goes out, so that a listener asking for errorString gets this
    // reason. Unlike failLocally, this ends the task at once and never falls back on local data.
    m_localErrorString = reason;
    emitFailed(reason);
}

void Request::failLocally(QNetworkReply::NetworkError error, const QString& reason)
{
    // For faults found here in a reply that reports none itself. It emits nothing and may even end
    // in success with local data, so the caller must let downloadFinished go on to its switch.
    m_localError = error;
    m_localErrorString = reason;
    failOrUseLocalData(error);
}

void Request::handleAutoRetry(qint64 seconds)
{
    m_retryCount++;
    // Both limits must hold: a Retry-After of 120 seconds fails at once, even on the first try.
    // The outcome stays Running during the wait, so the next send carries on the same run.
    if (m_retryCount <= maxRateLimitRetries && seconds <= maxRateLimitWait) {
        qCDebug(m_logCategory).noquote() << logId() << "Retyring Request in" << seconds << "seconds";
        setStatus(tr("Rate Limited: Waiting %n second(s)", "seconds", int(seconds)));
        // Made on first use: most requests are never rate-limited.
        if (!m_retryTimer) {
            m_retryTimer = std::make_unique<QTimer>();
            m_retryTimer->setSingleShot(true);
            // Waits are whole seconds, so a timer that is accurate to about a second will do.
            m_retryTimer->setTimerType(Qt::VeryCoarseTimer);
            connect(m_retryTimer.get(), &QTimer::timeout, this, &Request::send);
        }
        m_retryTimer->start(int(seconds * 1000));
        return;
    }
    const QString retryAt = QLocale::system().toString(QDateTime::currentDateTime().addSecs(seconds), QLocale::ShortFormat);
    // The reply's finished signal can still follow this report; downloadFinished then finds the
    // task no longer running and only aborts the sink.
    failWith(tr("Request Rate Limited for %n second(s): Retry After %1", "seconds", int(seconds)).arg(retryAt));
}

// True means the request has moved on or has been reported, so the caller must stop. False means
// the answer is judged as usual, including after a refused or unreadable target, which has set the
// outcome already.
bool Request::handleRedirect()
{
    const int status = replyStatusCode();
    // Only redirect answers move the request; a Location of a 201 answer names what was created.
    if (status < 300 || status > 399 || status == 304)
        return false;

    QUrl target;
    const QUrl location = m_reply->header(QNetworkRequest::LocationHeader).toUrl();
    if (location.isValid() && !location.isRelative()) {
        target = location;
        qCDebug(m_logCategory).noquote() << logId() << "Location header:" << target.toString();
    } else {
        const QString text = QString::fromUtf8(m_reply->rawHeader("Location"));
        if (text.isEmpty())
            return false;
        const QUrl relative(text, QUrl::StrictMode);
        if (!relative.isValid()) {
            qCWarning(m_logCategory).noquote() << logId() << "Failed to parse redirect URL:" << text;
            failLocally(QNetworkReply::ProtocolFailure, tr("Failed to parse redirect URL: %1").arg(text));
            return false;
        }
        target = m_reply->url().resolved(relative);
        qCDebug(m_logCategory).noquote() << logId() << "Fixed location header:" << target.toString();
    }

    // Compared with the address just asked, not the first one, so once a chain has reached https
    // it cannot drop back to http.
    if (!isAllowedRedirect(m_url, target)) {
        qCWarning(m_logCategory).noquote() << logId() << "Refusing to follow redirect from" << m_url.toString() << "to"
                                           << target.toString();
        failLocally(QNetworkReply::InsecureRedirectError,
                    tr("Refused to follow the redirect from %1 to %2").arg(m_url.toString(), target.toString()));
        return false;
    }

    m_url = QUrl(target.toString());
    qCDebug(m_logCategory).noquote() << logId() << "Following redirect to" << m_url.toString();
    m_redirectCount++;
    // Ten redirects are followed and the eleventh fails, which ends a loop between addresses.
    if (m_redirectCount > maxRedirects) {
        qCWarning(m_logCategory).noquote() << logId() << "Too many redirects for" << m_url.toString();
        m_sink->abort();
        failWith(tr("Too many redirects"));
        return true;
    }
    // m_originalUrl keeps the first address, so applyHeaders can tell that the request has left
    // its origin.
    send();
    return true;
}

void Request::downloadFinished()
{
    // Tells releaseFinishedReply that the reply is still emitting and must be deleted later. The
    // guard restores the flag on every return, also when a send made from here ends the task.
    const QScopedValueRollback inReplyFinished(m_inReplyFinished, true);
    // A rate-limited answer ends like any other, but its retry is already scheduled, so nothing is
    // reported.
    if (m_retryTimer && m_retryTimer->isActive()) {
        // The next send starts the sink afresh; until then nothing half-written stays on disk.
        m_sink->abort();
        return;
    }
    if (!isRunning()) {
        // Already reported (the rate-limit retries ran out).
        if (m_sink)
            m_sink->abort();
        return;
    }
    // A redirect is not followed once a step has failed or the user has aborted; that outcome has
    // to be reported instead.
    if (m_outcome == Outcome::Running && handleRedirect()) {
        qCDebug(m_logCategory).noquote() << logId() << "Request redirected:" << m_url.toString();
        return;
    }

    if (m_outcome == Outcome::Running) {
        // The last bytes may arrive without a readyRead of their own, so they are taken here,
        // under the same size check as the earlier chunks.
        const QByteArray rest = m_reply->readAll();
        m_bodyBytes += rest.size();
        if (isLargerThanExpected()) {
            failAsLargerThanExpected();
        } else if (!rest.isEmpty()) {
            qCDebug(m_logCategory).noquote() << logId() << "Writing extra" << rest.size() << "bytes";
            if (auto written = m_sink->write(rest); !written) {
                qCDebug(m_logCategory).noquote() << logId() << "Request failed to write:" << m_url.toString();
                m_sink->abort();
                failWith(written.error());
                return;
            }
        }
        // The size check may just have failed the request, and its reason must not be replaced by
        // one about the length.
        if (m_outcome == Outcome::Running)
            checkBodyLength();
    }

    // Every outcome but Running aborts the sink before the task reports, so a listener that starts
    // something new at once does not meet a half-written result.
    switch (m_outcome) {
        case Outcome::Succeeded:
            qCDebug(m_logCategory).noquote() << logId() << "Request failed but we are allowed to proceed:" << m_url.toString();
            m_sink->abort();
            emitSucceeded();
            return;
        case Outcome::Failed:
            qCDebug(m_logCategory).noquote() << logId() << "Request failed in previous step:" << m_url.toString();
            m_sink->abort();
            emitFailed(errorString());
            return;
        case Outcome::Aborted:
            qCDebug(m_logCategory).noquote() << logId() << "Request aborted in previous step:" << m_url.toString();
            m_sink->abort();
            emitAborted();
            return;
        case Outcome::Running:
            break;
    }
    // The sink may answer after this method has returned, so finishFinalizing checks the state
    // again instead of trusting what held here.
    m_sink->finalizeAsync(*m_reply, [this](std::expected<void, QString> finalized) { finishFinalizing(finalized); });
}

void Request::checkBodyLength()
{
    // The network layer now and then ends a reply whose connection closed early as if it were complete.
    // A length it decompressed itself is not announced, and these answers carry no body.
    const int status = replyStatusCode();
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!announced.isValid() || m_method == Method::HEAD || status == 204 || status == 304)
        return;
    // Any difference counts. With 5000 bytes announced and 4200 received, the request fails as a
    // closed connection, or succeeds with local data if that is allowed.
    if (announced.toLongLong() == m_bodyBytes)
        return;
    qCCritical(m_logCategory).noquote() << logId() << "Body cut short:" << m_bodyBytes << "of" << announced.toLongLong() << "bytes";
    failLocally(QNetworkReply::RemoteHostClosedError,
                tr("The connection closed after %1 of %2 bytes").arg(m_bodyBytes).arg(announced.toLongLong()));
}

void Request::finishFinalizing(const std::expected<void, QString>& finalized)
{
    // Aborted while the sink was storing the result: that has been reported already.
    if (!isRunning() || m_outcome != Outcome::Running)
        return;
    if (!finalized) {
        qCDebug(m_logCategory).noquote() << logId() << "Request failed to finalize:" << m_url.toString();
        m_sink->abort();
        failWith(finalized.error());
        return;
    }
    qCDebug(m_logCategory).noquote() << logId() << "Request succeeded:" << m_url.toString();
    emitSucceeded();
}

bool Request::abort()
{
    // Stopped first: an active timer would make downloadFinished return without a report, and a
    // later timeout would send again.
    if (m_retryTimer)
        m_retryTimer->stop();
    m_abortedByUser = true;
    m_outcome = Outcome::Aborted;
    // With no reply under way, as before the start or during a rate-limit wait, no finished signal
    // will come, so the end is reported here.
    if (!m_reply || m_reply->isFinished()) {
        if (m_sink)
            m_sink->abort();
        endAborted();
        return true;
    }
    // Its finished signal reaches the aborted case of downloadFinished, never the error rules.
    disconnect(m_reply, &QNetworkReply::errorOccurred, nullptr, nullptr);
    m_reply->abort();
    return true;
}

void Request::onProgress(qint64 received, qint64 total)
{
    // Only the raw numbers are stored; describeDetails makes the text from them. Uploads and
    // downloads share the record, and the latest report wins.
    m_reported = {received, total, m_startTime.isValid() ? m_startTime.elapsed() : 0};
    detailsChanged();
    setProgress(received, total);
}

QString Request::describeStatus() const
{
    return tr("Requesting %1").arg(StringUtils::truncateUrlHumanFriendly(m_url, statusLineLength));
}

QString Request::describeDetails() const
{
    const auto [received, total, elapsed] = m_reported;
    const QString sizes = tr("%1 / %2").arg(StringUtils::humanReadableFileSize(received, 1), StringUtils::humanReadableFileSize(total, 1));
    QString speedLine;
    // Under a millisecond there is no speed to work out, and dividing by zero is avoided.
    if (elapsed < 1) {
        speedLine = tr("0 B/s");
    } else {
        // Bytes per millisecond times 1000: 500000 of 2000000 bytes after 2000 ms make 250000
        // bytes a second, which leaves 6 seconds. A total of 0 or less gives no remaining time.
        const double speed = double(received) / double(elapsed) * 1000.0;
        const QString remaining =
            total <= 0 || speed <= 0 ? tr("unknown") : Time::humanReadableDuration(double(total - received) / speed, 0);
        speedLine = tr("%1 /s (%2)").arg(StringUtils::humanReadableFileSize(qint64(speed), 0), remaining);
    }
    return sizes + QLatin1Char('\n') + speedLine;
}

void Request::sslErrors(const QList<QSslError>& errors)
{
    // Only logs. The errors are not ignored here, so Qt fails the handshake and downloadError
    // deals with the result.
    int number = 1;
    for (const auto& error : errors) {
        qCCritical(m_logCategory).noquote() << logId() << "Request" << m_url.toString() << "SSL Error #" << number << ": "
                                            << error.errorString();
        qCCritical(m_logCategory).noquote() << logId() << "Certificate in question:\n" << error.certificate().toText();
        number++;
    }
}

}  // namespace Net
