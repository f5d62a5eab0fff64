/*
 * Runs MinecraftLoadAndCheck, the step that loads an instance's component list, may move the game
 * to its latest version and waits for the components to be resolved. The metadata is served once
 * in initTestCase(), and each test then writes its own instance settings and component list with
 * prepareGame(). The tests look at the game version, the Java settings, the requests made and how
 * the step follows the list's current resolution task. Since the served metadata and the global
 * settings are shared, tests depend on using separate component ids and on putting changed
 * settings back.
 */
#include "../versionfiles/ComponentsTestSupport.h"
#include "ComponentListTestSupport.h"
#include "components/ComponentUpdateTask.h"
#include "components/MinecraftLoadAndCheck.h"
#include "components/PackProfile.h"

#include <QSignalSpy>
#include <QTest>

using ComponentListTests::Fixture;
using ComponentListTests::listWith;
using ComponentListTests::ServedVersion;
using ComponentsTestSupport::json;

class MinecraftLoadAndCheckTest : public QObject {
    Q_OBJECT

    Fixture m_fixture;

    PackProfile* list() const { return m_fixture.list(); }
    SettingsObject* settings() const { return m_fixture.instance()->settings(); }

    // The config lines are added after the instance's name, so each must end with a line break.
    // The default game is 1.20.1, older than the newest served release, so a change to the latest
    // version is visible.
    bool prepareGame(const QByteArray& config, const QByteArray& components = "{'uid': 'net.minecraft', 'version': '1.20.1'}")
    {
        return m_fixture.prepare("name=Test\n" + config) && m_fixture.writeList(listWith(json(components)));
    }

    QString gameVersion() const { return list()->getComponentVersion(QStringLiteral("net.minecraft")); }

    shared_qobject_ptr<MinecraftLoadAndCheck> makeStep(Net::Mode mode = Net::Mode::Online) const
    {
        return makeShared<MinecraftLoadAndCheck>(m_fixture.instance(), mode);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        QVERIFY(m_fixture.prepare());
        // The snapshot has the highest number of the three, so the newest release, 1.21, and the
        // newest version of any type, 24w01a, are different answers.
        m_fixture.serveComponent(QStringLiteral("net.minecraft"),
                                 {ServedVersion{QStringLiteral("1.20.1"), 100}, ServedVersion{QStringLiteral("1.21"), 200},
                                  ServedVersion{QStringLiteral("24w01a"), 300, QStringLiteral("snapshot")}},
                                 QStringLiteral("Minecraft"));
        // Asked for by one test only, so that its resolution has to wait for the server.
        m_fixture.serveComponent(QStringLiteral("org.waited"), {ServedVersion{QStringLiteral("1")}}, QStringLiteral("Waited"));
        // The late answer keeps a resolution running long enough for abortGoesToTheResolution() to
        // interrupt it.
        m_fixture.service().server().serve(QStringLiteral("/org.slow/index.json"), TestHttpServer::Reply::slow("{}", 1, 2000));
    }

    void latestGameVersion_data()
    {
        QTest::addColumn<Net::Mode>("mode");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("version");
        const QByteArray latest = "UseLatestMinecraftVersion=true\n";
        QTest::newRow("release") << Net::Mode::Online << latest + "UseLatestMinecraftVersionType=release\n"
                                 << "1.21";
        QTest::newRow("any other type") << Net::Mode::Online << latest + "UseLatestMinecraftVersionType=snapshot\n"
                                        << "24w01a";
        // "Release" with a capital is not the word "release", so it counts as any other type and
        // the snapshot wins.
        QTest::newRow("type compared exactly") << Net::Mode::Online << latest + "UseLatestMinecraftVersionType=Release\n"
                                               << "24w01a";
        QTest::newRow("not asked for") << Net::Mode::Online << QByteArray() << "1.20.1";
    }
    void latestGameVersion()
    {
        QFETCH(Net::Mode, mode);
        QFETCH(QByteArray, config);
        QFETCH(QString, version);
        QVERIFY(prepareGame(config));
        auto step = makeStep(mode);
        QVERIFY(MetaTests::run(step));
        QCOMPARE(gameVersion(), version);
        // The changed version must also have been resolved, or no profile could be built from the
        // list.
        QVERIFY(list()->getProfile());
    }

    // Offline, the version is left alone and the resolution works from the cache.
    void offlineOnlyReloads()
    {
        // The first run is online and fills the cache. The setting is off, so the version stays at
        // 1.20.1 until the offline run.
        QVERIFY(prepareGame("UseLatestMinecraftVersion=false\n"));
        QVERIFY(MetaTests::run(makeStep()));
        settings()->set(QStringLiteral("UseLatestMinecraftVersion"), true);
        // Counted after the online run, so any request by the offline run shows up as a
        // difference.
        const qsizetype requests = m_fixture.service().server().received().size();
        QVERIFY(MetaTests::run(makeStep(Net::Mode::Offline)));
        QCOMPARE(gameVersion(), QStringLiteral("1.20.1"));
        QCOMPARE(m_fixture.service().server().received().size(), requests);
    }

    void javaOverrideAfterAVersionChange_data()
    {
        QTest::addColumn<bool>("globalSwitch");
        QTest::addColumn<bool>("automaticJava");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("both on") << true << true << true;
        QTest::newRow("instance's automatic Java off") << true << false << false;
        QTest::newRow("global switch off") << false << true << false;
    }
    void javaOverrideAfterAVersionChange()
    {
        QFETCH(bool, globalSwitch);
        QFETCH(bool, automaticJava);
        QFETCH(bool, dropped);
        // No version type is given, and the result below is still the release 1.21, not the newer
        // snapshot.
        QVERIFY(prepareGame("UseLatestMinecraftVersion=true\nOverrideJavaLocation=true\nJavaPath=/opt/java/bin/java\n"));
        settings()->set(QStringLiteral("AutomaticJava"), automaticJava);
        SettingsObject* global = m_fixture.global();
        // The global settings outlive this test, so the old value is kept and put back.
        const QVariant oldSwitch = global->get(QStringLiteral("AutomaticJavaSwitch"));
        global->set(QStringLiteral("AutomaticJavaSwitch"), globalSwitch);
        // The result is stored and checked only after the switch is restored. QVERIFY returns from
        // the function on failure, which would leave the changed switch to the following tests.
        const bool ran = MetaTests::run(makeStep());
        global->set(QStringLiteral("AutomaticJavaSwitch"), oldSwitch);
        QVERIFY(ran);
        QCOMPARE(gameVersion(), QStringLiteral("1.21"));
        // The override and its path are dropped together, and only if both the global switch and
        // the instance's own setting are on. Otherwise the user's path survives the version
        // change.
        QCOMPARE(settings()->get(QStringLiteral("OverrideJavaLocation")).toBool(), !dropped);
        QCOMPARE(settings()->get(QStringLiteral("JavaPath")).toString(), dropped ? QString() : QStringLiteral("/opt/java/bin/java"));
    }

    void unreadableListFailsAtOnce()
    {
        QVERIFY(m_fixture.prepare());
        // The JSON ends inside the array, so the list cannot be parsed.
        QVERIFY(m_fixture.writeList("{\"formatVersion\": 1, \"components\": ["));
        auto step = makeStep();
        step->start();
        QVERIFY(step->isFinished() && !step->wasSuccessful());
        // Loading the list again yields the same error, so the test checks that the step passes it
        // on without fixing its wording.
        const auto again = list()->reload(Net::Mode::Online);
        QVERIFY(!again);
        QCOMPARE(step->failReason(), again.error());
    }

    // A resolution of the same mode that is already running is waited for, not started again.
    void waitsForTheRunningResolution()
    {
        // No other test loads this component, so its metadata is not in memory yet and the
        // resolution is still running when reload() returns.
        QVERIFY(prepareGame({}, "{'uid': 'org.waited', 'version': '1'}"));
        QVERIFY(list()->reload(Net::Mode::Online));
        const auto running = list()->getCurrentTask();
        QVERIFY(running);
        auto step = makeStep();
        QSignalSpy succeeded(running.get(), &Task::succeeded);
        QSignalSpy finished(step.get(), &Task::finished);
        step->start();
        // The same task object is still current after start(), so the step has joined it and not
        // replaced it.
        QCOMPARE(list()->getCurrentTask(), running);
        QVERIFY(finished.wait());
        QVERIFY(step->wasSuccessful());
        QCOMPARE(succeeded.count(), 1);
    }

    void failedResolutionGivesItsReason()
    {
        // Nothing is served for this id, so the resolution fails and its reason appears after the
        // step's own introduction.
        QVERIFY(prepareGame({}, "{'uid': 'org.unknown', 'version': '7'}"));
        auto step = makeStep();
        QVERIFY(!MetaTests::run(step));
        QCOMPARE(step->failReason(), QStringLiteral("Component metadata update task failed while downloading from remote server:\n"
                                                    "Could not download metadata for org.unknown 7. Please change the version or try "
                                                    "again later."));
    }

    void abortGoesToTheResolution()
    {
        QVERIFY(prepareGame({}, "{'uid': 'org.slow', 'version': '1'}"));
        auto step = makeStep();
        QSignalSpy finished(step.get(), &Task::finished);
        step->start();
        const auto resolution = list()->getCurrentTask();
        QVERIFY(resolution && resolution->isRunning());
        QCOMPARE(step->canAbort(), resolution->canAbort());
        QVERIFY(step->abort());
        // The step may finish inside abort() or later. Waiting alone would time out in the first
        // case, because the signal would already be past.
        QVERIFY(finished.count() == 1 || finished.wait());
        QVERIFY(resolution->isFinished());
        QVERIFY(!step->wasSuccessful());
        // The step ends with the reason of the aborted resolution and adds no text of its own,
        // unlike after a failed download.
        QCOMPARE(step->failReason(), resolution->failReason());
    }
};

QTEST_MAIN(MinecraftLoadAndCheckTest)
#include "MinecraftLoadAndCheckTest.moc"
