/*
 * Runs NetJob against a local HTTP server and checks how many requests run at once, how often
 * failures are retried, when the user is asked and how aborting ends a job. A test scripts replies
 * per path, sets the retry limit and prepared answers in the shared environment, runs the job and
 * compares its results with the server's hit counts. Tests that act in the middle of a run call
 * start() and turn the event loop until the wanted state is reached. Since tests change the
 * environment freely, its values are reset before each of them.
 */
#include "net/NetJob.h"

#include "net/ByteArraySink.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <algorithm>

#include "../tasks/LogCapture.h"
#include "NetTestSupport.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"

using namespace NetTests;
using Reply = TestHttpServer::Reply;
using Net::Request;

namespace {

// A request that refuses to stop while told to.
class StubbornRequest : public Request {
public:
    // The request is built directly and not through makeByteArray, so it has to be given its sink
    // here.
    explicit StubbornRequest(const QUrl& url) : Request(Spec{Method::GET, url, {}, {}, {}}) { setSink(new Net::ByteArraySink); }
    bool refuse = true;
    // While refuse is set, the transfer is not touched and simply goes on. Clearing the flag
    // brings back the normal abort, which a test needs to stop the request in the end.
    bool abort() override { return refuse ? false : Request::abort(); }
};

// The most sub-tasks the job reported running at once.
int mostRunning(const QSignalSpy& statuses)
{
    // Captures the first number: "Executing 3 task(s) (2 out of 12 are done)" gives 3. Status
    // texts of another form are skipped, and with no match at all the result is 0.
    static const QRegularExpression running("^Executing (\\d+) task\\(s\\)");
    int most = 0;
    for (const auto& args : statuses) {
        const auto match = running.match(args.first().toString());
        if (match.hasMatch())
            most = std::max(most, match.captured(1).toInt());
    }
    return most;
}

}  // namespace

class NetJobTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;

    // A width of -1 leaves the choice to the environment's setting. makeByteArray returns a pair,
    // of which only the request is kept. The same path may be listed more than once, and each
    // mention becomes a request of its own.
    NetJob::Ptr makeJob(const QStringList& paths, int width = -1)
    {
        auto job = makeShared<NetJob>("test job", m_environment.network(), width);
        for (const auto& path : paths)
            job->addNetAction(Request::makeByteArray(m_server.url(path)).first);
        return job;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        m_server.clearReceived();
        m_environment.concurrentDownloads = 6;
        m_environment.retryLimit = 2;
        m_environment.retryAnswers.clear();
        m_environment.reports.clear();
        m_environment.holdAnswer = false;
        Net::Environment::setCurrent(&m_environment);
    }
    // retryAttempts takes the environment away, and a failed check leaves a test early, so the
    // restore is done here and not at the end of that test.
    void cleanup() { Net::Environment::setCurrent(&m_environment); }

    void emptyJobSucceeds()
    {
        auto job = makeJob({});
        QVERIFY(runToEnd(*job));
        QVERIFY(job->wasSuccessful());
        QCOMPARE(job->size(), 0);
    }

    void width_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("width");
        QTest::newRow("from the setting") << 3 << -1 << 3;
        // A setting of zero or less is not usable as a width and falls back to 6.
        QTest::newRow("setting of zero") << 0 << -1 << 6;
        QTest::newRow("negative setting") << -4 << -1 << 6;
        QTest::newRow("asked for one") << 3 << 1 << 1;
        // Zero is not the same as -1: it gives the fallback of 6 and not the setting of 3.
        QTest::newRow("asked for zero") << 3 << 0 << 6;
        // The width counts requests the job has started, not open connections, so it may exceed
        // what the network manager opens to one host.
        QTest::newRow("wider than the manager's connections") << 8 << -1 << 8;
    }
    void width()
    {
        QFETCH(int, setting);
        QFETCH(int, asked);
        QFETCH(int, width);
        m_environment.concurrentDownloads = setting;
        QStringList paths;
        // Twelve requests are more than the widest row's 8, so the queue can fill every width. The
        // slow replies keep the first ones running while the others start.
        for (int i = 0; i < 12; i++) {
            const QString path = QString("/w%1").arg(i);
            m_server.serve(path, Reply::slow("abcdef", 2, 30));
            paths.append(path);
        }
        auto job = makeJob(paths, asked);
        // The spy has to be connected before the run, as the peak is read from the status texts
        // sent on the way.
        QSignalSpy statuses(job.get(), &Task::status);
        QVERIFY(runToEnd(*job));
        QVERIFY(job->wasSuccessful());
        QCOMPARE(mostRunning(statuses), width);
        QCOMPARE(job->getStatus(), "Executing 0 task(s) (12 out of 12 are done)");
    }

    // Nobody listens, so the text is made when it is read, from the counts of that moment.
    void statusReadWithoutListeners()
    {
        m_server.serve("/quick", Reply::ok("q"));
        m_server.serve("/slowly", Reply::slow("abcdef", 2, 50));
        // A width of one forces the order: when "/slowly" is hit, the first request is done and
        // the third still waits, hence 1 running and 1 out of 3 done.
        auto job = makeJob({"/quick", "/slowly", "/quick"}, 1);
        QSignalSpy finished(job.get(), &Task::finished);
        job->start();
        QTRY_COMPARE(m_server.hits("/slowly"), 1);
        QCOMPARE(job->getStatus(), "Executing 1 task(s) (1 out of 3 are done)");
        QVERIFY(finished.wait());
        QCOMPARE(job->getStatus(), "Executing 0 task(s) (3 out of 3 are done)");
    }

    void retryAttempts_data()
    {
        QTest::addColumn<bool>("withEnvironment");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("hits");
        // The limit counts retries after the first attempt: 1 + 2 = 3 hits. A negative limit acts
        // like zero and leaves the single first attempt.
        QTest::newRow("limit two") << true << 2 << 3;
        QTest::newRow("limit zero") << true << 0 << 1;
        QTest::newRow("negative limit") << true << -1 << 1;
        // Without an environment the limit column has no effect; the job then makes three retries
        // of its own, 4 hits in all.
        QTest::newRow("outside the launcher") << false << 0 << 4;
    }
    void retryAttempts()
    {
        QFETCH(bool, withEnvironment);
        QFETCH(int, limit);
        QFETCH(int, hits);
        m_environment.retryLimit = limit;
        m_server.serve("/always-broken", Reply::withStatus(500, "broken"));
        if (!withEnvironment)
            Net::Environment::setCurrent(nullptr);
        auto job = makeShared<NetJob>("retries", m_environment.network());
        job->addNetAction(Request::makeByteArray(m_server.url("/always-broken")).first);
        LogCapture log;
        QVERIFY(runToEnd(*job));
        QVERIFY(!job->wasSuccessful());
        QCOMPARE(m_server.hits("/always-broken"), hits);
        // Retries run the same request again and do not add new ones to the job.
        QCOMPARE(job->size(), 1);
        QCOMPARE(job->getFailedFiles(), QStringList{m_server.url("/always-broken").toString()});
    }

    void retryAnswerRunsAnotherAttempt()
    {
        m_server.serve("/broken", Reply::withStatus(500, "broken"));
        // The limit of 2 gives three attempts before the first question. Yes buys one more
        // attempt, not a new round of retries, so the second question comes after attempt 4, and
        // No ends the job.
        m_environment.retryAnswers = {true, false};
        auto job = makeJob({"/broken"});
        LogCapture log;
        QVERIFY(runToEnd(*job));
        QVERIFY(!job->wasSuccessful());
        QCOMPARE(m_server.hits("/broken"), 4);
        QCOMPARE(m_environment.reports.size(), 2);
        const auto report = m_environment.reports.first();
        QCOMPARE(report.jobName, "test job");
        QCOMPARE(report.attempts, 3);
        QCOMPARE(report.requests, 1);
        QCOMPARE(report.failed, 1);
        QCOMPARE(report.failures.size(), 1);
        QCOMPARE(report.failures.first().url, m_server.url("/broken"));
        QVERIFY(!report.failures.first().error.isEmpty());
        QCOMPARE(m_environment.reports.last().attempts, 4);
    }

    void nobodyIsAskedWhenAskingIsOff()
    {
        m_server.serve("/broken", Reply::withStatus(500, "broken"));
        // The prepared Yes must stay unused; an empty report list shows that the question was
        // never put.
        m_environment.retryAnswers = {true};
        auto job = makeJob({"/broken"});
        job->setAskRetry(false);
        LogCapture log;
        QVERIFY(runToEnd(*job));
        QVERIFY(!job->wasSuccessful());
        QVERIFY(m_environment.reports.isEmpty());
    }

    void missingFilesAreNotRetried()
    {
        // The first hit gets the 500 and the second the good reply, so a single retry repairs this
        // request while "/absent" is not tried again.
        m_server.serve("/flaky", {Reply::withStatus(500), Reply::ok("second time lucky")});
        auto job = makeJob({"/absent", "/flaky"});
        LogCapture log;
        QVERIFY(runToEnd(*job));
        QVERIFY(!job->wasSuccessful());
        QCOMPARE(m_server.hits("/absent"), 1);
        QCOMPARE(m_server.hits("/flaky"), 2);
        QCOMPARE(job->getFailedFiles(), QStringList{m_server.url("/absent").toString()});
        // With one failed request the job passes on that request's own reason. Several failures
        // get a combined text instead.
        QCOMPARE(job->failReason(), job->getFailedActions().first()->failReason());
        QCOMPARE(job->size(), 2);
    }

    void unreachableServerIsRetried()
    {
        QTcpServer closed;
        // Listening and closing again yields a port that was free a moment ago, so the connection
        // is refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl url(QString("http://127.0.0.1:%1/gone").arg(closed.serverPort()));
        closed.close();
        auto request = Request::makeByteArray(url).first;
        // No server can count hits here, so attempts are counted by the request's started signal:
        // the first one plus two retries.
        QSignalSpy starts(request.get(), &Task::started);
        auto job = makeShared<NetJob>("unreachable", m_environment.network());
        job->addNetAction(request);
        LogCapture log;
        QVERIFY(runToEnd(*job));
        QVERIFY(!job->wasSuccessful());
        QCOMPARE(starts.size(), 3);
        QCOMPARE(request->error(), QNetworkReply::ConnectionRefusedError);
        // A refused connection is a failure of that server and must not make the job report itself
        // offline.
        QVERIFY(job->isOnline());
    }

    void severalFailuresAreReportedTogether()
    {
        m_environment.retryLimit = 0;
        m_server.serve("/bad1", Reply::withStatus(500));
        m_server.serve("/bad2", Reply::withStatus(503));
        auto job = makeJob({"/bad1", "/bad2"});
        LogCapture log;
        QVERIFY(runToEnd(*job));
        QVERIFY(job->failReason().startsWith("Multiple subtasks failed\n"));
        QCOMPARE(job->getFailedActions().size(), 2);
    }

    void abortWithOnlyQueuedRequests()
    {
        m_server.serve("/queued", Reply::ok("never"));
        auto job = makeJob({"/queued", "/queued", "/queued"}, 1);
        QSignalSpy aborted(job.get(), &Task::aborted);
        QSignalSpy finished(job.get(), &Task::finished);
        job->start();
        // The event loop has not run since start(), so nothing has reached the server. The job has
        // to finish within abort() itself, since the signals are checked right after it.
        QVERIFY(job->abort());
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!job->isRunning());
        // Requests that were never sent are listed as failed too.
        QCOMPARE(job->getFailedFiles().size(), 3);
        // Gives a late start or a second finished signal time to show up before the counts are
        // checked again.
        QTest::qWait(100);
        QCOMPARE(m_server.hits("/queued"), 0);
        QCOMPARE(finished.size(), 1);
    }

    void abortWithRunningRequestsIsFinal()
    {
        QStringList paths;
        for (int i = 0; i < 4; i++) {
            paths.append(QString("/running%1").arg(i));
            m_server.serve(paths.last(), Reply::slow(QByteArray(2000, 'r'), 100, 50));
        }
        auto job = makeJob(paths, 2);
        QSignalSpy aborted(job.get(), &Task::aborted);
        QSignalSpy failed(job.get(), &Task::failed);
        LogCapture log;
        job->start();
        // Waits until both slots are in use, so abort() meets two running and two queued requests.
        QTRY_COMPARE(m_server.received().size(), 2);
        QVERIFY(job->abort());
        QCOMPARE(aborted.size(), 1);
        // A queued request that still started, or a failure reported after the abort, would appear
        // during this wait.
        QTest::qWait(300);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(m_server.received().size(), 2);
        QVERIFY(m_environment.reports.isEmpty());
    }

    void abortWhileTheUserIsAskedEndsAborted()
    {
        m_environment.retryLimit = 0;
        // The question stays open until answerHeld() is called, which leaves the job running with
        // no request in progress.
        m_environment.holdAnswer = true;
        m_server.serve("/broken", Reply::withStatus(500));
        auto job = makeJob({"/broken"});
        QSignalSpy aborted(job.get(), &Task::aborted);
        QSignalSpy finished(job.get(), &Task::finished);
        LogCapture log;
        job->start();
        QTRY_VERIFY(m_environment.hasHeldQuestion());
        QVERIFY(job->isRunning());
        QVERIFY(job->abort());
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(finished.size(), 1);

        // A late Retry answer changes nothing.
        m_environment.answerHeld(true);
        QTest::qWait(100);
        QCOMPARE(m_server.hits("/broken"), 1);
        QCOMPARE(finished.size(), 1);
    }

    void requestRefusingToAbortFailsTheJob()
    {
        m_server.serve("/stubborn", Reply::slow(QByteArray(2000, 's'), 100, 50));
        auto stubborn = makeShared<StubbornRequest>(m_server.url("/stubborn"));
        auto job = makeJob({});
        job->addNetAction(stubborn);
        QSignalSpy failed(job.get(), &Task::failed);
        LogCapture log;
        job->start();
        QTRY_COMPARE(m_server.received().size(), 1);
        // When a request refuses, abort() returns false and the job ends as failed, not as
        // aborted, even though the transfer is still going on.
        QVERIFY(!job->abort());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QString("Failed to abort all tasks in the NetJob!"));

        // The request outlives the failed job, so it is stopped here, and the test waits for it to
        // end before its objects go away.
        stubborn->refuse = false;
        QVERIFY(stubborn->abort());
        QTRY_VERIFY(!stubborn->isRunning());
    }

    void requestAbortedOnItsOwnIsNotRetried()
    {
        m_server.serve("/slow", Reply::slow(QByteArray(2000, 's'), 100, 50));
        m_server.serve("/quick", Reply::ok("quick"));
        auto slow = Request::makeByteArray(m_server.url("/slow")).first;
        auto job = makeJob({"/quick"});
        job->addNetAction(slow);
        LogCapture log;
        QSignalSpy finished(job.get(), &Task::finished);
        job->start();
        // Waiting for progress makes sure the transfer is under way when it is aborted.
        QTRY_VERIFY(slow->getProgress() > 0);
        // The request is aborted directly, not through the job. The retry limit is still 2, so the
        // single hit below shows that an abort does not count as a failure worth repeating.
        slow->abort();
        QVERIFY(finished.wait(5000));
        QVERIFY(!job->wasSuccessful());
        QCOMPARE(m_server.hits("/slow"), 1);
        // The aborted request is listed among the failed ones, which is why the job as a whole is
        // not successful.
        QCOMPARE(job->getFailedActions(), QList<Request*>{slow.get()});
    }
};

QTEST_GUILESS_MAIN(NetJobTest)
#include "NetJobTest.moc"
