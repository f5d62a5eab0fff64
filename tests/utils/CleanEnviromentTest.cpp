/*
 * Tests CleanEnviroment(), which returns the process environment without Java and launcher
 * variables and with listed entries cut from the Qt paths, and stripVariableEntries(), which cuts
 * entries from one colon-separated list. The tests set variables of their own process and inspect
 * the returned copy. A Qt message handler gathers the log in s_messages, because names may be
 * logged but values may not.
 */
#include "utils/CleanEnviroment.h"

#include <QTest>

namespace {

// qInstallMessageHandler() takes a plain function, which cannot reach a LogCapture object, so the
// messages go into this file-wide list.
QStringList s_messages;

void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    s_messages.append(message);
}

// Collects what is logged while it lives.
class LogCapture {
public:
    // Clearing the shared list means that only one capture may be alive at a time. The handler
    // replaced here is kept for the destructor.
    LogCapture()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(collect);
    }
    // This also runs when a failed check returns early from a test, so the handler does not stay
    // installed.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QString all() const { return s_messages.join(QLatin1Char('\n')); }

private:
    QtMessageHandler m_previous = nullptr;
};

}  // namespace

class CleanEnviromentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and data row, removing values left by the previous test or
    // inherited from the machine.
    void init()
    {
        for (const char* name : {"JAVA_HOME", "CLASSPATH", "LAUNCHER_X", "java_home", "JAVA_TOOL_OPTIONS", "QT_PLUGIN_PATH",
                                 "LAUNCHER_QT_PLUGIN_PATH", "QT_FONTPATH", "LAUNCHER_QT_FONTPATH"})
            qunsetenv(name);
    }

    void dropsJavaAndLauncherVariablesLoggingOnlyTheirNames()
    {
        qputenv("JAVA_HOME", "/opt/jdk");
        qputenv("CLASSPATH", "/tmp/x.jar");
        qputenv("LAUNCHER_X", "1");
        // Names are matched with their case, so this variable must pass through.
        qputenv("java_home", "kept");
        // The value carries a password: the log must name the variable without showing this text.
        qputenv("JAVA_TOOL_OPTIONS", "-Dhttp.proxyPassword=hunter2");
        LogCapture log;

        const QProcessEnvironment cleaned = CleanEnviroment();

        for (const char* name : {"JAVA_HOME", "CLASSPATH", "LAUNCHER_X", "JAVA_TOOL_OPTIONS"})
            QVERIFY2(!cleaned.contains(name), name);
        QCOMPARE(cleaned.value("java_home"), "kept");
        QCOMPARE(cleaned.value("PATH"), qEnvironmentVariable("PATH"));
        QVERIFY(log.all().contains("JAVA_TOOL_OPTIONS"));
        QVERIFY(!log.all().contains("hunter2"));
        QVERIFY(!log.all().contains("/opt/jdk"));
    }

    void stripsListedEntriesFromQtPaths()
    {
        // Each LAUNCHER_ variable lists what to cut from the variable named after the prefix:
        // /a:/b:/c without /b leaves /a:/c.
        qputenv("QT_PLUGIN_PATH", "/a:/b:/c");
        qputenv("LAUNCHER_QT_PLUGIN_PATH", "/b");
        qputenv("QT_FONTPATH", "/f:/g");
        qputenv("LAUNCHER_QT_FONTPATH", "/g");

        const QProcessEnvironment cleaned = CleanEnviroment();

        QCOMPARE(cleaned.value("QT_PLUGIN_PATH"), "/a:/c");
        QCOMPARE(cleaned.value("QT_FONTPATH"), "/f");
        QVERIFY(!cleaned.contains("LAUNCHER_QT_PLUGIN_PATH"));
    }

    void stripVariableEntries_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("result");
        // A null QString() means that no warning is expected, while "" expects a warning that
        // names an empty entry.
        QTest::addColumn<QString>("warnedEntry");
        QTest::newRow("listed entry") << "a:b:c"
                                      << "b"
                                      << "a:c" << QString();
        QTest::newRow("entry not there") << "a:b:c"
                                         << "d"
                                         << "a:b:c"
                                         << "d";
        QTest::newRow("nothing listed") << "a:b"
                                        << ""
                                        << "a:b"
                                        << "";
        // An empty list counts as one empty entry. "a::b" has such an entry and loses it; "a:b"
        // above has none, hence the warning there.
        QTest::newRow("empty entry removed") << "a::b"
                                             << ""
                                             << "a:b" << QString();
        // Each listed entry removes one occurrence, so one of the two stays.
        QTest::newRow("first equal entry only") << "b:b"
                                                << "b"
                                                << "b" << QString();
    }

    void stripVariableEntries()
    {
        QFETCH(QString, target);
        QFETCH(QString, remove);
        QFETCH(QString, warnedEntry);
        LogCapture log;

        // The leading :: is needed because this method hides the free function of the same name.
        // QTEST compares with the row's "result" column.
        QTEST(::stripVariableEntries("QT_PLUGIN_PATH", target, remove), "result");

        if (warnedEntry.isNull()) {
            QVERIFY(s_messages.isEmpty());
        } else {
            QCOMPARE(s_messages.size(), 1);
            QCOMPARE(s_messages[0], QString("Entry \"%1\" could not be stripped from variable \"QT_PLUGIN_PATH\"").arg(warnedEntry));
        }
    }
};

QTEST_GUILESS_MAIN(CleanEnviromentTest)
#include "CleanEnviromentTest.moc"
