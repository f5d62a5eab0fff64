/*
 * Exercises a version list as a Qt item model: reading list documents, keeping version objects
 * across reloads, announcing changes by row, sorting, and finding the latest or recommended
 * version. A test gets a fresh list from list(), feeds it JSON through load(), then compares row
 * order, role data or the signals caught by spies. A model tester stays attached meanwhile and
 * turns broken model behaviour into test failures. Much rests on object identity: a reload updates
 * the existing version objects in place, so pointers taken earlier stay valid for comparison.
 */
#include "meta/VersionList.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "MetaTestSupport.h"

using namespace MetaTests;

namespace {

using Roles = QList<int>;

// Reads a list document into the list, as a load does.
void load(Meta::VersionList& list, const QJsonArray& versions, const QString& name = {})
{
    const auto read = list.parse(listDocument(list.uid(), versions, name));
    // A failure here returns from this helper and not from the calling test, which is marked as
    // failed but runs on. The error text is read just when parsing failed.
    QVERIFY2(read, read ? "" : qPrintable(read.error()));
}

// Ids in the order of versions(), which the tests use as the row order.
QStringList rowIds(const Meta::VersionList& list)
{
    QStringList ids;
    for (const auto& version : list.versions())
        ids.append(version->descriptor());
    return ids;
}

// Adds to the entry's requirements instead of replacing them, so calls can be nested to give one
// entry several. The entry is a copy, so the caller's object does not change.
QJsonObject withRequirement(QJsonObject entry, const QString& uid, const QString& equals)
{
    // A missing "requires" key gives an empty array here.
    QJsonArray requirements = entry.value("requires").toArray();
    requirements.append(requirement(uid, equals));
    entry.insert("requires", requirements);
    return entry;
}

// Writes the key even for false, which differs from an entry that has no "recommended" key.
QJsonObject recommended(QJsonObject entry, bool flag = true)
{
    entry.insert("recommended", flag);
    return entry;
}

// The rows and roles of every dataChanged seen.
QList<std::pair<int, Roles>> changes(const QSignalSpy& spy)
{
    // One dataChanged may span several rows, so it is unfolded into one pair per row: a signal for
    // rows 0 to 2 with one role gives three pairs with that role. The order of the signals is
    // kept.
    QList<std::pair<int, Roles>> seen;
    for (const auto& arguments : spy) {
        const auto first = arguments.at(0).value<QModelIndex>();
        const auto last = arguments.at(1).value<QModelIndex>();
        for (int row = first.row(); row <= last.row(); row++)
            seen.append({row, arguments.at(2).value<Roles>()});
    }
    return seen;
}

}  // namespace

// Each test works on its own list, held by the fixture together with its tester so that both
// outlive the test body and are released in cleanup().
class VersionListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Meta::VersionList> m_list;
    // Refers to the list by plain pointer. It is declared after the list because members are
    // destroyed in reverse order, so the tester goes first.
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    // Call it once per test: a second call destroys the list that the first returned reference
    // points to.
    Meta::VersionList& list()
    {
        m_list = std::make_unique<Meta::VersionList>("org.example");
        // In this mode the tester reports through Qt Test, so a violation fails the running test.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        return *m_list;
    }

private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row. The tester is released
    // before the list it watches.
    void cleanup()
    {
        m_tester.reset();
        m_list.reset();
    }

    void identity()
    {
        Meta::VersionList& versions = list();
        QCOMPARE(versions.objectName(), "Version list: org.example");
        QCOMPARE(versions.localFilename(), "org.example/index.json");
        QCOMPARE(versions.property("uid").toString(), "org.example");
        // The uid stands in for the name until a name is set.
        QCOMPARE(versions.humanReadable(), "org.example");
        versions.setName("Example");
        QCOMPARE(versions.humanReadable(), "Example");
        // Setting a name does not count as loading.
        QVERIFY(!versions.isLoaded());
    }

    void placeholderVersionsAreRowsAndKeepTheirIdentity()
    {
        Meta::VersionList& versions = list();
        QSignalSpy inserted(&versions, &QAbstractItemModel::rowsInserted);
        // Asking for an unknown id creates a version and inserts a row for it; asking again
        // returns the same object without another insertion.
        const Meta::Version::Ptr placeholder = versions.getVersion("1.0");
        QCOMPARE(versions.getVersion("1.0"), placeholder);
        QCOMPARE(versions.count(), 1);
        QCOMPARE(inserted.count(), 1);
        QVERIFY(versions.hasVersion("1.0"));
        // Ids are matched exactly, so a trailing space makes a different id.
        QVERIFY(!versions.hasVersion("1.0 "));
        QCOMPARE(placeholder->uid(), "org.example");
        QVERIFY(placeholder->type().isEmpty());

        // The document lists "2.0" first and it is also the newer one, yet "1.0" stays in row 0.
        // The placeholder made the list non-empty, so its row is kept, its object is filled in and
        // "2.0" is appended.
        load(versions, {versionEntry("2.0", 20), versionEntry("1.0", 10, "snapshot")});
        QCOMPARE(versions.getVersion("1.0"), placeholder);
        QCOMPARE(placeholder->type(), "snapshot");
        QCOMPARE(rowIds(versions), (QStringList{"1.0", "2.0"}));
    }

    void firstLoadSortsNewestFirst()
    {
        Meta::VersionList& versions = list();
        QSignalSpy reset(&versions, &QAbstractItemModel::modelReset);
        // The entries come with times 10, 30 and 20, so neither document order nor its reverse
        // gives the expected rows.
        load(versions, {versionEntry("old", 10, "snapshot"), versionEntry("newest", 30), versionEntry("middle", 20)});
        QCOMPARE(rowIds(versions), (QStringList{"newest", "middle", "old"}));
        QCOMPARE(versions.getRecommended(), versions.getVersion("newest"));
        // Even the first filling must reach views without a model reset.
        QCOMPARE(reset.count(), 0);
    }

    void recommendedOfAFirstLoad_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("expected");
        // Times are 30, 20 and 10, in this order.
        QTest::newRow("only snapshots") << QStringList{"snapshot", "snapshot", "snapshot"} << "v30";
        // The result fits a pairwise choice from newest to oldest: "beta" v20 replaces snapshot
        // v30 because the types differ, then snapshot v10 replaces v20 for the same reason. The
        // oldest version ends up recommended.
        QTest::newRow("another type replaces a kept snapshot") << QStringList{"snapshot", "beta", "snapshot"} << "v10";
        // Once release v20 has been chosen, the older snapshot v10 does not displace it.
        QTest::newRow("a release stays") << QStringList{"snapshot", "release", "snapshot"} << "v20";
    }
    void recommendedOfAFirstLoad()
    {
        QFETCH(QStringList, types);
        QFETCH(QString, expected);
        Meta::VersionList& versions = list();
        QJsonArray entries;
        // Gives v30, v20 and v10 for i = 0, 1 and 2, so the id tells the time.
        for (int i = 0; i < types.size(); i++)
            entries.append(versionEntry("v" + QString::number(30 - 10 * i), 30 - 10 * i, types.at(i)));
        load(versions, entries);
        QCOMPARE(versions.getRecommended()->descriptor(), expected);
    }

    void reloadChangesRowsThroughTheirSignals()
    {
        Meta::VersionList& versions = list();
        load(versions, {versionEntry("3", 30), withRequirement(versionEntry("2", 20), "net.minecraft", "1.20"), versionEntry("1", 10)},
             "Example");
        // Holds the version pointers of the first load, to show later that the reload kept the
        // objects. The spies below also start after that load.
        const auto kept = versions.versions();
        QSignalSpy reset(&versions, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&versions, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&versions, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&versions, &QAbstractItemModel::dataChanged);
        QSignalSpy renamed(&versions, &Meta::VersionList::nameChanged);

        // "1" is no longer listed, "3" changes its type, "2" its required game version, "4" is new.
        load(versions,
             {versionEntry("4", 40), recommended(versionEntry("3", 30, "snapshot")),
              withRequirement(versionEntry("2", 20), "net.minecraft", "1.20.1")},
             "Example");
        // The reload must not reset the model or remove rows: "1" stays although the new document
        // leaves it out. The unchanged name sends no signal either.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(renamed.count(), 0);
        QCOMPARE(inserted.count(), 1);
        // "4" is the newest with time 40 but goes to the end, because a reload appends new
        // versions and does not sort again.
        QCOMPARE(rowIds(versions), (QStringList{"3", "2", "1", "4"}));
        // Compares pointers: the first three rows still hold the same objects, updated in place.
        QCOMPARE(versions.versions().mid(0, 3), kept);

        const auto seen = changes(changed);
        // "3" changes in two ways, and each arrives as its own signal naming one role.
        QVERIFY(seen.contains(std::pair<int, Roles>{0, {Meta::VersionList::TypeRole}}));
        QVERIFY(seen.contains(std::pair<int, Roles>{0, {Meta::VersionList::RecommendedRole}}));
        // A changed requirement names two roles, because the parent game version shown for a row
        // is derived from its requirement on "net.minecraft".
        QVERIFY(seen.contains(std::pair<int, Roles>{1, {Meta::VersionList::RequiresRole, Meta::VersionList::ParentGameVersionRole}}));
        // Row 2 is "1", which the new document does not mention, so nothing may be announced for
        // it.
        for (const auto& change : seen)
            QVERIFY(change.first != 2);
        QCOMPARE(versions.data(versions.index(1), Meta::VersionList::ParentGameVersionRole).toString(), "1.20.1");
        QCOMPARE(versions.data(versions.index(0), Meta::VersionList::RecommendedRole).toBool(), true);
    }

    void repeatedIdsYieldOneRow()
    {
        Meta::VersionList& versions = list();
        load(versions, {versionEntry("1", 10, "snapshot"), versionEntry("1", 20, "release")});
        QCOMPARE(versions.count(), 1);
        // Repeats an id that is new to a filled list, where it must be appended once; the load
        // above covers a repeat in a first load. "1" keeps its row and takes the time 30. Which of
        // the repeated entries wins is not checked.
        load(versions, {versionEntry("2", 5), versionEntry("2", 6), versionEntry("1", 30)});
        QCOMPARE(rowIds(versions), (QStringList{"1", "2"}));
        QCOMPARE(versions.getVersion("1")->rawTime(), 30);
    }

    void emptyReloadKeepsTheVersions()
    {
        Meta::VersionList& versions = list();
        load(versions, {versionEntry("1", 10)});
        // Has to come before the load that logs the warning. Qt Test also fails the test if the
        // announced message does not appear.
        QTest::ignoreMessage(QtWarningMsg, "Empty list loaded ...");
        load(versions, {});
        // An empty document does not clear the list.
        QCOMPARE(rowIds(versions), QStringList{"1"});
    }

    void namesChangeWhenDifferent()
    {
        Meta::VersionList& versions = list();
        QSignalSpy renamed(&versions, &Meta::VersionList::nameChanged);
        load(versions, {versionEntry("1", 10)}, "Example");
        load(versions, {versionEntry("1", 10)}, "Example");
        // A load compares names first, so two loads with the same name send one signal.
        QCOMPARE(renamed.count(), 1);
        versions.setName("Example");
        // Calling setName() directly signals even when the name is the same.
        QCOMPARE(renamed.count(), 2);
    }

    void rowLinksFollowSorting()
    {
        Meta::VersionList& versions = list();
        load(versions, {versionEntry("b", 30), versionEntry("c", 20), versionEntry("a", 10)});
        // A persistent index follows its row when the layout changes, which a model reset would
        // not allow. The load sorted by time, so the rows start as "b", "c", "a".
        const QPersistentModelIndex held = versions.index(0);  // "b"
        QSignalSpy layout(&versions, &QAbstractItemModel::layoutChanged);
        QSignalSpy reset(&versions, &QAbstractItemModel::modelReset);
        versions.sortVersions();
        // Without a version file the name is the uid for all, so the stable order stays; give names to sort by.
        QCOMPARE(layout.count(), 1);
        QCOMPARE(reset.count(), 0);

        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            // The name that sorting uses comes from the version file, so each version needs one
            // with its own name.
            auto file = std::make_shared<VersionFile>();
            file->name = id;
            versions.getVersion(id)->setData(file);
        }
        versions.sortVersions();
        QCOMPARE(rowIds(versions), (QStringList{"a", "b", "c"}));
        // "b" moved from row 0 to row 1 and the held index moved with it.
        QCOMPARE(held.row(), 1);

        QSignalSpy changed(&versions, &QAbstractItemModel::dataChanged);
        // "c" was in row 1 before sorting and is now in row 2. The signal must name row 2, so the
        // link from a version to its row has to be renewed by the sort.
        versions.getVersion("c")->setType("snapshot");
        QCOMPARE(changes(changed), (QList<std::pair<int, Roles>>{{2, {Meta::VersionList::TypeRole}}}));
        QCOMPARE(versions.data(versions.index(2), Meta::VersionList::TypeRole).toString(), "snapshot");
    }

    void replacingTheVersionsKeepsTheirObjects()
    {
        Meta::VersionList& versions = list();
        const Meta::Version::Ptr one = versions.getVersion("1");
        auto two = std::make_shared<Meta::Version>("org.example", "2");
        two->setTime(20);
        QSignalSpy reset(&versions, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&versions, &QAbstractItemModel::rowsRemoved);
        // Rows that are not in the new set go through rowsRemoved rather than a reset.
        versions.setVersions({two});
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(rowIds(versions), QStringList{"2"});
        QVERIFY(!versions.hasVersion("1"));
        // Setting the versions directly chooses no recommended version, unlike a first load.
        QVERIFY(!versions.getRecommended());

        // A dropped version signals nothing to the list and comes back as the same object.
        QSignalSpy changed(&versions, &QAbstractItemModel::dataChanged);
        one->setType("release");
        QCOMPARE(changed.count(), 0);
        // The list hands back the object it dropped instead of making a new one, and appends it as
        // a new row after "2".
        QCOMPARE(versions.getVersion("1"), one);
        QCOMPARE(rowIds(versions), (QStringList{"2", "1"}));
    }

    void latestVersions()
    {
        Meta::VersionList& versions = list();
        // An empty list yields null.
        QVERIFY(!versions.getLatest(false));
        load(versions, {versionEntry("a", 10, "snapshot"), versionEntry("b", 10, "snapshot")});
        // With true only releases qualify, and both versions are snapshots.
        QVERIFY(!versions.getLatest(true));
        // Both times are 10, and the tie goes to the later row. The expected id is read from the
        // rows, so the test does not fix how equal times are sorted.
        QCOMPARE(versions.getLatest(false)->descriptor(), rowIds(versions).last());

        // Both releases are older than the snapshots already present (5 and 4 against 10), so "c"
        // can win by its type alone; between the two releases the later time decides.
        load(versions, {versionEntry("c", 5, "release"), versionEntry("d", 4, "release")});
        QCOMPARE(versions.getLatest(true)->descriptor(), "c");
    }

    void versionsForAParent()
    {
        Meta::VersionList& versions = list();
        load(versions, {withRequirement(versionEntry("0.3", 30, "beta"), "net.minecraft", "1.20.1"),
                        withRequirement(recommended(versionEntry("0.2", 20)), "net.minecraft", "1.20.1"),
                        withRequirement(recommended(versionEntry("0.1", 10)), "net.minecraft", "1.19"), versionEntry("0.0", 5)});
        // "0.3" is later (30 against 20) and has the same parent, but it is a beta, so release
        // "0.2" is preferred.
        QCOMPARE(versions.getLatestForParent("net.minecraft", "1.20.1")->descriptor(), "0.2");
        QCOMPARE(versions.getRecommendedForParent("net.minecraft", "1.20.1")->descriptor(), "0.2");
        QCOMPARE(versions.getRecommendedForParent("net.minecraft", "1.19")->descriptor(), "0.1");
        // No entry requires "1.18", so both lookups return null rather than a version for a
        // neighbouring parent.
        QVERIFY(!versions.getLatestForParent("net.minecraft", "1.18"));
        QVERIFY(!versions.getRecommendedForParent("net.minecraft", "1.18"));
        // The uid of the parent is compared with case.
        QVERIFY(!versions.getLatestForParent("NET.MINECRAFT", "1.20.1"));
    }

    void externalRecommendations()
    {
        Meta::VersionList& versions = list();
        load(versions, {withRequirement(versionEntry("0.2", 20), "net.minecraft", "1.20.1")});
        QSignalSpy changed(&versions, &QAbstractItemModel::dataChanged);
        // Marks a version by id from outside the list document and announces the change for its
        // row with one role.
        versions.addExternalRecommends({"0.2"});
        QCOMPARE(changes(changed), (QList<std::pair<int, Roles>>{{0, {Meta::VersionList::RecommendedRole}}}));
        QVERIFY(versions.data(versions.index(0), Meta::VersionList::RecommendedRole).toBool());
        // An external recommendation shows up in the row data but does not count when looking for
        // the recommended version of a parent.
        QVERIFY(!versions.getRecommendedForParent("net.minecraft", "1.20.1"));
        versions.clearExternalRecommends();
        // The list document did not recommend "0.2", so clearing the external mark brings the role
        // back to false.
        QVERIFY(!versions.data(versions.index(0), Meta::VersionList::RecommendedRole).toBool());
    }

    void rowData_data()
    {
        QTest::addColumn<int>("role");
        // A QVariant column lets each row expect its own type; an empty one stands for a role that
        // gives no value.
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("version") << int(Meta::VersionList::VersionRole) << QVariant("java8");
        QTest::newRow("version id") << int(Meta::VersionList::VersionIdRole) << QVariant("java8");
        QTest::newRow("type") << int(Meta::VersionList::TypeRole) << QVariant("release");
        QTest::newRow("java major") << int(Meta::VersionList::JavaMajorRole) << QVariant("Java 8");
        // Sorting gets the raw seconds, while the time role below gives the same moment as a
        // QDateTime in UTC.
        QTest::newRow("sort") << int(Meta::VersionList::SortRole) << QVariant(qint64(1700000000));
        QTest::newRow("uid") << int(Meta::VersionList::UidRole) << QVariant("org.example");
        QTest::newRow("time") << int(Meta::VersionList::TimeRole) << QVariant(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        QTest::newRow("recommended") << int(Meta::VersionList::RecommendedRole) << QVariant(false);
        QTest::newRow("no game requirement") << int(Meta::VersionList::ParentGameVersionRole) << QVariant();
        QTest::newRow("latest is not answered") << int(Meta::VersionList::LatestRole) << QVariant();
        QTest::newRow("display is not answered") << int(Qt::DisplayRole) << QVariant();
        QTest::newRow("branch is not answered") << int(Meta::VersionList::BranchRole) << QVariant();
    }
    void rowData()
    {
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        Meta::VersionList& versions = list();
        // The requirement is on "org.other", so the row does have a requirement but still no
        // parent game version.
        load(versions, {withRequirement(versionEntry("java8", 1700000000), "org.other", "1")});
        QCOMPARE(versions.data(versions.index(0), role), expected);
        // The list has one row, so index(1) is invalid and must give an empty value instead of
        // reading past the end.
        QVERIFY(!versions.data(versions.index(1), Meta::VersionList::VersionRole).isValid());
    }

    void rowObjectsTravelInVariants()
    {
        Meta::VersionList& versions = list();
        load(versions, {withRequirement(versionEntry("1", 10), "net.minecraft", "1.20.1")});
        const Meta::Version::Ptr version = versions.getVersion("1");
        // value() returns a null pointer when the variant holds another type, so this checks the
        // stored type as well as the object.
        QCOMPARE(versions.data(versions.index(0), Meta::VersionList::MetaVersionRole).value<Meta::Version::Ptr>(), version);
        // Shared pointers to a derived class are not turned into base pointers by value(), so this
        // role has to store a BaseVersion::Ptr itself.
        QCOMPARE(versions.data(versions.index(0), Meta::VersionList::VersionPointerRole).value<BaseVersion::Ptr>(),
                 std::static_pointer_cast<BaseVersion>(version));
        const auto requirements = versions.data(versions.index(0), Meta::VersionList::RequiresRole).value<Meta::RequireSet>();
        QCOMPARE(requirements.size(), 1u);
        QCOMPARE(requirements.begin()->equals, "1.20.1");
    }

    void rolesOfTheMetadataLists()
    {
        Meta::VersionList& versions = list();
        const auto names = versions.roleNames();
        // The role numbers are written out instead of using the enum names, so a shift in the
        // enum's values makes the test fail.
        QCOMPARE(names.value(356), "uid");
        QCOMPARE(names.value(357), "time");
        QCOMPARE(names.value(358), "requires");
        QCOMPARE(names.value(268), "sort");
        // Role 359 is among the provided roles below but has no name.
        QVERIFY(!names.contains(359));
        QCOMPARE(names.value(259), "parentGameVersion");
        QCOMPARE(versions.providesRoles(), (Roles{256, 257, 258, 259, 262, 356, 357, 358, 268, 260, 261, 359}));
        // Replaces the whole set of provided roles rather than adding to it.
        versions.setProvidedRoles({257});
        QCOMPARE(versions.providesRoles(), Roles{257});
    }
};

QTEST_GUILESS_MAIN(VersionListTest)
#include "VersionListTest.moc"
