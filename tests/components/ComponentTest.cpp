/*
 * Checks how a single Component answers for its flags, version, order, cached data, problems and
 * file name, first with a version file handed to it and then with metadata loaded from a loopback
 * server. The fixture is shared: its server is started once, and a new data directory and instance
 * are made before each test function and each data row. The metadata index outlives these, so
 * tests that serve metadata use uids of their own. Signals are counted along the way, because a
 * change must announce itself and a call without effect must stay silent.
 */
#include "ComponentListTestSupport.h"
#include "components/Component.h"
#include "components/ProfileUtils.h"
#include "versionfiles/LaunchProfile.h"

#include <QSignalSpy>
#include <QTest>

using ComponentListTests::Fixture;
using ComponentListTests::listWith;
using ComponentListTests::versionFile;

namespace {

// Compared in full with the first problem of a component that has an invalid uid, so a rewording
// in the component has to be repeated here.
const QString illegalUid = QStringLiteral("The component's 'uid' contains illegal characters! This can cause security issues.");

// A bare brace list cannot stand to the right of <<, so the data rows build their sets through
// this function.
Meta::RequireSet requireSet(std::initializer_list<Meta::Require> list)
{
    return Meta::RequireSet(list);
}

}  // namespace

// Components made in a test hold the list of the current instance. They are locals of the test
// function and so are gone before the next init replaces that instance.
class ComponentTest : public QObject {
    Q_OBJECT

    Fixture m_fixture;

    // The list is handed over but the component is not put into it, so a test drives the component
    // directly, without a list file. It starts with neither a version nor a version file.
    shared_qobject_ptr<Component> component(const QString& uid) { return makeShared<Component>(m_fixture.list(), uid); }

private Q_SLOTS:
    // The server has to run before init prepares a data directory. When this function fails,
    // QtTest skips the test functions.
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { QVERIFY(m_fixture.prepare()); }

    // The flags come from the list file, as the user and the resolver left them.
    void enabledStateFollowsTheFlags_data()
    {
        // The column "changed" is both the expected return value of setEnabled and the condition
        // for one dataChanged signal. In the row "plain, already disabled" the call asks for the
        // present state, so it returns false and stays silent.
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("enabledAfter");
        QTest::addColumn<bool>("canBeDisabled");
        QTest::newRow("plain, disabled") << QByteArray() << false << true << false << true;
        QTest::newRow("plain, already disabled") << QByteArray(", \"disabled\": true") << false << false << false << true;
        QTest::newRow("disabled, enabled again") << QByteArray(", \"disabled\": true") << true << true << true << true;
        QTest::newRow("important") << QByteArray(", \"important\": true") << false << false << true << false;
        // The important flag wins over the stored one: the component counts as enabled although
        // the file says disabled, and the request to disable it is refused.
        QTest::newRow("important but stored disabled")
            << QByteArray(", \"important\": true, \"disabled\": true") << false << false << true << false;
        QTest::newRow("dependency only") << QByteArray(", \"dependencyOnly\": true") << false << false << true << false;
    }
    void enabledStateFollowsTheFlags()
    {
        QFETCH(QByteArray, flags);
        QFETCH(bool, enable);
        QFETCH(bool, changed);
        QFETCH(bool, enabledAfter);
        QFETCH(bool, canBeDisabled);
        // The flags are spliced in after the uid, which is why the rows start them with a comma;
        // the empty row leaves an object with a uid alone.
        QVERIFY(m_fixture.writeList(listWith("{\"uid\": \"org.example\"" + flags + "}")));
        QVERIFY(m_fixture.list()->load());
        const auto example = m_fixture.list()->getComponent(QStringLiteral("org.example"));
        // Created after load(), so that signals sent while the list is read are not counted.
        QSignalSpy data(example.get(), &Component::dataChanged);
        QCOMPARE(example->setEnabled(enable), changed);
        QCOMPARE(example->isEnabled(), enabledAfter);
        QCOMPARE(example->canBeDisabled(), canBeDisabled);
        // Of the flags tested, just "important" prevents removal. A dependency-only component
        // cannot be disabled but can still be removed.
        QCOMPARE(example->isRemovable(), !flags.contains("important"));
        QCOMPARE(data.count(), changed ? 1 : 0);
    }

    void customFileGivesNameVersionAndOrder()
    {
        // The name is left empty on purpose: getName then falls back to the uid.
        auto file = versionFile(QStringLiteral("org.example"), QStringLiteral("2.0"), QString());
        file->order = 7;
        file->releaseTime = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
        Component custom(m_fixture.list(), QStringLiteral("org.example"), file);
        QVERIFY(custom.isCustom() && custom.isLoaded());
        QCOMPARE(custom.getName(), QStringLiteral("org.example"));
        QCOMPARE(custom.getVersion(), QStringLiteral("2.0"));
        QCOMPARE(custom.getOrder(), 7);
        QCOMPARE(custom.getReleaseDateTime(), file->releaseTime);
        QCOMPARE(custom.getFilename(), m_fixture.folder(QStringLiteral("patches/org.example.json")));
        // Zero is a real order: once set on the component it must replace the file's 7 and not be
        // taken for "nothing set".
        custom.setOrder(0);
        QCOMPARE(custom.getOrder(), 0);
        // There is nothing left to customize on a component that already has its own file, so the
        // call returns false.
        QVERIFY(!custom.customize());

        const auto plain = component(QStringLiteral("org.plain"));
        QCOMPARE(plain->getOrder(), 0);
        // Without a version file the release time falls back to the current time. The comparison
        // leaves five seconds for the time that passes between the two clock readings.
        QVERIFY(qAbs(plain->getReleaseDateTime().secsTo(QDateTime::currentDateTime())) < 5);
        QCOMPARE(QDebug::toString(custom), QStringLiteral("Component(org.example : 2.0)"));
    }

    void unloadedComponentReportsOneError()
    {
        const auto plain = component(QStringLiteral("org.example"));
        QCOMPARE(plain->getProblems().size(), 1);
        QCOMPARE(plain->getProblems().first().severity, ProblemSeverity::Error);
        QCOMPARE(plain->getProblems().first().description, QStringLiteral("Patch is not loaded yet."));
        QCOMPARE(plain->getProblemSeverity(), ProblemSeverity::Error);
        LaunchProfile profile;
        // Applying a component that is not loaded does not pass silently: its error severity
        // reaches the profile.
        plain->applyTo(&profile);
        QCOMPARE(profile.getProblemSeverity(), ProblemSeverity::Error);

        QSignalSpy data(plain.get(), &Component::dataChanged);
        // Reverting a component that was never customized counts as success, but nothing changed,
        // so no signal is sent.
        QVERIFY(plain->revert());
        QCOMPARE(data.count(), 0);
    }

    void problemsOfTheFileComeBeforeTheComponentsOwn()
    {
        auto file = versionFile(QStringLiteral("org.example"), QStringLiteral("1.0"), QStringLiteral("Example"));
        file->addProblem(ProblemSeverity::Warning, QStringLiteral("from the file"));
        Component custom(m_fixture.list(), QStringLiteral("org.example"), file);
        QSignalSpy data(&custom, &Component::dataChanged);
        // The overall severity is the highest one present: the file's warning alone gives Warning,
        // the added error raises it to Error, and the reset brings it back to Warning because the
        // file's problem stays.
        QCOMPARE(custom.getProblemSeverity(), ProblemSeverity::Warning);
        custom.addComponentProblem(ProblemSeverity::Error, QStringLiteral("from the resolution"));
        QCOMPARE(custom.getProblemSeverity(), ProblemSeverity::Error);
        QCOMPARE(custom.getProblems().size(), 2);
        QCOMPARE(custom.getProblems().at(1).description, QStringLiteral("from the resolution"));
        custom.resetComponentProblems();
        custom.resetComponentProblems();
        QCOMPARE(custom.getProblemSeverity(), ProblemSeverity::Warning);
        // One signal for the added problem and one for each of the two resets; the second reset is
        // announced too, although nothing was left to clear.
        QCOMPARE(data.count(), 3);
    }

    void settingTheVersionOfAnUnloadedComponent()
    {
        QVERIFY(m_fixture.writeList(listWith("{\"uid\": \"org.example\", \"version\": \"1.0\", \"cachedVersion\": \"1.0\"}")));
        QVERIFY(m_fixture.list()->load());
        const auto example = m_fixture.list()->getComponent(QStringLiteral("org.example"));
        QSignalSpy data(example.get(), &Component::dataChanged);
        // Equal to the version already requested, so this is no change and must not be announced.
        example->setVersion(QStringLiteral("1.0"));
        QCOMPARE(data.count(), 0);
        example->setVersion(QStringLiteral("2.0"));
        QCOMPARE(data.count(), 1);
        // The cached version is still shown while the metadata of the requested one has not been
        // loaded. For 1.0 cached and 2.0 requested, getVersion gives 1.0 and getRequestedVersion
        // gives 2.0.
        QCOMPARE(example->getVersion(), QStringLiteral("1.0"));
        QCOMPARE(example->getRequestedVersion(), QStringLiteral("2.0"));
    }

    // Requirement sets that agree in uid, equals and suggests are no change.
    void cachedDataChangesOnlyWithTheFile()
    {
        // The test keeps its pointer to the file the component uses, so it can alter the file
        // behind the component's back and then ask for the cache to be updated.
        auto file = versionFile(QStringLiteral("org.example"), QStringLiteral("1.0"), QStringLiteral("Example"));
        file->requirements = requireSet({{QStringLiteral("net.minecraft"), QStringLiteral("1.20.1"), QString()}});
        file->isVolatile = true;
        Component custom(m_fixture.list(), QStringLiteral("org.example"), file);
        QSignalSpy data(&custom, &Component::dataChanged);
        custom.updateCachedData();
        // Several cached values are filled by this first update, yet they are announced together
        // by one signal.
        QCOMPARE(data.count(), 1);
        QVERIFY(custom.isCachedVolatile());
        QCOMPARE(custom.getCachedRequires().size(), size_t(1));
        file->requirements = requireSet({{QStringLiteral("net.minecraft"), QStringLiteral("1.20.1"), QString()}});
        custom.updateCachedData();
        QCOMPARE(data.count(), 1);
        // The uid stays the same and just the exact version differs, which a comparison of uids
        // alone would miss.
        file->requirements = requireSet({{QStringLiteral("net.minecraft"), QStringLiteral("1.20.2"), QString()}});
        custom.updateCachedData();
        QCOMPARE(data.count(), 2);
        QCOMPARE(custom.getCachedRequires().begin()->equals, QStringLiteral("1.20.2"));
    }

    void requirementSetsCompareDeeply_data()
    {
        QTest::addColumn<Meta::RequireSet>("a");
        QTest::addColumn<Meta::RequireSet>("b");
        QTest::addColumn<bool>("same");
        const Meta::Require game{QStringLiteral("net.minecraft"), QStringLiteral("1.20.1"), QString()};
        const Meta::Require lwjgl{QStringLiteral("org.lwjgl3"), QString(), QStringLiteral("3.3.1")};
        QTest::newRow("both empty") << Meta::RequireSet() << Meta::RequireSet() << true;
        // The same two requirements in the opposite order: the order in which they were given must
        // not matter.
        QTest::newRow("equal") << requireSet({game, lwjgl}) << requireSet({lwjgl, game}) << true;
        QTest::newRow("other size") << requireSet({game}) << requireSet({game, lwjgl}) << false;
        QTest::newRow("other equals") << requireSet({game}) << requireSet({{game.uid, QStringLiteral("1.20.2"), QString()}}) << false;
        QTest::newRow("other suggests") << requireSet({lwjgl}) << requireSet({{lwjgl.uid, QString(), QStringLiteral("3.3.2")}}) << false;
        QTest::newRow("other uid") << requireSet({game}) << requireSet({lwjgl}) << false;
    }
    void requirementSetsCompareDeeply()
    {
        QFETCH(Meta::RequireSet, a);
        QFETCH(Meta::RequireSet, b);
        QFETCH(bool, same);
        // Compared both ways round, since a walk over one set alone could find all of {game} in
        // {game, lwjgl} and miss the extra requirement.
        QCOMPARE(deepCompare(a, b), same);
        QCOMPARE(deepCompare(b, a), same);
    }

    void metadataComponentIsCustomizedAndReverted()
    {
        // The service has to know the component before it is loaded, and the component needs a
        // version before waitLoadMeta can fetch that version's file.
        m_fixture.serveComponent(QStringLiteral("org.custom"), {{QStringLiteral("1.0")}}, QStringLiteral("Custom Example"));
        const auto example = component(QStringLiteral("org.custom"));
        example->setVersion(QStringLiteral("1.0"));
        example->waitLoadMeta();
        QVERIFY(example->isLoaded());
        QVERIFY(example->getMeta());
        QCOMPARE(example->getName(), QStringLiteral("Custom Example"));
        QVERIFY(example->isCustomizable());
        QVERIFY(example->getVersionList());
        QVERIFY(example->isVersionChangeable());

        // Customizing moves the component from the metadata to a local file. The file becomes the
        // source, getMeta is null from here on, and the way back through revert opens.
        QVERIFY(example->customize());
        QVERIFY(example->isCustom());
        QVERIFY(!example->getMeta());
        QVERIFY(example->isRevertible());
        // Read back from disk, so that the written file itself is checked and not just the state
        // in memory.
        const auto written = ProfileUtils::parseJsonFile(QFileInfo(example->getFilename()), false);
        QCOMPARE(written->uid, QStringLiteral("org.custom"));
        QCOMPARE(written->name, QStringLiteral("Custom Example"));
        QVERIFY(written->getProblems().isEmpty());

        // Reverting deletes the local file and returns to the metadata. The component is loaded
        // again at once, without another waitLoadMeta.
        QVERIFY(example->revert());
        QVERIFY(!example->isCustom());
        QVERIFY(!QFileInfo::exists(example->getFilename()));
        QVERIFY(example->getMeta());
        QVERIFY(example->isLoaded());
    }

    void newVersionStaysLoadedOnlyWhenItsMetadataIs()
    {
        m_fixture.serveComponent(QStringLiteral("org.versions"),
                                 {{QStringLiteral("1.0")}, {QStringLiteral("2.0"), 200}, {QStringLiteral("3.0"), 300}},
                                 QStringLiteral("Versions"));
        const auto example = component(QStringLiteral("org.versions"));
        example->setVersion(QStringLiteral("1.0"));
        example->waitLoadMeta();
        // Loads 2.0 into the index without touching the component, which is still at 1.0. Version
        // 3.0 is left unloaded for the second half of the test.
        QVERIFY(m_fixture.loadedVersion(QStringLiteral("org.versions"), QStringLiteral("2.0"))->isLoaded());

        example->setVersion(QStringLiteral("2.0"));
        QVERIFY(example->isLoaded());
        QCOMPARE(example->getMeta()->descriptor(), QStringLiteral("2.0"));
        QCOMPARE(example->getVersion(), QStringLiteral("2.0"));

        // With no loaded metadata for 3.0 the component must drop that of 2.0, or it would go on
        // offering the contents of the wrong version under the new number.
        example->setVersion(QStringLiteral("3.0"));
        QVERIFY(!example->isLoaded());
        QVERIFY(!example->getMeta());
        QCOMPARE(example->getVersion(), QStringLiteral("3.0"));
        QCOMPARE(example->getProblems().last().description, QStringLiteral("Patch is not loaded yet."));
    }

    void unknownComponentHasNoVersionList()
    {
        const auto unknown = component(QStringLiteral("org.never.served"));
        QVERIFY(!unknown->getVersionList());
        QVERIFY(!unknown->isVersionChangeable());
        // The component has a file, but no metadata exists to return to, so it cannot be reverted.
        // Its uid comes from the constructor argument, as the file's own is empty.
        Component custom(m_fixture.list(), QStringLiteral("org.never.served"), versionFile(QString(), QString(), QString()));
        QVERIFY(!custom.isRevertible());
    }

    // A uid read from a file names neither a file in the instance nor a metadata download.
    void invalidUidNeverBecomesAPath_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::newRow("parent folders") << "../../escape";
        QTest::newRow("sub folder") << "org/example";
        QTest::newRow("two dots") << "org..example";
        QTest::newRow("trailing dot") << "org.example.";
        QTest::newRow("blank") << "org example";
        QTest::newRow("absolute") << "/tmp/escape";
    }
    void invalidUidNeverBecomesAPath()
    {
        QFETCH(QString, uid);
        // Where the path would lead if the uid were pasted in unchecked: "../../escape" leaves
        // both "patches" and the folder "test" and ends at "instances/escape.json".
        const QString outside = m_fixture.folder(QStringLiteral("patches/%1.json").arg(uid));
        // A real file at that place makes a wrong deletion visible when revert is called further
        // down.
        QVERIFY(TestSupport::writeFile(outside, "{}"));

        auto file = versionFile(uid, QStringLiteral("1.0"), QStringLiteral("Escape"));
        file->mainClass = QStringLiteral("org.example.Main");
        Component custom(m_fixture.list(), uid, file);
        QVERIFY(!custom.hasValidUid());
        QCOMPARE(custom.getFilename(), QString());
        QCOMPARE(custom.getProblems().first().description, illegalUid);
        QCOMPARE(custom.getProblemSeverity(), ProblemSeverity::Error);
        LaunchProfile profile;
        custom.applyTo(&profile);
        // The file does carry a main class, so an empty one in the profile shows that nothing of
        // the file was applied.
        QCOMPARE(profile.getMainClass(), QString());
        QCOMPARE(profile.getProblemSeverity(), ProblemSeverity::Error);
        QVERIFY(custom.revert());
        QVERIFY(QFileInfo::exists(outside));

        // Forgets earlier requests, so that the zero below speaks for this component alone.
        m_fixture.service().server().clearReceived();
        const auto plain = component(uid);
        plain->setVersion(QStringLiteral("1.0"));
        plain->waitLoadMeta();
        QVERIFY(!plain->isLoaded());
        QVERIFY(!plain->getVersionList());
        QVERIFY(!plain->customize());
        QCOMPARE(m_fixture.service().server().received().size(), 0);
        // One more than the single error that an unloaded component with a valid uid reports.
        QCOMPARE(plain->getProblems().size(), 2);
    }

    void updateActionIsKeptUntilCleared()
    {
        const auto plain = component(QStringLiteral("org.example"));
        QVERIFY(std::holds_alternative<std::monostate>(plain->getUpdateAction()));
        plain->setUpdateAction(UpdateActionChangeVersion{QStringLiteral("2.0")});
        QCOMPARE(std::get<UpdateActionChangeVersion>(plain->getUpdateAction()).targetVersion, QStringLiteral("2.0"));
        plain->clearUpdateAction();
        // Clearing goes back to the first alternative of the variant, the std::monostate it held
        // at the start.
        QCOMPARE(plain->getUpdateAction().index(), size_t(0));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code is included after
// it, at the end of the file.
QTEST_MAIN(ComponentTest)
#include "ComponentTest.moc"
