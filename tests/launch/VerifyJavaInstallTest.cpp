/*
 * Checks the launch step that compares the configured Java with what the instance needs. Each test
 * writes the Java settings to the fixture's global settings, runs a launch with this one step, and
 * reads the result and the console lines. A wrong major version fails the launch unless the user
 * chose to ignore it, while too much memory for a 32-bit Java only brings a warning.
 */
#include "launch/VerifyJavaInstall.h"
#include "settings/SettingsObject.h"

#include "LaunchTestSupport.h"

using LaunchTests::consoleLines;

class VerifyJavaInstallTest : public QObject {
    Q_OBJECT

    LaunchTests::InstanceFixture m_fixture;

private Q_SLOTS:
    // QTest calls this before every data row, so each row starts from a newly prepared fixture.
    void init() { QVERIFY(m_fixture.prepare()); }

    void comparesTheMajorVersion_data()
    {
        QTest::addColumn<QList<int>>("majors");
        QTest::addColumn<QString>("java");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<bool>("succeeded");
        // An empty list sets no requirement, so even Java 8 passes.
        QTest::newRow("no majors declared") << QList<int>{} << "1.8.0_402" << false << true;
        QTest::newRow("compatible") << QList<int>{17, 21} << "21.0.2" << false << true;
        // The old numbering counts by its second part: 1.8.0_402 is major version 8, which is
        // neither 17 nor 21.
        QTest::newRow("incompatible") << QList<int>{17, 21} << "1.8.0_402" << false << false;
        QTest::newRow("incompatible, ignored") << QList<int>{17, 21} << "1.8.0_402" << true << true;
    }
    void comparesTheMajorVersion()
    {
        QFETCH(QList<int>, majors);
        QFETCH(QString, java);
        QFETCH(bool, ignore);
        QFETCH(bool, succeeded);
        m_fixture.setJavaRequirements(majors);
        // The settings have to be in place before runStep(), because the step runs inside that
        // call.
        m_fixture.data.global()->set(QStringLiteral("JavaVersion"), java);
        m_fixture.data.global()->set(QStringLiteral("IgnoreJavaCompatibility"), ignore);
        auto launch = m_fixture.runStep<VerifyJavaInstall>();
        QCOMPARE(launch->wasSuccessful(), succeeded);
        const QStringList lines = consoleLines(*launch);
        if (!succeeded) {
            QCOMPARE(launch->failReason(), QStringLiteral("Incompatible Java major version"));
            QCOMPARE(lines.at(0), QStringLiteral("This instance is not compatible with Java version 8.\nPlease switch to one of the "
                                                 "following Java versions for this instance:"));
            QCOMPARE(lines.mid(1, 2), (QStringList{"Java version 17", "Java version 21"}));
        } else if (ignore) {
            // Ignoring the mismatch lets the launch go on, but one line must still say so.
            QCOMPARE(lines, QStringList{"Java major version is incompatible. Things might break.\n"});
        } else {
            QVERIFY(lines.isEmpty());
        }
    }

    void warnsOfTooMuchMemoryFor32Bit_data()
    {
        QTest::addColumn<int>("memory");
        QTest::addColumn<QString>("architecture");
        QTest::addColumn<bool>("warned");
        // The limit is inclusive: 2048 brings no warning and 2049 does.
        QTest::newRow("2048 on 32-bit") << 2048 << "32" << false;
        QTest::newRow("2049 on 32-bit") << 2049 << "32" << true;
        QTest::newRow("8192 on 64-bit") << 8192 << "64" << false;
    }
    void warnsOfTooMuchMemoryFor32Bit()
    {
        QFETCH(int, memory);
        QFETCH(QString, architecture);
        QFETCH(bool, warned);
        m_fixture.data.global()->set(QStringLiteral("MaxMemAlloc"), memory);
        m_fixture.data.global()->set(QStringLiteral("JavaArchitecture"), architecture);
        auto launch = m_fixture.runStep<VerifyJavaInstall>();
        // Holds for the warned row too, as the memory check never stops the launch.
        QVERIFY(launch->wasSuccessful());
        QCOMPARE(consoleLines(*launch).size(), warned ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(VerifyJavaInstallTest)
#include "VerifyJavaInstallTest.moc"
