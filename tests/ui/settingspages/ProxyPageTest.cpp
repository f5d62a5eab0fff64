/*
 * Tests the proxy settings page against a running Application. Every test starts with
 * m_data.prepare(), which makes the data folder anew, empties the secret store and starts the
 * services again. A page built after that takes its widgets' contents from the settings, and
 * apply() writes them back. The tests find the widgets by object name, act on them, and then
 * compare three places: the settings file, the in-memory store and the proxy of the application's
 * network manager.
 */
#include "ui/settingspages/ProxyPage.h"

#include "../../tasks/LogCapture.h"
#include "SettingsPagesSupport.h"
#include "app/LauncherSecrets.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

using SettingsPages::child;

// The one m_data member serves all the tests. It remembers its root folder from the first
// prepare(), because prepare() changes the working directory and a later call would otherwise nest
// a folder inside the last one. secrets() may be called only after prepare(), which creates the
// entries it refers to.
class ProxyPageTest : public QObject {
    Q_OBJECT

    SettingsPages::AppData m_data;

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row. The application proxy
    // belongs to the whole process, so one set during a test would still be in force in the next.
    void cleanup() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }

    void anHttpProxyIsInForceAtOnceWithItsPasswordInTheStoreOnly()
    {
        QVERIFY(m_data.prepare());
        ProxyPage page;
        // click() emits clicked() as a user's press does; setChecked() would not.
        child<QRadioButton>(&page, "proxyHTTPBtn")->click();
        child<QLineEdit>(&page, "proxyAddrEdit")->setText(QStringLiteral("127.0.0.1"));
        child<QSpinBox>(&page, "proxyPortEdit")->setValue(3128);
        child<QLineEdit>(&page, "proxyUserEdit")->setText(QStringLiteral("u"));
        child<QLineEdit>(&page, "proxyPassEdit")->setText(QStringLiteral("p"));

        // The messages are copied out of the block so that the capture ends before the checks
        // begin.
        QStringList messages;
        {
            LogCapture log;
            QVERIFY(page.apply());
            for (const LogCapture::Entry& entry : log.entries())
                messages.append(entry.message);
        }

        const QString file = QString::fromUtf8(m_data.settingsFileText());
        // The line end after "ProxyPass=" matters: it makes the check demand an empty value, where
        // "ProxyPass=" alone would also match a line that holds the password.
        for (const char* line : {"ProxyType=HTTP", "ProxyAddr=127.0.0.1", "ProxyPort=3128", "ProxyUser=u", "ProxyPass=\n"})
            QVERIFY2(file.contains(QLatin1String(line)), qPrintable(file));
        QVERIFY(!file.contains(QStringLiteral("ProxyPass=p")));
        QCOMPARE(m_data.secrets().values.value(QStringLiteral("ProxyPass")), QStringLiteral("p"));

        // The proxy is read from the running network manager with no restart in between, so
        // apply() itself must have put it in force.
        const QNetworkProxy proxy = launcherApplication()->network()->proxy();
        QCOMPARE(proxy.type(), QNetworkProxy::HttpProxy);
        QCOMPARE(proxy.hostName(), QStringLiteral("127.0.0.1"));
        QCOMPARE(proxy.port(), quint16(3128));
        QCOMPARE(proxy.user(), QStringLiteral("u"));
        QCOMPARE(proxy.password(), QStringLiteral("p"));
        // contains() on a string list compares whole entries, so the message must have exactly
        // this text, with no user name added.
        QVERIFY2(messages.contains(QStringLiteral("HTTP proxy: 127.0.0.1:3128")), qPrintable(messages.join(QLatin1Char('\n'))));
        // Nothing logged holds the password as a word of its own.
        for (const QString& message : std::as_const(messages))
            QVERIFY2(!message.contains(QRegularExpression(QStringLiteral("\\bp\\b"))), qPrintable(message));
    }

    void theNextStartUsesTheStoredPassword_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("stored");
        // The file's ProxyPass is empty here, so the password can come only from the store.
        QTest::newRow("from the store") << QByteArray("[General]\nProxyType=SOCKS5\nProxyPass=\n") << "p4ss";
        // Nothing is put into the store for this row, so the password has to come from the file's
        // older key.
        QTest::newRow("left in an older file") << QByteArray("[General]\nProxyType=SOCKS5\nProxyPassword=p4ss\n") << "";
    }
    void theNextStartUsesTheStoredPassword()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, stored);
        // This already starts the services once, before the store holds anything. The start under
        // test is restart() below, which gives a new MemorySecretStore the same entries and so
        // sees the password inserted in between.
        QVERIFY(m_data.prepare(file));
        if (!stored.isEmpty())
            m_data.secrets().values.insert(QStringLiteral("ProxyPass"), stored);
        QVERIFY(m_data.restart());
        const QNetworkProxy proxy = launcherApplication()->network()->proxy();
        QCOMPARE(proxy.type(), QNetworkProxy::Socks5Proxy);
        QCOMPARE(proxy.password(), QStringLiteral("p4ss"));
    }

    void aPasswordLeftInAnOlderSettingsFileIsShownAndMovedIntoTheStore_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("ProxyPass") << QByteArray("[General]\nProxyType=SOCKS5\nProxyPass=old-secret\n");
        QTest::newRow("older ProxyPassword") << QByteArray("[General]\nProxyType=SOCKS5\nProxyPassword=old-secret\n");
    }
    void aPasswordLeftInAnOlderSettingsFileIsShownAndMovedIntoTheStore()
    {
        QFETCH(QByteArray, file);
        QVERIFY(m_data.prepare(file));
        ProxyPage page;
        auto* password = child<QLineEdit>(&page, "proxyPassEdit");
        QCOMPARE(password->text(), QStringLiteral("old-secret"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // The field is applied untouched: a user need not retype the password for it to move. The
        // search afterwards is for the value and not for a key, so the password may not remain in
        // the file under either name.
        page.apply();
        QVERIFY2(!m_data.settingsFileText().contains("old-secret"), m_data.settingsFileText().constData());
        QCOMPARE(m_data.secrets().values.value(QStringLiteral("ProxyPass")), QStringLiteral("old-secret"));
    }

    // The masked field gives its text neither to the clipboard nor by any switch of its own.
    void thePasswordCannotBeShown()
    {
        QVERIFY(m_data.prepare());
        ProxyPage page;
        auto* password = child<QLineEdit>(&page, "proxyPassEdit");
        password->setText(QStringLiteral("p4ss"));
        // The known text shows whether copy() did anything: a copy that went through would replace
        // "before" with the password.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        password->selectAll();
        password->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        // Actions placed inside a line edit, the usual way to add a button that reveals the text,
        // would be listed here.
        QVERIFY(password->actions().isEmpty());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    }

    void withoutAStoreThePasswordIsUsedButNeverWritten()
    {
        QVERIFY(m_data.prepare());
        // This must follow prepare(), which replaces the entries object and with it this flag.
        m_data.secrets().reachable = false;
        ProxyPage page;
        child<QRadioButton>(&page, "proxySOCKS5Btn")->click();
        child<QLineEdit>(&page, "proxyPassEdit")->setText(QStringLiteral("p4ss"));
        page.apply();
        QVERIFY(!m_data.settingsFileText().contains("p4ss"));
        QCOMPARE(launcherApplication()->network()->proxy().type(), QNetworkProxy::Socks5Proxy);
        QCOMPARE(launcherApplication()->network()->proxy().password(), QStringLiteral("p4ss"));
        // A second page in the same run still shows the password although the file does not have
        // it, so it must be held in memory.
        ProxyPage again;
        QCOMPARE(child<QLineEdit>(&again, "proxyPassEdit")->text(), QStringLiteral("p4ss"));
    }

    void theBoxesFollowTheChoiceAndKeepTheirTexts()
    {
        QVERIFY(m_data.prepare("[General]\nProxyType=HTTP\nProxyAddr=proxy.example\nProxyPort=3128\nProxyUser=u\n"));
        ProxyPage page;
        auto* address = child<QGroupBox>(&page, "proxyAddrBox");
        auto* authentication = child<QGroupBox>(&page, "proxyAuthBox");
        QVERIFY(child<QRadioButton>(&page, "proxyHTTPBtn")->isChecked());
        QVERIFY(address->isEnabled());
        QVERIFY(authentication->isEnabled());

        // Choosing the default disables both boxes but clears nothing. apply() therefore changes
        // only the type and writes the address, port and user back as they were, and a user who
        // returns to HTTP finds them again.
        child<QRadioButton>(&page, "proxyDefaultBtn")->click();
        QVERIFY(!address->isEnabled());
        QVERIFY(!authentication->isEnabled());
        QCOMPARE(child<QLineEdit>(&page, "proxyAddrEdit")->text(), QStringLiteral("proxy.example"));
        page.apply();
        SettingsObject* s = m_data.settings();
        QCOMPARE(s->get(QStringLiteral("ProxyType")).toString(), QStringLiteral("Default"));
        QCOMPARE(s->get(QStringLiteral("ProxyAddr")).toString(), QStringLiteral("proxy.example"));
        QCOMPARE(s->get(QStringLiteral("ProxyPort")).toInt(), 3128);
        QCOMPARE(s->get(QStringLiteral("ProxyUser")).toString(), QStringLiteral("u"));
    }

    void anUnknownTypeSelectsNothingAndAppliesAsNone_data()
    {
        QTest::addColumn<QString>("type");
        // Type names are matched with their case, so "http" is as unknown as "Tor" and does not
        // select the HTTP button.
        QTest::newRow("other letter case") << "http";
        QTest::newRow("unknown") << "Tor";
    }
    void anUnknownTypeSelectsNothingAndAppliesAsNone()
    {
        QFETCH(QString, type);
        QVERIFY(m_data.prepare("[General]\nProxyType=" + type.toUtf8() + "\n"));
        ProxyPage page;
        QCOMPARE(page.findChild<QButtonGroup*>(QStringLiteral("proxyGroup"))->checkedButton(), nullptr);
        QVERIFY(!child<QGroupBox>(&page, "proxyAddrBox")->isEnabled());
        QVERIFY(!child<QGroupBox>(&page, "proxyAuthBox")->isEnabled());
        // With no button checked, apply() stores None over the unknown name, so the odd value does
        // not survive in the settings.
        page.apply();
        QCOMPARE(m_data.settings()->get(QStringLiteral("ProxyType")).toString(), QStringLiteral("None"));
        QCOMPARE(launcherApplication()->network()->proxy().type(), QNetworkProxy::NoProxy);
    }

    void thePortTakesZeroTo65535Only()
    {
        QVERIFY(m_data.prepare());
        ProxyPage page;
        auto* port = child<QSpinBox>(&page, "proxyPortEdit");
        QCOMPARE(port->minimum(), 0);
        QCOMPARE(port->maximum(), 65535);
        port->setFocus();
        // Selecting everything makes the typed keys replace the old number instead of adding to
        // it. The checks accept any value within the range, because the result depends on which
        // keystrokes the spin box refuses.
        port->selectAll();
        QTest::keyClicks(port, QStringLiteral("70000"));
        QVERIFY(port->value() <= 65535);
        port->selectAll();
        QTest::keyClicks(port, QStringLiteral("-1"));
        QVERIFY(port->value() >= 0);
    }

    void page()
    {
        // The HTTP type enables both boxes, so the picture taken below shows the fields in use.
        QVERIFY(m_data.prepare("[General]\nProxyType=HTTP\nProxyAddr=127.0.0.1\nProxyPort=3128\nProxyUser=u\n"));
        ProxyPage page;
        QCOMPARE(page.id(), QStringLiteral("proxy-settings"));
        QCOMPARE(page.helpPage(), QStringLiteral("Proxy-settings"));
        TestSupport::grabToPng(&page, QStringLiteral("ProxyPage"), QSize(600, 450));
    }
};

// The usual QTEST_MAIN would create a plain QApplication, but the fixture needs the launcher's
// Application. It is declared before the test object and so outlives it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ProxyPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ProxyPageTest.moc"
