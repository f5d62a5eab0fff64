#pragma once

#include <QElapsedTimer>
#include <QFlags>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <expected>
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "net/HeaderProxy.h"
#include "net/MetaEntry.h"
#include "net/Sink.h"
#include "tasks/Task.h"

class QHttpMultiPart;
class QIODevice;
class QNetworkAccessManager;
class QSslError;

namespace Net {

class Validator;

// One HTTP transfer run as a task: it asks its sink whether the transfer is needed, sends with the user
// agent, the headers of its header providers and the transfer time-out, streams the body into the sink
// and lets the sink commit or reject the result. It follows redirects itself (at most 10, never from
// https to http), retries rate-limited replies when asked to, and may count a failure as success when
// the sink already holds local data.
class Request : public Task {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<Request>;

    enum class Option {
        NoOptions = 0,
        // A failed reply (other than a cancelled or timed-out transfer) counts as success when the sink has local data.
        SucceedWithLocalData = 1,
        // makeCached only: the cache entry never expires.
        EternalCacheEntry = 2,
        // An HTTP 429 reply is retried after the wait it asks for.
        AutoRetry = 4,
        // The mod platforms' credentials are added for their hosts.
        ApiHeaders = 8,
    };
    Q_DECLARE_FLAGS(Options, Option)

    enum class Method : quint8 { GET, POST, PUT, PATCH, DELETE, HEAD, OPTIONS, CONNECT, TRACE };

    // Producers run when the request is sent, once per send (again on a redirect or retry).
    using DeviceProducer = std::function<std::expected<QIODevice*, QString>()>;
    using MultiPartProducer = std::function<std::expected<QHttpMultiPart*, QString>()>;
    using BodyProducer = std::function<std::expected<QByteArray, QString>()>;
    using Body = std::variant<std::monostate, QByteArray, DeviceProducer, MultiPartProducer, BodyProducer>;

    // Everything that describes a request.
    struct Spec {
        Method method = Method::GET;
        QUrl url;
        Body body;
        Options options;
        // The object name; "BYTES:" and the URL when empty.
        QString name;
    };

    explicit Request(const Spec& spec);
    ~Request() override;

    // Downloads into a file, which is replaced only by a complete, valid download.
    static Ptr makeFile(const QUrl& url, const QString& path, Options options = {});
    // Downloads into the file of a cache entry, with a conditional request when the file exists.
    static Ptr makeCached(const QUrl& url, MetaEntry::Ptr entry, Options options = {});
    // POST of a body, or GET, into a byte array that belongs to the request's sink.
    static std::pair<Ptr, QByteArray*> makeByteArray(const QUrl& url, QByteArray body, Options options = {});
    static std::pair<Ptr, QByteArray*> makeByteArray(const QUrl& url, Options options = {});
    // Without a sink: the caller sets one.
    static Ptr makeCustomRequest(const Spec& spec);

    // Takes ownership and deletes any earlier sink.
    void setSink(Sink* sink);
    // Adds the validator to the current sink; a sink must be set. A null validator is ignored.
    void addValidator(Validator* validator);
    // Providers apply in the order added.
    void addHeaderProxy(HeaderProxy* proxy);
    void setNetwork(QNetworkAccessManager* network) { m_network = network; }
    // The category of the request's log lines; by default that of its method.
    void setLogCategory(QMessageLogger::CategoryFunction category) { m_logCategory = category; }

    // The current address, after redirects.
    QUrl url() const { return m_url; }
    // Sends the request to another address; only before it runs, as a job's earlier request may
    // decide where a later one goes.
    void setUrl(const QUrl& url);
    Options options() const { return m_options; }
    // The size the pack or platform gives for the body; a larger body fails the request ("larger than
    // announced") as soon as it shows, instead of being read to its end. 0 or less: not known.
    void setExpectedSize(qint64 bytes) { m_expectedSize = bytes; }
    // Sets or clears AutoRetry; before the request runs.
    void enableAutoRetry(bool on) { m_options.setFlag(Option::AutoRetry, on); }
    Method method() const { return m_method; }
    QNetworkReply::NetworkError error() const;
    QString errorString() const;
    // -1 when there is no reply.
    int replyStatusCode() const;
    bool canAbort() const override { return true; }
    // Whether the request was aborted; an aborted request does not run again.
    bool wasAborted() const { return m_abortedByUser; }

    // How much of an error answer is kept for the log; the rest is dropped as it arrives, and the sink
    // gets no more of it either.
    static constexpr qsizetype maxErrorBody = 64 * 1024;
    // How much the network layer holds of a reply that has not been read yet.
    static constexpr qint64 readBufferSize = 1024 * 1024;

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;
    // "Requesting" and the address; the sizes, speed and time left of the last progress report.
    QString describeStatus() const override;
    QString describeDetails() const override;
    // Sends the prepared request; null after a failure that has been reported.
    virtual QNetworkReply* getReply(QNetworkRequest& request);

private Q_SLOTS:
    void onProgress(qint64 received, qint64 total);
    void downloadError(QNetworkReply::NetworkError error);
    void sslErrors(const QList<QSslError>& errors);
    void downloadFinished();
    void downloadReadyRead();

private:
    // How the current run has ended before it is reported.
    enum class Outcome { Running, Succeeded, Failed, Aborted };

    void send();
    void applyHeaders(QNetworkRequest& request) const;
    bool handleRedirect();
    void finishFinalizing(const std::expected<void, QString>& finalized);
    // Fails a reply that brought fewer or more bytes than it announced.
    void checkBodyLength();
    void handleAutoRetry(qint64 seconds);
    // The outcome of a reply error other than a cancel or a pending retry.
    void failOrUseLocalData(QNetworkReply::NetworkError error);
    // The part of an error answer's chunk that still fits the kept body.
    QByteArray keptOfErrorBody(const QByteArray& data);
    bool isLargerThanExpected() const;
    void failAsLargerThanExpected();
    void failLocally(QNetworkReply::NetworkError error, const QString& reason);
    // Reports a failure found here or by the sink; its reason is the request's error text from then on,
    // as the failure dialog of a job shows it.
    void failWith(const QString& reason);
    // Lets go of the reply once a run has ended with it finished, keeping what the queries report: a job
    // of many small files would otherwise keep all its replies until it goes, which slows the network
    // layer down.
    void releaseFinishedReply();
    static QMessageLogger::CategoryFunction categoryFor(Method method);
    QString logId() const { return getUid().toString(); }

    std::unique_ptr<Sink> m_sink;
    Options m_options;
    QElapsedTimer m_startTime;
    QPointer<QNetworkAccessManager> m_network;
    // A child of the request, so it goes with it.
    QPointer<QNetworkReply> m_reply;
    // What the last reply reported when it was let go.
    struct ReleasedReply {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorString;
        int statusCode = -1;
    } m_releasedReply;
    // The start of the current send's error answer, and how many of its bytes were dropped.
    QByteArray m_errorBody;
    qint64 m_errorBodyLeftOut = 0;
    qint64 m_expectedSize = 0;
    // Body bytes of the current send.
    qint64 m_bodyBytes = 0;
    // The last progress report: received, total, and milliseconds since the send.
    struct ProgressReport {
        qint64 received = 0;
        qint64 total = 0;
        qint64 elapsed = 0;
    } m_reported;
    QUrl m_url;
    // Where the request was first sent: fixed credentials never follow a redirect to another origin.
    QUrl m_originalUrl;
    std::vector<std::unique_ptr<HeaderProxy>> m_headerProxies;
    int m_retryCount = 0;
    std::unique_ptr<QTimer> m_retryTimer;
    int m_redirectCount = 0;
    Method m_method;
    Body m_body;
    QMessageLogger::CategoryFunction m_logCategory;

    Outcome m_outcome = Outcome::Running;
    // Inside the reply's finished signal, where the reply must not be deleted on the spot.
    bool m_inReplyFinished = false;
    bool m_abortedByUser = false;
    // A failure found here rather than by the network layer (a refused redirect, a failed write).
    QNetworkReply::NetworkError m_localError = QNetworkReply::NoError;
    QString m_localErrorString;
};

}  // namespace Net

Q_DECLARE_OPERATORS_FOR_FLAGS(Net::Request::Options)
