/*
 * Tests an instance's component list: loading and saving tvs-pack.json, resolving versions, the
 * item model that shows the list, and the calls that install, move, customize or remove
 * components. The fixture holds the instance and its list and is prepared anew before each test. A
 * test usually writes a list file, loads it through loadList(), changes the list and then compares
 * rows, files on disk and captured log messages. Loading has to come first, because a list that
 * never loaded schedules no save. Changes stay in memory with a save pending until the timer fires
 * or a save is called directly, so tests that inspect the file save first.
 */
#include "ComponentListTestSupport.h"
#include "components/ComponentUpdateTask.h"
#include "components/PackProfile.h"
#include "components/ProfileUtils.h"
#include "settings/SettingsObject.h"
#include "versionfiles/OneSixVersionFormat.h"

#include "../tasks/LogCapture.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUuid>

using ComponentListTests::Fixture;
using ComponentListTests::listWith;
using ComponentListTests::versionFile;

namespace {

// Tests address these by row: the game is 0, LWJGL 1 and the Fabric loader 2. Just the game has a
// version, and its cachedVersion lets the list report 1.20.1 before a resolution has run.
const QByteArray threeComponents = listWith(
    "{\"uid\": \"net.minecraft\", \"version\": \"1.20.1\", \"cachedVersion\": \"1.20.1\"}, {\"uid\": \"org.lwjgl3\"}, "
    "{\"uid\": \"net.fabricmc.fabric-loader\"}");

// Returns the uids in row order, so a comparison with the result checks the order as well as the
// content.
QStringList uidsOf(const PackProfile& list)
{
    QStringList uids;
    for (int row = 0; row < list.rowCount(); ++row)
        uids.append(list.getComponent(row)->getID());
    return uids;
}

// Content that is not valid JSON gives an empty array here, not an error. A check therefore has to
// expect a size or a value to notice a broken file.
QJsonArray componentsIn(const QString& file)
{
    return QJsonDocument::fromJson(TestSupport::readFile(file)).object().value("components").toArray();
}

// A custom version file of the uid that sets the main class.
VersionFile::Ptr withMainClass(const QString& uid, const QString& mainClass)
{
    auto file = ComponentListTests::versionFile(uid);
    file->mainClass = mainClass;
    return file;
}

}  // namespace

class PackProfileTest : public QObject {
    Q_OBJECT

    Fixture m_fixture;

    // Asks the fixture each time and keeps no pointer, because some tests call m_fixture.prepare()
    // a second time and go on with the list it then provides.
    PackProfile* list() const { return m_fixture.list(); }
    QString file() const { return list()->componentsFilePath(); }
    // Finds the timer as a child object of the list. If the list gained a second QTimer child,
    // this could return the wrong one.
    QTimer* saveTimer() const { return list()->findChild<QTimer*>(); }

    // Returns false when either the writing or the loading fails and drops the error text. Tests
    // that check the message call load() themselves.
    bool loadList(const QByteArray& content)
    {
        if (!m_fixture.writeList(content))
            return false;
        return list()->load().has_value();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { QVERIFY(m_fixture.prepare()); }

    void filesThatLoad_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("uids");
        QTest::newRow("no components") << QByteArray("{\"formatVersion\": 1, \"components\": []}") << QStringList{};
        // JSON has a single number type, so 1.0 is the same format version as 1. The same version
        // as text is refused, as filesThatDoNotLoad shows.
        QTest::newRow("version as 1.0") << QByteArray("{\"formatVersion\": 1.0, \"components\": [{\"uid\": \"a\"}]}") << QStringList{"a"};
        QTest::newRow("unknown keys") << QByteArray("{\"formatVersion\": 1, \"extra\": 3, \"components\": [{\"uid\": \"a\", \"x\": 1}]}")
                                      << QStringList{"a"};
        // An empty uid is accepted from a file, whereas appendComponent() refuses a component
        // without one.
        QTest::newRow("empty uid") << listWith("{\"uid\": \"\"}") << QStringList{""};
    }
    void filesThatLoad()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, uids);
        QVERIFY(loadList(content));
        QCOMPARE(uidsOf(*list()), uids);
        // scheduleSave() does nothing on a list that has not loaded. A pending save therefore
        // proves that the load counted as successful, even for a file without components.
        list()->scheduleSave();
        QVERIFY(list()->saveIsScheduled());
    }

    // Each failure leaves an earlier list and its loaded state as they were.
    void filesThatDoNotLoad_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("inner");
        // Errors in the structure of the file share this returned message. The detail goes to the
        // log, where the inner column checks it.
        const QString badFormat = QStringLiteral("Couldn't parse tvs-pack.json : bad file format");
        QTest::newRow("not JSON") << QByteArray("{\"formatVersion\": 1,") << "Couldn't parse file: tvs-pack.json: Error parsing JSON at: "
                                  << "";
        QTest::newRow("not an object") << QByteArray("[]") << "Couldn't parse file: tvs-pack.json is not an object"
                                       << "";
        QTest::newRow("other format version") << QByteArray("{\"formatVersion\": 2, \"components\": []}") << badFormat
                                              << "Invalid component file version, expected 1";
        QTest::newRow("format version as text")
            << QByteArray("{\"formatVersion\": \"1\", \"components\": []}") << badFormat << "Value is not a double";
        QTest::newRow("no components") << QByteArray("{\"formatVersion\": 1}") << badFormat << "Value is missing from its parent object";
        QTest::newRow("component not an object") << listWith("3") << badFormat << "Component must be an object. is not an object";
        QTest::newRow("uid not a string") << listWith("{\"uid\": 5}") << badFormat << "Value is not a string";
        QTest::newRow("bad requirements") << listWith("{\"uid\": \"a\", \"cachedRequires\": {}}") << badFormat
                                          << "'cachedRequires' is not an array";
    }
    void filesThatDoNotLoad()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QFETCH(QString, inner);
        // A good list is loaded first so that the failing load has something to lose. The entry
        // "kept" must still be the one row afterwards.
        QVERIFY(loadList(listWith("{\"uid\": \"kept\"}")));
        QVERIFY(m_fixture.writeList(content));
        LogCapture log;
        const auto loaded = list()->load();
        QVERIFY(!loaded);
        QVERIFY2(loaded.error().startsWith(error), qPrintable(loaded.error()));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("Test| Failed to load the component config")), 1);
        // Rows with an empty inner text are those whose returned error already holds the detail,
        // so no log line is compared for them.
        if (!inner.isEmpty())
            QCOMPARE(log.matching(QtWarningMsg, QStringLiteral("error:")), QStringList{QStringLiteral("error: ") + inner});
        QCOMPARE(uidsOf(*list()), QStringList{"kept"});

        // A first load that fails leaves the list unloaded: nothing is ever saved.
        QVERIFY(m_fixture.prepare());
        QVERIFY(m_fixture.writeList(content));
        QVERIFY(!list()->load());
        // On a loaded list this call schedules a save, as unreadableFileIsNeverSavedOver shows. No
        // pending save here means that the failed first load blocks it.
        list()->setComponentVersion(QStringLiteral("net.minecraft"), QStringLiteral("1.20.1"));
        QVERIFY(!list()->saveIsScheduled());
    }

    void missingFileIsAnError()
    {
        // Relies on prepare() leaving the instance without a list file, so this test must not
        // write one.
        const auto loaded = list()->load();
        QCOMPARE(loaded.error(), QStringLiteral("Components file %1 doesn't exist. This should never happen.").arg(file()));
    }

    void firstOfDuplicateEntriesWins()
    {
        LogCapture log;
        // Entry a comes first with version 1 and again with version 2. Keeping the first leaves a
        // at row 0 and b at row 1; keeping the last would show in the requested version below.
        QVERIFY(loadList(listWith("{\"uid\": \"a\", \"version\": \"1\"}, {\"uid\": \"b\"}, {\"uid\": \"a\", \"version\": \"2\"}")));
        QCOMPARE(uidsOf(*list()), (QStringList{"a", "b"}));
        QCOMPARE(list()->getComponent(QStringLiteral("a"))->getRequestedVersion(), QStringLiteral("1"));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Test| Ignoring duplicate component entry a")), 1);
    }

    // Keys are written only for values that differ from the defaults.
    void writesOnlyWhatDiffersFromTheDefaults()
    {
        // The values here differ from their defaults, so this object must come back from a save
        // key for key.
        const QJsonObject full{{"uid", "org.full"},
                               {"version", "2.0"},
                               {"dependencyOnly", true},
                               {"important", true},
                               {"cachedVersion", "2.0"},
                               {"cachedName", "Full"},
                               {"cachedRequires", QJsonArray{QJsonObject{{"uid", "net.minecraft"}, {"equals", "1.20.1"}}}},
                               {"cachedConflicts", QJsonArray{QJsonObject{{"uid", "org.other"}, {"suggests", "1"}}}},
                               {"cachedVolatile", true}};
        const QJsonObject disabled{{"uid", "org.disabled"}, {"disabled", true}};
        // An important component cannot be disabled: the load leaves it enabled, and the next save
        // therefore drops the "disabled" key.
        const QJsonObject importantDisabled{{"uid", "org.important"}, {"important", true}, {"disabled", true}};
        // Holds default values and one of the wrong type. The text "yes" neither fails the load
        // nor marks the component volatile, so just the uid is left after saving.
        const QJsonObject bare{{"uid", "org.bare"}, {"version", ""}, {"dependencyOnly", false}, {"cachedVolatile", "yes"}};
        const QJsonDocument document(
            QJsonObject{{"formatVersion", 1}, {"components", QJsonArray{full, disabled, importantDisabled, bare}}});
        QVERIFY(loadList(document.toJson()));
        QVERIFY(list()->getComponent(QStringLiteral("org.important"))->isEnabled());
        QVERIFY(!list()->getComponent(QStringLiteral("org.disabled"))->isEnabled());
        QVERIFY(list()->getComponent(QStringLiteral("org.full"))->isCachedVolatile());

        // Writes at once without waiting for the timer, so the file can be read in the next step.
        QVERIFY(list()->save_internal());
        const QJsonObject root = QJsonDocument::fromJson(TestSupport::readFile(file())).object();
        QCOMPARE(root.value("formatVersion").toInt(), 1);
        QCOMPARE(root.value("components").toArray(), (QJsonArray{full, disabled, QJsonObject{{"uid", "org.important"}, {"important", true}},
                                                                 QJsonObject{{"uid", "org.bare"}}}));

        // What was written must load again with the same order and with the nested requirement
        // intact, not merely look right as JSON.
        QVERIFY(list()->load());
        QCOMPARE(uidsOf(*list()), (QStringList{"org.full", "org.disabled", "org.important", "org.bare"}));
        QCOMPARE(list()->getComponent(QStringLiteral("org.full"))->getCachedRequires().begin()->equals, QStringLiteral("1.20.1"));
    }

    void nothingIsScheduledBeforeTheListLoaded()
    {
        LogCapture log;
        list()->scheduleSave();
        // With nothing pending this call has no work. It must neither create the file nor log, so
        // the message count below stays at the one from scheduleSave().
        list()->saveNow();
        QVERIFY(!list()->saveIsScheduled());
        QVERIFY(!saveTimer()->isActive());
        QVERIFY(!QFileInfo::exists(file()));
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Component list should never save if it didn't successfully load")), 1);
    }

    // Every change starts the 5 s again; the burst is written once.
    void aBurstOfChangesIsWrittenOnce()
    {
        QVERIFY(loadList(threeComponents));
        QTimer* timer = saveTimer();
        QCOMPARE(timer->interval(), 5000);
        QVERIFY(timer->isSingleShot());
        LogCapture log;
        // No event loop runs in here, so the timer cannot fire between the changes. Three changes
        // log one "scheduled" message, because the later two find a save already pending and
        // merely restart the countdown.
        for (int i = 0; i < 3; ++i) {
            list()->getComponent(1)->setVersion(QStringLiteral("3.3.%1").arg(i));
            QVERIFY(timer->isActive());
            QVERIFY(timer->remainingTime() > 4000);
        }
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Component list save is scheduled")), 1);
        QCOMPARE(TestSupport::readFile(file()), threeComponents);

        // Cuts the wait from 5 s to 10 ms and restarts the countdown with it. QTRY_VERIFY then
        // processes events until the timeout has done the save.
        timer->setInterval(10);
        timer->start();
        QTRY_VERIFY(!list()->saveIsScheduled());
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Component list save performed now")), 1);
        // The file holds the state at the moment of writing: 3.3.2 from the last pass with i = 2,
        // not the 3.3.0 that first scheduled the save.
        QCOMPARE(componentsIn(file()).at(1).toObject().value("version").toString(), QStringLiteral("3.3.2"));
    }

    // A list file that cannot be read is reported and kept as the user left it.
    void unreadableFileIsNeverSavedOver()
    {
        QVERIFY(loadList(threeComponents));
        const QByteArray broken = "{\"formatVersion\": 1, \"components\": [{\"uid\": ";
        QVERIFY(m_fixture.writeList(broken));
        // The JSON breaks off in the middle, so the reload fails and the three rows loaded earlier
        // stay in memory.
        QVERIFY(!list()->reload(Net::Mode::Offline));
        QCOMPARE(list()->rowCount(), 3);

        LogCapture log;
        QVERIFY(list()->setComponentVersion(QStringLiteral("org.lwjgl3"), QStringLiteral("3.3.3")));
        QVERIFY(list()->saveIsScheduled());
        // Both ways of saving refuse and log the message, which makes the count of 2. The save
        // stays pending, so the change to 3.3.3 is not forgotten.
        list()->saveNow();
        QVERIFY(!list()->save_internal());
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("could not be read; it is left as it is and changes are not saved to it")), 2);
        QCOMPARE(TestSupport::readFile(file()), broken);
        QVERIFY(list()->saveIsScheduled());

        // Once the file is gone, the list is written again.
        QVERIFY(QFile::remove(file()));
        // With the unreadable file gone there is nothing left to protect, and the pending save
        // goes through. It also lifts the block: the save_internal() below succeeds over the file
        // just written.
        list()->saveNow();
        QVERIFY(!list()->saveIsScheduled());
        QCOMPARE(componentsIn(file()).size(), 3);
        list()->getComponent(0)->setVersion(QStringLiteral("1.21"));
        QVERIFY(list()->save_internal());

        // Nor does the instance's end write over it.
        QVERIFY(m_fixture.writeList(broken));
        QVERIFY(!list()->load());
        // Leaves a change waiting when the instance closes, which is the case where a last save
        // could still overwrite the file.
        list()->getComponent(0)->setVersion(QStringLiteral("1.22"));
        // file() asks the list for its path, so the path is taken while the instance is still
        // open.
        const QString path = file();
        m_fixture.close();
        QCOMPARE(TestSupport::readFile(path), broken);
    }

    void reloadWhileAResolutionRuns()
    {
        QVERIFY(m_fixture.writeList(threeComponents));
        QVERIFY(list()->reload(Net::Mode::Online));
        // Held here so that the stopped task can still be asked for its state after the list has
        // moved on to another.
        const auto running = list()->getCurrentTask();
        QVERIFY(running && running->isRunning());
        QCOMPARE(running->netMode(), Net::Mode::Online);

        // The same mode: the running resolution goes on and nothing is read again. (What the resolution
        // changed so far is written first, or the reload would write it over the new file.)
        list()->saveNow();
        QVERIFY(m_fixture.writeList(listWith("{\"uid\": \"only\"}")));
        // Gives the uid a local component file, so that the offline resolution further down can
        // succeed without metadata.
        QVERIFY(TestSupport::writeFile(list()->patchFilePathForUid(QStringLiteral("only")), "{\"uid\": \"only\", \"version\": \"1\"}"));
        // Answers true although the file was not read: it now names one component, while the list
        // keeps its three rows.
        QVERIFY(list()->reload(Net::Mode::Online));
        QCOMPARE(list()->getCurrentTask(), running);
        QCOMPARE(list()->rowCount(), 3);

        // Another mode: the running one is stopped quietly and the file read again.
        LogCapture log;
        QVERIFY(list()->reload(Net::Mode::Offline));
        // The stop is visible on the task, which ends unsuccessfully with the interrupted download
        // as its reason. The list logs no failed resolution for it, because the reload itself
        // asked for the stop.
        QVERIFY(running->isFinished() && !running->wasSuccessful());
        QVERIFY2(running->failReason().contains(QStringLiteral("Could not download metadata for net.minecraft 1.20.1.")),
                 qPrintable(running->failReason()));
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("update/resolve task failed")), 0);
        QCOMPARE(uidsOf(*list()), QStringList{"only"});
        // Offline, the new resolution reads only the local file and has ended within the reload.
        QVERIFY(!list()->getCurrentTask());
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Component list update/resolve task succeeded")), 1);
    }

    void moving_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<PackProfile::MoveDirection>("direction");
        QTest::addColumn<QStringList>("order");
        const QString a = QStringLiteral("net.minecraft"), b = QStringLiteral("org.lwjgl3"),
                      c = QStringLiteral("net.fabricmc.fabric-loader");
        QTest::newRow("middle up") << 1 << PackProfile::MoveDirection::Up << QStringList{b, a, c};
        QTest::newRow("middle down") << 1 << PackProfile::MoveDirection::Down << QStringList{a, c, b};
        // Row 0 has no row above and trades places with row 2, so a, b, c becomes c, b, a and the
        // middle stays. Moving the last row down has no such wrap and changes nothing.
        QTest::newRow("first up swaps with the last") << 0 << PackProfile::MoveDirection::Up << QStringList{c, b, a};
        QTest::newRow("last down") << 2 << PackProfile::MoveDirection::Down << QStringList{a, b, c};
        QTest::newRow("before the first") << -1 << PackProfile::MoveDirection::Down << QStringList{a, b, c};
        QTest::newRow("past the last") << 3 << PackProfile::MoveDirection::Up << QStringList{a, b, c};
    }
    void moving()
    {
        QFETCH(int, row);
        QFETCH(PackProfile::MoveDirection, direction);
        QFETCH(QStringList, order);
        QVERIFY(loadList(threeComponents));
        // Watches the model during the move and reports inconsistent signals, indexes or row
        // counts as test failures.
        QAbstractItemModelTester tester(list(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList before = uidsOf(*list());
        const auto profile = list()->getProfile();
        list()->move(row, direction);
        QCOMPARE(uidsOf(*list()), order);
        // Where the expected order equals the starting one, the move must be a true no-op: the
        // same profile object and no save pending. A real move drops the profile and schedules a
        // save.
        const bool moved = order != before;
        QCOMPARE(list()->getProfile() != profile, moved);
        QCOMPARE(list()->saveIsScheduled(), moved);
        // Looks the component up by uid after the rows have changed, so that the uid lookup is
        // checked along with the order.
        QCOMPARE(list()->getComponent(order.first())->getID(), order.first());
    }

    void removing()
    {
        // A local jar mod: its component file and its jar go, other local files stay.
        auto jarModFile = versionFile(QStringLiteral("org.tarvoss.jarmod.test"));
        auto jar = std::make_shared<Library>(GradleSpecifier(QStringLiteral("org.tarvoss.jarmods:test:1")));
        // With this hint and the file name below, the library stands for jarmods/mod.jar in the
        // instance. That is the file remove() has to delete together with the component file.
        jar->setHint(QStringLiteral("local"));
        jar->setFilename(QStringLiteral("mod.jar"));
        jarModFile->jarMods.append(jar);
        const QString patch = m_fixture.folder(QStringLiteral("patches/org.tarvoss.jarmod.test.json"));
        const QString jarFile = m_fixture.folder(QStringLiteral("jarmods/mod.jar"));
        const QString otherJar = m_fixture.folder(QStringLiteral("jarmods/other.jar"));
        QVERIFY(TestSupport::writeFile(patch, OneSixVersionFormat::versionFileToJson(jarModFile).toJson()));
        QVERIFY(TestSupport::writeFile(jarFile));
        QVERIFY(TestSupport::writeFile(otherJar));
        QVERIFY(loadList(listWith("{\"uid\": \"net.minecraft\", \"important\": true}")));
        // The component is given its version file directly, so remove() can learn about the jar
        // without a resolution having run.
        list()->appendComponent(makeShared<Component>(list(), QStringLiteral("org.tarvoss.jarmod.test"), jarModFile));

        LogCapture log;
        // An important component is refused with a warning. None of the three refused calls may
        // change the list, which is why the final comparison of uids expects just the jar mod to
        // be gone.
        QVERIFY(!list()->remove(QStringLiteral("net.minecraft")));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Test| Patch net.minecraft is non-removable")), 1);
        QVERIFY(!list()->remove(QStringLiteral("org.absent")));
        // The list has two rows, so row 5 is out of range and must be refused, not read past the
        // end.
        QVERIFY(!list()->remove(qsizetype(5)));

        const auto profile = list()->getProfile();
        QVERIFY(list()->remove(QStringLiteral("org.tarvoss.jarmod.test")));
        QCOMPARE(uidsOf(*list()), QStringList{"net.minecraft"});
        QVERIFY(!QFileInfo::exists(patch));
        QVERIFY(!QFileInfo::exists(jarFile));
        QVERIFY(QFileInfo::exists(otherJar));
        QVERIFY(list()->getProfile() != profile);
    }

    void settingAVersion()
    {
        QVERIFY(loadList(threeComponents));
        // A uid that is not in the list yet is appended at the end, and true as the last argument
        // marks it important. This starts no resolution.
        QVERIFY(list()->setComponentVersion(QStringLiteral("org.new"), QStringLiteral("1.0"), true));
        QCOMPARE(uidsOf(*list()).last(), QStringLiteral("org.new"));
        QVERIFY(list()->getComponent(QStringLiteral("org.new"))->isImportant());
        QVERIFY(!list()->getCurrentTask());

        QVERIFY(list()->setComponentVersion(QStringLiteral("org.lwjgl3"), QStringLiteral("3.3.3"), false));
        QVERIFY(!list()->getCurrentTask());
        QCOMPARE(list()->getComponent(QStringLiteral("org.lwjgl3"))->getRequestedVersion(), QStringLiteral("3.3.3"));

        // Changing the version of the game component, again with true, starts an online resolution
        // at once, unlike the two calls before.
        QVERIFY(list()->setComponentVersion(QStringLiteral("net.minecraft"), QStringLiteral("1.21"), true));
        QVERIFY(list()->getCurrentTask());
        QCOMPARE(list()->getCurrentTask()->netMode(), Net::Mode::Online);
        const auto action = list()->getComponent(QStringLiteral("net.minecraft"))->getUpdateAction();
        // std::get throws if the update action is of another kind, so a wrong action cannot pass.
        // The action keeps the version that was in use before the change.
        QCOMPARE(std::get<UpdateActionImportantChanged>(action).oldVersion, QStringLiteral("1.20.1"));
        // The request is already 1.21, but the resolution has not finished, so the version
        // reported for the component is still the cached 1.20.1. An unknown uid gives an empty
        // string.
        QCOMPARE(list()->getComponentVersion(QStringLiteral("net.minecraft")), QStringLiteral("1.20.1"));
        QCOMPARE(list()->getComponentVersion(QStringLiteral("org.absent")), QString());
    }

    void latestGameVersionFromTheMetadata_data()
    {
        QTest::addColumn<bool>("releaseOnly");
        QTest::addColumn<QString>("expected");
        QTest::newRow("releases only") << true << "1.21";
        QTest::newRow("any type") << false << "24w01a";
    }
    void latestGameVersionFromTheMetadata()
    {
        QFETCH(bool, releaseOnly);
        QFETCH(QString, expected);
        // The second value of an entry sets its age: 100, 200 and 300 make the snapshot the
        // newest. Releases only therefore gives 1.21, and with every type allowed the answer is
        // 24w01a.
        m_fixture.serveComponent(
            QStringLiteral("net.minecraft"),
            {{QStringLiteral("1.20.1"), 100}, {QStringLiteral("1.21"), 200}, {QStringLiteral("24w01a"), 300, QStringLiteral("snapshot")}},
            QStringLiteral("Minecraft"));
        QVERIFY(loadList(threeComponents));
        QVERIFY(list()->updateLatestMinecraft(releaseOnly));
        QCOMPARE(list()->getComponent(QStringLiteral("net.minecraft"))->getRequestedVersion(), expected);
        QVERIFY(list()->getCurrentTask());
        // The newest version is already requested, so the same call now answers false.
        QVERIFY(!list()->updateLatestMinecraft(releaseOnly));

        // Starts over with a list that lacks net.minecraft. There is no component to update, so
        // the call answers false and adds none.
        QVERIFY(m_fixture.prepare());
        QVERIFY(loadList(listWith("{\"uid\": \"org.lwjgl3\"}")));
        QVERIFY(!list()->updateLatestMinecraft(releaseOnly));
    }

    void modelShowsNameVersionStateAndProblems()
    {
        QVERIFY(
            loadList(listWith("{\"uid\": \"net.minecraft\", \"cachedVersion\": \"1.20.1\", \"cachedName\": \"Minecraft\", \"important\": "
                              "true}, {\"uid\": \"org.lwjgl3\", \"disabled\": true}")));
        // This row brings its own version file, so it shows as "1.0 (Custom)" and has no problem
        // icon, unlike the unresolved game row.
        list()->appendComponent(makeShared<Component>(list(), QStringLiteral("org.custom"), versionFile(QStringLiteral("org.custom"))));
        QAbstractItemModelTester tester(list(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list()->columnCount(), 2);
        QCOMPARE(list()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(list()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Version"));
        QVERIFY(!list()->headerData(0, Qt::Vertical).isValid());
        QCOMPARE(list()->index(0, 0).data().toString(), QStringLiteral("Minecraft"));
        // Without a cachedName the uid stands in as the name.
        QCOMPARE(list()->index(1, 0).data().toString(), QStringLiteral("org.lwjgl3"));
        QCOMPARE(list()->index(2, 1).data().toString(), QStringLiteral("1.0 (Custom)"));
        QCOMPARE(list()->index(0, 0).data(Qt::DecorationRole).toString(), QStringLiteral("error"));
        QVERIFY(!list()->index(2, 0).data(Qt::DecorationRole).isValid());
        QCOMPARE(list()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(list()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!list()->index(1, 1).data(Qt::CheckStateRole).isValid());
        // An important row shows a checked box that cannot be switched. The version column has no
        // box at all.
        QVERIFY(!list()->index(0, 0).flags().testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(list()->index(1, 0).flags().testFlag(Qt::ItemIsUserCheckable));

        // While the instance runs no row can be switched.
        QSignalSpy changed(list(), &QAbstractItemModel::dataChanged);
        m_fixture.instance()->setRunning(true);
        QCOMPARE(changed.count(), 1);
        // dataChanged passes the top left and the bottom right index, so argument 1 is the end of
        // the range. One signal that reaches row 2 covers the list to its last row.
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);
        QVERIFY(!list()->index(1, 0).flags().testFlag(Qt::ItemIsUserCheckable));
        m_fixture.instance()->setRunning(false);
        QVERIFY(list()->index(1, 0).flags().testFlag(Qt::ItemIsUserCheckable));

        // Row 1 was loaded as disabled and ends up enabled although Unchecked is passed: the call
        // switches the state and does not take it from the value.
        QVERIFY(list()->setData(list()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(list()->getComponent(1)->isEnabled());
        // Refused because row 0 is important. The next call is refused because just the check box
        // can be edited, not the text.
        QVERIFY(!list()->setData(list()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!list()->setData(list()->index(1, 0), QStringLiteral("x"), Qt::EditRole));
        QVERIFY(list()->saveIsScheduled());
    }

    void gameVersionShowsTheAutoUpdate()
    {
        QVERIFY(loadList(threeComponents));
        // The list follows the setting from its first read on.
        QCOMPARE(list()->index(0, 1).data().toString(), QStringLiteral("1.20.1"));
        QSignalSpy changed(list(), &QAbstractItemModel::dataChanged);
        m_fixture.instance()->settings()->set(QStringLiteral("UseLatestMinecraftVersion"), true);
        QCOMPARE(changed.count(), 1);
        // The signal spans both columns of row 0, the game's row, so views need not refresh the
        // other components.
        QCOMPARE(changed.first().at(0).toModelIndex(), list()->index(0, 0));
        QCOMPARE(changed.first().at(1).toModelIndex(), list()->index(0, 1));
        QCOMPARE(list()->index(0, 1).data().toString(), QStringLiteral("1.20.1 (auto-update)"));
    }

    // Inserting and toggling keep the profile; everything that reorders or removes drops it.
    void launchProfileIsBuiltOnceUntilDropped()
    {
        QVERIFY(loadList(QByteArray("{\"formatVersion\": 1, \"components\": []}")));
        list()->appendComponent(makeShared<Component>(list(), QStringLiteral("org.game"),
                                                      withMainClass(QStringLiteral("org.game"), QStringLiteral("org.game.Main"))));
        const auto profile = list()->getProfile();
        QCOMPARE(profile->getMainClass(), QStringLiteral("org.game.Main"));
        // The same object comes back, so the profile is built once and then reused.
        QCOMPARE(list()->getProfile(), profile);

        list()->insertComponent(0, makeShared<Component>(list(), QStringLiteral("org.loader"),
                                                         withMainClass(QStringLiteral("org.loader"), QStringLiteral("org.loader.Main"))));
        list()->getComponent(0)->setEnabled(false);
        // Still the old object, although a row was added and disabled. Code that needs such a
        // change in the profile has to call invalidateLaunchProfile().
        QCOMPARE(list()->getProfile(), profile);
        list()->invalidateLaunchProfile();
        // org.loader is disabled and adds nothing to the rebuilt profile, so the main class is
        // that of org.game.
        QCOMPARE(list()->getProfile()->getMainClass(), QStringLiteral("org.game.Main"));
        list()->getComponent(0)->setEnabled(true);
        list()->invalidateLaunchProfile();
        // Components apply in row order and a later main class replaces an earlier one. With the
        // loader at row 0 and the game at row 1, the game wins even though both are enabled.
        QCOMPARE(list()->getProfile()->getMainClass(), QStringLiteral("org.game.Main"));
        list()->move(0, PackProfile::MoveDirection::Down);
        // After the move the loader is last and its main class wins. No separate call to
        // invalidate is needed, since move() drops the profile itself.
        QCOMPARE(list()->getProfile()->getMainClass(), QStringLiteral("org.loader.Main"));
    }

    void insertionsWithoutAUsableUidAreRefused()
    {
        QVERIFY(loadList(listWith("{\"uid\": \"a\", \"version\": \"1\"}")));
        LogCapture log;
        const auto existing = list()->getComponent(QStringLiteral("a"));
        // A refused insertion shows as a warning and an unchanged list. The component already
        // present must stay the same object, not be replaced by the new one.
        list()->appendComponent(makeShared<Component>(list(), QStringLiteral("a")));
        list()->appendComponent(makeShared<Component>(list(), QString()));
        QCOMPARE(list()->rowCount(), 1);
        QCOMPARE(list()->getComponent(QStringLiteral("a")), existing);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Attempt to add a component that is already present!")), 1);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Attempt to add a component with empty ID!")), 1);
        // A row just past the end or below zero gives a null component, so callers can test the
        // result instead of checking the range first.
        QVERIFY(!list()->getComponent(qsizetype(1)));
        QVERIFY(!list()->getComponent(qsizetype(-1)));
    }

    // An uid from an imported file that would lead out of the instance is listed with an error, never used as a path.
    void uidLeadingOutOfTheInstanceIsAProblemNotAPath()
    {
        // Seen from the patches folder, ../../escape.json leaves patches and then the instance and
        // lands on exactly this file. Using the uid as a path would therefore read or delete it.
        const QString outside = m_fixture.folder(QStringLiteral("../escape.json"));
        QVERIFY(TestSupport::writeFile(outside, "{\"uid\": \"victim\"}"));
        LogCapture log;
        QVERIFY(loadList(listWith("{\"uid\": \"../../escape\", \"version\": \"1\"}, {\"uid\": \"net.minecraft\"}")));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("Test| The component's 'uid' contains illegal characters! UID: ../../escape")), 1);
        QCOMPARE(list()->rowCount(), 2);
        // An empty path is the sign that no local file may be used for this uid, so callers have
        // to check for it.
        QCOMPARE(list()->patchFilePathForUid(QStringLiteral("../../escape")), QString());
        const auto escape = list()->getComponent(QStringLiteral("../../escape"));
        QCOMPARE(escape->getProblems().first().description,
                 QStringLiteral("The component's 'uid' contains illegal characters! This can cause security issues."));
        QCOMPARE(list()->index(0, 0).data(Qt::DecorationRole).toString(), QStringLiteral("error"));
        // The problem also reaches the launch profile, not just the row's icon.
        QCOMPARE(list()->getProfile()->getProblemSeverity(), ProblemSeverity::Error);

        QVERIFY(list()->save_internal());
        // The uid is refused as a path but kept as data, so saving writes it back unchanged and
        // the entry does not vanish from the user's list.
        QCOMPARE(componentsIn(file()).first().toObject().value("uid").toString(), QStringLiteral("../../escape"));
        // The entry can still be removed like another component, and the file outside must survive
        // that.
        QVERIFY(list()->remove(QStringLiteral("../../escape")));
        QCOMPARE(TestSupport::readFile(outside), QByteArray("{\"uid\": \"victim\"}"));
    }

    // Jar mods and agents: one component, one copied jar and one local file per source file.
    void installingJarFiles_data()
    {
        QTest::addColumn<bool>("agents");
        QTest::newRow("jar mods") << false;
        QTest::newRow("agents") << true;
    }
    void installingJarFiles()
    {
        QFETCH(bool, agents);
        QVERIFY(loadList(listWith("")));
        const QString sources = m_fixture.folder(QStringLiteral("../sources/"));
        QVERIFY(TestSupport::writeFile(sources + "First Mod.v1.jar", "first"));
        QVERIFY(TestSupport::writeFile(sources + "second.jar", "second"));
        const QStringList paths{sources + "First Mod.v1.jar", sources + "second.jar"};
        if (agents)
            list()->installAgents(paths);
        else
            list()->installJarMods(paths);

        const QString prefix = agents ? QStringLiteral("custom.agent.") : QStringLiteral("custom.jarmod.");
        const QString suffix = agents ? QStringLiteral(" (agent)") : QStringLiteral(" (jar mod)");
        // Agents are copied to the instance's local library folder, jar mods to its folder for jar
        // mods.
        const QString folder = agents ? m_fixture.instance()->getLocalLibraryPath() : m_fixture.instance()->jarModsDir();
        QCOMPARE(list()->rowCount(), 2);
        QVERIFY(list()->saveIsScheduled());
        // The name is cut at the last dot: "First Mod.v1.jar" gives "First Mod.v1", where a cut at
        // the first dot would leave "First Mod".
        const QStringList bases{"First Mod.v1", "second"};
        for (int row = 0; row < 2; ++row) {
            const auto component = list()->getComponent(row);
            QVERIFY2(component->getID().startsWith(prefix), qPrintable(component->getID()));
            // What follows the prefix is a lower-case UUID without braces. The same id names the
            // jar and the library, so source files with equal names do not collide.
            const QString id = component->getID().mid(prefix.size());
            // fromString() gives a null UUID for text it cannot parse, so this checks the form of
            // the id.
            QVERIFY(!QUuid::fromString(id).isNull());
            QCOMPARE(id, id.toLower());
            QCOMPARE(component->getName(), bases[row] + suffix);
            QCOMPARE(TestSupport::readFile(QDir(folder).filePath(id + ".jar")), row == 0 ? QByteArray("first") : QByteArray("second"));

            // Reads the component file back from disk, because a later start depends on that file
            // and not on the object in memory.
            const auto written = ProfileUtils::parseJsonFile(QFileInfo(component->getFilename()), false);
            QCOMPARE(written->uid, component->getID());
            Library::Ptr library;
            if (agents) {
                QCOMPARE(written->agents.size(), 1);
                QCOMPARE(written->agents.first().argument, QString());
                library = written->agents.first().library;
            } else {
                QCOMPARE(written->jarMods.size(), 1);
                library = written->jarMods.first();
            }
            // The library name has the form group:artifact:version, with the id as the artifact
            // and a fixed version of 1. The readable name is kept apart as the display name.
            QCOMPARE(library->name().serialize(), QStringLiteral("%1:%2:1").arg(agents ? "custom.agents" : "custom.jarmods", id));
            QCOMPARE(library->filenameOverride(), id + ".jar");
            QCOMPARE(library->displayNameOverride(), bases[row]);
            QVERIFY(library->isLocal());
        }
        QVERIFY(list()->getComponent(0)->getID() != list()->getComponent(1)->getID());
        // Both components must reach the profile right after the install, without a resolution in
        // between.
        const auto profile = list()->getProfile();
        QCOMPARE(agents ? profile->getAgents().size() : profile->getJarMods().size(), 2);
    }

    // A source that is gone stops the call; what came before it stays installed.
    void missingJarFileStopsTheInstall()
    {
        QVERIFY(loadList(listWith("")));
        const QString sources = m_fixture.folder(QStringLiteral("../sources/"));
        QVERIFY(TestSupport::writeFile(sources + "a.jar", "a"));
        QVERIFY(TestSupport::writeFile(sources + "c.jar", "c"));
        // c.jar exists but comes after the missing file, so it is not installed. The list ends
        // with one row and the folder with one jar.
        list()->installJarMods({sources + "a.jar", sources + "missing.jar", sources + "c.jar"});
        QCOMPARE(list()->rowCount(), 1);
        QCOMPARE(list()->getComponent(0)->getName(), QStringLiteral("a (jar mod)"));
        QCOMPARE(QDir(m_fixture.instance()->jarModsDir()).entryList(QDir::Files).size(), 1);
    }

    void customJarReplacedTwice()
    {
        QVERIFY(loadList(listWith("")));
        const QString sources = m_fixture.folder(QStringLiteral("../sources/"));
        QVERIFY(TestSupport::writeFile(sources + "first.jar", "first"));
        QVERIFY(TestSupport::writeFile(sources + "second.jar", "second"));
        list()->installCustomJar(sources + "first.jar");
        // The second install replaces the first in all three places: the jar, the component file
        // and the list row. A second row or jar would show in the comparisons below.
        list()->installCustomJar(sources + "second.jar");

        const QDir libraries(m_fixture.instance()->getLocalLibraryPath());
        // Hidden files are included so that a leftover temporary copy would be noticed.
        QCOMPARE(libraries.entryList(QDir::Files | QDir::Hidden), QStringList{"customjar-1.jar"});
        QCOMPARE(TestSupport::readFile(libraries.filePath("customjar-1.jar")), QByteArray("second"));
        QCOMPARE(QDir(m_fixture.folder("patches")).entryList(QDir::Files), QStringList{"customjar.json"});
        QCOMPARE(uidsOf(*list()), QStringList{"customjar"});
        const auto written = ProfileUtils::parseJsonFile(QFileInfo(m_fixture.folder("patches/customjar.json")), false);
        QCOMPARE(written->name, QStringLiteral("second (custom jar)"));
        QCOMPARE(written->mainJar->name().serialize(), QStringLiteral("custom:customjar:1"));
        QCOMPARE(written->mainJar->displayNameOverride(), QStringLiteral("second"));
        QVERIFY(written->mainJar->isLocal());
        // No override is needed, because the name custom:customjar:1 already leads to the file
        // customjar-1.jar.
        QVERIFY(written->mainJar->filenameOverride().isEmpty());
    }

    // A replacement that cannot be read leaves the game jar in place as it was.
    void customJarThatCannotBeCopiedKeepsTheOldOne_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("missing file") << "missing.jar";
        QTest::newRow("a folder") << "folder.jar";
    }
    void customJarThatCannotBeCopiedKeepsTheOldOne()
    {
        QFETCH(QString, source);
        QVERIFY(loadList(listWith("")));
        const QString sources = m_fixture.folder(QStringLiteral("../sources/"));
        QVERIFY(TestSupport::writeFile(sources + "first.jar", "first"));
        // This source exists and has a fitting name, but it is a folder and cannot be copied as a
        // file. A check for existence alone would let it through.
        QVERIFY(QDir().mkpath(sources + "folder.jar/inner"));
        list()->installCustomJar(sources + "first.jar");
        const QString patch = m_fixture.folder("patches/customjar.json");
        const QByteArray patchBefore = TestSupport::readFile(patch);

        list()->installCustomJar(sources + source);
        const QDir libraries(m_fixture.instance()->getLocalLibraryPath());
        // Folders and hidden entries are listed too, so a copied folder, a partial copy or a
        // renamed old jar would fail the test.
        QCOMPARE(libraries.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"customjar-1.jar"});
        QCOMPARE(TestSupport::readFile(libraries.filePath("customjar-1.jar")), QByteArray("first"));
        // The component file must stay as well, or the old jar would carry the name of the failed
        // replacement.
        QCOMPARE(TestSupport::readFile(patch), patchBefore);
    }

    void installingAnEmptyComponent()
    {
        QVERIFY(loadList(listWith("")));
        // Writes a component file with the given uid and name and the fixed version "1", then adds
        // the component to the list with a save pending.
        QVERIFY(list()->installEmpty(QStringLiteral("org.empty"), QStringLiteral("Empty")));
        const QJsonObject written = QJsonDocument::fromJson(TestSupport::readFile(m_fixture.folder("patches/org.empty.json"))).object();
        QCOMPARE(written.value("version").toString(), QStringLiteral("1"));
        QCOMPARE(written.value("name").toString(), QStringLiteral("Empty"));
        QCOMPARE(written.value("uid").toString(), QStringLiteral("org.empty"));
        QCOMPARE(uidsOf(*list()), QStringList{"org.empty"});
        QVERIFY(list()->getComponent(0)->isCustom());
        QVERIFY(list()->saveIsScheduled());
    }

    // Refused before anything is written: the uid's file would belong to another component, or lie elsewhere.
    void emptyComponentThatWouldReplaceAFileIsRefused_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::newRow("in the list already") << "org.custom";
        QTest::newRow("not a valid uid") << "../org.custom";
    }
    void emptyComponentThatWouldReplaceAFileIsRefused()
    {
        QFETCH(QString, uid);
        const QString patch = m_fixture.folder("patches/org.custom.json");
        // Holds a main class that an empty component would wipe out, so an overwrite is certain to
        // show in the comparison.
        const QByteArray customized = "{\"uid\": \"org.custom\", \"version\": \"7\", \"mainClass\": \"org.example.Main\"}";
        QVERIFY(TestSupport::writeFile(patch, customized));
        QVERIFY(loadList(listWith("{\"uid\": \"org.custom\"}")));
        QVERIFY(!list()->installEmpty(uid, QStringLiteral("Empty")));
        QCOMPARE(TestSupport::readFile(patch), customized);
        QCOMPARE(list()->rowCount(), 1);
        // From the patches folder, ../org.custom.json would land in the instance folder itself,
        // next to tvs-pack.json. No other JSON file may turn up there.
        QCOMPARE(QDir(m_fixture.folder()).entryList({"*.json"}, QDir::Files), QStringList{"tvs-pack.json"});
    }

    void importingComponentFiles()
    {
        QVERIFY(loadList(listWith("")));
        const QString sources = m_fixture.folder(QStringLiteral("../sources/"));
        QVERIFY(TestSupport::writeFile(sources + "one.json", "{\"uid\": \"org.one\", \"name\": \"One\", \"version\": \"1\"}"));
        QVERIFY(TestSupport::writeFile(sources + "taken.json", "{\"uid\": \"org.taken\", \"version\": \"2\"}"));
        // This file cannot be parsed, so its uid has to come from the file name. It is still
        // copied and listed as org.broken, with an error, and not dropped.
        QVERIFY(TestSupport::writeFile(sources + "org.broken.json", "{\"uid\": "));
        QVERIFY(TestSupport::writeFile(sources + "escape.json", "{\"uid\": \"../../escape\", \"version\": \"2\"}"));
        QVERIFY(TestSupport::writeFile(m_fixture.folder("patches/org.taken.json"), "kept"));
        LogCapture log;
        // Two files fail before the good one, so the result shows that the call goes on after a
        // failure, unlike installJarMods(). It answers false because not every file was taken.
        QVERIFY(!list()->installComponents(
            {sources + "taken.json", sources + "escape.json", sources + "one.json", sources + "org.broken.json"}));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("could not be copied to target")), 2);
        QCOMPARE(uidsOf(*list()), (QStringList{"org.one", "org.broken"}));
        QCOMPARE(list()->getComponent(QStringLiteral("org.one"))->getName(), QStringLiteral("One"));
        QCOMPARE(list()->getComponent(QStringLiteral("org.broken"))->getProblemSeverity(), ProblemSeverity::Error);
        // The source is copied byte for byte, not parsed and written anew, and a component file
        // that already exists is left alone.
        QCOMPARE(TestSupport::readFile(m_fixture.folder("patches/org.one.json")), TestSupport::readFile(sources + "one.json"));
        QCOMPARE(TestSupport::readFile(m_fixture.folder("patches/org.taken.json")), QByteArray("kept"));
        QVERIFY(!QFileInfo::exists(m_fixture.folder("../../escape.json")));

        // With no files given nothing can fail, so the answer is true.
        QVERIFY(list()->installComponents({}));
    }

    void customizingAndReverting()
    {
        m_fixture.serveComponent(QStringLiteral("org.meta"), {{QStringLiteral("1.0")}}, QStringLiteral("Meta Example"));
        QVERIFY(loadList(listWith("{\"uid\": \"org.meta\", \"version\": \"1.0\"}, {\"uid\": \"org.local\"}")));
        QVERIFY(TestSupport::writeFile(list()->patchFilePathForUid(QStringLiteral("org.local")), "{\"uid\": \"org.local\"}"));
        // The resolution loads the metadata of org.meta and the local file of org.local.
        // Customizing needs the loaded metadata, and the refusals below depend on which of the two
        // sources a component has.
        QVERIFY(MetaTests::run(makeShared<ComponentUpdateTask>(ComponentUpdateTask::Mode::Resolve, Net::Mode::Online, list())));
        // Clears the save left over from the resolution, so that the pending save checked further
        // down can come from customize() alone.
        list()->saveNow();
        LogCapture log;
        // Row 5 does not exist, and row 1 already has a local file, so there is nothing to
        // customize. Row 0 in turn has no local file yet that could be reverted.
        QVERIFY(!list()->customize(5));
        QVERIFY(!list()->customize(1));
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Patch org.local is not customizable")), 1);
        QVERIFY(!list()->revertToBase(0));
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Patch org.meta is not revertible")), 1);

        const auto profile = list()->getProfile();
        // Writes the metadata version to a local component file, which makes the component custom,
        // and drops the launch profile.
        QVERIFY(list()->customize(0));
        QVERIFY(list()->getComponent(0)->isCustom());
        QVERIFY(QFileInfo::exists(list()->getComponent(0)->getFilename()));
        QVERIFY(list()->saveIsScheduled());
        QVERIFY(list()->getProfile() != profile);

        // Deletes the local file again but keeps the row, so the component goes back to its
        // metadata.
        QVERIFY(list()->revertToBase(0));
        QVERIFY(!list()->getComponent(0)->isCustom());
        QVERIFY(!QFileInfo::exists(list()->getComponent(0)->getFilename()));
    }

    void modLoadersOfTheList_data()
    {
        QTest::addColumn<QByteArray>("components");
        QTest::addColumn<QList<ModLoaderType>>("loaders");
        QTest::addColumn<QList<ModLoaderType>>("supported");
        const QByteArray game1201 = "{\"uid\": \"net.minecraft\", \"cachedVersion\": \"1.20.1\"}, ";
        const QByteArray game121 = "{\"uid\": \"net.minecraft\", \"cachedVersion\": \"1.21\"}, ";
        QTest::newRow("quilt runs fabric mods")
            << game121 + "{\"uid\": \"org.quiltmc.quilt-loader\"}" << QList<ModLoaderType>{ModLoaderType::Quilt}
            << QList<ModLoaderType>{ModLoaderType::Quilt, ModLoaderType::Fabric};
        // The extra Forge support depends on the game version: with 1.20.1 NeoForge also runs
        // Forge mods, with 1.21 it does not. The cachedVersion supplies that version without a
        // resolution.
        QTest::newRow("neoforge on 1.20.1 runs forge mods")
            << game1201 + "{\"uid\": \"net.neoforged\"}" << QList<ModLoaderType>{ModLoaderType::NeoForge}
            << QList<ModLoaderType>{ModLoaderType::NeoForge, ModLoaderType::Forge};
        QTest::newRow("neoforge on another version")
            << game121 + "{\"uid\": \"net.neoforged\"}" << QList<ModLoaderType>{ModLoaderType::NeoForge}
            << QList<ModLoaderType>{ModLoaderType::NeoForge};
        // A disabled loader counts neither as present nor as supported.
        QTest::newRow("disabled fabric") << game121 + "{\"uid\": \"net.fabricmc.fabric-loader\", \"disabled\": true}"
                                         << QList<ModLoaderType>{} << QList<ModLoaderType>{};
        QTest::newRow("two loaders") << game121 + "{\"uid\": \"net.minecraftforge\"}, {\"uid\": \"com.mumfrey.liteloader\"}"
                                     << QList<ModLoaderType>{ModLoaderType::Forge, ModLoaderType::LiteLoader}
                                     << QList<ModLoaderType>{ModLoaderType::Forge, ModLoaderType::LiteLoader};
    }
    void modLoadersOfTheList()
    {
        QFETCH(QByteArray, components);
        QFETCH(QList<ModLoaderType>, loaders);
        QFETCH(QList<ModLoaderType>, supported);
        QVERIFY(loadList(listWith(components)));
        // Compared as sets, since the order of the loaders carries no meaning.
        QCOMPARE(list()->getModLoaders(), QSet<ModLoaderType>(loaders.begin(), loaders.end()));
        QCOMPARE(list()->getSupportedModLoaders(), QSet<ModLoaderType>(supported.begin(), supported.end()));
        // Without the override setting this equals the supported loaders of the list.
        QCOMPARE(list()->getSupportedModLoadersOrOverride(), QSet<ModLoaderType>(supported.begin(), supported.end()));
    }

    void modLoadersForDownloadsOverridden_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QList<ModLoaderType>>("loaders");
        // "Forge" with a capital letter matches no loader name and is skipped, while the two valid
        // names beside it still count.
        QTest::newRow("names match with case") << "[\"fabric\", \"Forge\", \"quilt\"]"
                                               << QList<ModLoaderType>{ModLoaderType::Fabric, ModLoaderType::Quilt};
        QTest::newRow("the default") << "[]" << QList<ModLoaderType>{};
        QTest::newRow("every name") << "[\"neoforge\", \"forge\", \"liteloader\", \"fabric\", \"quilt\", \"babric\", \"bta-babric\", "
                                       "\"legacy-fabric\", \"ornithe\", \"rift\", \"datapack\"]"
                                    << ModLoaderType::all();
        QTest::newRow("not JSON") << "fabric" << QList<ModLoaderType>{};
    }
    void modLoadersForDownloadsOverridden()
    {
        QFETCH(QString, names);
        QFETCH(QList<ModLoaderType>, loaders);
        // The list itself holds NeoForge. Rows that expect a result without it show that the
        // override replaces the list's loaders and does not add to them.
        QVERIFY(loadList(listWith("{\"uid\": \"net.neoforged\"}")));
        SettingsObject* settings = m_fixture.instance()->settings();
        settings->set(QStringLiteral("OverrideModDownloadLoaders"), true);
        // For "[]" the setting is left untouched, so that row checks its default: with the
        // override on and no names stored, the result is empty and does not fall back to NeoForge.
        if (names != QLatin1String("[]"))
            settings->set(QStringLiteral("ModDownloadLoaders"), names);
        QCOMPARE(list()->getSupportedModLoadersOrOverride(), QSet<ModLoaderType>(loaders.begin(), loaders.end()));
    }
};

QTEST_MAIN(PackProfileTest)
#include "PackProfileTest.moc"
