/*
 * Drives the profile setup dialog against a mock server and checks the requests it sends, the
 * state of its OK and Cancel buttons and the text of its error label. Before each test, init()
 * builds a new mock and signs an account in against it, so request counts start afresh. A test
 * tells the mock how to answer a path, creates the dialog, types into the name field and waits,
 * because the dialog asks about a name roughly a second after the last edit.
 */
#include "ui/dialogs/ProfileSetupDialog.h"

#include "../../tasks/LogCapture.h"
#include "AccountDialogsSupport.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace AccountDialogs;
using Reply = TestHttpServer::Reply;

namespace {

const QString createPath = QStringLiteral("/minecraft/profile");

// Inserts the name as given, without escaping, so the tests keep to plain letters: "abc" gives
// /minecraft/profile/name/abc/available.
QString availablePath(const QString& name)
{
    return QStringLiteral("/minecraft/profile/name/%1/available").arg(name);
}

// The value goes between the quotes unescaped, so it must hold no quote or backslash. The HTTP
// code is 200 for a refused name too, because the refusal is in the body.
Reply status(const char* value)
{
    return AuthServicesMock::json(200, QByteArray("{\"status\": \"") + value + "\"}");
}

}  // namespace

// Qt Test runs the private slots as tests in their declared order. It calls initTestCase() once,
// init() and cleanup() around each test or data row, and a slot ending in _data to fill the table
// for its namesake.
class ProfileSetupDialogTest : public QObject {
    Q_OBJECT

    AppData m_data;
    std::unique_ptr<AuthServicesMock> m_services;
    MinecraftAccountPtr m_account;

    static QLineEdit* nameEdit(QDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("nameEdit")); }
    static QLabel* errorLabel(QDialog& dialog) { return dialog.findChild<QLabel*>(QStringLiteral("errorLabel")); }
    // Uses the first button box found, so the dialog must hold a single one.
    static QPushButton* button(QDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(which);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_data.prepare()); }
    void init()
    {
        m_services = std::make_unique<AuthServicesMock>();
        m_account = signedInAccount(*m_services);
    }
    // The mock goes away here while m_account keeps its value until the next init(), so the
    // account must not be used in between.
    void cleanup() { m_services.reset(); }

    // Typing right after the dialog opens goes into the name field, not the selectable text above it.
    void opensWithTheNameFieldFocused()
    {
        ProfileSetupDialog dialog(m_account);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.focusWidget(), nameEdit(dialog));
    }

    // One check a second after the last edit, for the last name, with the account's token.
    void checksOnceAfterTheLastEdit()
    {
        m_services->server.serve(availablePath("abcdef"), status("AVAILABLE"));
        ProfileSetupDialog dialog(m_account);
        QCOMPARE(button(dialog, QDialogButtonBox::Ok)->isEnabled(), false);
        QElapsedTimer typed;
        QTest::keyClicks(nameEdit(dialog), QStringLiteral("abcdef"));
        // Started after the last key, when the dialog's own delay is already running. The measured
        // time can therefore fall a little short of a second, hence the bound of 900 ms.
        typed.start();
        QTRY_COMPARE_WITH_TIMEOUT(m_services->server.received().size(), 1, 5000);
        QVERIFY2(typed.elapsed() >= 900, qPrintable(QString::number(typed.elapsed())));
        // Leaves time for a surplus check, such as one per typed letter, to arrive before the
        // requests are counted again.
        QTest::qWait(300);
        const auto received = m_services->server.received();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().method, "GET");
        QCOMPARE(received.first().url.path(), availablePath("abcdef"));
        QCOMPARE(received.first().header("Content-Type"), "application/json");
        QCOMPARE(received.first().header("Accept"), "application/json");
        QCOMPARE(received.first().header("Authorization"), "Bearer " + AuthServicesMock::gameToken.toUtf8());
        QTRY_VERIFY(button(dialog, QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(errorLabel(dialog)->isHidden());
    }

    void answers_data()
    {
        // An empty message means that the error label stays hidden. The messages that quote a name
        // expect "abc", which answers() types.
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<QString>("message");
        QTest::newRow("available") << status("AVAILABLE") << true << QString();
        QTest::newRow("taken") << status("DUPLICATE") << false << "Minecraft profile with name abc already exists.";
        QTest::newRow("not allowed") << status("NOT_ALLOWED") << false << "The name abc is not allowed.";
        QTest::newRow("unknown") << status("MAYBE") << false << "Unhandled profile name status: MAYBE";
        QTest::newRow("no status") << AuthServicesMock::json(200, "{}") << false << "Unhandled profile name status: INVALID";
        QTest::newRow("not JSON") << AuthServicesMock::json(200, "nope") << false
                                  << "Unhandled profile name status: Document: Error parsing JSON at: 1 reason: illegal value";
        QTest::newRow("server error") << Reply::withStatus(500) << false << "Failed to check name availability.";
    }
    void answers()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, okEnabled);
        QFETCH(QString, message);
        // Without retries the server error is final at its first answer. A repeated request would
        // upset the count of exactly one hit below.
        m_services->net.retryLimit = 0;
        m_services->server.serve(availablePath("abc"), reply);
        ProfileSetupDialog dialog(m_account);
        QTest::keyClicks(nameEdit(dialog), QStringLiteral("abc"));
        QTRY_VERIFY_WITH_TIMEOUT(m_services->server.hits(availablePath("abc")) == 1, 5000);
        // OK is disabled from the start, so for the refused rows this passes at once. What holds
        // those rows until the answer is handled is the wait for the message that follows.
        QTRY_COMPARE(button(dialog, QDialogButtonBox::Ok)->isEnabled(), okEnabled);
        if (!message.isEmpty())
            QTRY_COMPARE(errorLabel(dialog)->text(), message);
        QCOMPARE(errorLabel(dialog)->isHidden(), message.isEmpty());
        if (QTest::currentDataTag() == QLatin1String("taken")) {
            TestSupport::grabToPng(&dialog, QStringLiteral("profile-setup-taken"), QSize(615, 208));
        }
    }

    // Short names are refused while typing, with the reason, and never checked.
    void shortNames()
    {
        ProfileSetupDialog dialog(m_account);
        QTest::keyClicks(nameEdit(dialog), QStringLiteral("ab"));
        QCOMPARE(errorLabel(dialog)->text(), QStringLiteral("Name is too short - must be between 3 and 16 characters long."));
        QVERIFY(!errorLabel(dialog)->isHidden());
        // The field drops the "!" but keeps the letters around it, so "ab" grows to "abcd".
        QTest::keyClicks(nameEdit(dialog), QStringLiteral("c!d"));
        QCOMPARE(nameEdit(dialog)->text(), QStringLiteral("abcd"));
        // Four letters plus these 17 would make 21; the field stops taking them at 16.
        QTest::keyClicks(nameEdit(dialog), QStringLiteral("efghijklmnopqrstu"));
        QCOMPARE(nameEdit(dialog)->text().size(), 16);
        // Waits past the one-second delay. The single request belongs to the 16-letter name, as
        // "ab" was refused without a check.
        QTest::qWait(1300);
        QCOMPARE(m_services->server.received().size(), 1);
    }

    // OK creates the checked name; the creation's success accepts.
    void createsTheProfile()
    {
        m_services->server.serve(availablePath("abc"), status("AVAILABLE"));
        // An empty object is enough: the dialog accepts although the answer holds no id or name.
        m_services->server.serve(createPath, AuthServicesMock::json(200, "{}"));
        ProfileSetupDialog dialog(m_account);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::keyClicks(nameEdit(dialog), QStringLiteral("abc"));
        QTRY_VERIFY_WITH_TIMEOUT(button(dialog, QDialogButtonBox::Ok)->isEnabled(), 5000);
        button(dialog, QDialogButtonBox::Ok)->click();
        // click() runs the handlers before it returns and no events are processed in between, so
        // Cancel has to be disabled by the click itself, not by the answer.
        QVERIFY(!button(dialog, QDialogButtonBox::Cancel)->isEnabled());
        QVERIFY(accepted.wait(5000));
        const auto created = m_services->server.received(createPath);
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first().method, "POST");
        QCOMPARE(created.first().body, R"({"profileName":"abc"})");
        QCOMPARE(created.first().header("Authorization"), "Bearer " + AuthServicesMock::gameToken.toUtf8());
    }

    // The creation's answer is the new profile: the account plays under it from then on.
    void theCreatedProfileIsTheAccounts()
    {
        m_services->server.serve(availablePath("abc"), status("AVAILABLE"));
        m_services->server.serve(createPath, AuthServicesMock::json(200, R"({"id": "22222222222222222222222222222222", "name": "abc"})"));
        ProfileSetupDialog dialog(m_account);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        // Made after init() has signed the account in, so it counts just the change from the
        // creation: one signal for id and name together.
        QSignalSpy changed(m_account.get(), &MinecraftAccount::changed);
        QTest::keyClicks(nameEdit(dialog), QStringLiteral("abc"));
        QTRY_VERIFY_WITH_TIMEOUT(button(dialog, QDialogButtonBox::Ok)->isEnabled(), 5000);
        button(dialog, QDialogButtonBox::Ok)->click();
        QVERIFY(accepted.wait(5000));
        QCOMPARE(m_account->accountData()->profileId(), QStringLiteral("22222222222222222222222222222222"));
        QCOMPARE(m_account->profileName(), QStringLiteral("abc"));
        QCOMPARE(changed.size(), 1);
    }

    // A refused creation shows the server's error as text; the dialog stays open for another try.
    void creationErrors_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("details");
        QTest::newRow("all members") << QByteArray(R"({"path": "/minecraft/profile", "error": "FORBIDDEN", "errorMessage": "No"})")
                                     << "Path: /minecraft/profile\nError: FORBIDDEN\nMessage: No\n";
        QTest::newRow("a link instead of JSON")
            << QByteArray("<a href='file:///x'>y</a>")
            << "Failed to parse error from Mojang API: illegal value\nLog:\n<a href='file:///x'>y</a>\n";
        // This body is valid JSON, so the parser reports no error; the absent errorMessage is what
        // makes the dialog fall back to showing the raw body.
        QTest::newRow("member missing")
            << QByteArray(R"({"path": "/p", "error": "E"})")
            << "Failed to parse error from Mojang API: no error occurred\nLog:\n{\"path\": \"/p\", \"error\": \"E\"}\n";
    }
    void creationErrors()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, details);
        m_services->net.retryLimit = 0;
        m_services->server.serve(availablePath("abc"), status("AVAILABLE"));
        m_services->server.serve(createPath, AuthServicesMock::json(400, body));
        ProfileSetupDialog dialog(m_account);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        LogCapture log;
        QTest::keyClicks(nameEdit(dialog), QStringLiteral("abc"));
        QTRY_VERIFY_WITH_TIMEOUT(button(dialog, QDialogButtonBox::Ok)->isEnabled(), 5000);
        button(dialog, QDialogButtonBox::Ok)->click();
        // Cancel is disabled from the click until the creation ends, so its return marks the
        // moment when the error text can be read.
        QTRY_VERIFY_WITH_TIMEOUT(button(dialog, QDialogButtonBox::Cancel)->isEnabled(), 5000);
        // The bearer token of both requests stays out of the log.
        for (const auto& entry : log.entries())
            QVERIFY2(!entry.message.contains(AuthServicesMock::gameToken), qPrintable(entry.message));
        const QString text = errorLabel(dialog)->text();
        const QString head = QStringLiteral("The server responded with the following error:\n\nNetwork Error: ");
        QVERIFY2(text.startsWith(head), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nHTTP Status: 400\n") + details), qPrintable(text));
        QVERIFY(text.endsWith(details));
        // As rich text, the body of the second row would turn into a clickable link instead of
        // being shown as written.
        QCOMPARE(errorLabel(dialog)->textFormat(), Qt::PlainText);
        QVERIFY(!errorLabel(dialog)->isHidden());
        QVERIFY(button(dialog, QDialogButtonBox::Ok)->isEnabled());
        QCOMPARE(accepted.size(), 0);
    }

    // A check answered after the field changed does not speak for the field: "abc" shortened to "ab"
    // while its check runs stays refused, and OK creates nothing.
    void anAnswerForAnotherNameChangesNothing()
    {
        m_services->server.serve(availablePath("abc"), Reply::slow(R"({"status": "AVAILABLE"})", 4, 150));
        ProfileSetupDialog dialog(m_account);
        QTest::keyClicks(nameEdit(dialog), QStringLiteral("abc"));
        // The check must have reached the server before the Backspace, or the edit would merely
        // cancel the delay and no late answer would come.
        QTRY_COMPARE_WITH_TIMEOUT(m_services->server.hits(availablePath("abc")), 1, 5000);
        QTest::keyClick(nameEdit(dialog), Qt::Key_Backspace);
        QCOMPARE(nameEdit(dialog)->text(), QStringLiteral("ab"));
        // The slow answer takes about a second; wait past it.
        QTest::qWait(2000);
        QVERIFY(!button(dialog, QDialogButtonBox::Ok)->isEnabled());
        // A disabled button ignores clicks, so the box's signal is emitted directly. This proves
        // that the dialog itself refuses to create an unchecked name.
        emit dialog.findChild<QDialogButtonBox*>()->accepted();
        QTest::qWait(300);
        QCOMPARE(m_services->server.hits(createPath), 0);

        // Typed back, the name is checked again and may then be created.
        QTest::keyClicks(nameEdit(dialog), QStringLiteral("c"));
        // The limit covers the one-second delay plus the same slow answer a second time.
        QTRY_VERIFY_WITH_TIMEOUT(button(dialog, QDialogButtonBox::Ok)->isEnabled(), 8000);
    }

    void cancelRejects()
    {
        ProfileSetupDialog dialog(m_account);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        button(dialog, QDialogButtonBox::Cancel)->click();
        QCOMPARE(rejected.size(), 1);
        QCOMPARE(button(dialog, QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
        QCOMPARE(button(dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    }
};

// Written out instead of QTEST_MAIN so that the tests run under the launcher's Application class,
// which is constructed before the test object.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ProfileSetupDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ProfileSetupDialogTest.moc"
