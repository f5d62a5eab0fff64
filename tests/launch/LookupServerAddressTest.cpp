/*
 * Checks the launch step that asks for a server name's SRV records and puts the answer into the
 * address to join. Each test gives the step a FakeLookup and a MinecraftTarget, starts it, and
 * reads the result from that target, which test and step share. The fake stays silent until the
 * test calls answer() or the step aborts it, so the state between question and reply can be
 * checked too.
 */
#include "launch/LaunchTask.h"
#include "launch/LookupServerAddress.h"
#include "servers/ServerLookup.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Answers as the test says, when the test says; never asks a resolver.
class FakeLookup : public ServerLookup {
    Q_OBJECT

public:
    // The list is borrowed, not owned, and is written to during lookUp(). The tests declare it
    // before the step, so it is destroyed after the step and the fake inside it.
    FakeLookup(QStringList* asked, QString error, QList<Record> records)
        : m_asked(asked), m_error(std::move(error)), m_records(std::move(records))
    {
    }
    // Notes the question and emits nothing, which keeps the step running until answer() or
    // abort().
    void lookUp(const QString& name) override { m_asked->append(name); }
    // Emits the same signal as a real answer, before abort() returns, and records() still offers
    // its list. The step therefore has to know by itself that it was aborted.
    void abort() override { emit finished(); }
    QString errorString() const override { return m_error; }
    QList<Record> records() const override { return m_records; }
    void answer() { emit finished(); }

private:
    QStringList* m_asked;
    // Empty means that the lookup met no error; records() may still be empty then.
    QString m_error;
    QList<Record> m_records;
};

}  // namespace

using Records = QList<ServerLookup::Record>;
// QTest stores table cells by meta type, so the list needs one before addColumn and QFETCH can
// carry it.
Q_DECLARE_METATYPE(Records)

class LookupServerAddressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rewritesTheTarget_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<Records>("records");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("level");
        // The backup record comes first in the list but has priority 20, so it loses to the two
        // with 10. Of those, main is expected: it is listed before other and has weight 5 against
        // 1.
        QTest::newRow("lowest priority")
            << QString()
            << Records{{"backup.example.test", 25600, 20, 0}, {"main.example.test", 25570, 10, 5}, {"other.example.test", 25580, 10, 1}}
            << "main.example.test" << 25570
            << "Resolved server address _minecraft._tcp.play.example.test to main.example.test with port 25570\n"
            << int(MessageLevel::Launcher);
        // A lookup error leaves the parsed name and the default port 25565 in place, and is logged
        // at the ordinary Launcher level.
        QTest::newRow("error") << "Non existent domain" << Records{} << "play.example.test" << 25565
                               << "Failed to resolve server address (this is NOT an error!) _minecraft._tcp.play.example.test: Non "
                                  "existent domain\n"
                               << int(MessageLevel::Launcher);
        // No error and no records is a case of its own: the target again stays as it was, but the
        // line is a Warning.
        QTest::newRow("empty answer") << QString() << Records{} << "play.example.test" << 25565
                                      << "Failed to resolve server address _minecraft._tcp.play.example.test: the DNS lookup succeeded, "
                                         "but no records were returned.\n"
                                      << int(MessageLevel::Warning);
    }
    void rewritesTheTarget()
    {
        QFETCH(QString, error);
        QFETCH(Records, records);
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(QString, line);
        QFETCH(int, level);
        QStringList asked;
        auto lookup = std::make_unique<FakeLookup>(&asked, error, records);
        // Ownership moves into the step below, so this plain pointer is the test's only way to
        // trigger the answer. It is valid only while the step lives.
        FakeLookup* fake = lookup.get();
        LaunchTask launch(nullptr);
        auto step = makeShared<LookupServerAddress>(&launch, std::move(lookup));
        auto target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(QStringLiteral("play.example.test"), false));
        step->setLookupAddress(target->address);
        // The step writes through this shared pointer, so the test can compare its own target
        // afterwards.
        step->setOutputAddressPtr(target);
        QSignalSpy lines(step.get(), &LaunchStep::logLine);
        step->start();
        QCOMPARE(asked, QStringList{"_minecraft._tcp.play.example.test"});
        // The question is out and no reply has come, so the step must wait here instead of
        // finishing inside start().
        QVERIFY(step->isRunning());
        fake->answer();
        // Holds for the two failing rows as well: an unresolved name does not stop the launch.
        QVERIFY(step->wasSuccessful());
        QCOMPARE(target->address, address);
        QCOMPARE(int(target->port), port);
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.first().at(0).toString(), line);
        QCOMPARE(int(lines.first().at(1).value<MessageLevel>()), level);
    }

    // The fake holds a usable record and emits finished() when aborted. A step that took this
    // signal for an answer would change the target to main.example.test and 25570.
    void abortWritesNothing()
    {
        QStringList asked;
        LaunchTask launch(nullptr);
        auto step = makeShared<LookupServerAddress>(
            &launch, std::make_unique<FakeLookup>(&asked, QString(), Records{{"main.example.test", 25570, 10, 5}}));
        auto target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(QStringLiteral("play.example.test"), false));
        step->setLookupAddress(target->address);
        step->setOutputAddressPtr(target);
        step->start();
        QVERIFY(step->canAbort());
        QVERIFY(step->abort());
        // An aborted step is over, but it must not count as a success.
        QVERIFY(step->isFinished());
        QVERIFY(!step->wasSuccessful());
        QCOMPARE(target->address, QStringLiteral("play.example.test"));
        QCOMPARE(int(target->port), 25565);
    }

    void addressesNeedNoQuery_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("IPv4") << "127.0.0.1";
        QTest::newRow("IPv6") << "::1";
        // The mixed case shows that the name is recognised whatever its capitals, and the address
        // must keep the spelling it came with.
        QTest::newRow("localhost") << "LocalHost";
    }
    // The step has to finish inside start(). The fake is never told to answer, so a step that
    // asked would still be running at the first check.
    void addressesNeedNoQuery()
    {
        QFETCH(QString, host);
        QStringList asked;
        LaunchTask launch(nullptr);
        auto step = makeShared<LookupServerAddress>(&launch, std::make_unique<FakeLookup>(&asked, QString(), Records{}));
        auto target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(host, false));
        step->setLookupAddress(target->address);
        step->setOutputAddressPtr(target);
        step->start();
        QVERIFY(step->wasSuccessful());
        QVERIFY(asked.isEmpty());
        QCOMPARE(target->address, host);
        QCOMPARE(int(target->port), 25565);
    }
};

// The moc include below is needed because the Q_OBJECT classes are defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(LookupServerAddressTest)
#include "LookupServerAddressTest.moc"
