/*
 * Checks how the launcher's secrets pass between a secret store and the plain settings file. An
 * in-memory store takes the place of the desktop's, and the test shares its entries, so it can
 * plant values, make the store unreachable and count lookups and writes. Before each test init()
 * sets up an empty store, a new LauncherSecrets and an empty settings file; a test then writes its
 * own file text and passes the settings object to get() and set(). The outcome is checked in what
 * get() returns, what the store holds and what is left on disk.
 */
#include "app/LauncherSecrets.h"

#include "../tasks/LogCapture.h"
#include "MemorySecretStore.h"
#include "settings/INISettingsObject.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class LauncherSecretsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The store inside m_secrets holds this same object, so what a test changes here is what
    // LauncherSecrets meets next.
    std::shared_ptr<MemorySecretStore::Entries> m_entries;
    std::unique_ptr<INISettingsObject> m_settings;
    std::unique_ptr<LauncherSecrets> m_secrets;

    QString settingsFile() const { return m_dir.filePath(QStringLiteral("secrets.cfg")); }
    // Reads the file itself and not m_settings, so a secret removed in memory but left on disk is
    // noticed. A file that cannot be opened reads as empty.
    QByteArray fileText() const
    {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A settings file that older versions wrote, holding the secrets in plain text.
    void writeSettingsFile(const QByteArray& text)
    {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        // Closing writes out what QFile still buffers, so the whole text is on disk before the
        // settings object is made for it.
        file.close();
        // The former settings object is destroyed here, so a pointer taken from m_settings.get()
        // before this call must not be used after it.
        m_settings = std::make_unique<INISettingsObject>(settingsFile());
        m_settings->registerSetting(QStringLiteral("ModrinthToken"), QString());
        // The second name is the older key: a value found only under CFKeyOverride is returned
        // when FlameKeyOverride is asked for.
        m_settings->registerSetting({QStringLiteral("FlameKeyOverride"), QStringLiteral("CFKeyOverride")}, QString());
        m_settings->registerSetting({QStringLiteral("ProxyPass"), QStringLiteral("ProxyPassword")}, QString());
    }

private Q_SLOTS:
    // QTest calls this before each test function and each data row. A new LauncherSecrets matters
    // as much as a new store, since it remembers secrets it has seen.
    void init()
    {
        m_entries = std::make_shared<MemorySecretStore::Entries>();
        m_secrets = std::make_unique<LauncherSecrets>(std::make_unique<MemorySecretStore>(m_entries));
        // The folder lives as long as the test object, so the text of the test before has to be
        // cut away.
        writeSettingsFile({});
    }

    void theStoreWinsOverAPlainValue()
    {
        writeSettingsFile("ModrinthToken=plain\n");
        // Planted directly, because set() would also remove the plain value that this test needs
        // in the file.
        m_entries->values.insert(QStringLiteral("ModrinthToken"), QStringLiteral("stored"));
        QCOMPARE(m_secrets->get(QStringLiteral("ModrinthToken"), m_settings.get()), QStringLiteral("stored"));
    }

    void aPlainValueUnderTheKeyOrItsOlderKeyIsStillRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::newRow("token") << QByteArray("ModrinthToken=tok\n") << "ModrinthToken";
        QTest::newRow("older CurseForge key") << QByteArray("CFKeyOverride=tok\n") << "FlameKeyOverride";
        QTest::newRow("older proxy password") << QByteArray("ProxyPassword=tok\n") << "ProxyPass";
    }
    void aPlainValueUnderTheKeyOrItsOlderKeyIsStillRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        writeSettingsFile(file);
        QCOMPARE(m_secrets->get(key, m_settings.get()), QStringLiteral("tok"));
        // Without settings only the store can answer. An empty result shows that the read above
        // neither remembered the plain value nor copied it into the store.
        QCOMPARE(m_secrets->get(key, nullptr), QString());
    }

    // An empty key written over an older key would leave the older one's value on disk.
    void settingMovesThePlainValueIntoTheStore_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::newRow("token") << QByteArray("ModrinthToken=old-secret\n") << "ModrinthToken";
        QTest::newRow("key and its older key") << QByteArray("FlameKeyOverride=old-secret\nCFKeyOverride=older-secret\n")
                                               << "FlameKeyOverride";
        // The current key is present but empty while the older one still holds a password; both
        // lines have to be dealt with.
        QTest::newRow("password and its older key") << QByteArray("ProxyPass=\nProxyPassword=older-secret\n") << "ProxyPass";
    }
    void settingMovesThePlainValueIntoTheStore()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        writeSettingsFile(file);
        QVERIFY(m_secrets->set(key, QStringLiteral("new-secret"), m_settings.get()));
        QCOMPARE(m_entries->values.value(key), QStringLiteral("new-secret"));
        // The old, older and new values all contain this word, so one search finds a leftover
        // under either key and also a new secret written to the file.
        QVERIFY2(!fileText().contains("secret"), fileText().constData());
        QCOMPARE(m_secrets->get(key, m_settings.get()), QStringLiteral("new-secret"));
    }

    void anEmptySecretRemovesTheEntryAndThePlainValue()
    {
        writeSettingsFile("ModrinthToken=plain\n");
        m_entries->values.insert(QStringLiteral("ModrinthToken"), QStringLiteral("stored"));
        // An empty secret deletes the entry; it is not stored as an empty string.
        QVERIFY(m_secrets->set(QStringLiteral("ModrinthToken"), QString(), m_settings.get()));
        QVERIFY(!m_entries->values.contains(QStringLiteral("ModrinthToken")));
        QVERIFY(!fileText().contains("plain"));
        QCOMPARE(m_secrets->get(QStringLiteral("ModrinthToken"), m_settings.get()), QString());
    }

    void withoutAStoreASecretLivesForTheRunOnly()
    {
        writeSettingsFile("ModrinthToken=plain\n");
        m_entries->reachable = false;
        LogCapture log;
        // With the store out of reach set() returns false but keeps the value in memory, which is
        // where the get() calls below find it.
        const bool tokenSaved = m_secrets->set(QStringLiteral("ModrinthToken"), QStringLiteral("tok123"), m_settings.get());
        const bool passwordSaved = m_secrets->set(QStringLiteral("ProxyPass"), QStringLiteral("p4ss"), m_settings.get());

        QVERIFY(!tokenSaved);
        QVERIFY(!passwordSaved);
        QCOMPARE(m_secrets->get(QStringLiteral("ModrinthToken"), m_settings.get()), QStringLiteral("tok123"));
        QCOMPARE(m_secrets->get(QStringLiteral("ProxyPass"), m_settings.get()), QStringLiteral("p4ss"));
        // The file is left as it was: nothing new in it, and the older value for the next start.
        QCOMPARE(fileText().trimmed(), QByteArray("ModrinthToken=plain"));
        // Two secrets could not be saved, yet the user is warned once and not once per secret.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("kept for this run only")), 1);
        // The warning may say that a secret was not saved, but no captured message may contain its
        // value.
        for (const LogCapture::Entry& entry : log.entries()) {
            QVERIFY(!entry.message.contains(QStringLiteral("tok123")));
            QVERIFY(!entry.message.contains(QStringLiteral("p4ss")));
        }
    }

    // Nothing the user set is lost when no secret was given: no warning, and the plain value goes.
    void withoutAStoreAnEmptySecretIsNoLoss()
    {
        // The value sits under the older key, so clearing FlameKeyOverride has to reach that line
        // too.
        writeSettingsFile("CFKeyOverride=plain\n");
        m_entries->reachable = false;
        LogCapture log;
        QVERIFY(m_secrets->set(QStringLiteral("FlameKeyOverride"), QString(), m_settings.get()));
        // An empty secret has nothing to save, so no write may be counted and set() still reports
        // success.
        QCOMPARE(m_entries->writes, 0);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("kept for this run only")), 0);
        QVERIFY(!fileText().contains("plain"));
    }

    void theStoreIsAskedOncePerSecretAndWrittenOnlyForAChange()
    {
        m_entries->values.insert(QStringLiteral("ModrinthToken"), QStringLiteral("stored"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_secrets->get(QStringLiteral("ModrinthToken"), m_settings.get()), QStringLiteral("stored"));
        QVERIFY(m_secrets->set(QStringLiteral("ModrinthToken"), QStringLiteral("stored"), m_settings.get()));
        // Three reads and one set() cost a single lookup: the first get() asks the store and the
        // rest is answered from memory. The set() brought the value already known, so nothing was
        // written.
        QCOMPARE(m_entries->lookups, 1);
        QCOMPARE(m_entries->writes, 0);
        QVERIFY(m_secrets->set(QStringLiteral("ModrinthToken"), QStringLiteral("other"), m_settings.get()));
        QCOMPARE(m_entries->writes, 1);
    }
};

QTEST_GUILESS_MAIN(LauncherSecretsTest)
#include "LauncherSecretsTest.moc"
