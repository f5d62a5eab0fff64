#include "ComponentListTestSupport.h"
#include "components/ComponentUpdateTask.h"
#include "components/OneSixVersionFormat.h"
#include "components/PackProfile.h"
#include "settings/SettingsObject.h"

#include "../tasks/LogCapture.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using ComponentListTests::Fixture;
using ComponentListTests::listWith;
using ComponentListTests::versionFile;

namespace {

const QByteArray threeComponents = listWith(
    "{\"uid\": \"net.minecraft\", \"version\": \"1.20.1\", \"cachedVersion\": \"1.20.1\"}, {\"uid\": \"org.lwjgl3\"}, "
    "{\"uid\": \"net.fabricmc.fabric-loader\"}");

QStringList uidsOf(const PackProfile& list)
{
    QStringList uids;
    for (int row = 0; row < list.rowCount(); ++row)
        uids.append(list.getComponent(row)->getID());
    return uids;
}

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

    PackProfile* list() const { return m_fixture.list(); }
    QString file() const { return list()->componentsFilePath(); }
    QTimer* saveTimer() const { return list()->findChild<QTimer*>(); }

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
        QTest::newRow("version as 1.0") << QByteArray("{\"formatVersion\": 1.0, \"components\": [{\"uid\": \"a\"}]}") << QStringList{"a"};
        QTest::newRow("unknown keys") << QByteArray("{\"formatVersion\": 1, \"extra\": 3, \"components\": [{\"uid\": \"a\", \"x\": 1}]}")
                                      << QStringList{"a"};
        QTest::newRow("empty uid") << listWith("{\"uid\": \"\"}") << QStringList{""};
    }
    void filesThatLoad()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, uids);
        QVERIFY(loadList(content));
        QCOMPARE(uidsOf(*list()), uids);
        list()->scheduleSave();
        QVERIFY(list()->saveIsScheduled());
    }

    // Each failure leaves an earlier list and its loaded state as they were.
    void filesThatDoNotLoad_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("inner");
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
        QVERIFY(loadList(listWith("{\"uid\": \"kept\"}")));
        QVERIFY(m_fixture.writeList(content));
        LogCapture log;
        const auto loaded = list()->load();
        QVERIFY(!loaded);
        QVERIFY2(loaded.error().startsWith(error), qPrintable(loaded.error()));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("Test| Failed to load the component config")), 1);
        if (!inner.isEmpty())
            QCOMPARE(log.matching(QtWarningMsg, QStringLiteral("error:")), QStringList{QStringLiteral("error: ") + inner});
        QCOMPARE(uidsOf(*list()), QStringList{"kept"});

        // A first load that fails leaves the list unloaded: nothing is ever saved.
        QVERIFY(m_fixture.prepare());
        QVERIFY(m_fixture.writeList(content));
        QVERIFY(!list()->load());
        list()->setComponentVersion(QStringLiteral("net.minecraft"), QStringLiteral("1.20.1"));
        QVERIFY(!list()->saveIsScheduled());
    }

    void missingFileIsAnError()
    {
        const auto loaded = list()->load();
        QCOMPARE(loaded.error(), QStringLiteral("Components file %1 doesn't exist. This should never happen.").arg(file()));
    }

    void firstOfDuplicateEntriesWins()
    {
        LogCapture log;
        QVERIFY(loadList(listWith("{\"uid\": \"a\", \"version\": \"1\"}, {\"uid\": \"b\"}, {\"uid\": \"a\", \"version\": \"2\"}")));
        QCOMPARE(uidsOf(*list()), (QStringList{"a", "b"}));
        QCOMPARE(list()->getComponent(QStringLiteral("a"))->getRequestedVersion(), QStringLiteral("1"));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Test| Ignoring duplicate component entry a")), 1);
    }

    // Keys are written only for values that differ from the defaults.
    void writesOnlyWhatDiffersFromTheDefaults()
    {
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
        const QJsonObject importantDisabled{{"uid", "org.important"}, {"important", true}, {"disabled", true}};
        const QJsonObject bare{{"uid", "org.bare"}, {"version", ""}, {"dependencyOnly", false}, {"cachedVolatile", "yes"}};
        const QJsonDocument document(
            QJsonObject{{"formatVersion", 1}, {"components", QJsonArray{full, disabled, importantDisabled, bare}}});
        QVERIFY(loadList(document.toJson()));
        QVERIFY(list()->getComponent(QStringLiteral("org.important"))->isEnabled());
        QVERIFY(!list()->getComponent(QStringLiteral("org.disabled"))->isEnabled());
        QVERIFY(list()->getComponent(QStringLiteral("org.full"))->isCachedVolatile());

        QVERIFY(list()->save_internal());
        const QJsonObject root = QJsonDocument::fromJson(TestSupport::readFile(file())).object();
        QCOMPARE(root.value("formatVersion").toInt(), 1);
        QCOMPARE(root.value("components").toArray(), (QJsonArray{full, disabled, QJsonObject{{"uid", "org.important"}, {"important", true}},
                                                                 QJsonObject{{"uid", "org.bare"}}}));

        QVERIFY(list()->load());
        QCOMPARE(uidsOf(*list()), (QStringList{"org.full", "org.disabled", "org.important", "org.bare"}));
        QCOMPARE(list()->getComponent(QStringLiteral("org.full"))->getCachedRequires().begin()->equals, QStringLiteral("1.20.1"));
    }

    void nothingIsScheduledBeforeTheListLoaded()
    {
        LogCapture log;
        list()->scheduleSave();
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
        for (int i = 0; i < 3; ++i) {
            list()->getComponent(1)->setVersion(QStringLiteral("3.3.%1").arg(i));
            QVERIFY(timer->isActive());
            QVERIFY(timer->remainingTime() > 4000);
        }
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Component list save is scheduled")), 1);
        QCOMPARE(TestSupport::readFile(file()), threeComponents);

        timer->setInterval(10);
        timer->start();
        QTRY_VERIFY(!list()->saveIsScheduled());
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Component list save performed now")), 1);
        QCOMPARE(componentsIn(file()).at(1).toObject().value("version").toString(), QStringLiteral("3.3.2"));
    }

    // A list file that cannot be read is reported and kept as the user left it.
    void unreadableFileIsNeverSavedOver()
    {
        QVERIFY(loadList(threeComponents));
        const QByteArray broken = "{\"formatVersion\": 1, \"components\": [{\"uid\": ";
        QVERIFY(m_fixture.writeList(broken));
        QVERIFY(!list()->reload(Net::Mode::Offline));
        QCOMPARE(list()->rowCount(), 3);

        LogCapture log;
        QVERIFY(list()->setComponentVersion(QStringLiteral("org.lwjgl3"), QStringLiteral("3.3.3")));
        QVERIFY(list()->saveIsScheduled());
        list()->saveNow();
        QVERIFY(!list()->save_internal());
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("could not be read; it is left as it is and changes are not saved to it")), 2);
        QCOMPARE(TestSupport::readFile(file()), broken);
        QVERIFY(list()->saveIsScheduled());

        // Once the file is gone, the list is written again.
        QVERIFY(QFile::remove(file()));
        list()->saveNow();
        QVERIFY(!list()->saveIsScheduled());
        QCOMPARE(componentsIn(file()).size(), 3);
        list()->getComponent(0)->setVersion(QStringLiteral("1.21"));
        QVERIFY(list()->save_internal());

        // Nor does the instance's end write over it.
        QVERIFY(m_fixture.writeList(broken));
        QVERIFY(!list()->load());
        list()->getComponent(0)->setVersion(QStringLiteral("1.22"));
        const QString path = file();
        m_fixture.close();
        QCOMPARE(TestSupport::readFile(path), broken);
    }

    void reloadWhileAResolutionRuns()
    {
        QVERIFY(m_fixture.writeList(threeComponents));
        QVERIFY(list()->reload(Net::Mode::Online));
        const auto running = list()->getCurrentTask();
        QVERIFY(running && running->isRunning());
        QCOMPARE(running->netMode(), Net::Mode::Online);

        // The same mode: the running resolution goes on and nothing is read again. (What the resolution
        // changed so far is written first, or the reload would write it over the new file.)
        list()->saveNow();
        QVERIFY(m_fixture.writeList(listWith("{\"uid\": \"only\"}")));
        QVERIFY(TestSupport::writeFile(list()->patchFilePathForUid(QStringLiteral("only")), "{\"uid\": \"only\", \"version\": \"1\"}"));
        QVERIFY(list()->reload(Net::Mode::Online));
        QCOMPARE(list()->getCurrentTask(), running);
        QCOMPARE(list()->rowCount(), 3);

        // Another mode: the running one is stopped quietly and the file read again.
        LogCapture log;
        QVERIFY(list()->reload(Net::Mode::Offline));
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
        QAbstractItemModelTester tester(list(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList before = uidsOf(*list());
        const auto profile = list()->getProfile();
        list()->move(row, direction);
        QCOMPARE(uidsOf(*list()), order);
        const bool moved = order != before;
        QCOMPARE(list()->getProfile() != profile, moved);
        QCOMPARE(list()->saveIsScheduled(), moved);
        QCOMPARE(list()->getComponent(order.first())->getID(), order.first());
    }

    void removing()
    {
        // A local jar mod: its component file and its jar go, other local files stay.
        auto jarModFile = versionFile(QStringLiteral("org.tarvoss.jarmod.test"));
        auto jar = std::make_shared<Library>(GradleSpecifier(QStringLiteral("org.tarvoss.jarmods:test:1")));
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
        list()->appendComponent(makeShared<Component>(list(), QStringLiteral("org.tarvoss.jarmod.test"), jarModFile));

        LogCapture log;
        QVERIFY(!list()->remove(QStringLiteral("net.minecraft")));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Test| Patch net.minecraft is non-removable")), 1);
        QVERIFY(!list()->remove(QStringLiteral("org.absent")));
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
        QVERIFY(list()->setComponentVersion(QStringLiteral("org.new"), QStringLiteral("1.0"), true));
        QCOMPARE(uidsOf(*list()).last(), QStringLiteral("org.new"));
        QVERIFY(list()->getComponent(QStringLiteral("org.new"))->isImportant());
        QVERIFY(!list()->getCurrentTask());

        QVERIFY(list()->setComponentVersion(QStringLiteral("org.lwjgl3"), QStringLiteral("3.3.3"), false));
        QVERIFY(!list()->getCurrentTask());
        QCOMPARE(list()->getComponent(QStringLiteral("org.lwjgl3"))->getRequestedVersion(), QStringLiteral("3.3.3"));

        QVERIFY(list()->setComponentVersion(QStringLiteral("net.minecraft"), QStringLiteral("1.21"), true));
        QVERIFY(list()->getCurrentTask());
        QCOMPARE(list()->getCurrentTask()->netMode(), Net::Mode::Online);
        const auto action = list()->getComponent(QStringLiteral("net.minecraft"))->getUpdateAction();
        QCOMPARE(std::get<UpdateActionImportantChanged>(action).oldVersion, QStringLiteral("1.20.1"));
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
        m_fixture.serveComponent(
            QStringLiteral("net.minecraft"),
            {{QStringLiteral("1.20.1"), 100}, {QStringLiteral("1.21"), 200}, {QStringLiteral("24w01a"), 300, QStringLiteral("snapshot")}},
            QStringLiteral("Minecraft"));
        QVERIFY(loadList(threeComponents));
        QVERIFY(list()->updateLatestMinecraft(releaseOnly));
        QCOMPARE(list()->getComponent(QStringLiteral("net.minecraft"))->getRequestedVersion(), expected);
        QVERIFY(list()->getCurrentTask());
        QVERIFY(!list()->updateLatestMinecraft(releaseOnly));

        QVERIFY(m_fixture.prepare());
        QVERIFY(loadList(listWith("{\"uid\": \"org.lwjgl3\"}")));
        QVERIFY(!list()->updateLatestMinecraft(releaseOnly));
    }

    void modelShowsNameVersionStateAndProblems()
    {
        QVERIFY(
            loadList(listWith("{\"uid\": \"net.minecraft\", \"cachedVersion\": \"1.20.1\", \"cachedName\": \"Minecraft\", \"important\": "
                              "true}, {\"uid\": \"org.lwjgl3\", \"disabled\": true}")));
        list()->appendComponent(makeShared<Component>(list(), QStringLiteral("org.custom"), versionFile(QStringLiteral("org.custom"))));
        QAbstractItemModelTester tester(list(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list()->columnCount(), 2);
        QCOMPARE(list()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(list()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Version"));
        QVERIFY(!list()->headerData(0, Qt::Vertical).isValid());
        QCOMPARE(list()->index(0, 0).data().toString(), QStringLiteral("Minecraft"));
        QCOMPARE(list()->index(1, 0).data().toString(), QStringLiteral("org.lwjgl3"));
        QCOMPARE(list()->index(2, 1).data().toString(), QStringLiteral("1.0 (Custom)"));
        QCOMPARE(list()->index(0, 0).data(Qt::DecorationRole).toString(), QStringLiteral("error"));
        QVERIFY(!list()->index(2, 0).data(Qt::DecorationRole).isValid());
        QCOMPARE(list()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(list()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!list()->index(1, 1).data(Qt::CheckStateRole).isValid());
        QVERIFY(!list()->index(0, 0).flags().testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(list()->index(1, 0).flags().testFlag(Qt::ItemIsUserCheckable));

        // While the instance runs no row can be switched.
        QSignalSpy changed(list(), &QAbstractItemModel::dataChanged);
        m_fixture.instance()->setRunning(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);
        QVERIFY(!list()->index(1, 0).flags().testFlag(Qt::ItemIsUserCheckable));
        m_fixture.instance()->setRunning(false);
        QVERIFY(list()->index(1, 0).flags().testFlag(Qt::ItemIsUserCheckable));

        QVERIFY(list()->setData(list()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(list()->getComponent(1)->isEnabled());
        QVERIFY(!list()->setData(list()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!list()->setData(list()->index(1, 0), QStringLiteral("x"), Qt::EditRole));
        QVERIFY(list()->saveIsScheduled());
    }

    void gameVersionShowsTheAutoUpdate()
    {
        QVERIFY(loadList(threeComponents));
        QCoreApplication::processEvents();  // the list follows the setting from the first turn of the event loop
        QCOMPARE(list()->index(0, 1).data().toString(), QStringLiteral("1.20.1"));
        QSignalSpy changed(list(), &QAbstractItemModel::dataChanged);
        m_fixture.instance()->settings()->set(QStringLiteral("UseLatestMinecraftVersion"), true);
        QCOMPARE(changed.count(), 1);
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
        QCOMPARE(list()->getProfile(), profile);

        list()->insertComponent(0, makeShared<Component>(list(), QStringLiteral("org.loader"),
                                                         withMainClass(QStringLiteral("org.loader"), QStringLiteral("org.loader.Main"))));
        list()->getComponent(0)->setEnabled(false);
        QCOMPARE(list()->getProfile(), profile);
        list()->invalidateLaunchProfile();
        QCOMPARE(list()->getProfile()->getMainClass(), QStringLiteral("org.game.Main"));
        list()->getComponent(0)->setEnabled(true);
        list()->invalidateLaunchProfile();
        QCOMPARE(list()->getProfile()->getMainClass(), QStringLiteral("org.game.Main"));
        list()->move(0, PackProfile::MoveDirection::Down);
        QCOMPARE(list()->getProfile()->getMainClass(), QStringLiteral("org.loader.Main"));
    }

    void insertionsWithoutAUsableUidAreRefused()
    {
        QVERIFY(loadList(listWith("{\"uid\": \"a\", \"version\": \"1\"}")));
        LogCapture log;
        const auto existing = list()->getComponent(QStringLiteral("a"));
        list()->appendComponent(makeShared<Component>(list(), QStringLiteral("a")));
        list()->appendComponent(makeShared<Component>(list(), QString()));
        QCOMPARE(list()->rowCount(), 1);
        QCOMPARE(list()->getComponent(QStringLiteral("a")), existing);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Attempt to add a component that is already present!")), 1);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Attempt to add a component with empty ID!")), 1);
        QVERIFY(!list()->getComponent(qsizetype(1)));
        QVERIFY(!list()->getComponent(qsizetype(-1)));
    }

    // An uid from an imported file that would lead out of the instance is listed with an error, never used as a path.
    void uidLeadingOutOfTheInstanceIsAProblemNotAPath()
    {
        const QString outside = m_fixture.folder(QStringLiteral("../escape.json"));
        QVERIFY(TestSupport::writeFile(outside, "{\"uid\": \"victim\"}"));
        LogCapture log;
        QVERIFY(loadList(listWith("{\"uid\": \"../../escape\", \"version\": \"1\"}, {\"uid\": \"net.minecraft\"}")));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("Test| The component's 'uid' contains illegal characters! UID: ../../escape")), 1);
        QCOMPARE(list()->rowCount(), 2);
        QCOMPARE(list()->patchFilePathForUid(QStringLiteral("../../escape")), QString());
        const auto escape = list()->getComponent(QStringLiteral("../../escape"));
        QCOMPARE(escape->getProblems().first().description,
                 QStringLiteral("The component's 'uid' contains illegal characters! This can cause security issues."));
        QCOMPARE(list()->index(0, 0).data(Qt::DecorationRole).toString(), QStringLiteral("error"));
        QCOMPARE(list()->getProfile()->getProblemSeverity(), ProblemSeverity::Error);

        QVERIFY(list()->save_internal());
        QCOMPARE(componentsIn(file()).first().toObject().value("uid").toString(), QStringLiteral("../../escape"));
        QVERIFY(list()->remove(QStringLiteral("../../escape")));
        QCOMPARE(TestSupport::readFile(outside), QByteArray("{\"uid\": \"victim\"}"));
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    PackProfileTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "PackProfileTest.moc"
