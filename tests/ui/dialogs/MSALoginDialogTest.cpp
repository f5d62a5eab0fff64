/*
 * Runs the Microsoft sign-in dialog against a mocked authentication service and checks the code,
 * link, QR image, error texts, cancelling and the race of its two flows. The dialog blocks in
 * MSALoginDialog::newAccount, so a test first schedules its steps, usually with whenModal, and
 * these run while the dialog is open and have to close it. What they read from the labels goes
 * into locals that are compared after newAccount has returned. A new mock stands ready before
 * every test row. Its token endpoint serves both flows, counts the device-code polls and can be
 * switched to grant them.
 */
#include "ui/dialogs/MSALoginDialog.h"

#include "AccountDialogsSupport.h"
#include "Screenshot.h"
#include "UrlSpy.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

using namespace AccountDialogs;
using Reply = TestHttpServer::Reply;

namespace {

// The device flow asks here for its code; both flows then send their token requests to tokenPath,
// so the handler in init has to tell them apart by grant type.
const char* devicePath = "/consumers/oauth2/v2.0/devicecode";
const char* tokenPath = "/consumers/oauth2/v2.0/token";

// The interval of 1 is in seconds: the first poll comes soon enough for tests that wait for it,
// and a wait of 1500 ms is long enough to notice a flow that goes on polling. The lifetime of 900
// seconds outlasts the waits of 10 seconds, so the code does not expire within a test.
QByteArray deviceCodeAnswer(const QString& verificationUri, const QString& userCode = QStringLiteral("ABCD1234"))
{
    return QJsonDocument(QJsonObject{{QStringLiteral("device_code"), AuthServicesMock::deviceCode},
                                     {QStringLiteral("user_code"), userCode},
                                     {QStringLiteral("verification_uri"), verificationUri},
                                     {QStringLiteral("expires_in"), 900},
                                     {QStringLiteral("interval"), 1}})
        .toJson();
}

// An OAuth error body. The tests send it with status 200, so the dialog has to recognise the
// failure by the "error" field and not by the HTTP status.
QByteArray errorAnswer(const QString& description)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_request")},
                                     {QStringLiteral("error_description"), description}})
        .toJson();
}

// Null when the dialog has no label of that object name. The callers dereference the result at
// once, so the names used here must match those in the dialog.
QLabel* label(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(QLatin1String(name));
}

// Goes through the real button instead of calling reject(), so the dialog's own handling of Cancel
// is part of the test.
void clickCancel(QWidget* dialog)
{
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
}

// Clicks "Sign in with Microsoft" once the browser flow has its address; the address it opened.
QUrl signInAddress(QWidget* dialog, UrlSpy& spy)
{
    auto* login = dialog->findChild<QPushButton*>(QStringLiteral("loginButton"));
    // The tooltip stays empty until the address is known, which makes it the sign that a click
    // will work. After 10 seconds an empty address is returned; a QVERIFY could not stand here,
    // because its bare return does not fit a function that returns a value.
    if (!QTest::qWaitFor([login] { return !login->toolTip().isEmpty(); }, 10000))
        return {};
    login->click();
    return spy.opened.isEmpty() ? QUrl() : spy.opened.last();
}

}  // namespace

// One object runs all tests: m_data lives for the whole run, while the mock and both poll
// variables are made anew for every test and data row.
class MSALoginDialogTest : public QObject {
    Q_OBJECT

    AppData m_data;
    std::unique_ptr<AuthServicesMock> m_services;
    // Device-code polls; from the moment it is set a poll would be granted, with tokens of its own.
    std::shared_ptr<std::atomic<int>> m_polls;
    // The token handler holds its own copies of these shared pointers, so it does not depend on
    // members that the next init replaces. Atomics let the handler and the test touch the values
    // from different threads.
    std::shared_ptr<std::atomic<bool>> m_grantPolls;

    int polls() const { return *m_polls; }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_data.prepare()); }

    void init()
    {
        m_services = std::make_unique<AuthServicesMock>();
        // The default route names the exact device-login page. A test that needs another answer
        // serves the same path again, before it opens the dialog.
        m_services->server.serve(devicePath, AuthServicesMock::json(200, deviceCodeAnswer(MSALoginDialog::deviceLoginPage)));
        m_polls = std::make_shared<std::atomic<int>>(0);
        m_grantPolls = std::make_shared<std::atomic<bool>>(false);
        const Reply browserGrant = AuthServicesMock::msaTokenAnswer();
        // "authorization_pending" is the OAuth error that tells a device client to keep polling.
        // With it the device flow neither ends nor fails while a test works on the browser flow.
        const Reply pending = AuthServicesMock::json(400, "{\"error\": \"authorization_pending\", \"error_description\": \"waiting\"}");
        const Reply deviceGrant = AuthServicesMock::json(
            200, "{\"token_type\": \"Bearer\", \"expires_in\": 3600, \"access_token\": \"device-access\", \"refresh_token\": \"r\"}");
        m_services->server.serve(tokenPath, [=, polls = m_polls, grant = m_grantPolls](const TestHttpServer::Received& request) {
            // Anything but a device-code grant belongs to the browser flow and its token chain.
            // Such a request is answered at once and is not counted as a poll.
            if (AuthServicesMock::formOf(request.body).value("grant_type") != QLatin1String("urn:ietf:params:oauth:grant-type:device_code"))
                return browserGrant;
            ++*polls;
            return *grant ? deviceGrant : pending;
        });
    }
    void cleanup() { m_services.reset(); }

    // Takes the verification address that is the device-login page itself, the case in which the
    // link may carry the code.
    void showsTheCodeAsTextLinkAndQr()
    {
        // Catches web addresses the dialog would open, so the last check can show that merely
        // displaying the code opens no browser.
        UrlSpy spy({QStringLiteral("http"), QStringLiteral("https")});
        QString code;
        QString message;
        QImage qr;
        whenModal(this, [&] {
            auto* dialog = modal<MSALoginDialog>();
            QTRY_COMPARE_WITH_TIMEOUT(label(dialog, "code")->text(), QStringLiteral("ABCD1234"), 10000);
            code = label(dialog, "code")->text();
            message = label(dialog, "qrMessage")->text();
            qr = label(dialog, "qr")->pixmap().toImage();
            TestSupport::grabToPng(dialog, QStringLiteral("msa-login-dialog"));
            clickCancel(dialog);
        });
        // Blocks until the steps above have clicked Cancel; a cancelled sign-in gives no account.
        QVERIFY(!MSALoginDialog::newAccount(nullptr));
        QCOMPARE(code, QStringLiteral("ABCD1234"));
        // The code is added as "otc" to the link's target, while the visible text stays the plain
        // address.
        const QString link = QStringLiteral("<a href=\"https://www.microsoft.com/link?otc=ABCD1234\">https://www.microsoft.com/link</a>");
        QVERIFY2(message.contains(link), qPrintable(message));
        // 29 modules of 4 pixels, centred in 150 × 150: the finder pattern's corner at (17, 17).
        QCOMPARE(qr.size(), QSize(150, 150));
        QCOMPARE(qr.pixelColor(17, 17), QColor(Qt::black));
        QCOMPARE(qr.pixelColor(16, 16), QColor(Qt::white));
        // 29 × 4 = 116 pixels, and (150 − 116) / 2 = 17, so the symbol covers columns 17 to 132.
        // Column 132 is the last of the top right finder pattern and 133 the first of the white
        // margin.
        QCOMPARE(qr.pixelColor(132, 17), QColor(Qt::black));
        QCOMPARE(qr.pixelColor(133, 17), QColor(Qt::white));
        QVERIFY(spy.opened.isEmpty());
    }

    // Only the exact device-login page gets the code, and only a web page becomes a link.
    void verificationAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        // One extra slash, or other letter case in the next row, is enough to make the address
        // differ from the page. It still becomes a link, but without the code.
        QTest::newRow("trailing slash") << "https://www.microsoft.com/link/"
                                        << "<a href=\"https://www.microsoft.com/link/\">https://www.microsoft.com/link/</a>";
        QTest::newRow("other case") << "https://www.microsoft.com/LINK"
                                    << "<a href=\"https://www.microsoft.com/LINK\">https://www.microsoft.com/LINK</a>";
        QTest::newRow("not secure") << "http://www.microsoft.com/link"
                                    << "Open http://www.microsoft.com/link or scan";
        // Quote and angle brackets have to be escaped in the target as well as in the text.
        // Otherwise the quote would end the href attribute and the rest would be read as bold
        // markup.
        QTest::newRow("markup")
            << "https://x/\"><b>bold</b>"
            << "<a href=\"https://x/&quot;&gt;&lt;b&gt;bold&lt;/b&gt;\">https://x/&quot;&gt;&lt;b&gt;bold&lt;/b&gt;</a>";
    }
    void verificationAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        // Replaces the route from init. This has to happen before newAccount, since the dialog
        // asks for its code once it is open.
        m_services->server.serve(devicePath, AuthServicesMock::json(200, deviceCodeAnswer(address)));
        QString message;
        whenModal(this, [&] {
            auto* dialog = modal<MSALoginDialog>();
            QTRY_COMPARE_WITH_TIMEOUT(label(dialog, "code")->text(), QStringLiteral("ABCD1234"), 10000);
            message = label(dialog, "qrMessage")->text();
            clickCancel(dialog);
        });
        MSALoginDialog::newAccount(nullptr);
        QVERIFY2(message.contains(shown), qPrintable(message));
        QVERIFY(!message.contains(QLatin1String("otc=")));
        // Just the "not secure" row gets here: plain http is shown as text and must not become a
        // link.
        if (!address.startsWith(QLatin1String("https")))
            QVERIFY(!message.contains(QLatin1String("<a ")));
    }

    // Cancel while both flows run: both stop, nothing is returned, nothing polls any more.
    void cancelWhileBothRun()
    {
        whenModal(this, [&] {
            auto* dialog = modal<MSALoginDialog>();
            // The first poll proves that the device flow has its code and is really polling, so
            // Cancel has something to stop.
            QTRY_VERIFY_WITH_TIMEOUT(polls() >= 1, 10000);
            clickCancel(dialog);
        });
        QVERIFY(!MSALoginDialog::newAccount(nullptr));
        const int afterCancel = polls();
        // Longer than the poll interval of one second: a flow that survived Cancel would poll
        // again within this time and raise the count.
        QTest::qWait(1500);
        QCOMPARE(polls(), afterCancel);
    }

    // Each line of a reason in red; what the services say shows as text, never as markup. Without a connection
    // the headline says that the service could not be reached, not that a session expired.
    void reasons_data()
    {
        QTest::addColumn<QString>("description");  // none: nothing listens where the sign-in host is reached
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("headline");
        const QString expired = QStringLiteral("Failed to authenticate. The session has expired.");
        // The reason is split at line feeds. A line with text is wrapped in a red font element, an
        // empty one is not, and both end with a break: "a", "" and "b" give three breaks and two
        // font elements.
        QTest::newRow("lines") << "a\n\nb"
                               << "<font color='red'>Device authorization failed: a</font><br /><br /><font color='red'>b</font><br />"
                               << expired;
        QTest::newRow("markup") << "<a href='file:///x'>y</a>"
                                << "<font color='red'>Device authorization failed: &lt;a href='file:///x'&gt;y&lt;/a&gt;</font><br />"
                                << expired;
        // The line feed at the end leaves an empty last line, hence the second break with nothing
        // before it.
        QTest::newRow("trailing line feed") << "c\n"
                                            << "<font color='red'>Device authorization failed: c</font><br /><br />" << expired;
        QTest::newRow("unreachable") << ""
                                     << "<font color='red'>Device authorization failed: Connection refused</font><br />"
                                     << "Failed to contact the authentication server.";
    }
    void reasons()
    {
        QFETCH(QString, description);
        QFETCH(QString, shown);
        QFETCH(QString, headline);
        // The empty description marks the row without a connection. The login address then points
        // where nothing listens, so the request fails in the network and not with an answer from
        // the service.
        if (description.isEmpty())
            m_services->net.addresses.msaLoginUrl = AuthServicesMock::closedAddress();
        else
            m_services->server.serve(devicePath, AuthServicesMock::json(200, errorAnswer(description)));
        QString status;
        QString shownHeadline;
        whenModal(this, [&] {
            auto* dialog = modal<MSALoginDialog>();
            // The status label takes a font element once a reason is shown, so this waits for the
            // failure whatever its text is.
            QTRY_VERIFY_WITH_TIMEOUT(label(dialog, "status")->text().startsWith(QLatin1String("<font")), 10000);
            status = label(dialog, "status")->text();
            shownHeadline = label(dialog, "loadingLabel")->text();
            if (description.isEmpty())
                TestSupport::grabToPng(dialog, QStringLiteral("msa-login-unreachable"), dialog->size());
            clickCancel(dialog);
        });
        MSALoginDialog::newAccount(nullptr);
        QCOMPARE(status, shown);
        QCOMPARE(shownHeadline, headline);
    }

    // One failed flow leaves the dialog open; after both failed Cancel rejects it.
    void bothFlowsFail()
    {
        // The device flow fails first and by itself; the browser flow is then made to fail by
        // hand. Their reasons appear in separate labels, "status" and "status2".
        m_services->server.serve(devicePath, AuthServicesMock::json(200, errorAnswer(QStringLiteral("no device"))));
        UrlSpy spy({QStringLiteral("http"), QStringLiteral("https")});
        bool openAfterBoth = false;
        whenModal(this, [&] {
            auto* dialog = modal<MSALoginDialog>();
            QTRY_VERIFY_WITH_TIMEOUT(label(dialog, "status")->text().contains(QLatin1String("no device")), 10000);
            const QUrl authorization = signInAddress(dialog, spy);
            // The redirect has to return the state of the request it answers; OAuth clients use it
            // to match an answer to their own request.
            const QString state = AuthServicesMock::queryOf(authorization).value(QStringLiteral("state")).toString();
            AuthServicesMock::visitRedirect(authorization, {{QStringLiteral("error"), QStringLiteral("access_denied")},
                                                            {QStringLiteral("error_description"), QStringLiteral("said no")},
                                                            {QStringLiteral("state"), state}});
            QTRY_VERIFY_WITH_TIMEOUT(label(dialog, "status2")->text().contains(QLatin1String("said no")), 10000);
            openAfterBoth = dialog->isVisible();
            TestSupport::grabToPng(dialog, QStringLiteral("msa-login-dialog-failed"));
            clickCancel(dialog);
        });
        QVERIFY(!MSALoginDialog::newAccount(nullptr));
        QVERIFY(openAfterBoth);
    }

    // The browser flow wins; the device-code flow that shares the account's record stops at once, also
    // while the next modal dialog keeps the dialog's flows from being deleted.
    void theFirstFlowToSucceedWinsAndTheOtherStops()
    {
        UrlSpy spy({QStringLiteral("http"), QStringLiteral("https")});
        MinecraftAccountPtr account;
        int pollsAtTheEnd = -1;
        int pollsLater = -1;
        QEventLoop outer;
        // Everything runs inside the outer loop because deleteLater waits for the loop level it
        // was called on. Called with no loop running, the deletions would be done by the inner
        // loop below, and a flow that polls on until it is deleted would go unnoticed.
        QTimer::singleShot(0, this, [&] {
            // The dialog stays open while the chain runs after the browser's answer.
            QTimer::singleShot(0, this, [&] {
                auto* dialog = modal<MSALoginDialog>();
                // The browser is answered after the first poll, so both flows are running when one
                // wins. If no poll comes, the dialog is rejected so that newAccount returns and
                // the test fails instead of hanging.
                if (QTest::qWaitFor([this] { return polls() >= 1; }, 10000))
                    m_services->answerInBrowser(signInAddress(dialog, spy));
                else
                    dialog->reject();
            });
            account = MSALoginDialog::newAccount(nullptr);
            pollsAtTheEnd = polls();
            *m_grantPolls = true;
            // What a following modal dialog does: an inner loop, in which the deferred deletions wait.
            QEventLoop inner;
            // Room for at least two polls at one-second intervals. Such a poll would now be
            // granted, so it could also replace the account's tokens.
            QTimer::singleShot(2500, &inner, &QEventLoop::quit);
            inner.exec();
            pollsLater = polls();
            outer.quit();
        });
        // Returns when the steps above call quit. The checks stand after it because a failing
        // QCOMPARE returns from its function, which inside the lambda would skip quit and leave
        // this loop running.
        outer.exec();

        QVERIFY(account);
        // The device grant carries "device-access" as its token, so this comparison also shows
        // that the losing flow did not write into the account.
        QCOMPARE(account->accountData()->msaToken.token, AuthServicesMock::msaAccessToken);
        QCOMPARE(account->accountData()->msaToken.refreshToken, AuthServicesMock::msaRefreshToken);
        QCOMPARE(account->profileName(), QStringLiteral("Steve"));
        QCOMPARE(account->accountData()->accountState, AccountState::Ready);
        QCOMPARE(pollsLater, pollsAtTheEnd);
    }
};

// Written out instead of using QTEST_MAIN because the test needs the program's own Application
// object, which must exist before the test runs and outlive it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    MSALoginDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "MSALoginDialogTest.moc"
