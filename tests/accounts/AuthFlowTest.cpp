/*
 * Runs AuthFlow against a local server that plays the sign-in services, and checks the account
 * record, the status texts, the failure reasons and the requests sent. A test usually takes an
 * AccountData, replaces one service answer if it needs to, runs the flow to its end and compares
 * the record with the mock's constants. The mock must exist before storedAccount() is called,
 * because the client id is read from it. Tests about the order of steps and reports use
 * ScriptedFlow and ScriptedStep, which send no requests.
 */
#include "accounts/AuthFlow.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "../tasks/LogCapture.h"
#include "AuthServicesMock.h"
#include "FileFixtures.h"
#include "TaskFixtures.h"

// Lets AccountState be stored in a QVariant, which the "state" column in failures_data() and its
// QFETCH need. The macro has to stand outside any namespace and before that use.
Q_DECLARE_METATYPE(AccountState)

using TestSupport::runToEnd;
using Reply = TestHttpServer::Reply;

namespace {

QJsonObject jsonOf(const QByteArray& body)
{
    // A body that is not a JSON object gives an empty object, so a bad request shows up as a
    // failed comparison of empty values and not as a crash.
    return QJsonDocument::fromJson(body).object();
}

// A step that reports what it is told to when it is performed, as often as it is told to.
class ScriptedStep : public AuthStep {
public:
    // The reports are sent in list order. An empty list gives a step that starts and never
    // finishes by itself, which is how the abort test keeps a flow waiting.
    ScriptedStep(AccountData* data, QList<std::pair<AccountTaskState, QString>> reports) : AuthStep(data), m_reports(std::move(reports)) {}

    QString describe() override { return QStringLiteral("Scripted"); }
    void perform() override
    {
        // The signals go out back to back inside perform(), without a return to the event loop, so
        // a flow made of such steps can end before start() returns.
        for (const auto& [state, message] : m_reports)
            emit finished(state, message);
    }
    // Records the call and emits nothing, so a flow that is aborted has to end without a last
    // report from its step.
    void abort() override { aborted = true; }

    bool aborted = false;

private:
    QList<std::pair<AccountTaskState, QString>> m_reports;
};

// Hands AuthFlow a ready list of steps in place of the ones it would choose for an Action.
class ScriptedFlow : public AuthFlow {
public:
    ScriptedFlow(AccountData* data, QList<AuthStep::Ptr> steps) : AuthFlow(data, std::move(steps)) {}
};

}  // namespace

// QTest runs each private slot as a test, except init(), cleanup() and the slot ending in _data,
// which it recognises by name. The helpers stay outside that section so that they are not run as
// tests.
class AuthFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthServicesMock> m_services;

    // An account signed in before, with its refresh token under the configured client id.
    AccountData storedAccount() const
    {
        AccountData data;
        // A refresh is refused when this differs from the configured id, so the two must match for
        // the chain to start at all.
        data.msaClientId = m_services->auth.msaClientIdOverride;
        // Differs from the refresh token the mock issues, so a comparison can tell a renewed token
        // from one that was merely kept.
        data.msaToken.refreshToken = QStringLiteral("stored-refresh-Nq27pD");
        // Unlike the mock's profile id, so a test sees whether the profile was left alone,
        // replaced or cleared.
        data.profile.id = QStringLiteral("stored-profile");
        data.profile.name = QStringLiteral("Old");
        return data;
    }

    // Runs a Login flow through the browser round trip; the authorization address.
    QUrl signInThroughTheBrowser(AuthFlow& flow)
    {
        // Both spies are attached before start(), since a signal emitted during that call would
        // otherwise be lost.
        QSignalSpy browser(&flow, &AuthFlow::authorizeWithBrowser);
        QSignalSpy finished(&flow, &Task::finished);
        flow.start();
        // wait() only notices a new emission. If the signal already came during start(), waiting
        // for another would run into the timeout, hence the isEmpty() test first.
        if (browser.isEmpty() && !browser.wait(5000))
            return {};
        const QUrl url = browser.first().first().toUrl();
        // This call spins its own event loop until the page has arrived. The flow keeps working
        // meanwhile and may even finish, which is why the next check also looks at the spy before
        // it waits.
        m_services->answerInBrowser(url);
        if (finished.isEmpty() && !finished.wait(20000))
            return {};
        // Returned only after the flow has finished, successfully or not. A timeout gives an empty
        // address instead, so callers test isValid() first and the flow's result separately.
        return url;
    }

    // A failed QCOMPARE returns from this helper only: the test is marked as failed, but the
    // caller carries on with its next line.
    void compareSignedInRecord(const AccountData& data)
    {
        QCOMPARE(data.accountState, AccountState::Ready);
        QCOMPARE(data.validity, Validity::Confirmed);
        QCOMPARE(data.msaToken.token, AuthServicesMock::msaAccessToken);
        // The newly issued token must have replaced the stored one, otherwise the next refresh
        // would be made with the old one.
        QCOMPARE(data.msaToken.refreshToken, AuthServicesMock::msaRefreshToken);
        QCOMPARE(data.msaClientId, m_services->auth.msaClientIdOverride);
        QCOMPARE(data.userToken.token, AuthServicesMock::userToken);
        QCOMPARE(data.xstsToken.token, AuthServicesMock::xstsToken);
        QCOMPARE(data.gameToken.token, AuthServicesMock::gameToken);
        QCOMPARE(data.profileId(), AuthServicesMock::profileId);
        QCOMPARE(data.profileName(), QStringLiteral("Steve"));
        // The skin is fetched last, so its exact bytes in the record also show that the chain ran
        // to its final step.
        QCOMPARE(data.profile.skin.data, AuthServicesMock::skinPng);
    }

    // The requests of the chain after the Microsoft token, in order and in the services' shapes.
    void compareChainRequests(const QList<TestHttpServer::Received>& received)
    {
        // Method and path are joined into one string per request, so that a missing, extra,
        // repeated or reordered request makes the lists differ.
        QStringList paths;
        for (const auto& request : received)
            paths.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.url.path());
        // The first entry is the token request itself; its form differs between a refresh and a
        // login, so the callers check it. A mismatch returns here, which keeps the at(1) to at(4)
        // calls below within range.
        QCOMPARE(paths, (QStringList{"POST /consumers/oauth2/v2.0/token", "POST /user/authenticate", "POST /xsts/authorize",
                                     "POST /launcher/login", "GET /minecraft/profile", "GET /texture/steve"}));

        const auto& user = received.at(1);
        QCOMPARE(user.header("x-xbl-contract-version"), "1");
        QCOMPARE(user.header("Accept"), "application/json");
        const QJsonObject userBody = jsonOf(user.body);
        // The Microsoft access token from the first answer, prefixed with "d=". Each step's
        // request is checked for what the step before it received.
        QCOMPARE(userBody["Properties"].toObject()["RpsTicket"].toString(), "d=" + AuthServicesMock::msaAccessToken);
        QCOMPARE(userBody["Properties"].toObject()["SiteName"].toString(), QStringLiteral("user.auth.xboxlive.com"));
        QCOMPARE(userBody["RelyingParty"].toString(), QStringLiteral("http://auth.xboxlive.com"));

        const auto& xsts = received.at(2);
        QCOMPARE(xsts.header("x-xbl-contract-version"), "1");
        const QJsonObject xstsBody = jsonOf(xsts.body);
        QCOMPARE(xstsBody["Properties"].toObject()["SandboxId"].toString(), QStringLiteral("RETAIL"));
        // Comparing the whole array proves that exactly one token is sent, not just that the right
        // one is among them.
        QCOMPARE(xstsBody["Properties"].toObject()["UserTokens"].toArray(), QJsonArray{AuthServicesMock::userToken});
        // The services' name, although they are reached at 127.0.0.1 here.
        QCOMPARE(xstsBody["RelyingParty"].toString(), QStringLiteral("rp://api.minecraftservices.com/"));

        const QJsonObject login = jsonOf(received.at(3).body);
        // Joins the user hash and the XSTS token with a semicolon, so the value begins with
        // "XBL3.0 x=2535405290;". The Xbox user token from the step before must not appear here.
        QCOMPARE(login["xtoken"].toString(), QStringLiteral("XBL3.0 x=%1;%2").arg(AuthServicesMock::userHash, AuthServicesMock::xstsToken));
        QCOMPARE(login["platform"].toString(), QStringLiteral("PC_LAUNCHER"));

        QCOMPARE(received.at(4).header("Authorization"), "Bearer " + AuthServicesMock::gameToken.toUtf8());
    }

private Q_SLOTS:
    // Called before each test and before each row of failures(), so that an answer or address
    // replaced by one of them is gone for the next.
    void init() { m_services = std::make_unique<AuthServicesMock>(); }
    void cleanup() { m_services.reset(); }

    void aRefreshRunsTheWholeChain()
    {
        AccountData data = storedAccount();
        AuthFlow flow(&data, AuthFlow::Action::Refresh);
        // Attached before runToEnd() starts the flow, so that the opening text is recorded too.
        QSignalSpy statuses(&flow, &Task::status);
        QVERIFY(runToEnd(flow));

        QVERIFY2(flow.wasSuccessful(), qPrintable(flow.failReason()));
        QCOMPARE(flow.getStatus(), QStringLiteral("Authentication task succeeded."));
        QCOMPARE(flow.getDetails(), QStringLiteral("Finished all authentication steps"));
        QStringList shown;
        for (const auto& status : statuses)
            shown.append(status.first().toString());
        // One opening text, one for each of the six requests and one closing text. Comparing the
        // full list also catches a status that is shown twice.
        QCOMPARE(shown, (QStringList{"Preparing to log in...", "Logging in with Microsoft account.", "Logging in as an Xbox user.",
                                     "Getting authorization to access Mojang services.", "Fetching Minecraft access token",
                                     "Fetching the Minecraft profile.", "Getting skin.", "Authentication task succeeded."}));
        compareSignedInRecord(data);
        // The mock's login answer says "expires_in": 86400, which is one day. Comparing the
        // distance between the two times keeps the result independent of the clock.
        QCOMPARE(data.gameToken.issuedAt.secsTo(data.gameToken.expiresAt), 86400);

        const auto received = m_services->server.received();
        compareChainRequests(received);
        const QVariantMap refresh = AuthServicesMock::formOf(received.first().body);
        QCOMPARE(refresh.value("grant_type").toString(), QStringLiteral("refresh_token"));
        QCOMPARE(refresh.value("refresh_token").toString(), QStringLiteral("stored-refresh-Nq27pD"));
        QCOMPARE(refresh.value("client_id").toString(), m_services->auth.msaClientIdOverride);
        // Only an interactive sign-in asks the user to pick an account; the login test below
        // expects the field that must be absent here.
        QVERIFY(!refresh.contains("prompt"));
    }

    void aLoginRunsTheBrowserRoundTripFirst()
    {
        AccountData data = storedAccount();
        // Planted only so that its disappearance can be seen at the end.
        data.internalId = QStringLiteral("0123456789abcdef0123456789abcdef");
        AuthFlow flow(&data, AuthFlow::Action::Login);
        const QUrl authorization = signInThroughTheBrowser(flow);
        // The helper returns an empty address when it times out, so this comes first; otherwise
        // the checks below would fail for a misleading reason.
        QVERIFY(authorization.isValid());
        QVERIFY2(flow.wasSuccessful(), qPrintable(flow.failReason()));
        compareSignedInRecord(data);
        // An interactive sign-in starts from a blank record.
        QVERIFY(data.internalId.isEmpty());

        QCOMPARE(authorization.path(), QStringLiteral("/consumers/oauth2/v2.0/authorize"));
        const QVariantMap asked = AuthServicesMock::queryOf(authorization);
        QCOMPARE(asked.value("prompt").toString(), QStringLiteral("select_account"));
        QCOMPARE(asked.value("client_id").toString(), m_services->auth.msaClientIdOverride);
        QCOMPARE(asked.value("scope").toString(), QStringLiteral("XboxLive.SignIn XboxLive.offline_access"));
        QCOMPARE(asked.value("response_type").toString(), QStringLiteral("code"));

        const auto received = m_services->server.received();
        compareChainRequests(received);
        const QVariantMap exchange = AuthServicesMock::formOf(received.first().body);
        QCOMPARE(exchange.value("grant_type").toString(), QStringLiteral("authorization_code"));
        // The code is known only from the redirect that answerInBrowser() sent, so its presence
        // here shows that the flow took it from there.
        QCOMPARE(exchange.value("code").toString(), AuthServicesMock::authorizationCode);
        QCOMPARE(exchange.value("prompt").toString(), QStringLiteral("select_account"));
        // PKCE: the token request proves that it comes from whoever asked for the code.
        QCOMPARE(asked.value("code_challenge_method").toString(), QStringLiteral("S256"));
        const QByteArray verifier = exchange.value("code_verifier").toString().toLatin1();
        // 43 characters is the shortest verifier that PKCE allows.
        QVERIFY(verifier.size() >= 43);
        // Recomputes the S256 challenge from the verifier. The 32 bytes of the hash give 43
        // characters in URL-safe base64 once the single padding character is dropped; with padding
        // or the ordinary alphabet the strings would not match.
        const QByteArray challenge = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                         .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        QCOMPARE(asked.value("code_challenge").toString(), QString::fromLatin1(challenge));
    }

    void aDeviceCodeSignInShowsTheCodeAndRunsTheChain()
    {
        // The mock has no device code answer of its own, so it is added before the flow starts.
        // The token address already grants at once, and an interval of one second keeps the
        // polling short.
        m_services->server.serve("/consumers/oauth2/v2.0/devicecode",
                                 AuthServicesMock::json(200,
                                                        "{\"device_code\": \"d\", \"user_code\": \"ABCD-1234\", "
                                                        "\"verification_uri\": \"https://www.microsoft.com/link\", "
                                                        "\"expires_in\": 900, \"interval\": 1}"));
        // An empty record is enough: compareSignedInRecord() expects the configured client id
        // afterwards, so the flow has to fill it in.
        AccountData data;
        AuthFlow flow(&data, AuthFlow::Action::DeviceCode);
        QSignalSpy shown(&flow, &AuthFlow::authorizeWithBrowserWithExtra);
        QVERIFY(runToEnd(flow));
        QVERIFY2(flow.wasSuccessful(), qPrintable(flow.failReason()));
        QCOMPARE(shown.size(), 1);
        // The arguments are the address to open, the code to type there and its lifetime in
        // seconds, all taken from the answer above.
        QCOMPARE(shown.first(), (QList<QVariant>{"https://www.microsoft.com/link", "ABCD-1234", 900}));
        compareSignedInRecord(data);
    }

    void aRefreshUnderAnotherClientIdSendsNothing()
    {
        AccountData data = storedAccount();
        // Any id other than the configured one will do. The refresh token was granted to one
        // client id and cannot be used under another.
        data.msaClientId = QStringLiteral("00000000-0000-0000-0000-00000000beef");
        AuthFlow flow(&data, AuthFlow::Action::Refresh);
        QVERIFY(runToEnd(flow));
        QCOMPARE(flow.failReason(), QStringLiteral("Microsoft user authentication failed - client identification has changed."));
        QCOMPARE(data.accountState, AccountState::Disabled);
        QCOMPARE(data.lastError(), flow.failReason());
        // The mismatch is found before anything is sent, so the stored refresh token does not
        // leave the launcher.
        QCOMPARE(m_services->server.received().size(), 0);
    }

    // A failing answer of one service during a refresh; status 0: nothing listens where it is reached.
    void failures_data()
    {
        // The first three columns describe the answer to put in place, the other four what the
        // record must hold afterwards. A message that ends in a colon and a space is only the
        // start of the expected text. The names must match the QFETCH calls in failures().
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<AccountState>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("networkError");
        QTest::addColumn<QString>("profileId");

        // 2148916233 is above 2147483647, so the code does not fit a signed 32-bit integer and has
        // to be read as a wider number.
        QTest::newRow("no Xbox profile") << "/xsts/authorize" << 401
                                         << QByteArray(R"({"Identity": "0", "XErr": 2148916233, "Message": ""})") << AccountState::Errored
                                         << "This Microsoft account does not have an Xbox Live profile. Buy the game on "
                                            "https://www.minecraft.net/en-us/store/minecraft-java-edition first."
                                         << 0 << "stored-profile";
        // The same code as in the row above, but as a string: it counts as missing and is not
        // converted.
        QTest::newRow("XErr as text") << "/xsts/authorize" << 401 << QByteArray(R"({"XErr": "2148916233"})") << AccountState::Errored
                                      << "XErr element is missing from Mojang authorization error response." << 0 << "stored-profile";
        // A code without a text of its own is printed in full digits, so a conversion that gave
        // exponent notation would fail this row.
        QTest::newRow("unknown XErr") << "/xsts/authorize" << 401 << QByteArray(R"({"XErr": 2148916228})") << AccountState::Errored
                                      << "XSTS authentication ended with unrecognized error(s):\n\n2148916228" << 0 << "stored-profile";
        QTest::newRow("XSTS refusal without JSON") << "/xsts/authorize" << 401 << QByteArray("nope") << AccountState::Errored
                                                   << "Cannot parse Mojang authorization error response as JSON: XSTS error response: "
                                                      "Error parsing JSON at: 1 reason: illegal value"
                                                   << 0 << "stored-profile";
        // A 400 leaves the account Errored with no network error recorded, whereas the 403 in the
        // next row makes it Offline.
        QTest::newRow("other XSTS refusal") << "/xsts/authorize" << 400 << QByteArray() << AccountState::Errored
                                            << "Unknown STS error for Mojang services: " << 0 << "stored-profile";
        // 201 is Qt's QNetworkReply::ContentAccessDenied, the error it reports for HTTP 403. The
        // networkError column holds Qt's numbers, not HTTP statuses.
        QTest::newRow("XSTS access denied") << "/xsts/authorize" << 403 << QByteArray() << AccountState::Offline
                                            << "Failed to get authorization for Mojang services: " << 201 << "stored-profile";
        // The connection is refused, which Qt numbers 1. The body is not used in this row.
        QTest::newRow("XSTS unreachable") << "/xsts/authorize" << 0 << QByteArray() << AccountState::Offline
                                          << "Failed to get authorization for Mojang services: " << 1 << "stored-profile";
        // The answer is well formed and has status 200, but its hash "other" is not the one the
        // user authentication returned, and both must agree.
        QTest::newRow("changed user hash") << "/xsts/authorize" << 200 << AuthServicesMock::xboxToken("other", "999")
                                           << AccountState::Errored
                                           << "Server has changed Mojang authorization user hash in the reply. Something is wrong." << 0
                                           << "stored-profile";
        QTest::newRow("Xbox user refusal") << "/user/authenticate" << 400 << QByteArray() << AccountState::Errored
                                           << "Xbox user authentication failed: " << 0 << "stored-profile";
        // The 401 here is Qt's InternalServerError, which belongs to the HTTP 500 of this row, and
        // not an HTTP 401.
        QTest::newRow("launcher login server error") << "/launcher/login" << 500 << QByteArray() << AccountState::Offline
                                                     << "Failed to get Minecraft access token: " << 401 << "stored-profile";
        // The token is there, but other fields of the usual answer, expires_in among them, are
        // not. A token alone is not accepted.
        QTest::newRow("unreadable login") << "/launcher/login" << 200 << QByteArray(R"({"access_token": "x"})") << AccountState::Errored
                                          << "Failed to parse the Minecraft access token response." << 0 << "stored-profile";
        // An account without a game profile is a valid result: the sign-in succeeds and the stored
        // profile id is cleared instead of kept.
        QTest::newRow("no game profile") << "/minecraft/profile" << 404 << QByteArray() << AccountState::Ready << "" << 0 << "";
    }
    void failures()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(AccountState, state);
        QFETCH(QString, message);
        QFETCH(int, networkError);
        QFETCH(QString, profileId);

        // Status 0 moves only the XSTS address, so a row with that status has to be about
        // /xsts/authorize. Other rows replace the answer that the mock's constructor set for the
        // path.
        if (status == 0)
            m_services->net.addresses.xstsAuthUrl = AuthServicesMock::closedAddress();
        else
            m_services->server.serve(path, AuthServicesMock::json(status, body));
        AccountData data = storedAccount();
        AuthFlow flow(&data, AuthFlow::Action::Refresh);
        // True means that the flow came to an end, not that it succeeded; most rows here expect it
        // to fail.
        QVERIFY(runToEnd(flow));

        QCOMPARE(data.accountState, state);
        QVERIFY2(data.lastError().startsWith(message) || (message.isEmpty() && data.lastError().isEmpty()), qPrintable(data.lastError()));
        // The text after the colon comes from the network layer and is not compared, but it must
        // not be empty.
        if (message.endsWith(QLatin1String(": ")))
            QVERIFY(data.lastError().size() > message.size());
        QCOMPARE(flow.failReason(), data.lastError());
        QCOMPARE(data.networkError, networkError);
        QCOMPARE(data.profileId(), profileId);
        // The only Ready row is the one without a game profile, and without a profile there is no
        // skin to ask for.
        if (state == AccountState::Ready)
            QCOMPARE(m_services->server.hits("/texture/steve"), 0);
    }

    void tokensWithQuotesCannotChangeABody()
    {
        // Contains a quote, a backslash before a quote and a second RelyingParty key. Pasted into
        // JSON text without escaping, it would end its string early and add that key to the body.
        const QString awkward = QStringLiteral("tok\"en\\\", \"RelyingParty\": \"rp://evil/");
        // xboxToken() builds its JSON with QJsonDocument, so the flow receives the awkward token
        // exactly as it is written above.
        m_services->server.serve("/user/authenticate", AuthServicesMock::json(200, AuthServicesMock::xboxToken(awkward, "2535405290")));
        AccountData data = storedAccount();
        AuthFlow flow(&data, AuthFlow::Action::Refresh);
        QVERIFY(runToEnd(flow));
        // value(0) gives an empty request if none arrived, so that case fails in the comparisons
        // below and does not index past the end.
        const QJsonObject xsts = jsonOf(m_services->server.received("/xsts/authorize").value(0).body);
        QCOMPARE(xsts["Properties"].toObject()["UserTokens"].toArray(), QJsonArray{awkward});
        QCOMPARE(xsts["RelyingParty"].toString(), QStringLiteral("rp://api.minecraftservices.com/"));
    }

    void aSkinAddressOutsideTheWebIsNotRead()
    {
        QTemporaryDir dir;
        const QString secret = dir.filePath(QStringLiteral("secret.txt"));
        // The file exists and can be read, so an empty skin at the end means that it was not
        // taken, not that it was missing.
        QVERIFY(TestSupport::writeFile(secret, "private"));
        // profile() writes the same texture address into its answer, so the replacement is certain
        // to find it. QNetworkAccessManager can open file addresses, so the refusal has to come
        // from the flow.
        const QString profile =
            QString::fromUtf8(m_services->profile())
                .replace(m_services->server.url(QStringLiteral("/texture/steve")).toString(), QUrl::fromLocalFile(secret).toString());
        m_services->server.serve("/minecraft/profile", AuthServicesMock::json(200, profile.toUtf8()));
        AccountData data = storedAccount();
        AuthFlow flow(&data, AuthFlow::Action::Refresh);
        QVERIFY(runToEnd(flow));
        // A skin that is left out does not make the sign-in fail.
        QVERIFY(flow.wasSuccessful());
        QVERIFY(data.profile.skin.data.isEmpty());
    }

    void anOfflineFlowSucceedsAtOnce()
    {
        AccountData data;
        data.type = AccountType::Offline;
        data.errorText = QStringLiteral("earlier");
        // This flow is never started: building one is enough to clear the error left by an earlier
        // attempt.
        ScriptedFlow unused(&data, {});
        QVERIFY(data.errorText.isEmpty());

        AuthFlow flow(&data, AuthFlow::Action::Login);
        QSignalSpy statuses(&flow, &Task::status);
        QSignalSpy details(&flow, &Task::details);
        // No event loop runs between this call and the checks, so the flow must finish inside
        // start(). The account type decides that, although the action is Login.
        flow.start();
        QVERIFY(flow.wasSuccessful());
        QCOMPARE(statuses.first().first().toString(), QStringLiteral("Preparing to log in..."));
        QCOMPARE(details.first().first().toString(), QStringLiteral("Initializing"));
        QCOMPARE(flow.getStatus(), QStringLiteral("Authentication task succeeded."));
        QCOMPARE(flow.getDetails(), QStringLiteral("Finished all authentication steps"));
        QCOMPARE(data.validity, Validity::Confirmed);
        QCOMPARE(data.accountState, AccountState::Ready);
    }

    void anUnknownStateFails()
    {
        AccountData data;
        AuthFlow flow(&data, AuthFlow::Action::Login);
        QSignalSpy browser(&flow, &AuthFlow::authorizeWithBrowser);
        flow.start();
        // A Login flow waits for the browser at this point, so the bad state reaches a flow that
        // is in the middle of its work.
        QVERIFY(flow.isRunning());
        // 8 is a number that changeState() does not know. It must end the flow with an error that
        // names the number and return false, not ignore it.
        QVERIFY(!flow.changeState(AccountTaskState(8)));
        QCOMPARE(flow.getStatus(), QStringLiteral("..."));
        QCOMPARE(flow.failReason(), QStringLiteral("Unknown account task state: 8"));
        QCOMPARE(data.accountState, AccountState::Errored);
    }

    void onlyAStepsFirstReportCounts()
    {
        AccountData data;
        // Both reports are failures, but with different states and texts, so the checks below can
        // tell which of them the flow used.
        auto twice = makeShared<ScriptedStep>(&data, QList<std::pair<AccountTaskState, QString>>{{AccountTaskState::Offline, "first"},
                                                                                                 {AccountTaskState::Expired, "second"}});
        auto later = makeShared<ScriptedStep>(&data, QList<std::pair<AccountTaskState, QString>>{{AccountTaskState::Working, "ok"}});
        ScriptedFlow flow(&data, {twice, later});
        QSignalSpy finished(&flow, &Task::finished);
        flow.start();
        // Everything happens inside start(), so the count can be read at once; a second report
        // that was acted upon would make it 2.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(flow.failReason(), QStringLiteral("first"));
        QCOMPARE(data.accountState, AccountState::Offline);
        QCOMPARE(data.errorText, QStringLiteral("first"));

        // A step whose success is reported twice does not run the rest of the chain twice.
        AccountData other;
        // Working is what a step reports when it is done and the chain may go on. With a single
        // step, the first such report already completes the flow.
        auto success = makeShared<ScriptedStep>(
            &other, QList<std::pair<AccountTaskState, QString>>{{AccountTaskState::Working, "a"}, {AccountTaskState::Working, "b"}});
        ScriptedFlow succeeding(&other, {success});
        QSignalSpy succeeded(&succeeding, &Task::succeeded);
        succeeding.start();
        QCOMPARE(succeeded.size(), 1);
    }

    void abortingStopsTheRunningStep()
    {
        AccountData data;
        // With no reports the step stays pending, so the flow is still running when abort() is
        // called.
        auto waiting = makeShared<ScriptedStep>(&data, QList<std::pair<AccountTaskState, QString>>{});
        auto never = makeShared<ScriptedStep>(&data, QList<std::pair<AccountTaskState, QString>>{{AccountTaskState::Working, "ran"}});
        ScriptedFlow flow(&data, {waiting, never});
        flow.start();
        QVERIFY(flow.abort());
        QVERIFY(waiting->aborted);
        // Aborting is not treated as a failed sign-in: flow and record keep the state Working, and
        // no error text is written.
        QCOMPARE(flow.taskState(), AccountTaskState::Working);
        QCOMPARE(data.accountState, AccountState::Working);
        QVERIFY(!flow.isRunning());
        QVERIFY(!flow.wasSuccessful());

        // A step that reports after all changes nothing and starts nothing.
        emit waiting->finished(AccountTaskState::Errored, QStringLiteral("late"));
        QCOMPARE(data.accountState, AccountState::Working);
        QVERIFY(data.errorText.isEmpty());
        // Only the step that was running is told to abort, not one that had yet to start.
        QVERIFY(!never->aborted);
    }

    // The answer of a request that was under way when the flow was aborted never reaches the record.
    void anAbortedRequestStepWritesNothing()
    {
        // The answer is slowed down so that it is still on its way when the flow is aborted.
        m_services->server.serve("/user/authenticate",
                                 Reply::slow(AuthServicesMock::xboxToken(AuthServicesMock::userToken, AuthServicesMock::userHash), 64, 150)
                                     .withHeader("Content-Type", "application/json"));
        AccountData data = storedAccount();
        AuthFlow flow(&data, AuthFlow::Action::Refresh);
        QSignalSpy finished(&flow, &Task::finished);
        flow.start();
        // The hit counts as soon as the server has the request, which is the moment to abort: the
        // request is out and its answer is incomplete.
        QTRY_COMPARE_WITH_TIMEOUT(m_services->server.hits("/user/authenticate"), 1, 10000);
        QVERIFY(flow.abort());
        QCOMPARE(finished.size(), 1);
        // Gives the rest of the answer time to arrive. Without the wait, the checks below would
        // pass merely because nothing had come in yet.
        QTest::qWait(1500);
        QVERIFY(data.userToken.token.isEmpty());
        QCOMPARE(m_services->server.hits("/xsts/authorize"), 0);
        QCOMPARE(finished.size(), 1);
    }

    void noCredentialReachesTheLog()
    {
        // Everything but the test's own server, which logs what it receives.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.httpserver.debug=false"));
        LogCapture log;
        {
            // The same record goes through both flows, so the refresh uses the token that the
            // login has just obtained and the log covers both ways to sign in.
            AccountData data = storedAccount();
            AuthFlow login(&data, AuthFlow::Action::Login);
            QVERIFY(signInThroughTheBrowser(login).isValid());
            QVERIFY(login.wasSuccessful());
            AuthFlow refresh(&data, AuthFlow::Action::Refresh);
            QVERIFY(runToEnd(refresh));
            QVERIFY(refresh.wasSuccessful());
        }
        {
            // Failed answers are dumped too.
            m_services->server.serve("/consumers/oauth2/v2.0/token",
                                     AuthServicesMock::json(400, QString::fromUtf8(R"({"error": "invalid_grant", "refresh_token": "%1"})")
                                                                     .arg(AuthServicesMock::msaRefreshToken)
                                                                     .toUtf8()));
            AccountData data = storedAccount();
            AuthFlow refresh(&data, AuthFlow::Action::Refresh);
            QVERIFY(runToEnd(refresh));
            // The service's OAuth error, which it gave without a description.
            QCOMPARE(refresh.failReason(), QStringLiteral("invalid_grant"));
        }
        // The filter rules apply to the whole process, so they are put back for the tests that
        // follow.
        QLoggingCategory::setFilterRules(QString());

        // Shows that the credentials category did log something. With a silent log, the search
        // below would pass without proving anything.
        QVERIFY(std::any_of(log.entries().cbegin(), log.entries().cend(),
                            [](const LogCapture::Entry& entry) { return entry.category == QLatin1String("launcher.auth.credentials"); }));
        QVERIFY(log.count(QtWarningMsg, QStringLiteral("OAuth2 request failed:")) == 1);
        // issuedSecrets() lists only what the services hand out, so the refresh token the account
        // started with is added here.
        const QStringList secrets = AuthServicesMock::issuedSecrets() + QStringList{QStringLiteral("stored-refresh-Nq27pD")};
        for (const auto& entry : log.entries()) {
            for (const QString& secret : secrets)
                QVERIFY2(!entry.message.contains(secret), qPrintable(entry.category + QStringLiteral(": ") + entry.message));
        }
    }
};

// Provides a QCoreApplication, whose event loop the network and timers need, without requiring a
// display.
QTEST_GUILESS_MAIN(AuthFlowTest)
#include "AuthFlowTest.moc"
