// The desktop's secret store for real. Without a session bus every call fails with a reason; with one, on a
// private session bus that this test starts with GNOME Keyring on it, entries are stored, read and removed.
// The second part is skipped, with the reason, when dbus-run-session or gnome-keyring-daemon is missing.

#include "app/platform/LinuxSecretStore.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const char* const insideSession = "QUOR_TEST_INSIDE_KEYRING_SESSION";
const QString programId = QStringLiteral("org.quorlauncher.SecretStoreTest");

}  // namespace

class LinuxSecretStoreTest : public QObject {
    Q_OBJECT

    static bool inside() { return qEnvironmentVariableIsSet(insideSession); }

    // Runs this program's entries test in a private session bus with an unlocked keyring of its own.
    void runInsidePrivateSession()
    {
        const QString bus = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
        const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (bus.isEmpty() || keyring.isEmpty())
            QSKIP("needs dbus-run-session and gnome-keyring-daemon (Debian packages dbus-daemon and gnome-keyring)");
        // The keyring files of a run before are not used again.
        QDir(QDir::home().filePath(QStringLiteral(".local/share/keyrings"))).removeRecursively();

        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(insideSession), QStringLiteral("1"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        const QString script = QStringLiteral("echo test-keyring | \"$1\" --unlock --components=secrets >/dev/null && exec \"$2\" entries");
        run.start(bus, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), keyring,
                        QCoreApplication::applicationFilePath()});
        QVERIFY(run.waitForStarted());
        if (!run.waitForFinished(60000)) {
            run.kill();
            run.waitForFinished();
            QFAIL(qPrintable(QStringLiteral("The run in the private session did not end:\n") + QString::fromLocal8Bit(run.readAll())));
        }
        const QString output = QString::fromLocal8Bit(run.readAll());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PASS   : LinuxSecretStoreTest::entries()")), qPrintable(output));
    }

private Q_SLOTS:
    void withoutASessionBusEveryCallFails()
    {
        if (inside())
            QSKIP("outside the private session only");
        // A bus address where none listens, also on a desktop that has a session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QDir::current().absoluteFilePath(QStringLiteral("no-bus")).toUtf8());
        LinuxSecretStore store(programId, QStringLiteral("Quor test"));
        const auto entry = store.get(QStringLiteral("ModrinthToken"));
        QVERIFY(!entry);
        QVERIFY(!entry.error().isEmpty());
        QVERIFY(!store.set(QStringLiteral("ModrinthToken"), QStringLiteral("tok123")));
        QVERIFY(!store.remove(QStringLiteral("ModrinthToken")));
    }

    void entries()
    {
        if (!inside()) {
            runInsidePrivateSession();
            return;
        }
        LinuxSecretStore store(programId, QStringLiteral("Quor test"));
        const auto absent = store.get(QStringLiteral("ModrinthToken"));
        QVERIFY2(absent, qPrintable(absent ? QString() : absent.error()));
        QVERIFY(!absent->has_value());

        QVERIFY(store.set(QStringLiteral("ModrinthToken"), QString()));
        QCOMPARE(store.get(QStringLiteral("ModrinthToken")).value(), std::optional<QString>(QString()));
        QVERIFY(store.set(QStringLiteral("ModrinthToken"), QStringLiteral("tok123 ü")));
        QVERIFY(store.set(QStringLiteral("ProxyPass"), QStringLiteral("p")));
        QCOMPARE(store.get(QStringLiteral("ModrinthToken")).value(), std::optional<QString>(QStringLiteral("tok123 ü")));
        QCOMPARE(store.get(QStringLiteral("ProxyPass")).value(), std::optional<QString>(QStringLiteral("p")));

        QVERIFY(store.remove(QStringLiteral("ModrinthToken")));
        QVERIFY(!store.get(QStringLiteral("ModrinthToken")).value().has_value());
        QVERIFY(store.remove(QStringLiteral("ModrinthToken")));
        QCOMPARE(store.get(QStringLiteral("ProxyPass")).value(), std::optional<QString>(QStringLiteral("p")));
    }
};

QTEST_GUILESS_MAIN(LinuxSecretStoreTest)
#include "LinuxSecretStoreTest.moc"
