/*
 * Checks the launch step that probes the instance's Java and remembers the answer in the
 * instance's settings. A signature made from the binary's path and modification time decides
 * whether a later launch may use the remembered answer, and the tests tell the two cases apart by
 * a console line. Some tests use a real Java of the machine, others a script that answers badly,
 * fails or hangs. The last ones cover a wrong path and a missing probe program.
 */
#include "launch/CheckJava.h"
#include "settings/SettingsObject.h"

#include "../java/JavaTestSupport.h"
#include "LaunchTestSupport.h"

#include <QCryptographicHash>
#include <QDateTime>

using LaunchTests::consoleLines;

class CheckJavaTest : public QObject {
    Q_OBJECT

    LaunchTests::InstanceFixture m_fixture;
    // Shared by the tests and not reset by init(), so a test that changes it has to put it back.
    JavaTests::TestJavaEnvironment m_java;
    QString m_realJava;

    void useJava(const QString& path)
    {
        // Without the override the instance would take its path from the global settings.
        m_fixture.settings()->set(QStringLiteral("OverrideJavaLocation"), true);
        m_fixture.settings()->set(QStringLiteral("JavaPath"), path);
    }
    // The step writes this line when it starts a probe, so its absence shows that the remembered
    // answer was used.
    bool probed(LaunchTask& launch) { return consoleLines(launch).contains(QStringLiteral("Checking Java version...")); }

private Q_SLOTS:
    void initTestCase()
    {
        const QStringList javas = JavaTests::realJavas();
        // A skip in initTestCase() skips the whole class, including the tests that use nothing but
        // scripts.
        if (javas.isEmpty())
            QSKIP("no Java on this machine");
        m_realJava = javas.first();
    }
    // A fresh instance for each test, so no signature is left over from the one before.
    void init() { QVERIFY(m_fixture.prepare()); }

    void remembersTheProbe()
    {
        useJava(m_realJava);
        auto first = m_fixture.runStep<CheckJava>();
        QVERIFY2(first->wasSuccessful(), qPrintable(first->failReason()));
        QVERIFY(probed(*first));
        SettingsObject* settings = m_fixture.settings();
        // The expected signature is the SHA-1, in hex, of the modification time in milliseconds as
        // decimal text, followed directly by the path. For a time of 1700000000000 and
        // /usr/bin/java the hashed text is 1700000000000/usr/bin/java. The order and the lack of a
        // separator matter, as another text would give another hash.
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(QByteArray::number(QFileInfo(m_realJava).lastModified().toMSecsSinceEpoch()));
        hash.addData(m_realJava.toUtf8());
        QCOMPARE(settings->get(QStringLiteral("JavaSignature")).toString(), QString::fromLatin1(hash.result().toHex()));
        const QMap<QString, QString> report = JavaTests::selfReport(m_realJava);
        QCOMPARE(settings->get(QStringLiteral("JavaVersion")).toString(), report.value(QStringLiteral("java.version")));
        QCOMPARE(settings->get(QStringLiteral("JavaVendor")).toString(), report.value(QStringLiteral("java.vendor")));
        QCOMPARE(settings->get(QStringLiteral("JavaRealArchitecture")).toString(), report.value(QStringLiteral("os.arch")));
        // The width in bits, kept apart from the name Java gives its architecture, such as amd64.
        // The fixed 64 means that the test needs a 64-bit Java.
        QCOMPARE(settings->get(QStringLiteral("JavaArchitecture")).toString(), QStringLiteral("64"));

        // Nothing has changed since the first launch, so the step has to report from the settings,
        // and its line has to carry the same values as the real probe.
        auto second = m_fixture.runStep<CheckJava>();
        QVERIFY(second->wasSuccessful());
        QVERIFY(!probed(*second));
        const QString info = QStringLiteral("Java is version %1, using 64 (%2) architecture, from %3")
                                 .arg(report.value(QStringLiteral("java.version")), report.value(QStringLiteral("os.arch")),
                                      report.value(QStringLiteral("java.vendor")));
        QVERIFY2(consoleLines(*second).contains(info), qPrintable(consoleLines(*second).join(u'\n')));
    }

    // A wrapper of the test around the real Java, changed between launches.
    void changedBinaryIsProbedAgain()
    {
        // The wrapper's file time can be changed without touching the machine's Java. "$@" hands
        // the arguments on unchanged, so the real Java answers the probe.
        const QString wrapper =
            JavaTests::writeScript(m_fixture.data.path(QStringLiteral("java")), "exec '" + m_realJava.toUtf8() + "' \"$@\"\n");
        QVERIFY(!wrapper.isEmpty());
        useJava(wrapper);
        QVERIFY(probed(*m_fixture.runStep<CheckJava>()));
        QVERIFY(!probed(*m_fixture.runStep<CheckJava>()));
        QFile file(wrapper);
        // setFileTime() needs an open file, and ReadWrite keeps the content where WriteOnly would
        // empty it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // A minute ahead, so the time surely differs from that of the file just written. The
        // content stays the same: the time alone has to bring on the new probe.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        auto third = m_fixture.runStep<CheckJava>();
        QVERIFY(third->wasSuccessful());
        QVERIFY(probed(*third));
        // A value missing from the memory is probed again as well.
        m_fixture.settings()->set(QStringLiteral("JavaVendor"), QString());
        // The third launch has stored a signature that still fits, so it is the empty vendor that
        // makes the step probe again.
        QVERIFY(probed(*m_fixture.runStep<CheckJava>()));
    }

    // Stand-in Javas whose probe cannot be read or does not run.
    void probeThatGivesNoAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("secondLine");
        QTest::addColumn<QString>("reason");
        // An answer that cannot be read does not stop the launch, unlike the two rows below. The
        // empty reason is not compared, as the launch succeeds.
        QTest::newRow("unreadable output") << QByteArray("echo nonsense\n") << true
                                           << "Java checker returned some invalid data we don't understand:"
                                           << "nonsense"
                                           << "";
        QTest::newRow("fails to run") << QByteArray("echo broken >&2\nexit 1\n") << false << "Could not start java:"
                                      << "broken"
                                      << "Could not start java!";
        // The probe is stopped after 15 seconds, and the console says so.
        QTest::newRow("hangs") << QByteArray("exec sleep 120\n") << false << "Java probe timed out:"
                               << "The Java probe of \"%1\" did not end within 15 seconds and was stopped."
                               << "Java probe timed out!";
    }
    void probeThatGivesNoAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeded);
        QFETCH(QString, firstLine);
        QFETCH(QString, secondLine);
        QFETCH(QString, reason);
        const QString fake = JavaTests::writeScript(m_fixture.data.path(QStringLiteral("java")), body);
        useJava(fake);
        auto launch = m_fixture.runStep<CheckJava>();
        QCOMPARE(launch->wasSuccessful(), succeeded);
        if (!succeeded)
            QCOMPARE(launch->failReason(), reason);
        const QStringList lines = consoleLines(*launch);
        const qsizetype at = lines.indexOf(QStringLiteral("Checking Java version..."));
        // value() gives an empty string past the end of the list, so a console that is too short
        // fails the comparison and does not crash the test.
        QVERIFY2(at >= 0 && lines.value(at + 1) == firstLine, qPrintable(lines.join(u'\n')));
        // Only the timeout row has a place for the path; calling arg() on a text without one would
        // print a Qt warning.
        QCOMPARE(lines.value(at + 2), secondLine.contains(u'%') ? secondLine.arg(fake) : secondLine);
        // Nothing is remembered, so the next launch probes again.
        QVERIFY(m_fixture.settings()->get(QStringLiteral("JavaSignature")).toString().isEmpty());
        QVERIFY(m_fixture.settings()->get(QStringLiteral("JavaVersion")).toString().isEmpty());
    }

    void badPathFails()
    {
        // Nothing is created at this path, so the step fails before it gets to a probe.
        useJava(m_fixture.data.path(QStringLiteral("no-java-here")));
        auto launch = m_fixture.runStep<CheckJava>();
        QVERIFY(!launch->wasSuccessful());
        QCOMPARE(launch->failReason(), QStringLiteral("Java path is not valid."));
        QVERIFY(consoleLines(*launch).first().contains(QStringLiteral("Please fix the Java path override")));
    }

    void missingCheckerFails()
    {
        m_java.jarFolder.clear();
        useJava(m_realJava);
        auto launch = m_fixture.runStep<CheckJava>();
        // Put back before the comparison, because a failed QCOMPARE returns at once and would
        // leave the emptied folder to whatever runs next.
        m_java.jarFolder = QFileInfo(JavaTests::builtJavaCheck()).path();
        QCOMPARE(launch->failReason(), QStringLiteral("Java checker library could not be found. Please check your installation."));
    }
};

QTEST_GUILESS_MAIN(CheckJavaTest)
#include "CheckJavaTest.moc"
