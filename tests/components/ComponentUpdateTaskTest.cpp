/*
 * Runs ComponentUpdateTask over component lists written to disk and checks the resulting list, the
 * problems its components show and the reason the task gives when it fails. A small set of
 * metadata is served once for the run, while each test or data row writes its own list and local
 * component files, loads them and then starts a task. The list must be loaded before the task is
 * made, because the task works on that list in place. The metadata index is kept between tests, so
 * what one test has loaded can already be in memory for the next.
 */
#include "../versionfiles/ComponentsTestSupport.h"
#include "ComponentListTestSupport.h"
#include "components/ComponentUpdateTask.h"
#include "components/PackProfile.h"

#include "../tasks/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using ComponentListTests::Fixture;
using ComponentListTests::listWith;
using ComponentListTests::ServedVersion;
using ComponentsTestSupport::json;
using Mode = ComponentUpdateTask::Mode;

// Test data columns need their types known to the meta-type system. The declarations have to stand
// outside any namespace and before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(ComponentUpdateTask::Mode)
Q_DECLARE_METATYPE(Net::Mode)

namespace {

// Builds the "requires" array of a version: requireList({needs("a"), needs("b", "1")}) gives
// [{"uid": "a"}, {"uid": "b", "equals": "1"}].
QJsonArray requireList(std::initializer_list<QJsonObject> requirements)
{
    QJsonArray array;
    for (const QJsonObject& requirement : requirements)
        array.append(requirement);
    return array;
}

// An empty argument leaves its key out instead of writing an empty string. So needs("org.lwjgl3",
// {}, "3.3.1") has a uid and a suggestion but no "equals", and does not pin a version.
QJsonObject needs(const QString& uid, const QString& equals = {}, const QString& suggests = {})
{
    QJsonObject object{{"uid", uid}};
    if (!equals.isEmpty())
        object.insert("equals", equals);
    if (!suggests.isEmpty())
        object.insert("suggests", suggests);
    return object;
}

// The extra fields come before the time here, the reverse of the order in ServedVersion, since
// most callers give extra fields and leave the time at 100.
ServedVersion served(const QString& id, const QJsonObject& extra = {}, qint64 seconds = 100)
{
    return ServedVersion{id, seconds, QStringLiteral("release"), extra};
}

const QString chainPrefix = QStringLiteral("org.chain.c");
// Serves c0 to c24, where c24 requires a c25 that is not served. The chain has to be longer than
// the task's round limit reaches, or the task would end with a failed download instead of the
// limit's message.
constexpr int chainLength = 25;

}  // namespace

// The uids "org.never.cached" and "org.unknown" must stay unserved, because the tests for missing
// metadata depend on that.
class ComponentUpdateTaskTest : public QObject {
    Q_OBJECT

    Fixture m_fixture;

    // Asked for anew at each use: init and replaceIndex make a new instance, and with it the
    // pointer to the earlier list becomes invalid.
    PackProfile* list() const { return m_fixture.list(); }

    // A local component file, its uid taken from the single-quoted JSON.
    bool writePatch(const QByteArray& text) const
    {
        // Found by pattern, so that a file that is no JSON can be written too.
        static const QRegularExpression uidPattern(QStringLiteral("'uid': '([^']*)'"));
        // The first match names the file, so a component's own uid has to come before its
        // requirements, which carry uids too. For the broken text "{'uid': 'org.b', 'version': "
        // it still finds "org.b".
        const QString uid = uidPattern.match(QString::fromUtf8(text)).captured(1);
        return TestSupport::writeFile(list()->patchFilePathForUid(uid), json(text));
    }

    bool loadList(const QByteArray& components, const QList<QByteArray>& patches = {}) const
    {
        // The local files are written first so that they are in place when the list is loaded. The
        // first one that cannot be written ends the preparation with false.
        for (const QByteArray& patch : patches) {
            if (!writePatch(patch))
                return false;
        }
        return m_fixture.writeList(listWith(json(components))) && list()->load().has_value();
    }

    // The task is returned without being started, so that a test can attach signal spies or a log
    // capture first.
    shared_qobject_ptr<ComponentUpdateTask> makeTask(Mode mode = Mode::Resolve, Net::Mode netmode = Net::Mode::Online) const
    {
        return makeShared<ComponentUpdateTask>(mode, netmode, list());
    }

    // "uid@version" of every component, in list order.
    QStringList contents() const
    {
        // A component without a version appears with nothing after the sign, as in "org.x@".
        // Comparing the whole list checks order and versions at once.
        QStringList result;
        for (int row = 0; row < list()->rowCount(); ++row) {
            const auto component = list()->getComponent(row);
            result.append(component->getID() + QLatin1Char('@') + component->getVersion());
        }
        return result;
    }

    QStringList problemsOf(const QString& uid) const
    {
        const auto component = list()->getComponent(uid);
        // A missing component gives a text of its own, since an empty list would look like a
        // component without problems.
        return component ? ComponentsTestSupport::descriptions(*component) : QStringList{QStringLiteral("no such component")};
    }

    bool requested(const QString& fragment)
    {
        // Looks for the fragment anywhere in the path, so one call with ".." covers the requests
        // of all components.
        for (const auto& request : m_fixture.service().server().received()) {
            if (request.url.path().contains(fragment))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        // The fixture has to be prepared before anything is served. As init prepares it again
        // before each test, the tests count on the served documents outlasting that.
        QVERIFY(m_fixture.prepare());
        // Everything is served before the first load: the metadata index is read once per run.
        m_fixture.serveComponent(
            QStringLiteral("net.minecraft"),
            {served(QStringLiteral("1.20.1"),
                    {{"requires", requireList({needs("org.lwjgl3", {}, "3.3.1"), needs("org.example.old", {}, "1")})}}, 100),
             served(QStringLiteral("1.21"), {{"requires", requireList({needs("org.lwjgl3", "3.3.3")})}}, 200)},
            QStringLiteral("Minecraft"));
        // Minecraft 1.20.1 suggests 3.3.1 and 1.21 insists on 3.3.3; 3.2.2 is there for the
        // requirements that disagree with these.
        m_fixture.serveComponent(QStringLiteral("org.lwjgl3"),
                                 {served(QStringLiteral("3.2.2")), served(QStringLiteral("3.3.1")), served(QStringLiteral("3.3.3"))},
                                 QStringLiteral("LWJGL 3"));
        // Requirements on this uid name no version in the tests, and the task is expected to
        // choose 2.9.1 for them, so that one has to be available.
        m_fixture.serveComponent(QStringLiteral("org.lwjgl"), {served(QStringLiteral("2.9.1"))}, QStringLiteral("LWJGL 2"));
        // Required by Minecraft 1.20.1 but not by 1.21, so it must leave the list when the game is
        // moved to 1.21.
        m_fixture.serveComponent(QStringLiteral("org.example.old"), {served(QStringLiteral("1"))}, QStringLiteral("Old"));
        // The loader names no version of the intermediary. Which one is added therefore depends on
        // the game in the list.
        m_fixture.serveComponent(QStringLiteral("net.fabricmc.fabric-loader"),
                                 {served(QStringLiteral("0.15.0"), {{"requires", requireList({needs("net.fabricmc.intermediary")})}})},
                                 QStringLiteral("Fabric Loader"));
        m_fixture.serveComponent(QStringLiteral("net.fabricmc.intermediary"),
                                 {served(QStringLiteral("1.20.1"), {{"requires", requireList({needs("net.minecraft", "1.20.1")})}})},
                                 QStringLiteral("Intermediary Mappings"));
        const auto forgeFor = [](const QString& game, bool recommended) {
            return QJsonObject{{"requires", requireList({needs("net.minecraft", game)})}, {"recommended", recommended}};
        };
        // For game 1.21 there are two builds: 51.1 is newer, but 51.0 is the recommended one.
        // Expecting 51.0 later shows that the recommendation counts for more than the date.
        m_fixture.serveComponent(
            QStringLiteral("net.minecraftforge"),
            {served(QStringLiteral("47.0"), forgeFor("1.20.1", true), 100), served(QStringLiteral("51.0"), forgeFor("1.21", true), 200),
             served(QStringLiteral("51.1"), forgeFor("1.21", false), 300)},
            QStringLiteral("Forge"));
        // Exists for game 1.20.1 alone, which leaves the task without a candidate once the game is
        // 1.21.
        m_fixture.serveComponent(QStringLiteral("org.legacy.loader"), {served(QStringLiteral("1.0"), forgeFor("1.20.1", true))},
                                 QStringLiteral("Legacy Loader"));
        // Together with org.pin.b no pair of versions is ever satisfied: a1 wants b1, b1 wants a2,
        // a2 wants b2 and b2 wants a1 again. Each correction breaks another requirement.
        m_fixture.serveComponent(QStringLiteral("org.pin.a"),
                                 {served(QStringLiteral("1"), {{"requires", requireList({needs("org.pin.b", "1")})}}),
                                  served(QStringLiteral("2"), {{"requires", requireList({needs("org.pin.b", "2")})}})},
                                 QStringLiteral("Pin A"));
        m_fixture.serveComponent(QStringLiteral("org.pin.b"),
                                 {served(QStringLiteral("1"), {{"requires", requireList({needs("org.pin.a", "2")})}}),
                                  served(QStringLiteral("2"), {{"requires", requireList({needs("org.pin.a", "1")})}})},
                                 QStringLiteral("Pin B"));
        // Each link requires the next at an exact version, so a newly added link always brings a
        // further missing requirement with it.
        for (int i = 0; i < chainLength; ++i) {
            const QString next = chainPrefix + QString::number(i + 1);
            m_fixture.serveComponent(chainPrefix + QString::number(i),
                                     {served(QStringLiteral("1"), {{"requires", requireList({needs(next, "1")})}})},
                                     QStringLiteral("Chain %1").arg(i));
        }
        m_fixture.serveComponent(QStringLiteral("org.conflicting"), {served(QStringLiteral("1"))}, QStringLiteral("Conflicting"));
        // Served directly and with a slow reply, so that both version lists are still being waited
        // for when the test aborts the task.
        for (const char* uid : {"org.pending.one", "org.pending.two"})
            m_fixture.service().server().serve(QStringLiteral("/%1/index.json").arg(QLatin1String(uid)),
                                               TestHttpServer::Reply::slow("{}", 1, 2000));
    }
    void init() { QVERIFY(m_fixture.prepare()); }

    // The main road: a game version and a loader from the metadata, their requirements added.
    void gameAndLoaderFromTheMetadata()
    {
        QVERIFY(
            loadList("{'uid': 'net.minecraft', 'version': '1.20.1', 'important': true},"
                     "{'uid': 'net.fabricmc.fabric-loader', 'version': '0.15.0'}"));
        auto task = makeTask();
        // Attached before the run, because the first message the task sends is the one compared.
        QSignalSpy details(task.get(), &Task::details);
        QVERIFY(MetaTests::run(task));
        // Counts the two components of the list file; the three that the resolution adds are not
        // part of this first message.
        QCOMPARE(details.first().first().toString(), QStringLiteral("Downloading metadata for 2 components"));
        // Each added component comes before its first requirer; the intermediary follows the game.
        QCOMPARE(contents(), (QStringList{"org.lwjgl3@3.3.1", "org.example.old@1", "net.minecraft@1.20.1",
                                          "net.fabricmc.intermediary@1.20.1", "net.fabricmc.fabric-loader@0.15.0"}));
        // Components added by the resolver are marked as dependencies, which later allows it to
        // change or remove them. The loader was named by the list file and must not get that mark.
        QVERIFY(list()->getComponent(QStringLiteral("org.lwjgl3"))->isDependencyOnly());
        QVERIFY(list()->getComponent(QStringLiteral("net.fabricmc.intermediary"))->isDependencyOnly());
        QVERIFY(!list()->getComponent(QStringLiteral("net.fabricmc.fabric-loader"))->isDependencyOnly());
        QCOMPARE(list()->getComponent(QStringLiteral("net.minecraft"))->getName(), QStringLiteral("Minecraft"));
        for (int row = 0; row < list()->rowCount(); ++row)
            QCOMPARE(list()->getComponent(row)->getProblemSeverity(), ProblemSeverity::None);
        // The loader's requirement gave no version, so the request for 1.20.1 shows that the
        // game's version was used.
        QVERIFY(requested(QStringLiteral("/net.fabricmc.intermediary/1.20.1.json")));
    }

    // Nothing to download: the actions and the resolution follow at once, without progress; loaded
    // components are not read again.
    void loadedComponentsNeedNoDownload()
    {
        QVERIFY(loadList(
            "{'uid': 'org.local.a'}, {'uid': 'org.local.b'}",
            {"{'uid': 'org.local.a', 'version': '1', 'requires': [{'uid': 'org.local.b'}]}", "{'uid': 'org.local.b', 'version': '2'}"}));
        auto task = makeTask();
        QSignalSpy progress(task.get(), &Task::progress);
        // Started without an event loop. The success checked in the next line can therefore only
        // come from a task that ends within start().
        task->start();
        QVERIFY(task->wasSuccessful());
        QCOMPARE(progress.count(), 0);
        QVERIFY(m_fixture.service().server().received().isEmpty());
        QCOMPARE(contents(), (QStringList{"org.local.a@1", "org.local.b@2"}));

        LogCapture log;
        QVERIFY(MetaTests::run(makeTask()));
        // One message for each of the two components: the second task on the same list finds them
        // loaded by the first.
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("is already loaded")), 2);
    }

    void localFileWithAnotherUidIsRewritten()
    {
        QVERIFY(loadList("{'uid': 'org.local.a'}", {"{'uid': 'org.local.a', 'version': '1'}"}));
        const QString path = list()->patchFilePathForUid(QStringLiteral("org.local.a"));
        // Written directly, because writePatch derives the file name from the uid in the text and
        // could not produce a mismatch. It is replaced after the list was loaded and before the
        // task reads it.
        QVERIFY(TestSupport::writeFile(path, json("{'uid': 'org.other', 'version': '1'}")));
        QVERIFY(MetaTests::run(makeTask()));
        // The uid is corrected on both sides, in the file on disk and in the version file held in
        // memory. The file name decides, not the uid inside.
        QCOMPARE(QJsonDocument::fromJson(TestSupport::readFile(path)).object().value("uid").toString(), QStringLiteral("org.local.a"));
        QCOMPARE(list()->getComponent(QStringLiteral("org.local.a"))->getVersionFile()->uid, QStringLiteral("org.local.a"));
    }

    void offlineVersionMissingFromTheCacheFailsAtOnce()
    {
        QVERIFY(loadList("{'uid': 'org.never.cached', 'version': '1'}"));
        auto task = makeTask(Mode::Resolve, Net::Mode::Offline);
        // No event loop runs between start and the check, so the failure has to come at once and
        // not after a wait.
        task->start();
        QVERIFY(task->isFinished() && !task->wasSuccessful());
        // A different text from that of a failed download, since offline nothing was asked of the
        // server.
        QCOMPARE(task->failReason(), QStringLiteral("Some component metadata load tasks failed."));
        QVERIFY(m_fixture.service().server().received().isEmpty());
    }

    // An offline launch after a new start: the stored list vouches for the stored version file.
    void offlineAfterANewStartUsesTheStoredMetadata()
    {
        m_fixture.serveComponent(QStringLiteral("org.offline.stored"), {served(QStringLiteral("2"))}, QStringLiteral("Stored"));
        QVERIFY(loadList("{'uid': 'org.offline.stored', 'version': '2'}"));
        // The online run leaves the metadata in the data directory, which the offline task below
        // depends on.
        QVERIFY(MetaTests::run(makeTask()));

        // The fresh index has nothing in memory, so what the offline task finds must come from
        // disk. The instance is made anew as well, which is why the list has to be loaded a second
        // time.
        auto earlier = m_fixture.replaceIndex(std::make_unique<Meta::Index>());
        // Puts the earlier index back even when a failed check leaves the function early. The task
        // is declared after this guard and thus destroyed before it, so it never outlives the
        // instance that the guard ends.
        const auto restore = qScopeGuard([&] { m_fixture.replaceIndex(std::move(earlier)); });
        QVERIFY(loadList("{'uid': 'org.offline.stored', 'version': '2'}"));
        // The online run has already sent requests, so the comparison at the end is with this
        // number and not with zero.
        const qsizetype sent = m_fixture.service().server().received().size();
        auto task = makeTask(Mode::Resolve, Net::Mode::Offline);
        task->start();
        QVERIFY(task->isFinished());
        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
        QVERIFY(list()->getComponent(QStringLiteral("org.offline.stored"))->getVersionFile());
        QCOMPARE(m_fixture.service().server().received().size(), sent);
    }

    void failedLoadsAreListed()
    {
        // One component can be loaded and the other cannot; the reason must name just the failing
        // one.
        QVERIFY(loadList("{'uid': 'org.lwjgl', 'version': '2.9.1'}, {'uid': 'org.unknown', 'version': '7'}"));
        auto task = makeTask();
        QVERIFY(!MetaTests::run(task));
        QCOMPARE(task->failReason(), QStringLiteral("Component metadata update task failed while downloading from remote server:\n"
                                                    "Could not download metadata for org.unknown 7. Please change the version or try "
                                                    "again later."));
    }

    void abortingPendingLoadsFailsWithBoth()
    {
        QVERIFY(loadList("{'uid': 'org.pending.one', 'version': '1'}, {'uid': 'org.pending.two', 'version': '2'}"));
        auto task = makeTask();
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        QVERIFY(task->isRunning());
        QVERIFY(task->canAbort());
        QVERIFY(task->abort());
        // The signal may already have come during abort(). Waiting for it then would run into the
        // timeout, so the count is looked at first.
        QVERIFY(finished.count() == 1 || finished.wait());
        // Both aborted loads are reported, one line each and in list order, and not merely the
        // first.
        QCOMPARE(task->failReason(), QStringLiteral("Component metadata update task failed while downloading from remote server:\n"
                                                    "Could not download metadata for org.pending.one 1. Please change the version or "
                                                    "try again later.\n"
                                                    "Could not download metadata for org.pending.two 2. Please change the version or "
                                                    "try again later."));
    }

    // What the requirers show about their requirements once the resolution ends.
    void requirementProblems_data()
    {
        // The problems are those of org.a, the requirer. An empty failure text means that the task
        // has to succeed.
        QTest::addColumn<QByteArray>("components");
        QTest::addColumn<QList<QByteArray>>("patches");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<QString>("failure");
        const QByteArray ab = "{'uid': 'org.a'}, {'uid': 'org.b'}";
        const QByteArray b1 = "{'uid': 'org.b', 'name': 'B', 'version': '1'}";
        // A missed suggestion is a warning on the requirer and does not stop the task. The text
        // says "B" because the local file gives a name.
        QTest::newRow("unmet suggestion") << ab
                                          << QList<QByteArray>{"{'uid': 'org.a', 'requires': [{'uid': 'org.b', 'suggests': '2'}]}", b1}
                                          << QStringList{"B, a dependency of this component, is not the suggested version 2"} << "";
        // B is at 1 while 2 is required and 3 suggested. The exact version is reported alone, and
        // unlike a missed suggestion it makes the task fail.
        QTest::newRow("unmet exact version, no suggestion warning")
            << ab << QList<QByteArray>{"{'uid': 'org.a', 'requires': [{'uid': 'org.b', 'equals': '2', 'suggests': '3'}]}", b1}
            << QStringList{"B, a dependency of this component, is not the required version 2"} << "Instance has conflicting dependencies.";
        QTest::newRow("met exact version, unmet suggestion")
            << ab << QList<QByteArray>{"{'uid': 'org.a', 'requires': [{'uid': 'org.b', 'equals': '1', 'suggests': '3'}]}", b1}
            << QStringList{"B, a dependency of this component, is not the suggested version 3"} << "";
        // The text breaks off after "version", so it is no valid JSON. No name can be read from
        // it, and the message falls back to the uid.
        QTest::newRow("dependency with a broken file")
            << ab << QList<QByteArray>{"{'uid': 'org.a', 'requires': [{'uid': 'org.b'}]}", "{'uid': 'org.b', 'version': "}
            << QStringList{"org.b, a dependency of this component, has reported issues"} << "";
        // Components are examined in list order: org.a comes first, when org.b does not yet have
        // its warning about org.c. The next row turns the order round.
        QTest::newRow("later dependency's own findings do not count")
            << QByteArray("{'uid': 'org.a'}, {'uid': 'org.b'}, {'uid': 'org.c'}")
            << QList<QByteArray>{"{'uid': 'org.a', 'requires': [{'uid': 'org.b'}]}",
                                 "{'uid': 'org.b', 'name': 'B', 'requires': [{'uid': 'org.c', 'suggests': '2'}]}",
                                 "{'uid': 'org.c', 'version': '1'}"}
            << QStringList{} << "";
        QTest::newRow("earlier dependency's findings count")
            << QByteArray("{'uid': 'org.b'}, {'uid': 'org.c'}, {'uid': 'org.a'}")
            << QList<QByteArray>{"{'uid': 'org.a', 'requires': [{'uid': 'org.b'}]}",
                                 "{'uid': 'org.b', 'name': 'B', 'requires': [{'uid': 'org.c', 'suggests': '2'}]}",
                                 "{'uid': 'org.c', 'version': '1'}"}
            << QStringList{"B, a dependency of this component, has reported issues"} << "";
        // The conflict is declared against a component with a local file, and for such a one no
        // warning is given. The row after it has the same conflict with a component from the
        // metadata.
        QTest::newRow("conflict with a custom component")
            << ab << QList<QByteArray>{"{'uid': 'org.a', 'conflicts': [{'uid': 'org.b'}]}", b1} << QStringList{} << "";
        QTest::newRow("conflict with a metadata component")
            << QByteArray("{'uid': 'org.a'}, {'uid': 'org.conflicting', 'version': '1'}")
            << QList<QByteArray>{"{'uid': 'org.a', 'name': 'A', 'conflicts': [{'uid': 'org.conflicting'}]}"}
            << QStringList{"Conflicting and A are known to not work together. It is recommended to remove one of them."} << "";
    }
    void requirementProblems()
    {
        QFETCH(QByteArray, components);
        QFETCH(QList<QByteArray>, patches);
        QFETCH(QStringList, problems);
        QFETCH(QString, failure);
        QVERIFY(loadList(components, patches));
        auto task = makeTask();
        QCOMPARE(MetaTests::run(task), failure.isEmpty());
        QCOMPARE(task->failReason(), failure);
        QCOMPARE(problemsOf(QStringLiteral("org.a")), problems);
    }

    // How missing requirements are added and pinned versions changed, or why they cannot be.
    void resolution_data()
    {
        // The column "contents" is the whole list after the task, also for the failing rows, so it
        // shows what a failed resolution leaves behind.
        QTest::addColumn<QByteArray>("components");
        QTest::addColumn<QList<QByteArray>>("patches");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Net::Mode>("netmode");
        QTest::addColumn<QStringList>("contents");
        QTest::addColumn<QString>("failure");
        const auto resolve = Mode::Resolve;
        const auto online = Net::Mode::Online;
        const QByteArray lwjglOnly = "{'uid': 'org.x', 'requires': [{'uid': 'org.lwjgl'}]}";
        // One wants 3.2.2 and the other 3.3.1, and no single version can serve both. Nothing is
        // added, and the list stays as it was.
        QTest::newRow("exact versions disagree")
            << QByteArray("{'uid': 'org.x'}, {'uid': 'org.y'}")
            << QList<QByteArray>{"{'uid': 'org.x', 'version': '1', 'requires': [{'uid': 'org.lwjgl3', 'equals': '3.2.2'}]}",
                                 "{'uid': 'org.y', 'version': '1', 'requires': [{'uid': 'org.lwjgl3', 'equals': '3.3.1'}]}"}
            << resolve << online << QStringList{"org.x@1", "org.y@1"} << "Conflicting requirements detected during dependency checking!";
        // org.lwjgl is inserted between the two: after org.y, which does not need it, and before
        // org.x, which does.
        QTest::newRow("built-in default, before the first requirer")
            << QByteArray("{'uid': 'org.y'}, {'uid': 'org.x'}") << QList<QByteArray>{"{'uid': 'org.y', 'version': '1'}", lwjglOnly}
            << resolve << online << QStringList{"org.y@1", "org.lwjgl@2.9.1", "org.x@"} << "";
        // Being disabled does not take a component's requirements out of the resolution.
        QTest::newRow("requirement of a disabled component")
            << QByteArray("{'uid': 'org.x', 'disabled': true}") << QList<QByteArray>{lwjglOnly} << resolve << online
            << QStringList{"org.lwjgl@2.9.1", "org.x@"} << "";
        // The two rows that use these files differ just in the list order. Both expect 3.3.1, so
        // the higher suggestion wins and not the first or the last one seen.
        const QList<QByteArray> twoSuggestions{"{'uid': 'org.x', 'requires': [{'uid': 'org.lwjgl3', 'suggests': '3.3.1'}]}",
                                               "{'uid': 'org.y', 'requires': [{'uid': 'org.lwjgl3', 'suggests': '3.2.2'}]}"};
        QTest::newRow("higher suggestion first") << QByteArray("{'uid': 'org.x'}, {'uid': 'org.y'}") << twoSuggestions << resolve << online
                                                 << QStringList{"org.lwjgl3@3.3.1", "org.x@", "org.y@"} << "";
        QTest::newRow("higher suggestion last") << QByteArray("{'uid': 'org.y'}, {'uid': 'org.x'}") << twoSuggestions << resolve << online
                                                << QStringList{"org.lwjgl3@3.3.1", "org.y@", "org.x@"} << "";
        const QByteArray needsIntermediary = "{'uid': 'org.x', 'requires': [{'uid': 'net.fabricmc.intermediary'}]}";
        QTest::newRow("intermediary follows the game")
            << QByteArray("{'uid': 'net.minecraft'}, {'uid': 'org.x'}")
            << QList<QByteArray>{"{'uid': 'net.minecraft', 'version': '1.20.1'}", needsIntermediary} << resolve << online
            << QStringList{"net.minecraft@1.20.1", "net.fabricmc.intermediary@1.20.1", "org.x@"} << "";
        // With no game to take a version from, the intermediary is added with an empty one and its
        // load fails. That is the reason for the blank before the full stop in the expected text.
        QTest::newRow("intermediary without a game") << QByteArray("{'uid': 'org.x'}") << QList<QByteArray>{needsIntermediary} << resolve
                                                     << online << QStringList{"net.fabricmc.intermediary@", "org.x@"}
                                                     << "Component metadata update task failed while downloading from remote server:\n"
                                                        "Could not download metadata for net.fabricmc.intermediary . Please change the "
                                                        "version or try again later.";
        const QByteArray pinsLwjgl = "{'uid': 'org.x', 'requires': [{'uid': 'org.lwjgl3', 'equals': '3.3.1'}]}";
        // The mark as a dependency allows the change from 3.2.2 to 3.3.1. The next two rows show
        // what prevents it: a component without the mark, and a version fixed by a local file.
        QTest::newRow("dependency-only version is changed")
            << QByteArray("{'uid': 'org.x'}, {'uid': 'org.lwjgl3', 'version': '3.2.2', 'dependencyOnly': true}")
            << QList<QByteArray>{pinsLwjgl} << resolve << online << QStringList{"org.x@", "org.lwjgl3@3.3.1"} << "";
        QTest::newRow("the user's version is kept")
            << QByteArray("{'uid': 'org.x'}, {'uid': 'org.lwjgl3', 'version': '3.2.2'}") << QList<QByteArray>{pinsLwjgl} << resolve
            << online << QStringList{"org.x@", "org.lwjgl3@3.2.2"} << "Instance has conflicting dependencies.";
        QTest::newRow("a custom version is kept")
            << QByteArray("{'uid': 'org.x'}, {'uid': 'org.lwjgl3', 'dependencyOnly': true}")
            << QList<QByteArray>{pinsLwjgl, "{'uid': 'org.lwjgl3', 'version': '3.2.2'}"} << resolve << online
            << QStringList{"org.x@", "org.lwjgl3@3.2.2"} << "Instance has conflicting dependencies.";
        // The missing requirement is reported but not added, so the list still has its one
        // component.
        QTest::newRow("check only") << QByteArray("{'uid': 'org.x'}") << QList<QByteArray>{lwjglOnly} << Mode::CheckOnly << online
                                    << QStringList{"org.x@"} << "Instance has unresolved dependencies while loading/checking for launch.";
        // The mode asks for a resolution here; being offline is enough to turn it into a check
        // with the same outcome as in the row above.
        QTest::newRow("offline checks only") << QByteArray("{'uid': 'org.x'}") << QList<QByteArray>{lwjglOnly} << resolve
                                             << Net::Mode::Offline << QStringList{"org.x@"}
                                             << "Instance has unresolved dependencies while loading/checking for launch.";
        // Nothing requires org.x, so it goes first. With it goes the last component that needed
        // org.y, which then has to follow, while org.z is untouched.
        const QList<QByteArray> obsoleteChain{"{'uid': 'org.x', 'volatile': true, 'requires': [{'uid': 'org.y'}]}",
                                              "{'uid': 'org.y', 'volatile': true}", "{'uid': 'org.z', 'version': '1'}"};
        const QByteArray obsoleteList =
            "{'uid': 'org.x', 'dependencyOnly': true}, {'uid': 'org.y', 'dependencyOnly': true}, {'uid': 'org.z'}";
        QTest::newRow("obsolete components go, and what only they needed")
            << obsoleteList << obsoleteChain << resolve << online << QStringList{"org.z@1"} << "";
        QTest::newRow("obsolete components go also when only checking")
            << obsoleteList << obsoleteChain << resolve << Net::Mode::Offline << QStringList{"org.z@1"} << "";
        // The component qualifies for removal, but the important flag makes the list refuse it.
        // The task has to accept that and still end with success.
        QTest::newRow("an obsolete component the list keeps")
            << QByteArray("{'uid': 'org.x', 'dependencyOnly': true, 'important': true}")
            << QList<QByteArray>{"{'uid': 'org.x', 'version': '1', 'volatile': true}"} << resolve << online << QStringList{"org.x@1"} << "";
    }
    void resolution()
    {
        QFETCH(QByteArray, components);
        QFETCH(QList<QByteArray>, patches);
        QFETCH(Mode, mode);
        QFETCH(Net::Mode, netmode);
        QFETCH(QStringList, contents);
        QFETCH(QString, failure);
        QVERIFY(loadList(components, patches));
        auto task = makeTask(mode, netmode);
        QCOMPARE(MetaTests::run(task), failure.isEmpty());
        QCOMPARE(task->failReason(), failure);
        // The fetched column hides the method of the same name, so the method is called through
        // this.
        QCOMPARE(this->contents(), contents);
        // What the resolver added is there only because something needs it.
        for (int row = 0; row < list()->rowCount(); ++row) {
            const auto component = list()->getComponent(row);
            // The uid is searched for together with its quotes; otherwise "org.lwjgl" would be
            // found inside "'org.lwjgl3'" and an added component would be taken for one of the
            // list file.
            if (!components.contains("'" + component->getID().toUtf8() + "'"))
                QVERIFY2(component->isDependencyOnly(), qPrintable(component->getID()));
        }
    }

    void conflictingRequirersShowWhatIsMissing()
    {
        QVERIFY(loadList("{'uid': 'org.x'}, {'uid': 'org.y'}",
                         {"{'uid': 'org.x', 'name': 'X', 'requires': [{'uid': 'org.lwjgl3', 'equals': '3.2.2'}]}",
                          "{'uid': 'org.y', 'name': 'Y', 'requires': [{'uid': 'org.lwjgl3', 'equals': '3.3.1'}]}"}));
        LogCapture log;
        QVERIFY(!MetaTests::run(makeTask()));
        // Each requirer shows the version it asked for itself, so the user can see from the two
        // messages which components disagree.
        QCOMPARE(problemsOf(QStringLiteral("org.x")), QStringList{"X is missing requirement org.lwjgl3 3.2.2"});
        QCOMPARE(problemsOf(QStringLiteral("org.y")), QStringList{"Y is missing requirement org.lwjgl3 3.3.1"});
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("Conflicting requirements: org.lwjgl3 versions: 3.2.2;3.3.1")), 1);
    }

    // The user moves the game to another version: what depends on it follows.
    void importantVersionChange_data()
    {
        // An empty loaderProblems means that the loader must show none at all; otherwise the named
        // ones have to be among those shown.
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QStringList>("contents");
        QTest::addColumn<QStringList>("loaderProblems");
        QTest::addColumn<QString>("failure");
        QTest::newRow("recommended loader for the new game")
            << "net.minecraftforge" << QStringList{"org.lwjgl3@3.3.3", "net.minecraft@1.21", "net.minecraftforge@51.0"} << QStringList{}
            << "";
        // The loader stays at 1.0 for lack of a better version. Its requirement on game 1.20.1 is
        // then unmet, so it shows both the failed search and the wrong game version.
        QTest::newRow("no loader for the new game")
            << "org.legacy.loader" << QStringList{"org.lwjgl3@3.3.3", "net.minecraft@1.21", "org.legacy.loader@1.0"}
            << QStringList{"No compatible version of Legacy Loader found for Minecraft 1.21",
                           "Minecraft, a dependency of this component, is not the required version 1.20.1"}
            << "Instance has conflicting dependencies.";
    }
    void importantVersionChange()
    {
        QFETCH(QString, loader);
        QFETCH(QStringList, contents);
        QFETCH(QStringList, loaderProblems);
        QFETCH(QString, failure);
        const QString loaderVersion = loader == QLatin1String("net.minecraftforge") ? QStringLiteral("47.0") : QStringLiteral("1.0");
        QVERIFY(loadList(json("{'uid': 'net.minecraft', 'version': '1.20.1', 'important': true}, {'uid': '%1', 'version': '%2'}")
                             .replace("%1", loader.toUtf8())
                             .replace("%2", loaderVersion.toUtf8())));
        // Settles the list for 1.20.1 first, so that the change starts from a complete list,
        // including the org.example.old that must disappear afterwards.
        QVERIFY(MetaTests::run(makeTask()));
        QCOMPARE(this->contents(),
                 (QStringList{"org.lwjgl3@3.3.1", "org.example.old@1", "net.minecraft@1.20.1", loader + "@" + loaderVersion}));

        // The change starts the list's own resolution, which may end at once when all is loaded already.
        LogCapture log;
        QVERIFY(list()->setComponentVersion(QStringLiteral("net.minecraft"), QStringLiteral("1.21"), true));
        // Polls the list instead of waiting for a signal, which could have been sent before anyone
        // listened.
        QTRY_VERIFY(!list()->getCurrentTask());
        const QString outcome = failure.isEmpty() ? QStringLiteral("Component list update/resolve task succeeded")
                                                  : QStringLiteral("Component list update/resolve task failed. Reason: ") + failure;
        // The task belongs to the list and is not at hand here, so its result is read from the
        // log. The capture began after the first task, which is why exactly one message is
        // expected.
        QCOMPARE(log.count(QtDebugMsg, outcome), 1);
        QCOMPARE(this->contents(), contents);
        const QStringList problems = problemsOf(loader);
        for (const QString& problem : loaderProblems)
            QVERIFY2(problems.contains(problem), qPrintable(problems.join(" | ")));
        // The loop above checks nothing when no problem is expected, so that case needs its own
        // comparison.
        if (loaderProblems.isEmpty())
            QCOMPARE(problems, QStringList{});
    }

    // Requirements that never settle end the task instead of loading without end.
    void resolutionIsBounded_data()
    {
        QTest::addColumn<QByteArray>("components");
        QTest::addColumn<QString>("changing");
        // Both are marked as dependencies so that the task is free to change them. Without the
        // mark it would end with conflicting dependencies instead of going round.
        QTest::newRow("versions that undo each other")
            << QByteArray(
                   "{'uid': 'org.pin.a', 'version': '1', 'dependencyOnly': true}, {'uid': 'org.pin.b', 'version': '1', "
                   "'dependencyOnly': true}")
            << "org.pin.";
        QTest::newRow("an endless chain") << QByteArray("{'uid': 'org.chain.c0', 'version': '1', 'important': true}") << chainPrefix;
    }
    void resolutionIsBounded()
    {
        QFETCH(QByteArray, components);
        QFETCH(QString, changing);
        QVERIFY(loadList(components));
        auto task = makeTask();
        QVERIFY(!MetaTests::run(task));
        // The number of rounds is taken from the task's own constant, so a new limit needs no
        // change here as long as the chain stays longer than it.
        const QString expected = QStringLiteral(
                                     "The components' requirements could not be resolved: after %1 rounds they still add or change "
                                     "components (")
                                     .arg(ComponentUpdateTask::maxResolutionPasses);
        QVERIFY2(task->failReason().startsWith(expected), qPrintable(task->failReason()));
        QVERIFY2(task->failReason().contains(changing), qPrintable(task->failReason()));
        QVERIFY(task->failReason().endsWith(QStringLiteral("They may require each other in a cycle or without end.")));
        // Shows that the list did not grow out of hand: the chain starts with one component and
        // gains about one each round, while the pinned pair stays at two.
        QVERIFY(list()->rowCount() <= ComponentUpdateTask::maxResolutionPasses + 2);
    }

    // A uid that cannot name a file names no metadata either, and is never added.
    void invalidUidsAreSkipped()
    {
        const QString outside = m_fixture.folder(QStringLiteral("../outside.json"));
        QVERIFY(loadList("{'uid': '../outside', 'version': '1'}, {'uid': 'org.x'}",
                         {"{'uid': 'org.x', 'name': 'X', 'requires': [{'uid': '../../evil', 'equals': '1'}]}"}));
        auto task = makeTask();
        // Components and requirements with an invalid uid do not make the task fail; they are
        // reported as problems of the components concerned.
        QVERIFY(MetaTests::run(task));
        // The list keeps the entry but shows no version for it, although the file gives "1", and
        // nothing was added for the requirement of org.x.
        QCOMPARE(this->contents(), (QStringList{"../outside@", "org.x@"}));
        QVERIFY(!requested(QStringLiteral("..")));
        QVERIFY(!requested(QStringLiteral("outside")));
        QVERIFY(!requested(QStringLiteral("evil")));
        QVERIFY(!QFileInfo::exists(outside));
        // The requirement is not dropped silently: org.x still says what it lacks, under the uid
        // as it was written.
        QCOMPARE(problemsOf(QStringLiteral("org.x")), QStringList{"X is missing requirement ../../evil 1"});
        QCOMPARE(list()->getComponent(QStringLiteral("../outside"))->getProblemSeverity(), ProblemSeverity::Error);
    }
};

QTEST_MAIN(ComponentUpdateTaskTest)
#include "ComponentUpdateTaskTest.moc"
