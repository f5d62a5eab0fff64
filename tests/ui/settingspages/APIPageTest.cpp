/*
 * Checks how the services page of the settings loads, validates and stores its values. A test
 * prepares fresh application data, seeds settings or the secret store where needed, builds the
 * page, acts on its fields and calls apply(), then reads back what was stored. Ordinary values are
 * checked in the settings and secrets in the store. One test goes through the real settings dialog
 * instead, so that the proxy page and the log are covered too.
 */
#include "ui/settingspages/APIPage.h"

#include "../../tasks/LogCapture.h"
#include "SettingsPagesSupport.h"
#include "ui/framework/PageDialog.h"
#include "ui/settingspages/ProxyPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using SettingsPages::child;

// All tests share one AppData, and each calls prepare() before it builds a page. Values a page
// should load must be in place before its construction, since it fills its fields then.
class APIPageTest : public QObject {
    Q_OBJECT

    SettingsPages::AppData m_data;

private Q_SLOTS:
    void thePasteTypesComeInTheirOrder()
    {
        QVERIFY(m_data.prepare());
        APIPage page;
        auto* types = child<QComboBox>(&page, "pasteTypeComboBox");
        // The number that gets stored is the item data, not the list index. Index 0 carries type 3
        // and index 1 carries type 0, so reordering the list must keep the numbers with their
        // entries.
        QList<int> data;
        for (int i = 0; i < types->count(); ++i)
            data.append(types->itemData(i).toInt());
        QCOMPARE(data, QList<int>({3, 0, 2, 1}));
        QCOMPARE(types->itemText(0), QStringLiteral("mclo.gs"));
        QCOMPARE(child<QLineEdit>(&page, "baseURLEntry")->placeholderText(), QStringLiteral("https://api.mclo.gs"));
        types->setCurrentIndex(1);
        QCOMPARE(child<QLineEdit>(&page, "baseURLEntry")->placeholderText(), QStringLiteral("https://0x0.st"));
    }

    // The label of the paste types shows its last letter whole beside the list: its last column of pixels
    // holds no ink.
    void thePasteTypeLabelIsNotCut()
    {
        QVERIFY(m_data.prepare());
        APIPage page;
        page.resize(700, 400);
        page.show();
        // The label gets its final width from the layout of the shown page, so the picture is
        // taken after the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* label = child<QLabel>(&page, "pasteServiceTypeLabel");
        const QImage picture = label->grab().toImage();
        const int edge = picture.width() - 1;
        // The topmost pixel of the last column serves as the background colour. Any other pixel in
        // that column that differs from it means a letter runs into the edge.
        const QColor background = picture.pixelColor(edge, 0);
        for (int y = 0; y < picture.height(); ++y)
            QCOMPARE(picture.pixelColor(edge, y), background);
    }

    // 7 is none of the four known types, so the page selects type 3. The custom address is dropped
    // along with the unknown type, and apply() writes both corrections back to the settings.
    void anUnknownPasteTypeFallsBackToTheDefaultService()
    {
        QVERIFY(m_data.prepare());
        m_data.settings()->set(QStringLiteral("PastebinType"), 7);
        m_data.settings()->set(QStringLiteral("PastebinCustomAPIBase"), QStringLiteral("https://paste.example/"));
        APIPage page;
        QCOMPARE(child<QComboBox>(&page, "pasteTypeComboBox")->currentData().toInt(), 3);
        QCOMPARE(child<QLineEdit>(&page, "baseURLEntry")->text(), QString());
        page.apply();
        QCOMPARE(m_data.settings()->get(QStringLiteral("PastebinType")).toInt(), 3);
        QCOMPARE(m_data.settings()->get(QStringLiteral("PastebinCustomAPIBase")).toString(), QString());
    }

    // A closing slash is added unless it is there already. Plain http becomes https for a public
    // host but stays for localhost and loopback addresses. Text without a scheme gets the slash
    // and no scheme, and an empty field stays empty instead of turning into "/".
    void serverAddressesAreNormalised_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("public host over http") << "http://example.org/meta"
                                               << "https://example.org/meta/";
        QTest::newRow("loopback address") << "http://127.0.0.1:8080"
                                          << "http://127.0.0.1:8080/";
        QTest::newRow("loopback in brackets") << "http://[::1]:9/x"
                                              << "http://[::1]:9/x/";
        QTest::newRow("localhost") << "http://localhost/v1"
                                   << "http://localhost/v1/";
        QTest::newRow("already a folder") << "https://a/b/"
                                          << "https://a/b/";
        QTest::newRow("no scheme") << "example.org"
                                   << "example.org/";
        QTest::newRow("empty") << ""
                               << "";
    }
    void serverAddressesAreNormalised()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QVERIFY(m_data.prepare());
        APIPage page;
        // setText() does not pass through the validator as typed keys do, so a value such as
        // "example.org" reaches apply(), where the normalising takes place.
        for (const char* field : {"metaURL", "resourceURL", "legacyFMLLibsURL"})
            child<QLineEdit>(&page, field)->setText(typed);
        page.apply();
        for (const char* key : {"MetaURLOverride", "ResourceURLOverride", "LegacyFMLLibsURLOverride"})
            QCOMPARE(m_data.settings()->get(QLatin1String(key)).toString(), stored);
    }

    // The note depends on which type was selected when the address was last edited. Typed under
    // index 1, the address brings up the note at index 2, hides it at 1 and shows it again at 0.
    // The backspace at 0 ties the address to index 0, so the note goes away.
    void theBaseUrlNoteFollowsATypeSwitchAwayFromItsUrl()
    {
        QVERIFY(m_data.prepare());
        APIPage page;
        // isVisible() is false for children of a hidden window, so the checks for a visible note
        // need the page shown.
        page.show();
        auto* types = child<QComboBox>(&page, "pasteTypeComboBox");
        auto* base = child<QLineEdit>(&page, "baseURLEntry");
        auto* note = child<QLabel>(&page, "baseURLNote");
        QVERIFY(!note->isVisible());
        types->setCurrentIndex(1);
        QVERIFY2(!note->isVisible(), "no URL entered");
        QTest::keyClicks(base, QStringLiteral("https://paste.example"));
        QVERIFY(!note->isVisible());
        types->setCurrentIndex(2);
        QVERIFY(note->isVisible());
        types->setCurrentIndex(1);
        QVERIFY2(!note->isVisible(), "back at the type of the URL");
        types->setCurrentIndex(0);
        QVERIFY(note->isVisible());
        // The cursor is still behind the typed text, so this removes the last letter and leaves an
        // address in the field. The note therefore disappears because of the edit, not because the
        // field is empty.
        QTest::keyClick(base, Qt::Key_Backspace);
        QVERIFY2(!note->isVisible(), "an edit makes this type the URL's");
        types->setCurrentIndex(0);
        QVERIFY(!note->isVisible());
    }

    // Keys are typed one by one, and a refused key leaves the text as it was. "0123ABCD" keeps
    // "0123" because the four capitals are refused in turn. In the last row the 5 is refused,
    // since the third group has to begin with 4. Unfinished input must be accepted, or nothing
    // could be typed at all.
    void theClientIdRefusesWhatCannotBecomeAVersion4Uuid_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("lower case") << "0123abcd-ef01-4234-8567-89abcdef0123"
                                    << "0123abcd-ef01-4234-8567-89abcdef0123";
        QTest::newRow("upper-case digits") << "0123ABCD"
                                           << "0123";
        QTest::newRow("third group without 4") << "0123abcd-ef01-5"
                                               << "0123abcd-ef01-";
    }
    void theClientIdRefusesWhatCannotBecomeAVersion4Uuid()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QVERIFY(m_data.prepare());
        APIPage page;
        auto* id = child<QLineEdit>(&page, "msaClientID");
        QTest::keyClicks(id, typed);
        QCOMPARE(id->text(), kept);
    }

    void theUrlFieldsTakeHttpAddressesOnly()
    {
        QVERIFY(m_data.prepare());
        APIPage page;
        auto* meta = child<QLineEdit>(&page, "metaURL");
        QTest::keyClicks(meta, QStringLiteral("ftp://x"));
        QCOMPARE(meta->text(), QString());
        QTest::keyClicks(meta, QStringLiteral("https://meta.example/"));
        QCOMPARE(meta->text(), QStringLiteral("https://meta.example/"));
    }

    // The stored value may be a check state or a boolean: 2, true and 1 all tick the box. apply()
    // writes it back as a number, 2 for ticked and 0 for not, so "true" becomes 2 and "false"
    // becomes 0.
    void theFallbackIsStoredAsACheckState_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("written");
        QTest::newRow("2") << QByteArray("2") << true << 2;
        QTest::newRow("true") << QByteArray("true") << true << 2;
        QTest::newRow("1") << QByteArray("1") << true << 2;
        QTest::newRow("0") << QByteArray("0") << false << 0;
        QTest::newRow("false") << QByteArray("false") << false << 0;
    }
    void theFallbackIsStoredAsACheckState()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, checked);
        QFETCH(int, written);
        QVERIFY(m_data.prepare("[General]\nFallbackMRBlockedMods=" + stored + "\n"));
        APIPage page;
        QCOMPARE(child<QCheckBox>(&page, "FallbackMRBlockedMods")->isChecked(), checked);
        page.apply();
        // The line break in the searched text makes the whole value match, so 2 would not be found
        // in a longer number.
        QVERIFY2(m_data.settingsFileText().contains("FallbackMRBlockedMods=" + QByteArray::number(written) + "\n"),
                 m_data.settingsFileText().constData());
    }

    void theSecretFieldsAreMaskedAndNeverShowTheBuiltInKey()
    {
        QVERIFY(m_data.prepare());
        APIPage page;
        for (const char* field : {"modrinthToken", "flameKey"}) {
            QCOMPARE(child<QLineEdit>(&page, field)->echoMode(), QLineEdit::Password);
            // A line edit without actions has no button inside it that could reveal the text.
            QVERIFY(child<QLineEdit>(&page, field)->actions().isEmpty());
        }
        // The field shows just the user's own key. With none set it stays empty, and the
        // placeholder tells that the default is in use.
        QCOMPARE(child<QLineEdit>(&page, "flameKey")->text(), QString());
        QCOMPARE(child<QLineEdit>(&page, "flameKey")->placeholderText(), QStringLiteral("Use Default"));
        QCOMPARE(child<QLineEdit>(&page, "modrinthToken")->placeholderText(), QStringLiteral("Use None"));
    }

    // Through the settings dialog as a user would: the secrets go to the store, and neither the settings file
    // nor the log holds them; a key left in plain text by an older version moves into the store.
    void secretsStayOutOfTheSettingsFileAndTheLog()
    {
        QVERIFY(m_data.prepare("[General]\nFlameKeyOverride=legacy-key\n"));
        Application* app = launcherApplication();
        bool shownMasked = false;
        // ShowGlobalSettings() blocks until the dialog closes, so the work on the dialog is queued
        // first and runs in the dialog's own event loop. The locals captured by reference are
        // still alive then, because this method is waiting in that call.
        QTimer::singleShot(0, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto* flame = dialog->findChild<QLineEdit*>(QStringLiteral("flameKey"));
            shownMasked = flame->text() == QLatin1String("legacy-key") && flame->echoMode() == QLineEdit::Password;
            dialog->findChild<QLineEdit*>(QStringLiteral("modrinthToken"))->setText(QStringLiteral("tok123"));
            // The proxy fields are on another page of the same dialog, so the one click on OK has
            // to apply both pages.
            dialog->findChild<QRadioButton*>(QStringLiteral("proxyHTTPBtn"))->click();
            dialog->findChild<QLineEdit*>(QStringLiteral("proxyPassEdit"))->setText(QStringLiteral("pw-9xq"));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QStringList messages;
        {
            // The capture covers just the time the dialog is open. Its messages are copied out
            // before it goes out of scope and are searched afterwards.
            LogCapture capture;
            app->ShowGlobalSettings(nullptr, QStringLiteral("apis"));
            for (const LogCapture::Entry& entry : capture.entries())
                messages.append(entry.message);
        }

        QVERIFY(shownMasked);
        const QByteArray file = m_data.settingsFileText();
        for (const char* secret : {"tok123", "pw-9xq", "legacy-key"})
            QVERIFY2(!file.contains(secret), file.constData());
        const QString log = messages.join(QLatin1Char('\n'));
        for (const char* secret : {"tok123", "pw-9xq", "legacy-key"})
            QVERIFY2(!log.contains(QLatin1String(secret)), qPrintable(log));
        // Missing from the file and the log is not enough: the values must still reach the
        // application, including the old key that nobody retyped.
        QCOMPARE(app->getModrinthAPIToken(), QStringLiteral("tok123"));
        QCOMPARE(app->getFlameAPIKey(), QStringLiteral("legacy-key"));
        QCOMPARE(m_data.secrets().values.value(QStringLiteral("FlameKeyOverride")), QStringLiteral("legacy-key"));
        QCOMPARE(m_data.secrets().values.value(QStringLiteral("ProxyPass")), QStringLiteral("pw-9xq"));
    }

    // Applying a cleared field takes the entry out of the store instead of keeping an empty one,
    // and the application then returns an empty token.
    void anEmptyFieldRemovesTheStoredSecret()
    {
        QVERIFY(m_data.prepare());
        m_data.secrets().values.insert(QStringLiteral("ModrinthToken"), QStringLiteral("tok123"));
        APIPage page;
        auto* token = child<QLineEdit>(&page, "modrinthToken");
        QCOMPARE(token->text(), QStringLiteral("tok123"));
        token->clear();
        page.apply();
        QVERIFY(!m_data.secrets().values.contains(QStringLiteral("ModrinthToken")));
        QCOMPARE(launcherApplication()->getModrinthAPIToken(), QString());
    }

    void aFailingStoreNeverMakesTheTokenPlainText()
    {
        QVERIFY(m_data.prepare());
        // With the store out of reach, apply() must not fall back to the settings file. The token
        // still works in the running application, as the last check shows.
        m_data.secrets().reachable = false;
        APIPage page;
        child<QLineEdit>(&page, "modrinthToken")->setText(QStringLiteral("tok123"));
        page.apply();
        QVERIFY(!m_data.settingsFileText().contains("tok123"));
        QCOMPARE(launcherApplication()->getModrinthAPIToken(), QStringLiteral("tok123"));
    }

    void page()
    {
        QVERIFY(m_data.prepare());
        APIPage page;
        // ShowGlobalSettings() is given this same id to open the dialog at this page, so the two
        // have to stay equal.
        QCOMPARE(page.id(), QStringLiteral("apis"));
        TestSupport::grabToPng(&page, QStringLiteral("APIPage"), QSize(700, 900));
    }
};

int main(int argc, char** argv)
{
    // Comes before the test object, because widgets need a running application and the fixture
    // must be gone before the application is.
    Application app(argc, argv);
    APIPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "APIPageTest.moc"
