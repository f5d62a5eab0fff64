/*
 * Drives Net::Request from start to end against HTTP servers on the loopback address: sending,
 * redirects, rate limits, the sink that takes the body, and the report of how it ended. A typical
 * slot registers a reply for a path, creates a request with one of the make functions, runs it
 * with runToEnd and compares the outcome with what the server recorded. Slots that must act during
 * a run call start and watch the request's signals or status instead. The server, the environment
 * and the temporary folder are shared: init clears the recording and restores two settings, but
 * files stay, so tests use distinct file names.
 */
#include "net/Request.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "../tasks/LogCapture.h"
#include "NetTestSupport.h"
#include "PeakMemory.h"
#include "TestHttpServer.h"
#include "TestHttpServerThread.h"
#include "TestNetEnvironment.h"
#include "net/ByteArraySink.h"
#include "net/ChecksumValidator.h"
#include "net/HttpMetaCache.h"
#include "net/RawHeaderProxy.h"

using namespace NetTests;
using Reply = TestHttpServer::Reply;
using Net::Request;

// The method is used as a table column, and Qt Test carries column values by their meta type. The
// declaration has to come before the first such use.
Q_DECLARE_METATYPE(Request::Method)

class RequestTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;
    // The folder and its contents are removed together with the test object, at the end of the
    // whole run and not after each slot.
    QTemporaryDir m_dir;

    // A request whose body collects in memory.
    static std::pair<Request::Ptr, QByteArray*> makeCustom(const Request::Spec& spec)
    {
        // The output pointer is taken from the sink, so callers hold on to the request while they
        // read it.
        auto request = Request::makeCustomRequest(spec);
        auto* sink = new Net::ByteArraySink();
        request->setSink(sink);
        return {request, sink->output()};
    }

private Q_SLOTS:
    // The port is needed early: redirectLocations_data builds addresses from it while filling its
    // table, which happens after this slot has run.
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        // This runs before each table row as well. Exact hit counts depend on it, for example the
        // one hit on /wait expected in each of five rows.
        m_server.clearReceived();
        // timeOutFailsEvenWithLocalData lowers this to 1 and does not put it back, so the usual
        // value is restored here.
        m_environment.timeoutSeconds = 15;
        m_environment.userAgent = "QuorLauncher/test";
    }

    void sendsTheUserAgentAndHeaderProviders()
    {
        m_server.serve("/ua", Reply::ok("ok"));
        auto [plain, plainBody] = Request::makeByteArray(m_server.url("/ua"));
        QVERIFY(runToEnd(*plain));
        QVERIFY(plain->wasSuccessful());
        QCOMPARE(*plainBody, "ok");
        QCOMPARE(m_server.received("/ua").last().header("User-Agent"), "QuorLauncher/test");

        auto [custom, customBody] = Request::makeByteArray(m_server.url("/ua"));
        // Providers take effect in the order they were added, and a later value replaces an
        // earlier one of the same name. X-First therefore arrives as 2, and the User-Agent from a
        // provider wins over the one from the environment.
        custom->addHeaderProxy(new Net::RawHeaderProxy(QList<Net::HeaderPair>{{"X-First", "1"}, {"User-Agent", "Replaced/1"}}));
        custom->addHeaderProxy(new Net::RawHeaderProxy(QList<Net::HeaderPair>{{"X-First", "2"}}));
        QVERIFY(runToEnd(*custom));
        const auto received = m_server.received("/ua").last();
        QCOMPARE(received.header("User-Agent"), "Replaced/1");
        QCOMPARE(received.header("X-First"), "2");
    }

    void methodsAndBodies_data()
    {
        QTest::addColumn<Request::Method>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("providedType");
        QTest::addColumn<QByteArray>("sentBody");
        QTest::addColumn<QByteArray>("sentType");
        // The body is set on the spec here, yet the server must receive neither a body nor a
        // content type.
        QTest::newRow("GET ignores a body") << Request::Method::GET << QByteArray("{}") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("POST is JSON by default") << Request::Method::POST << QByteArray("{\"a\":1}") << QByteArray()
                                                 << QByteArray("{\"a\":1}") << QByteArray("application/json");
        QTest::newRow("POST keeps a provided type")
            << Request::Method::POST << QByteArray("a=1") << QByteArray("text/plain") << QByteArray("a=1") << QByteArray("text/plain");
        // The text !json is not a header value but a mark that the test reads as anything except
        // application/json, because the JSON default belongs to POST and not to PUT or PATCH.
        QTest::newRow("PUT") << Request::Method::PUT << QByteArray("put") << QByteArray() << QByteArray("put") << QByteArray("!json");
        QTest::newRow("PATCH") << Request::Method::PATCH << QByteArray("patch") << QByteArray() << QByteArray("patch")
                               << QByteArray("!json");
        QTest::newRow("DELETE") << Request::Method::DELETE << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    }
    void methodsAndBodies()
    {
        QFETCH(Request::Method, method);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, providedType);
        QFETCH(QByteArray, sentBody);
        QFETCH(QByteArray, sentType);
        m_server.serve("/method", Reply::ok("done"));
        Request::Spec spec{method, m_server.url("/method"), {}, {}, {}};
        // An empty column leaves the body member unset, so the DELETE row runs without any body in
        // its spec.
        if (!body.isEmpty())
            spec.body = body;
        auto [request, output] = makeCustom(spec);
        // A provided type has to win over the default that POST would otherwise get.
        if (!providedType.isEmpty())
            request->addHeaderProxy(new Net::RawHeaderProxy(QList<Net::HeaderPair>{{"Content-Type", providedType}}));
        QVERIFY(runToEnd(*request));
        QVERIFY2(request->wasSuccessful(), qPrintable(request->failReason()));
        const auto received = m_server.received("/method").last();
        // The enum value serves as the index, so Request::Method has to number these five from 0
        // in this order. HEAD has no entry and is covered by a slot of its own.
        const char* verbs[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
        QCOMPARE(received.method, verbs[int(method)]);
        QCOMPARE(received.body, sentBody);
        if (sentType == "!json")
            QVERIFY(received.header("Content-Type") != "application/json");
        else
            QCOMPARE(received.header("Content-Type"), sentType);
    }

    void headRequestsFinish()
    {
        // In HTTP an answer to HEAD may announce a length but carries no body. The request has to
        // finish without waiting for the announced bytes.
        m_server.serve("/head", Reply::ok("a body the answer announces"));
        auto [request, output] = makeCustom({Request::Method::HEAD, m_server.url("/head"), {}, {}, {}});
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QCOMPARE(m_server.received("/head").last().method, "HEAD");
        QVERIFY(output->isEmpty());
    }

    void producedBodiesRunForEverySend()
    {
        // Status 307 obliges the client to repeat the method and the body at the new address. The
        // producer therefore runs twice, and the target receives what the second call made,
        // "payload 2", rather than a stored copy of the first.
        m_server.serve("/post-moved", Reply::redirect("/post-target", 307));
        m_server.serve("/post-target", Reply::ok("created"));
        int produced = 0;
        // The type is spelled out because a spec's body can be plain bytes, a producer of bytes or
        // a producer of a device.
        Request::BodyProducer producer = [&produced]() -> std::expected<QByteArray, QString> {
            produced++;
            return QByteArray("payload %1").replace("%1", QByteArray::number(produced));
        };
        auto [request, output] = makeCustom({Request::Method::POST, m_server.url("/post-moved"), producer, {}, {}});
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QCOMPARE(produced, 2);
        const auto received = m_server.received("/post-target").last();
        QCOMPARE(received.method, "POST");
        QCOMPARE(received.body, "payload 2");
        QCOMPARE(*output, "created");
    }

    void producedDevicesAreSent()
    {
        m_server.serve("/upload", Reply::ok("stored"));
        Request::DeviceProducer producer = []() -> std::expected<QIODevice*, QString> {
            auto* buffer = new QBuffer();
            buffer->setData("device bytes");
            // The producer has to return a device that is already open for reading, since
            // QNetworkAccessManager uploads only from an open one.
            buffer->open(QIODevice::ReadOnly);
            return buffer;
        };
        auto [request, output] = makeCustom({Request::Method::PUT, m_server.url("/upload"), producer, {}, {}});
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QCOMPARE(m_server.received("/upload").last().body, "device bytes");
    }

    void failingProducerNeverContactsTheNetwork()
    {
        // The producer's error text becomes the reason for the failure, and the hit count of 0
        // shows that the body is asked for before anything is sent.
        Request::BodyProducer producer = []() -> std::expected<QByteArray, QString> { return std::unexpected(QString("no token yet")); };
        auto [request, output] = makeCustom({Request::Method::POST, m_server.url("/never"), producer, {}, {}});
        QVERIFY(runToEnd(*request));
        QVERIFY(!request->wasSuccessful());
        QCOMPARE(request->failReason(), "no token yet");
        QCOMPARE(m_server.hits("/never"), 0);
    }

    void redirectLocations_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("target");
        // The port is known only at run time, so the locations that name a host are put together
        // here.
        const QByteArray authority = "127.0.0.1:" + QByteArray::number(m_server.port());
        QTest::newRow("absolute") << "http://" + authority + "/dir/arrived"
                                  << "/dir/arrived";
        QTest::newRow("scheme relative") << "//" + authority + "/dir/arrived"
                                         << "/dir/arrived";
        QTest::newRow("absolute path") << QByteArray("/dir/arrived") << "/dir/arrived";
        // A relative location replaces the last segment of the current path: "arrived" seen from
        // /from/start leads to /from/arrived, not to /dir/arrived.
        QTest::newRow("relative path") << QByteArray("arrived") << "/from/arrived";
        QTest::newRow("permanent") << QByteArray("/dir/arrived") << "/dir/arrived";
    }
    void redirectLocations()
    {
        QFETCH(QByteArray, location);
        QFETCH(QString, target);
        // The row name alone selects status 308 over 302; the row's data equal those of "absolute
        // path". Renaming the row would silently turn it into a second 302 case.
        m_server.serve("/from/start", Reply::redirect(location, QTest::currentDataTag() == QByteArray("permanent") ? 308 : 302));
        m_server.serve(target, Reply::ok("arrived"));
        auto [request, output] = Request::makeByteArray(m_server.url("/from/start"));
        QVERIFY(runToEnd(*request));
        QVERIFY2(request->wasSuccessful(), qPrintable(request->failReason()));
        QCOMPARE(*output, "arrived");
        // After a followed redirect, url() gives the address that was reached, not the one the
        // request was made with.
        QCOMPARE(request->url().path(), target);
    }

    void atMostTenRedirectsOverTheRequestsLife()
    {
        m_server.serve("/loop", Reply::redirect("/loop"));
        auto [request, output] = Request::makeByteArray(m_server.url("/loop"));
        QVERIFY(runToEnd(*request));
        QVERIFY(!request->wasSuccessful());
        QCOMPARE(request->failReason(), "Too many redirects");
        // The first send and ten followed redirects make 11 hits. The answer to the last of them
        // is one redirect too many and ends the run.
        QCOMPARE(m_server.hits("/loop"), 11);

        // A later run counts on: its first redirect is already one too many.
        QVERIFY(runToEnd(*request));
        QVERIFY(!request->wasSuccessful());
        QCOMPARE(m_server.hits("/loop"), 12);
    }

    void unsafeRedirectsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::newRow("local file") << QByteArray("file:///etc/hostname");
        QTest::newRow("ftp") << QByteArray("ftp://127.0.0.1/file");
    }
    void unsafeRedirectsAreRefused()
    {
        QFETCH(QByteArray, location);
        // A refused target has to end the request as a failure with its own error code, and must
        // not count as a finished download of the redirect's body.
        m_server.serve("/unsafe", Reply::redirect(location));
        auto [request, output] = Request::makeByteArray(m_server.url("/unsafe"));
        LogCapture log;
        QVERIFY(runToEnd(*request));
        QVERIFY(!request->wasSuccessful());
        QVERIFY2(request->failReason().startsWith("Refused to follow the redirect"), qPrintable(request->failReason()));
        QCOMPARE(request->error(), QNetworkReply::InsecureRedirectError);
        QVERIFY(output->isEmpty() || *output == QByteArray());
    }

    void unparsableLocationFailsUnlessLocalDataMayServe()
    {
        // The bracket of the IPv6 host is never closed, so the text cannot be parsed as an
        // address.
        m_server.serve("/bad-location", Reply::redirect("http://[::1"));
        const QString path = m_dir.filePath("bad-location.txt");
        // Order matters here: this request runs while no file exists and without the option. The
        // second one meets the same answer with both a file and the option, and succeeds with the
        // old content untouched.
        auto failing = Request::makeFile(m_server.url("/bad-location"), path);
        LogCapture log;
        QVERIFY(runToEnd(*failing));
        QVERIFY(!failing->wasSuccessful());
        // The count is taken before the second request runs, because that one meets the same
        // location.
        QCOMPARE(log.count(QtWarningMsg, "Failed to parse redirect URL:"), 1);

        QVERIFY(writeFile(path, "kept"));
        auto tolerant = Request::makeFile(m_server.url("/bad-location"), path, Request::Option::SucceedWithLocalData);
        QVERIFY(runToEnd(*tolerant));
        QVERIFY(tolerant->wasSuccessful());
        QCOMPARE(readFile(path), "kept");
    }

    // An earlier request of a job may name the address of a later one; that address is then its origin.
    void theAddressMayBeSetBeforeTheRequestRuns()
    {
        m_server.serve("/named-later", Reply::ok("here"));
        auto [request, body] = Request::makeByteArray(QUrl());
        // The provider is added while the address is still empty. If that empty address were taken
        // as the origin, the header would be held back from the real one.
        request->addHeaderProxy(new Net::RawHeaderProxy(QList<Net::HeaderPair>{{"Authorization", "Bearer secret"}}));
        request->setUrl(m_server.url("/named-later"));
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QCOMPARE(*body, "here");
        QCOMPARE(m_server.received("/named-later").last().header("Authorization"), "Bearer secret");
    }

    void fixedCredentialsStayWithTheirOrigin()
    {
        // A second server on the same host listens on another port, and a different port is enough
        // to make a different origin.
        TestHttpServer other;
        QVERIFY(other.start());
        other.serve("/elsewhere", Reply::ok("other origin"));
        m_server.serve("/leave", Reply::redirect(other.url("/elsewhere").toEncoded()));
        m_server.serve("/stay", Reply::redirect("/stayed"));
        m_server.serve("/stayed", Reply::ok("same origin"));
        // The first two headers carry credentials and must not cross to the other origin. X-Plain
        // shows that the remaining headers still go along.
        const QList<Net::HeaderPair> headers = {{"Authorization", "Bearer secret"}, {"Cookie", "session=1"}, {"X-Plain", "yes"}};

        auto [leaving, leftBody] = Request::makeByteArray(m_server.url("/leave"));
        leaving->addHeaderProxy(new Net::RawHeaderProxy(headers));
        LogCapture log;
        QVERIFY(runToEnd(*leaving));
        QVERIFY(leaving->wasSuccessful());
        // This shows that the header was sent in the first place, so its absence at the other
        // server is due to the redirect.
        QCOMPARE(m_server.received("/leave").last().header("Authorization"), "Bearer secret");
        const auto atOther = other.received("/elsewhere").last();
        QVERIFY(!atOther.hasHeader("Authorization"));
        QVERIFY(!atOther.hasHeader("Cookie"));
        QCOMPARE(atOther.header("X-Plain"), "yes");

        // The counterpart: a redirect within the same origin must not lose the credentials.
        auto [staying, stayBody] = Request::makeByteArray(m_server.url("/stay"));
        staying->addHeaderProxy(new Net::RawHeaderProxy(headers));
        QVERIFY(runToEnd(*staying));
        QCOMPARE(m_server.received("/stayed").last().header("Authorization"), "Bearer secret");
    }

    void rateLimits_data()
    {
        // The replies are used in order and the last one repeats, which is how "retries run out"
        // gets five answers from a list of one.
        QTest::addColumn<QList<Reply>>("replies");
        QTest::addColumn<bool>("autoRetry");
        // Made with the opposite option, then switched with enableAutoRetry.
        QTest::addColumn<bool>("switched");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("hits");
        // An empty reason means that the text is not checked.
        QTest::addColumn<QString>("reason");
        QTest::newRow("retried after the asked wait")
            << QList<Reply>{Reply::tooManyRequests("1"), Reply::ok("late")} << true << false << true << 2 << QString();
        QTest::newRow("without auto retry") << QList<Reply>{Reply::tooManyRequests("1"), Reply::ok("late")} << false << false << false << 1
                                            << QString();
        QTest::newRow("turned on after creation")
            << QList<Reply>{Reply::tooManyRequests("1"), Reply::ok("late")} << true << true << true << 2 << QString();
        QTest::newRow("turned off after creation")
            << QList<Reply>{Reply::tooManyRequests("1"), Reply::ok("late")} << false << true << false << 1 << QString();
        // A wait of 120 seconds is longer than the request accepts, so it fails after one hit even
        // though retries are on.
        QTest::newRow("wait too long") << QList<Reply>{Reply::tooManyRequests("120")} << true << false << false << 1
                                       << "Request Rate Limited for 120 second(s): Retry After";
        // The first send and four retries make the five hits; the fifth 429 is final.
        QTest::newRow("retries run out") << QList<Reply>{Reply::tooManyRequests("1")} << true << false << false << 5
                                         << "Request Rate Limited for 1 second(s): Retry After";
    }
    void rateLimits()
    {
        QFETCH(QList<Reply>, replies);
        QFETCH(bool, autoRetry);
        QFETCH(bool, switched);
        QFETCH(bool, succeeds);
        QFETCH(int, hits);
        QFETCH(QString, reason);
        // Each row gets its own path, such as /limited-wait-too-long, so replies and hits of one
        // row cannot mix with those of another.
        const QString path = QString("/limited-%1").arg(QTest::currentDataTag()).replace(' ', '-');
        m_server.serve(path, replies);
        // For a switched row with autoRetry true, the request is made without the option and
        // enableAutoRetry(true) then adds it. The outcome must match that of a request made with
        // the option.
        const bool madeWith = switched ? !autoRetry : autoRetry;
        auto [request, output] =
            Request::makeByteArray(m_server.url(path), madeWith ? Request::Option::AutoRetry : Request::Option::NoOptions);
        if (switched)
            request->enableAutoRetry(autoRetry);
        // The spy has to be in place before the run, because the waiting status has been replaced
        // by the time the request ends.
        QSignalSpy statuses(request.get(), &Task::status);
        LogCapture log;
        // The limit leaves room for the longest row, whose four retries each wait a second.
        QVERIFY(runToEnd(*request, 20000));
        QCOMPARE(request->wasSuccessful(), succeeds);
        QCOMPARE(m_server.hits(path), hits);
        if (!reason.isEmpty())
            QVERIFY2(request->failReason().startsWith(reason), qPrintable(request->failReason()));
        if (succeeds) {
            QCOMPARE(*output, "late");
            // Other statuses are reported during the run as well, so it is enough that one of them
            // tells of the wait.
            QVERIFY(std::any_of(statuses.begin(), statuses.end(), [](const QList<QVariant>& args) {
                return args.first().toString() == "Rate Limited: Waiting 1 second(s)";
            }));
        }
    }

    void unusableRetryAfterFallsBackToTheComputedWait_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::newRow("zero") << QByteArray("0");
        QTest::newRow("negative") << QByteArray("-3");
        QTest::newRow("word") << QByteArray("later");
        QTest::newRow("date in the past") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT");
        QTest::newRow("missing") << QByteArray();
    }
    void unusableRetryAfterFallsBackToTheComputedWait()
    {
        QFETCH(QByteArray, retryAfter);
        m_server.serve("/wait", Reply::tooManyRequests(retryAfter));
        auto [request, output] = Request::makeByteArray(m_server.url("/wait"), Request::Option::AutoRetry);
        QSignalSpy finished(request.get(), &Task::finished);
        QSignalSpy aborted(request.get(), &Task::aborted);
        // The request is started without waiting for its end, as the test has to act while the
        // retry is pending.
        request->start();
        // With no usable value from the server, the first wait is ten seconds. Reading it from the
        // status spares the test from sitting through it.
        QTRY_COMPARE(request->getStatus(), QString("Rate Limited: Waiting 10 second(s)"));
        // Aborting while the retry is pending ends the request at once.
        QVERIFY(request->abort());
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(finished.size(), 1);
        // A short turn of the event loop gives a send set off by the abort itself time to reach
        // the server. The count has to stay at one.
        QTest::qWait(50);
        QCOMPARE(m_server.hits("/wait"), 1);
        m_server.clearReceived();
    }

    void localDataMayStandInForAFailure_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("allowed with a file") << true << QByteArray("old") << true;
        // An empty array that is not null creates a file of zero bytes, while the null array in
        // the next row creates none. Neither may stand in for the download, so existence alone is
        // not enough.
        QTest::newRow("allowed with an empty file") << true << QByteArray("") << false;
        QTest::newRow("allowed without a file") << true << QByteArray() << false;
        QTest::newRow("not allowed") << false << QByteArray("old") << false;
    }
    void localDataMayStandInForAFailure()
    {
        QFETCH(bool, allowed);
        QFETCH(QByteArray, existing);
        QFETCH(bool, succeeds);
        const QString path = m_dir.filePath(QString("local-%1.txt").arg(QTest::currentDataTag()));
        if (!existing.isNull())
            QVERIFY(writeFile(path, existing));
        auto request =
            Request::makeFile(m_server.url("/missing"), path, allowed ? Request::Option::SucceedWithLocalData : Request::Option::NoOptions);
        LogCapture log;
        QVERIFY(runToEnd(*request));
        QCOMPARE(request->wasSuccessful(), succeeds);
        // The status and error of the failed transfer stay readable even in the row where the
        // local file turns the run into a success.
        QCOMPARE(request->replyStatusCode(), 404);
        QCOMPARE(request->error(), QNetworkReply::ContentNotFoundError);
        // A failed download neither creates the file nor removes it.
        QCOMPARE(QFileInfo::exists(path), !existing.isNull());
        if (!existing.isNull())
            QCOMPARE(readFile(path), existing);
    }

    void timeOutFailsEvenWithLocalData()
    {
        // The reply below pauses for longer than this one second, so the time-out ends the run in
        // the middle of the body.
        m_environment.timeoutSeconds = 1;
        m_server.serve("/stalled", Reply::slow("never mind", 5, 5000));
        const QString path = m_dir.filePath("stalled.txt");
        QVERIFY(writeFile(path, "old"));
        // A 404 may be covered by existing data under this option, but a time-out may not. The old
        // file survives all the same.
        auto request = Request::makeFile(m_server.url("/stalled"), path, Request::Option::SucceedWithLocalData);
        LogCapture log;
        QVERIFY(runToEnd(*request, 8000));
        QVERIFY(!request->wasSuccessful());
        QCOMPARE(readFile(path), "old");
        // Hidden entries are listed too, so a left-over temporary file would show up. The filter
        // leaves out what other slots have put into the shared folder.
        QCOMPARE(folderEntries(m_dir.path()).filter("stalled"), QStringList{"stalled.txt"});
    }

    void abortBeforeStartEndsAtOnceAndForGood()
    {
        auto [request, output] = Request::makeByteArray(m_server.url("/not-yet"));
        QSignalSpy aborted(request.get(), &Task::aborted);
        QSignalSpy finished(request.get(), &Task::finished);
        // Both signals arrive before abort returns, although the request was never started, so a
        // listener waiting for the end is not left hanging.
        QVERIFY(request->abort());
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(finished.size(), 1);

        // Started later, it reports that it was aborted and sends nothing.
        LogCapture log;
        QVERIFY(runToEnd(*request));
        // The first signal came from the abort itself and the second from the late start.
        QCOMPARE(aborted.size(), 2);
        QVERIFY(!request->wasSuccessful());
        QCOMPARE(m_server.hits("/not-yet"), 0);
    }

    void abortDuringATransferKeepsTheOldFile()
    {
        // The body comes in small pieces with pauses, which leaves time to abort between the first
        // byte and the last.
        m_server.serve("/slow", Reply::slow(QByteArray(4000, 'n'), 100, 50));
        const QString path = m_dir.filePath("slow.txt");
        QVERIFY(writeFile(path, "old"));
        auto request = Request::makeFile(m_server.url("/slow"), path);
        QSignalSpy aborted(request.get(), &Task::aborted);
        QSignalSpy failed(request.get(), &Task::failed);
        QSignalSpy finished(request.get(), &Task::finished);
        LogCapture log;
        request->start();
        // Waiting for progress makes sure that the abort meets a running transfer whose body has
        // begun to arrive.
        QTRY_VERIFY(request->getProgress() > 0);
        QVERIFY(request->abort());
        // During a transfer the end may come only after abort has returned, so the test waits for
        // it here.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(aborted.size(), 1);
        // An abort ends with its own signal and not also with a failure, and the cancelled reply
        // is not logged as an error.
        QCOMPARE(failed.size(), 0);
        QCOMPARE(log.count(QtCriticalMsg, "with error"), 0);
        QCOMPARE(readFile(path), "old");
        QCOMPARE(folderEntries(m_dir.path()).filter("slow"), QStringList{"slow.txt"});
    }

    void freshCacheEntryNeedsNoTraffic()
    {
        HttpMetaCache cache;
        cache.addBase("general", m_dir.filePath("cache"));
        auto entry = cache.staleEntry("general", "fresh.txt");
        // The entry is marked fresh by hand, although its file was never written. The success
        // below therefore rests on the flag and not on the disk.
        entry->stale = false;
        auto request = Request::makeCached(m_server.url("/fresh"), entry);
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QVERIFY(request->getStatus().startsWith("Requesting http://127.0.0.1"));
        QCOMPARE(m_server.hits("/fresh"), 0);
        QVERIFY(!QFileInfo::exists(entry->getFullPath()));
    }

    void reportsProgressAndReplyDetails()
    {
        m_server.serve("/big", Reply::ok(QByteArray(200000, 'b')));
        auto [request, output] = Request::makeByteArray(m_server.url("/big"));
        // Before the first run there is no status code, which is reported as -1, and no error.
        QCOMPARE(request->replyStatusCode(), -1);
        QCOMPARE(request->error(), QNetworkReply::NoError);
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QCOMPARE(output->size(), 200000);
        // Progress is counted in bytes, and at the end it equals both the total and the size of
        // the body.
        QCOMPARE(request->getProgress(), 200000);
        QCOMPARE(request->getTotalProgress(), 200000);
        QCOMPARE(request->replyStatusCode(), 200);
        // The details consist of two lines: the first sets two amounts against each other, and the
        // second gives a rate.
        const QStringList lines = request->getDetails().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(" / "), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains("/s"), qPrintable(lines[1]));
    }

    // The reply goes once the run is over (a job of many files would otherwise hold them all), but the
    // request still tells how it ended, also across a second run.
    void endedRunsStillReportTheirReply_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("error");
        QTest::newRow("success") << Reply::ok("fine") << 200 << int(QNetworkReply::NoError);
        QTest::newRow("missing") << Reply::withStatus(404, "nothing here") << 404 << int(QNetworkReply::ContentNotFoundError);
        QTest::newRow("server error") << Reply::withStatus(500) << 500 << int(QNetworkReply::InternalServerError);
    }
    void endedRunsStillReportTheirReply()
    {
        QFETCH(Reply, reply);
        QFETCH(int, status);
        QFETCH(int, error);
        m_server.serve("/ended", reply);
        auto request = Request::makeByteArray(m_server.url("/ended")).first;
        LogCapture log;
        // The second run uses the same request object, so what it reports must come from its own
        // reply and not suffer from the first one being gone.
        for (int run = 0; run < 2; run++) {
            QVERIFY(runToEnd(*request));
            QCOMPARE(request->wasSuccessful(), error == QNetworkReply::NoError);
            // The reply is a child of the request and may go only after the run has ended, hence
            // the wait. From here on the status and the error can no longer be read from it, so
            // the request must have kept them.
            QTRY_VERIFY(request->findChildren<QNetworkReply*>().isEmpty());
            QCOMPARE(request->replyStatusCode(), status);
            QCOMPARE(int(request->error()), error);
            if (error != QNetworkReply::NoError)
                QCOMPARE(request->failReason(), request->errorString());
        }
        // One hit for each run shows that the second did not reuse the first one's outcome.
        QCOMPARE(m_server.hits("/ended"), 2);
    }

    void compressedAnswersAreUnpacked()
    {
        // The announced length is that of the compressed body, which is not what arrives.
        const QByteArray text = QByteArray("compressible text ").repeated(500);
        // qCompress puts a four-byte length in front of the zlib stream. Cutting it off leaves the
        // format that HTTP calls deflate.
        m_server.serve("/deflated", Reply::ok(qCompress(text).mid(4)).withHeader("Content-Encoding", "deflate"));
        auto [request, output] = Request::makeByteArray(m_server.url("/deflated"));
        QVERIFY(runToEnd(*request));
        QVERIFY2(request->wasSuccessful(), qPrintable(request->failReason()));
        QCOMPARE(*output, text);
    }

    // An error page goes to the log in part only, however long the server goes on, and the sink gets no
    // more of it either.
    void errorAnswersAreKeptOnlyInPart_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("into a file") << true;
        QTest::newRow("into memory") << false;
    }
    void errorAnswersAreKeptOnlyInPart()
    {
        QFETCH(bool, toFile);
        // At 256 MiB the body is four times the memory bound checked below, so holding all of it
        // could not go unnoticed.
        constexpr qint64 size = 256 * 1024 * 1024;
        // The server runs in a thread of its own, so it can go on sending while this thread is
        // busy with the request.
        TestHttpServerThread host;
        QVERIFY(host.startListening());
        host.server().serve("/broken", Reply::generated(size, 500));
        const QUrl url = host.server().url("/broken");
        const QString path = m_dir.filePath(QString("broken-%1.jar").arg(QTest::currentDataTag()));
        // This stays null in the file row, so the check on the kept length applies only to the row
        // that collects in memory.
        QByteArray* kept = nullptr;
        Request::Ptr request;
        if (toFile)
            request = Request::makeFile(url, path);
        else
            std::tie(request, kept) = Request::makeByteArray(url);

        // The measurement starts after the setup and just before the run. A negative result means
        // that the process cannot measure, and the bound is then skipped rather than failed.
        const TestSupport::PeakRise rise;
        LogCapture log;
        QVERIFY(runToEnd(*request, 120000));
        if (rise.kib() < 0)
            qInfo("The memory bound is not checked: this process cannot measure its peak afresh");
        else
            QVERIFY2(rise.kib() < 64 * 1024, qPrintable(QString("%1 KiB more at the peak").arg(rise.kib())));
        QVERIFY(!request->wasSuccessful());
        QCOMPARE(request->replyStatusCode(), 500);
        // What was not kept is only counted: the log gives the full size less maxErrorBody, and it
        // does so once.
        QCOMPARE(log.count(QtCriticalMsg, QString("The response went on for %1 bytes more").arg(size - Request::maxErrorBody)), 1);
        if (kept)
            QCOMPARE(kept->size(), Request::maxErrorBody);
        // An error page must not end up under the name of the download.
        QVERIFY(!QFileInfo::exists(path));
    }

    // A body far larger than its memory bound goes to its file as it arrives, from a server that sends it
    // faster than this thread takes it.
    void largeDownloadsHoldLittleOfTheirBody()
    {
        constexpr qint64 size = 256 * 1024 * 1024;
        TestHttpServerThread host;
        QVERIFY(host.startListening());
        host.server().serve("/large.jar", Reply::generated(size));
        QCryptographicHash digest(QCryptographicHash::Sha512);
        // The expected digest is fed 256 times with the same 1 MiB piece, so the test never holds
        // the whole body either. The letter has to match the one that Reply::generated sends, or
        // the validator would reject the file.
        const QByteArray chunk(1024 * 1024, 'x');
        for (qint64 done = 0; done < size; done += chunk.size())
            digest.addData(chunk);
        const QString path = m_dir.filePath("large.jar");
        auto request = Request::makeFile(host.server().url("/large.jar"), path);
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha512, QString::fromLatin1(digest.result().toHex())));
        // The announced size equals the real one, which is still allowed, so the size check is
        // active throughout the transfer without ending it.
        request->setExpectedSize(size);

        // The peak is measured from here, after the digest is done, so only the download counts
        // towards it.
        const TestSupport::PeakRise rise;
        QVERIFY(runToEnd(*request, 120000));
        QVERIFY2(request->wasSuccessful(), qPrintable(request->failReason()));
        QCOMPARE(QFileInfo(path).size(), size);
        if (rise.kib() < 0)
            qInfo("The memory bound is not checked: this process cannot measure its peak afresh");
        else
            QVERIFY2(rise.kib() < 64 * 1024, qPrintable(QString("%1 KiB more at the peak").arg(rise.kib())));
    }

    // Where the pack or platform gives a file's size, a larger body fails the file as soon as it shows.
    void bodiesLargerThanAnnouncedFail_data()
    {
        QTest::addColumn<qint64>("served");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("succeeds");
        // The most that may come over before the request stops.
        QTest::addColumn<qint64>("mostReceived");
        // The constant is a qint64 so that the products below have exactly the type of their
        // columns, as Qt Test requires.
        constexpr qint64 mib = 1024 * 1024;
        QTest::newRow("as announced") << qint64(1000) << qint64(1000) << true << qint64(1000);
        // Only a larger body is refused; one that falls short of the announced size passes this
        // check.
        QTest::newRow("smaller") << qint64(999) << qint64(1000) << true << qint64(999);
        // An announced size of 0 stands for unknown and sets no limit.
        QTest::newRow("size not known") << qint64(4096) << qint64(0) << true << qint64(4096);
        // Together with the first row this pins the boundary: 1000 of 1000 bytes pass, and byte
        // 1001 fails.
        QTest::newRow("one byte more") << qint64(1001) << qint64(1000) << false << qint64(1001);
        // Of the 1 GiB on offer at most 64 MiB may arrive. The margin allows for data already on
        // its way when the excess is noticed, yet rules out a check made only at the end.
        QTest::newRow("far more") << 1024 * mib << qint64(1024) << false << 64 * mib;
    }
    void bodiesLargerThanAnnouncedFail()
    {
        QFETCH(qint64, served);
        QFETCH(qint64, announced);
        QFETCH(bool, succeeds);
        QFETCH(qint64, mostReceived);
        const QString name = QString("announced-%1.jar").arg(QTest::currentDataTag()).replace(' ', '-');
        m_server.serve("/" + name, Reply::generated(served));
        const QString path = m_dir.filePath(name);
        // With an old file in place, a success has to replace it and a failure has to leave it
        // alone.
        QVERIFY(writeFile(path, "old"));
        auto request = Request::makeFile(m_server.url("/" + name), path);
        request->setExpectedSize(announced);
        LogCapture log;
        QVERIFY(runToEnd(*request, 60000));
        QCOMPARE(request->wasSuccessful(), succeeds);
        QVERIFY2(request->getProgress() <= mostReceived, qPrintable(QString::number(request->getProgress())));
        if (succeeds) {
            QCOMPARE(QFileInfo(path).size(), served);
            return;
        }
        // The message names the announced size, not the amount received, which can vary from run
        // to run.
        QCOMPARE(request->failReason(), QString("The file is larger than announced (%1 bytes)").arg(announced));
        QCOMPARE(request->errorString(), request->failReason());
        QCOMPARE(readFile(path), "old");
    }

    // The reason a sink gives is the request's error text, as a job's failure dialog shows it.
    void sinkFailuresAreTheErrorText_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expectedSha1");
        QTest::addColumn<QString>("reason");
        // Forty digits are the right length for SHA-1, so the comparison itself fails and not the
        // format.
        QTest::newRow("checksum mismatch") << "checked.jar" << QString(40, '0') << "Checksum mismatch: expected 0000";
        // The name has 304 characters, more than the 255 that common file systems allow. The
        // transfer itself works, and the failure comes when the file is put in place.
        QTest::newRow("file name too long") << QString(300, 'n') + ".jar" << QString() << "Failed to commit changes to ";
    }
    void sinkFailuresAreTheErrorText()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, expectedSha1);
        QFETCH(QString, reason);
        m_server.serve("/sink.jar", Reply::ok("real bytes"));
        auto request = Request::makeFile(m_server.url("/sink.jar"), m_dir.filePath(fileName));
        // Without an expected digest no validator is added, which leaves the file name as the only
        // cause of failure in that row.
        if (!expectedSha1.isEmpty())
            request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, expectedSha1));
        LogCapture log;
        QVERIFY(runToEnd(*request));
        QVERIFY(!request->wasSuccessful());
        QVERIFY2(request->failReason().startsWith(reason), qPrintable(request->failReason()));
        // The network part of the run went well, so this text has to come from the sink and not
        // from the reply.
        QCOMPARE(request->errorString(), request->failReason());
    }

    void objectNamesTellTheKind()
    {
        const QUrl url = m_server.url("/named");
        // The names are set on creation, so nothing has to run. The make functions put a prefix
        // for the kind before the full address, while a custom request takes its name from the
        // last member of the spec.
        QCOMPARE(Request::makeFile(url, m_dir.filePath("x"))->objectName(), "FILE:" + url.toString());
        QCOMPARE(Request::makeByteArray(url).first->objectName(), "BYTES:" + url.toString());
        QCOMPARE(Request::makeCustomRequest({Request::Method::GET, url, {}, {}, "Custom"})->objectName(), "Custom");
    }
};

// Runs the tests with a QCoreApplication, which supplies the event loop for the transfers and
// needs no display.
QTEST_GUILESS_MAIN(RequestTest)
#include "RequestTest.moc"
