/*
 * Runs MSADeviceCodeStep against a mock HTTP server that plays the device-code and token
 * addresses. Each test sets the server's answers first, then attaches spies, calls perform() and
 * lets the event loop run until the step reports through finished or is aborted. Results are read
 * from three places: the signal's state and message, the requests the server counted, and the
 * AccountData the step fills. Several checks depend on real time, so the intervals in the answers
 * and the waits in the tests belong together.
 */
#include "accounts/MSADeviceCodeStep.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

#include "AuthServicesMock.h"

using Reply = TestHttpServer::Reply;

namespace {

const char* devicePath = "/consumers/oauth2/v2.0/devicecode";
const char* tokenPath = "/consumers/oauth2/v2.0/token";

// Both numbers are seconds. Tests choose them to steer the step: 900 and 1 leave ample time for
// polling every second, while 3 and 0 let the code run out before a poll is made.
QByteArray deviceCodeAnswer(int expiresIn, int interval)
{
    return QString::fromUtf8(
               "{\"device_code\": \"%1\", \"user_code\": \"ABCD-1234\", \"verification_uri\": \"https://www.microsoft.com/link\","
               R"("expires_in": %2, "interval": %3, "message": "Go there"})")
        .arg(AuthServicesMock::deviceCode)
        .arg(expiresIn)
        .arg(interval)
        .toUtf8();
}

// The shape of a refused poll: the step has to act on the "error" word, since the description is
// the same for every caller.
QByteArray pollError(const char* error)
{
    return QByteArray("{\"error\": \"") + error + "\", \"error_description\": \"AADSTS70016: pending\"}";
}

}  // namespace

class MSADeviceCodeStepTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthServicesMock> m_services;

    // Reads the first report only and needs at least one to be there, so call it after a wait on
    // the spy has succeeded.
    static std::pair<AccountTaskState, QString> reportOf(const QSignalSpy& finished)
    {
        return {finished.first().at(0).value<AccountTaskState>(), finished.first().at(1).toString()};
    }

private Q_SLOTS:
    // QSignalSpy stores signal arguments as QVariant, which needs the enum known to the meta-type
    // system before the first spy is made.
    void initTestCase() { qRegisterMetaType<AccountTaskState>(); }
    // Runs before every test and every data row, so hit counts, served answers and changed
    // addresses never carry over from one to the next.
    void init() { m_services = std::make_unique<AuthServicesMock>(); }
    void cleanup() { m_services.reset(); }

    void pollsUntilTheUserApproves()
    {
        m_services->server.serve(devicePath, AuthServicesMock::json(200, deviceCodeAnswer(900, 1)));
        // Waiting, then asked to slow down, then approved; each poll's arrival is noted.
        auto elapsed = std::make_shared<QElapsedTimer>();
        // The handler below captures by value, so what it shares with the test is held by shared
        // pointers; copies of the lambda then still write to the same list. The mutex guards that
        // list between the handler and the checks at the end.
        auto times = std::make_shared<QList<qint64>>();
        auto mutex = std::make_shared<QMutex>();
        const QList<Reply> answers = {
            AuthServicesMock::json(400, pollError("authorization_pending")),
            AuthServicesMock::json(400, pollError("slow_down")),
            AuthServicesMock::json(200,
                                   QString::fromUtf8(R"({"token_type": "Bearer", "scope": "XboxLive.signin", "expires_in": 3600,)"
                                                     R"("access_token": "%1", "refresh_token": "%2", "id_token": "%3"})")
                                       .arg(AuthServicesMock::msaAccessToken, AuthServicesMock::msaRefreshToken, AuthServicesMock::idToken)
                                       .toUtf8()),
        };
        // The list's size after the append picks the answer: the first poll makes it 1 and gets
        // index 0, the third gets index 2. A fourth poll would be held at index 2 and be approved
        // again.
        m_services->server.serve(tokenPath, [=](const TestHttpServer::Received&) {
            QMutexLocker lock(mutex.get());
            times->append(elapsed->elapsed());
            return answers.value(qMin(int(times->size()) - 1, int(answers.size()) - 1));
        });

        AccountData data;
        MSADeviceCodeStep step(&data);
        QSignalSpy shown(&step, &MSADeviceCodeStep::authorizeWithBrowser);
        QSignalSpy finished(&step, &AuthStep::finished);
        // The handler reads this clock on each poll, so it has to run before perform() can lead to
        // one.
        elapsed->start();
        step.perform();
        // The expected waits are about 1 s, 1 s and 6 s, some 8 s in all, which leaves room below
        // the 20 s limit on a slow machine.
        QVERIFY(finished.wait(20000));

        QCOMPARE(reportOf(finished), std::make_pair(AccountTaskState::Working, QStringLiteral("Got MSA token")));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first(), (QList<QVariant>{"https://www.microsoft.com/link", "ABCD-1234", 900}));

        const auto asked = m_services->server.received(devicePath).first();
        QCOMPARE(asked.header("Content-Type"), "application/x-www-form-urlencoded");
        QCOMPARE(asked.header("Accept"), "application/json");
        // Looks at the raw body because the encoding itself is under test: the space between the
        // scopes has to be sent as %20. A decoded form would hide the difference.
        QVERIFY2(asked.body.contains("scope=XboxLive.SignIn%20XboxLive.offline_access"), asked.body.constData());
        QCOMPARE(AuthServicesMock::formOf(asked.body).value("client_id").toString(), m_services->auth.msaClientIdOverride);
        const QVariantMap poll = AuthServicesMock::formOf(m_services->server.received(tokenPath).first().body);
        QCOMPARE(poll.value("grant_type").toString(), QStringLiteral("urn:ietf:params:oauth:grant-type:device_code"));
        QCOMPARE(poll.value("device_code").toString(), AuthServicesMock::deviceCode);

        // "authorization_pending" keeps the interval of 1 s; "slow_down" adds 5 s to it.
        QMutexLocker lock(mutex.get());
        QCOMPARE(times->size(), 3);
        // The second poll should follow after about 1 s, so a gap of 4 s or more means the
        // interval grew too early. The third should follow after about 6 s; the bound of 5 s
        // allows for jitter in arrival times.
        QVERIFY2(times->at(1) - times->at(0) < 4000, qPrintable(QString::number(times->at(1) - times->at(0))));
        QVERIFY2(times->at(2) - times->at(1) >= 5000, qPrintable(QString::number(times->at(2) - times->at(1))));

        QCOMPARE(data.msaClientId, m_services->auth.msaClientIdOverride);
        QCOMPARE(data.msaToken.token, AuthServicesMock::msaAccessToken);
        QCOMPARE(data.msaToken.refreshToken, AuthServicesMock::msaRefreshToken);
        // Exact equality works only if the expiry is computed from the stored issue time and not
        // from a second reading of the clock.
        QCOMPARE(data.msaToken.expiresAt, data.msaToken.issuedAt.addSecs(3600));
        QCOMPARE(data.msaToken.extra.value("id_token").toString(), AuthServicesMock::idToken);
        QCOMPARE(data.msaToken.extra.value("scope").toString(), QStringLiteral("XboxLive.signin"));
    }

    // An error other than the two waiting answers is final: the step reports Expired with the
    // server's description and polls no more.
    void aRefusedPollEndsTheSignIn()
    {
        const QByteArray expiredCode =
            "{\"error\": \"expired_token\", \"error_description\": "
            "\"AADSTS70020: The provided value for the input parameter 'device_code' is not valid.\"}";
        m_services->server.serve(devicePath, AuthServicesMock::json(200, deviceCodeAnswer(900, 1)));
        m_services->server.serve(tokenPath, AuthServicesMock::json(400, expiredCode));
        AccountData data;
        MSADeviceCodeStep step(&data);
        QSignalSpy finished(&step, &AuthStep::finished);
        // Has to be set before the message is logged. It also acts as a check, as QTest fails the
        // test when an announced message does not appear.
        QTest::ignoreMessage(QtWarningMsg, "Device Access failed: \"expired_token\"");
        step.perform();
        QVERIFY(finished.wait(10000));
        QCOMPARE(reportOf(finished),
                 std::make_pair(AccountTaskState::Expired,
                                QStringLiteral("Device Access failed: AADSTS70020: The provided value for the input parameter "
                                               "'device_code' is not valid.")));
        // With an interval of 1 s, 1500 ms is long enough for a wrongly scheduled second poll to
        // reach the server and raise the count above 1.
        QTest::qWait(1500);
        QCOMPARE(m_services->server.hits(tokenPath), 1);
    }

    // What the device-code request brings; status 0: nothing listens where the sign-in host is reached.
    void failedDeviceCodeRequests_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // A service that could not be reached tells nothing about the session.
        QTest::addColumn<AccountTaskState>("state");
        const auto expired = AccountTaskState::Expired;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "Device authorization failed: required fields missing" << expired;
        QTest::newRow("no user code") << 200 << QByteArray(R"({"device_code": "d", "verification_uri": "u", "expires_in": 900})")
                                      << "Device authorization failed: required fields missing" << expired;
        // The status is 200 here, so the error has to be found in the body. The description is
        // preferred for the message; the next row shows the bare error word taking its place when
        // there is none.
        QTest::newRow("refused") << 200 << QByteArray(R"({"error": "invalid_client", "error_description": "Unknown client"})")
                                 << "Device authorization failed: Unknown client" << expired;
        QTest::newRow("refused without description")
            << 200 << QByteArray(R"({"error": "invalid_client"})") << "Device authorization failed: invalid_client" << expired;
        QTest::newRow("unreachable") << 0 << QByteArray() << "Device authorization failed: Connection refused" << AccountTaskState::Offline;
    }
    void failedDeviceCodeRequests()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(AccountTaskState, state);
        // Either the address or the answer is changed, and both before the step is made, so the
        // request can't go out to the mock's default setup.
        if (status == 0)
            m_services->net.addresses.msaLoginUrl = AuthServicesMock::closedAddress();
        else
            m_services->server.serve(devicePath, AuthServicesMock::json(status, body));
        AccountData data;
        MSADeviceCodeStep step(&data);
        QSignalSpy finished(&step, &AuthStep::finished);
        step.perform();
        QVERIFY(finished.wait(10000));
        QCOMPARE(reportOf(finished).first, state);
        QCOMPARE(reportOf(finished).second, message);
    }

    // A code that runs out unused is not a failure: the step asks for a new one, shows it with
    // authorizeWithBrowser again and emits no finished.
    void aCodeThatEndsBeforeTheNextPollIsAskedForAgain()
    {
        // The code lives 3 s and the interval is 0. The token address must see no poll at all, so
        // the step can't take 0 as leave to poll at once.
        m_services->server.serve(devicePath, AuthServicesMock::json(200, deviceCodeAnswer(3, 0)));
        AccountData data;
        MSADeviceCodeStep step(&data);
        QSignalSpy shown(&step, &MSADeviceCodeStep::authorizeWithBrowser);
        QSignalSpy finished(&step, &AuthStep::finished);
        step.perform();
        // The second showing proves the renewal; with a life of 3 s it is due well inside the 10 s
        // limit.
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 2, 10000);
        step.abort();
        // A request that was on its way when the step stopped may still arrive.
        QTest::qWait(300);
        const int asked = m_services->server.hits(devicePath);
        QTest::qWait(1200);
        QCOMPARE(m_services->server.hits(devicePath), asked);
        QCOMPARE(m_services->server.hits(tokenPath), 0);
        QCOMPARE(finished.size(), 0);
    }

    // An abort is silent: polling stops and finished is not emitted, so whoever aborts must not
    // wait for a report.
    void abortingStopsPolling()
    {
        m_services->server.serve(devicePath, AuthServicesMock::json(200, deviceCodeAnswer(900, 1)));
        m_services->server.serve(tokenPath, AuthServicesMock::json(400, pollError("authorization_pending")));
        AccountData data;
        MSADeviceCodeStep step(&data);
        QSignalSpy finished(&step, &AuthStep::finished);
        step.perform();
        // Waits for a real poll first, so that the abort hits a step in the middle of polling and
        // not one still waiting for its code.
        QTRY_VERIFY_WITH_TIMEOUT(m_services->server.hits(tokenPath) >= 1, 10000);
        step.abort();
        const int polls = m_services->server.hits(tokenPath);
        // Covers two further intervals of 1 s, in which a timer left running would raise the
        // count.
        QTest::qWait(2500);
        QCOMPARE(m_services->server.hits(tokenPath), polls);
        QCOMPARE(finished.size(), 0);
    }
};

QTEST_GUILESS_MAIN(MSADeviceCodeStepTest)
#include "MSADeviceCodeStepTest.moc"
