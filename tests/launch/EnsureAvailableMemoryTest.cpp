/*
 * Checks the memory test that precedes a launch in two ways: as a bare rule on two numbers, and as
 * a launch step whose outcome depends on the settings and on the answer to a question. The step
 * tests first write the memory settings into the fixture's global settings, then queue the
 * scripted answers, then run the step, so everything it may read is in place when it starts. What
 * it asked, logged and returned is compared afterwards.
 */
#include "launch/EnsureAvailableMemory.h"
#include "settings/SettingsObject.h"
#include "utils/HardwareInfo.h"

#include "LaunchTestSupport.h"
#include "ScriptedQuestions.h"

using LaunchTests::consoleLines;

class EnsureAvailableMemoryTest : public QObject {
    Q_OBJECT

    LaunchTests::InstanceFixture m_fixture;

    // More than the machine could ever give.
    void requestTooMuch()
    {
        // Four times the total plus 1024 stays above the total whatever that is: 8192 MiB gives
        // 33792, and a total that reads 0 still gives 1024. The question's text is later checked
        // against the same expression, so the two must change together.
        m_fixture.data.global()->set(QStringLiteral("MaxMemAlloc"), qulonglong(HardwareInfo::totalRamMiB() * 4 + 1024));
    }

private Q_SLOTS:
    void init() { QVERIFY(m_fixture.prepare()); }

    void shortageRule_data()
    {
        QTest::addColumn<qulonglong>("requested");
        QTest::addColumn<qulonglong>("available");
        QTest::addColumn<bool>("shortage");
        // The first two rows sit on either side of 70 % of the request: 0.7 * 8192 is 5734.4, so
        // 5734 is short and 5735 is enough.
        QTest::newRow("5734 of 8192 free") << 8192ull << 5734ull << true;
        QTest::newRow("5735 of 8192 free") << 8192ull << 5735ull << false;
        QTest::newRow("plenty") << 512ull << 16000ull << false;
    }
    void shortageRule()
    {
        QFETCH(qulonglong, requested);
        QFETCH(qulonglong, available);
        QFETCH(bool, shortage);
        QCOMPARE(EnsureAvailableMemory::isShortOfMemory(requested, available), shortage);
    }

    void asksBeforeAShortage_data()
    {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<int>("level");
        QTest::newRow("declined") << true << int(UserQuestions::No) << false << int(MessageLevel::Fatal);
        QTest::newRow("accepted") << true << int(UserQuestions::Yes) << true << int(MessageLevel::Warning);
        // With the question off, the launch goes on as if it had been accepted; the No of this row
        // stays unused, and the shortage shows as a warning.
        QTest::newRow("question off") << false << int(UserQuestions::No) << true << int(MessageLevel::Warning);
    }
    void asksBeforeAShortage()
    {
        QFETCH(bool, ask);
        QFETCH(int, answer);
        QFETCH(bool, succeeded);
        QFETCH(int, level);
        if (HardwareInfo::availableRamMiB() == 0)
            QSKIP("this machine does not tell its free memory");
        requestTooMuch();
        m_fixture.data.global()->set(QStringLiteral("LowMemWarning"), ask);
        ScriptedQuestions questions({ScriptedQuestions::button(UserQuestions::Button(answer))});
        auto launch = m_fixture.runStep<EnsureAvailableMemory>(m_fixture.instance.get());
        QCOMPARE(launch->wasSuccessful(), succeeded);
        QCOMPARE(questions.asked().size(), ask ? 1 : 0);
        if (ask) {
            const auto& question = questions.asked().first();
            QCOMPARE(question.title, QStringLiteral("Low free memory"));
            QCOMPARE(question.defaultButton, UserQuestions::No);
            QVERIFY(question.text.contains(QStringLiteral("Maximum allocated: %1 MiB").arg(HardwareInfo::totalRamMiB() * 4 + 1024)));
        }
        QCOMPARE(consoleLines(*launch), QStringList{"Not enough RAM available to launch this instance"});
        QCOMPARE(LaunchTests::consoleLevels(*launch), QList<int>{level});
    }

    void enoughMemoryAsksNothing()
    {
        // The range is tiny so that free memory covers it: by the 70 % rule, 32 MiB needs about
        // 22.4 MiB free.
        m_fixture.data.global()->set(QStringLiteral("MinMemAlloc"), 16);
        m_fixture.data.global()->set(QStringLiteral("MaxMemAlloc"), 32);
        ScriptedQuestions questions;
        auto launch = m_fixture.runStep<EnsureAvailableMemory>(m_fixture.instance.get());
        QVERIFY(launch->wasSuccessful());
        QVERIFY(questions.asked().isEmpty());
        QVERIFY(consoleLines(*launch).isEmpty());
    }
};

QTEST_GUILESS_MAIN(EnsureAvailableMemoryTest)
#include "EnsureAvailableMemoryTest.moc"
