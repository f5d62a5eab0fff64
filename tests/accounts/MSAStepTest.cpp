/*
 * Runs MSAStep through interactive sign-ins and silent refreshes against a mock of the Microsoft
 * services. An interactive test starts the step, catches the address meant for the browser, takes
 * the redirect address and state from it and hands back an answer, either to the step's local
 * server or as a link of the program's scheme. The step then asks the token address and reports
 * through finished. Desktop settings come from a temporary home set up before each test, and have
 * to be in place before a step is made, since that is when it picks its route.
 */
#include "accounts/MSAStep.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "../tasks/LogCapture.h"
#include "AuthServicesMock.h"
#include "FileFixtures.h"

namespace {

const QString schemeRedirect = QStringLiteral("quorlauncher://oauth/microsoft");

// Gives the redirect address the step put in its request, which tells the two routes apart. An
// empty authorization address gives an empty string.
QString redirectOf(const QUrl& authorization)
{
    return AuthServicesMock::queryOf(authorization).value(QStringLiteral("redirect_uri")).toString();
}

}  // namespace

class MSAStepTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthServicesMock> m_services;
    // Holds the desktop files of one test; init() replaces it, and the old directory is deleted
    // with its object.
    std::unique_ptr<QTemporaryDir> m_home;
    // The search path as the program was started with, put back by init() because one row of the
    // route test extends it.
    QByteArray m_path;

    // The desktop's handler of the program's scheme: a desktop entry whose Exec line starts program.
    void registerScheme(const QString& program)
    {
        // Neither other.desktop nor missing.desktop is written, so the lookup has to pass over
        // entries without a file and settle on quorlauncher-test.desktop, the second of the
        // defaults.
        TestSupport::writeFile(m_home->filePath(QStringLiteral("config/mimeapps.list")),
                               "[Added Associations]\nx-scheme-handler/quorlauncher=other.desktop;\n"
                               "[Default Applications]\nx-scheme-handler/quorlauncher=missing.desktop;quorlauncher-test.desktop;\n");
        // The quotes around the program keep a path with spaces in one piece; %U is where the
        // desktop puts the links.
        TestSupport::writeFile(m_home->filePath(QStringLiteral("data/applications/quorlauncher-test.desktop")),
                               "[Desktop Entry]\nType=Application\nName=Quor Launcher\nExec=\"" + program.toUtf8() + "\" %U\n");
    }

    // Starts an interactive sign-in; the address it asks the browser to open.
    static QUrl startSignIn(MSAStep& step)
    {
        // The spy is attached before perform() and read right after it with no event loop in
        // between, so the signal has to come from within perform(). If it does not, the address
        // returned is empty.
        QSignalSpy browser(&step, &MSAStep::authorizeWithBrowser);
        step.perform();
        return browser.isEmpty() ? QUrl() : browser.first().first().toUrl();
    }

    // Hands a redirect to the step the way its route takes: the local server, or a link of the scheme.
    void deliver(const QUrl& authorization, const QVariantMap& answer)
    {
        // The scheme route is a direct signal, so the step may have dealt with the answer on
        // return. The local route goes through a socket and needs the event loop, so callers that
        // serve both have to wait for an effect.
        if (redirectOf(authorization) == schemeRedirect)
            emit m_services->auth.oauthReplyReceived(answer);
        else
            AuthServicesMock::visitRedirect(authorization, answer);
    }

    // The redirect the user's consent brings: the code, with the sign-in's own state.
    void deliverCode(const QUrl& authorization)
    {
        // The step made up this state and put it in the address; sending it back is what marks the
        // redirect as belonging to this sign-in.
        const QString state = AuthServicesMock::queryOf(authorization).value(QStringLiteral("state")).toString();
        deliver(authorization, {{QStringLiteral("code"), AuthServicesMock::authorizationCode}, {QStringLiteral("state"), state}});
    }

    // An interactive sign-in into a record of its own, started and watched to its end. The route is
    // chosen when the step is made, so the scheme is registered before.
    struct SignIn {
        // The order of the members matters, as they are initialized from top to bottom: the step
        // needs the record, the spy needs the step, and the sign-in starts last so no signal is
        // missed. Destruction runs the other way, so the record outlives the step that points to
        // it.
        AccountData data;
        MSAStep step{&data, false};
        QSignalSpy finished{&step, &AuthStep::finished};
        QUrl authorization = startSignIn(step);
    };

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<AccountTaskState>();
        m_path = qgetenv("PATH");
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        // Moves the user's config and data directories into the temporary home. The files of
        // registerScheme() are then the only ones found at user level, and the real desktop
        // settings are neither read nor changed.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("data"))));
        qputenv("PATH", m_path);
        m_services = std::make_unique<AuthServicesMock>();
    }
    void cleanup() { m_services.reset(); }

    void choosesTheRedirectRoute_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<bool>("portable");
        QTest::addColumn<bool>("scheme");

        // "self" and "name" are words the test below turns into this program's path or bare file
        // name. Anything else is written to the desktop entry as it stands, and an empty string
        // registers nothing.
        QTest::newRow("nothing registered") << "" << false << false;
        QTest::newRow("registered to this program") << "self" << false << true;
        QTest::newRow("registered by name on the search path") << "name" << false << true;
        QTest::newRow("registered to another program") << "/usr/bin/true" << false << false;
        // The registration is the same as in the second row, so only the portable flag can be what
        // turns the route back to the local server.
        QTest::newRow("portable data") << "self" << true << false;
    }
    void choosesTheRedirectRoute()
    {
        QFETCH(QString, handler);
        QFETCH(bool, portable);
        QFETCH(bool, scheme);

        const QFileInfo self(QCoreApplication::applicationFilePath());
        if (handler == QLatin1String("self")) {
            registerScheme(self.filePath());
        } else if (handler == QLatin1String("name")) {
            registerScheme(self.fileName());
            // The directory goes in front, so the bare name resolves to this very program even if
            // another of that name lies further along the path.
            qputenv("PATH", QFile::encodeName(self.path()) + ':' + m_path);
        } else if (!handler.isEmpty()) {
            registerScheme(handler);
        }
        // Has to come before the step is made, because the route is fixed in its constructor.
        m_services->auth.portable = portable;

        AccountData data;
        MSAStep step(&data, false);
        const QString redirect = redirectOf(startSignIn(step));
        if (scheme)
            QCOMPARE(redirect, schemeRedirect);
        else
            QVERIFY2(redirect.startsWith(QLatin1String("http://127.0.0.1:")), qPrintable(redirect));
    }

    // Run once for each route, as a redirect reaches the step by different ways but has to pass
    // the same check of its state.
    void redirectsOfOtherSignInsAreDropped_data()
    {
        QTest::addColumn<bool>("scheme");
        QTest::newRow("local server") << false;
        QTest::newRow("program's scheme") << true;
    }
    void redirectsOfOtherSignInsAreDropped()
    {
        QFETCH(bool, scheme);
        if (scheme)
            registerScheme(QCoreApplication::applicationFilePath());

        SignIn signIn;
        // These names refer to the members of signIn and are not copies, so the record and spy
        // read below are the ones the running step uses.
        auto& [data, step, finished, authorization] = signIn;
        QCOMPARE(redirectOf(authorization) == schemeRedirect, scheme);

        LogCapture log;
        // One redirect has no state, the other a wrong one. Both carry an error that would end the
        // sign-in if it were believed, so a missed check shows up as a finished signal.
        const QVariantMap stranger = {{QStringLiteral("error"), QStringLiteral("access_denied")},
                                      {QStringLiteral("error_description"), QStringLiteral("A stranger's text")}};
        QVariantMap foreign = stranger;
        foreign.insert(QStringLiteral("state"), QStringLiteral("not-ours"));
        deliver(authorization, stranger);
        deliver(authorization, foreign);
        // The local server's redirects arrive over a socket; wait for both to be judged.
        QTRY_COMPARE_WITH_TIMEOUT(
            log.count(QtWarningMsg, QStringLiteral("Ignored a sign-in redirect that does not belong to the running sign-in")), 2, 10000);
        QCOMPARE(finished.size(), 0);
        // The warning may say that a redirect was dropped but must not repeat its text, which
        // anyone able to send a redirect could choose.
        for (const auto& entry : log.entries())
            QVERIFY2(!entry.message.contains(QLatin1String("stranger")), qPrintable(entry.message));

        // The right redirect still works after the two dropped ones, so ignoring a redirect must
        // not close the route or use up the state.
        deliverCode(authorization);
        // wait() only notices signals emitted after it is called, so a report that is already
        // there has to be tested for first; otherwise the wait would run to its limit and fail.
        QVERIFY(finished.size() == 1 || finished.wait(10000));
        QCOMPARE(finished.first().at(0).value<AccountTaskState>(), AccountTaskState::Working);
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("Got MSA token"));
        QCOMPARE(data.msaToken.token, AuthServicesMock::msaAccessToken);
        // The flow stamps its expiry a moment before the step stamps the issue time.
        QVERIFY(qAbs(data.msaToken.issuedAt.secsTo(data.msaToken.expiresAt) - 3600) <= 1);
        QCOMPARE(data.msaToken.extra.value(QStringLiteral("ext_expires_in")).toInt(), 3600);
    }

    void anAbortedSignInTakesNoRedirect_data() { redirectsOfOtherSignInsAreDropped_data(); }
    // The redirect carries the correct code and state, so the abort is the only reason left for
    // the step to ignore it. No token request may follow, and the record stays without a token.
    void anAbortedSignInTakesNoRedirect()
    {
        QFETCH(bool, scheme);
        if (scheme)
            registerScheme(QCoreApplication::applicationFilePath());

        SignIn signIn;
        auto& [data, step, finished, authorization] = signIn;
        step.abort();
        deliverCode(authorization);
        // Gives a late redirect or code exchange time to show itself before the counts are
        // checked.
        QTest::qWait(500);
        QCOMPARE(finished.size(), 0);
        QVERIFY(data.msaToken.token.isEmpty());
        QCOMPARE(m_services->server.hits("/consumers/oauth2/v2.0/token"), 0);
    }

    void aServerErrorOfThisSignInEndsItAsExpired()
    {
        AccountData data;
        MSAStep step(&data, false);
        QSignalSpy finished(&step, &AuthStep::finished);
        const QUrl authorization = startSignIn(step);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to login because"));
        // Carries the sign-in's own state, so this error is believed, unlike the ones in the test
        // of other sign-ins' redirects.
        deliver(authorization, {{QStringLiteral("error"), QStringLiteral("access_denied")},
                                {QStringLiteral("error_description"), QStringLiteral("The user said <i>no")},
                                {QStringLiteral("state"), AuthServicesMock::queryOf(authorization).value(QStringLiteral("state"))}});
        QVERIFY(finished.size() == 1 || finished.wait(10000));
        QCOMPARE(finished.first().at(0).value<AccountTaskState>(), AccountTaskState::Expired);
        // The server's text is passed on unchanged, markup included, so code that shows this
        // message must be ready for tags in it.
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("The user said <i>no"));
    }

    // First shows that the port answers on the loopback address; without that, a refusal on the
    // outside address would prove nothing.
    void theLocalServerListensOnLoopbackOnly()
    {
        AccountData data;
        MSAStep step(&data, false);
        const QUrl redirect(redirectOf(startSignIn(step)));
        QTcpSocket loopback;
        loopback.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
        QVERIFY(loopback.waitForConnected(5000));

        QHostAddress outside;
        for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
            // Only IPv4 addresses count, since the redirect names 127.0.0.1. If there are several,
            // the last one listed is used.
            if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
                outside = address;
        }
        if (outside.isNull())
            QSKIP("This machine has no address besides the loopback one");
        QTcpSocket remote;
        remote.connectToHost(outside, quint16(redirect.port()));
        QVERIFY(!remote.waitForConnected(5000));
        // A refusal means that nothing listens on that address and port; a timeout would leave it
        // open whether something does.
        QCOMPARE(remote.error(), QAbstractSocket::ConnectionRefusedError);
    }

    void theBrowserIsSentOnToTheSuccessPage()
    {
        AccountData data;
        MSAStep step(&data, false);
        const QByteArray page = m_services->answerInBrowser(startSignIn(step));
        QVERIFY2(page.contains("Login Successful, redirecting..."), page.constData());
        // The page sends the browser on in two ways, by a meta refresh and by script, and both
        // have to name the same address.
        QVERIFY(page.contains("<meta http-equiv=\"Refresh\" content=\"0; URL=https://quorlauncher.org/successful-login\" />"));
        QVERIFY(page.contains("window.location.replace(\"https://quorlauncher.org/successful-login\");"));
    }

    // The token request ends without tokens; status 0: nothing listens where the sign-in host is reached.
    // Every answer ends the step, once: an OAuth error as the server described it, anything else by its kind.
    void failedTokenRequestsAreReported_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<AccountTaskState>("state");
        QTest::addColumn<QString>("message");

        const QByteArray expiredGrant =
            R"({"error": "invalid_grant", "error_description": "AADSTS70000: The provided grant has expired due to it being revoked."})";
        const QString expired = QStringLiteral("AADSTS70000: The provided grant has expired due to it being revoked.");
        // A refresh refused with an OAuth error ends as Expired and shows the description, or the
        // error word if there is none, as the next row has it.
        QTest::newRow("refresh token revoked") << true << 400 << expiredGrant << AccountTaskState::Expired << expired;
        QTest::newRow("refused without a description")
            << true << 400 << QByteArray(R"({"error": "invalid_grant"})") << AccountTaskState::Expired << "invalid_grant";
        // Without an OAuth error the text is the general one and the kind of failure sets the
        // state: a plain 400 is Errored, while a 503 or no connection is Offline, which says
        // nothing against the stored token.
        QTest::newRow("refused without an OAuth error")
            << true << 400 << QByteArray("Bad Request") << AccountTaskState::Errored << "Failed to refresh token.";
        QTest::newRow("refresh server error") << true << 503 << QByteArray() << AccountTaskState::Offline << "Failed to refresh token.";
        QTest::newRow("refresh unreachable") << true << 0 << QByteArray() << AccountTaskState::Offline << "Failed to refresh token.";
        QTest::newRow("answer cut off") << true << 200 << QByteArray(R"({"token_type": "Bearer", "access_token": )")
                                        << AccountTaskState::Errored << "Failed to refresh token.";
        QTest::newRow("answer without a token")
            << true << 200 << QByteArray(R"({"token_type": "Bearer"})") << AccountTaskState::Errored << "Failed to refresh token.";
        // The body counts here and not the status: an OAuth error sent with 200 ends just like one
        // sent with 400.
        QTest::newRow("OAuth error in a successful answer") << true << 200 << expiredGrant << AccountTaskState::Expired << expired;
        QTest::newRow("code exchange refused") << false << 400 << expiredGrant << AccountTaskState::Expired << expired;
        QTest::newRow("code exchange unreachable")
            << false << 0 << QByteArray() << AccountTaskState::Offline << "Microsoft user authentication failed.";
        // A cut-off answer is Expired here but Errored in a refresh, so the state depends on the
        // mode as well as on the answer.
        QTest::newRow("code exchange cut off") << false << 200 << QByteArray(R"({"access_token": )") << AccountTaskState::Expired
                                               << "Microsoft user authentication failed.";
    }
    void failedTokenRequestsAreReported()
    {
        QFETCH(bool, silent);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(AccountTaskState, state);
        QFETCH(QString, message);

        if (status == 0)
            m_services->net.addresses.msaLoginUrl = AuthServicesMock::closedAddress();
        else
            m_services->server.serve("/consumers/oauth2/v2.0/token", AuthServicesMock::json(status, body));
        AccountData data;
        data.msaClientId = m_services->auth.msaClientIdOverride;
        data.msaToken.refreshToken = QStringLiteral("stored-refresh");
        // A marker for the last check: the name is gone if the step cleared the record and still
        // there if it left it alone.
        data.profile.name = QStringLiteral("Old");
        MSAStep step(&data, silent);
        QSignalSpy finished(&step, &AuthStep::finished);
        // A refresh needs no browser, so perform() alone starts the token request. An interactive
        // step first has to be given a code through its redirect.
        if (silent)
            step.perform();
        else
            m_services->answerInBrowser(startSignIn(step));
        QVERIFY(finished.size() == 1 || finished.wait(10000));
        QCOMPARE(finished.first().at(0).value<AccountTaskState>(), state);
        QCOMPARE(finished.first().at(1).toString(), message);
        // Reported once.
        QTest::qWait(100);
        QCOMPARE(finished.size(), 1);
        // A sign-in that fails leaves the record blank; a refresh leaves it alone.
        QCOMPARE(data.profile.name.isEmpty(), !silent);
    }

    void aRefreshWithoutRefreshTokenIsDisabled()
    {
        AccountData data;
        // The client ID is filled in as in the test above, which leaves the empty refresh token as
        // the difference.
        data.msaClientId = m_services->auth.msaClientIdOverride;
        MSAStep step(&data, true);
        QSignalSpy finished(&step, &AuthStep::finished);
        step.perform();
        // Checked without any wait, so the report has to be emitted inside perform() itself.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).value<AccountTaskState>(), AccountTaskState::Disabled);
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("Microsoft user authentication failed - refresh token is empty."));
        // Counts requests to all addresses: the missing token has to be noticed before anything is
        // sent.
        QCOMPARE(m_services->server.received().size(), 0);
    }
};

QTEST_GUILESS_MAIN(MSAStepTest)
#include "MSAStepTest.moc"
