#include "utils/LogAnonymizer.h"

#include "utils/LogSecrets.h"

#include <QTest>

namespace {

class FixedSecrets : public LogSecrets {
public:
    explicit FixedSecrets(QStringList secrets) : m_secrets(std::move(secrets)) {}
    QStringList current() const override { return m_secrets; }

private:
    QStringList m_secrets;
};

}  // namespace

class LogAnonymizerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anonymize_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("scrubbed");
        QTest::newRow("windows profile") << "C:\\Users\\user1\\AppData\\Roaming"
                                         << "C:\\Users\\********\\AppData\\Roaming";
        QTest::newRow("windows profile with slashes") << "C:/Users/user1/Desktop/a.txt"
                                                      << "C:/Users/********/Desktop/a.txt";
        QTest::newRow("windows profile lower case") << "c:\\users\\user1\\x"
                                                    << "C:\\Users\\********\\x";
        QTest::newRow("windows name with blank") << "at C:\\Users\\John Smith\\.minecraft"
                                                 << "at C:\\Users\\********\\.minecraft";
        QTest::newRow("unix home") << "/home/user1/.local/share"
                                   << "/home/********/.local/share";
        QTest::newRow("home inside a longer path") << "/mnt/home/user1/x"
                                                   << "/mnt/home/********/x";
        QTest::newRow("mac home") << "/Users/user1/Library"
                                  << "/Users/********/Library";
        QTest::newRow("several on a line") << "cp /home/a/x /home/b/y"
                                           << "cp /home/********/x /home/********/y";
        QTest::newRow("several lines") << "C:\\Users\\a\\x\nC:/Users/b/y\n"
                                       << "C:\\Users\\********\\x\nC:/Users/********/y\n";
        // A home folder named on its own, without anything below it, still names the account.
        QTest::newRow("windows profile at the end") << "user.home=C:\\Users\\user1"
                                                    << "user.home=C:\\Users\\********";
        QTest::newRow("windows profile at a line end") << "C:\\Users\\user1\r\nnext"
                                                       << "C:\\Users\\********\r\nnext";
        QTest::newRow("windows profile in quotes") << "\"C:/Users/user1\""
                                                   << "\"C:/Users/********\"";
        QTest::newRow("unix home at the end") << "HOME=/home/user1"
                                              << "HOME=/home/********";
        QTest::newRow("unix home before a blank") << "cd /home/user1 && ls"
                                                  << "cd /home/******** && ls";
        QTest::newRow("unix home in quotes") << "'/home/user1'"
                                             << "'/home/********'";
        QTest::newRow("mac home at the end") << "/Users/user1"
                                             << "/Users/********";
        // Names never reach into the next line.
        QTest::newRow("name ends at the line") << "C:\\Users\\\nx\\"
                                               << "C:\\Users\\\nx\\";
        QTest::newRow("session id") << "Setting user: Steve (Session ID is token:abc:def)"
                                    << "Setting user: Steve (Session ID is <SESSION_TOKEN>)";
        QTest::newRow("empty session id") << "(Session ID is )"
                                          << "(Session ID is )";
        QTest::newRow("refresh token") << "Got new refresh token: \"M.R3_BAY.abc\" ok"
                                       << "Got new refresh token: \"<TOKEN>\" ok";
        QTest::newRow("device code") << "\"device_code\" :  \"ABCD-1234\","
                                     << "\"device_code\" :  \"<DEVICE_CODE>\",";
        QTest::newRow("device code with one blank") << "\"device_code\" : \"ABCD-1234\""
                                                    << "\"device_code\" : \"ABCD-1234\"";
        QTest::newRow("access token in JSON") << "{\"access_token\": \"EwB4A8l6BAAU\", \"expires_in\": 3600}"
                                              << "{\"access_token\": \"<TOKEN>\", \"expires_in\": 3600}";
        QTest::newRow("access token in a form") << "grant=x&access_token=EwB4A8l6&scope=y"
                                                << "grant=x&access_token=<TOKEN>&scope=y";
        QTest::newRow("game argument") << "--username Steve --accessToken abc.def --version 1.20"
                                       << "--username Steve --accessToken <TOKEN> --version 1.20";
        QTest::newRow("authorization header") << "Authorization: Bearer abc123"
                                              << "Authorization: Bearer <TOKEN>";
        // A name at a line's end masks nothing of the next line; its value on the same line is masked.
        QTest::newRow("game argument at a line end") << "--accessToken\nSteve joined --accessToken\tabc"
                                                     << "--accessToken\nSteve joined --accessToken\t<TOKEN>";
        QTest::newRow("authorization at a line end") << "Authorization: Bearer\r\nHost: example.org"
                                                     << "Authorization: Bearer\r\nHost: example.org";
        // Unix paths are told by their case.
        QTest::newRow("not a unix home") << "/srv/users/carol/world and /srv/HOME/dave/x"
                                         << "/srv/users/carol/world and /srv/HOME/dave/x";
        QTest::newRow("web token") << "token eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl here"
                                   << "token <TOKEN> here";
        QTest::newRow("nothing private") << "[12:00:00] [main/INFO]: Loading 42 mods"
                                         << "[12:00:00] [main/INFO]: Loading 42 mods";
        QTest::newRow("empty") << ""
                               << "";
    }

    void anonymize()
    {
        QFETCH(QString, log);
        QFETCH(QString, scrubbed);
        anonymizeLog(log);
        QCOMPARE(log, scrubbed);
    }

    void scrubsARealLaunchLog()
    {
        QString log = QStringLiteral(
            "Minecraft folder is:\n/home/alice/.local/share/quorlauncher/instances/1.20.1/minecraft\n"
            "Java path is:\nC:\\Users\\alice\\AppData\\Roaming\\java\\bin\\javaw.exe\n"
            "Setting user: alice (Session ID is token:eyJhbGciOi:0123456789abcdef)\n"
            "new refresh token: \"M.C507_BAY.-CWb9n\"\n");
        anonymizeLog(log);
        QVERIFY2(!log.contains(QLatin1StringView("alice/")) && !log.contains(QLatin1StringView("alice\\")), qPrintable(log));
        QVERIFY(!log.contains(QLatin1StringView("eyJhbGciOi")));
        QVERIFY(!log.contains(QLatin1StringView("CWb9n")));
        QVERIFY(log.contains(QLatin1StringView("/home/********/.local/share/quorlauncher/instances/1.20.1/minecraft")));
    }

    // The secrets the program holds are masked wherever they stand; a text without any stays byte for byte.
    void masksTheProgramsSecrets()
    {
        FixedSecrets secrets({QStringLiteral("0"), QStringLiteral("hunter2pass"), QStringLiteral("tok"), QStringLiteral("c0ffee-client"),
                              QStringLiteral("c0ffee-client-token"), QString()});
        LogSecrets::install(&secrets);
        QString log = QStringLiteral("proxy login hunter2pass\nclient c0ffee-client-token and c0ffee-client; 0 mods, tok\n");
        anonymizeLog(log);
        QCOMPARE(log, QStringLiteral("proxy login <SECRET>\nclient <SECRET> and <SECRET>; 0 mods, tok\n"));

        const QString clean = QStringLiteral("[12:00:00] [main/INFO]: Loading 42 mods\r\n\ttab and \u00e9\n");
        QString unchanged = clean;
        anonymizeLog(unchanged);
        QCOMPARE(unchanged.toUtf8(), clean.toUtf8());
        LogSecrets::install(nullptr);
    }
};

QTEST_GUILESS_MAIN(LogAnonymizerTest)
#include "LogAnonymizerTest.moc"
