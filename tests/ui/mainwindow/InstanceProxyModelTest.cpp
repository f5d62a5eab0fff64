// Order, filters and icons of the instance proxy over a real instance list.

#include "GridTestSupport.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "ui/mainwindow/InstanceProxyModel.h"

#include <QIcon>
#include <QSignalSpy>
#include <QTest>

using namespace GridTests;

// Checks which rows the instance proxy shows, in what order and with which icons, over instances
// written to disk. A new data directory is prepared before each test function and each data row,
// so instances of one case do not reach the next. A test writes its instances, sets the sort mode
// or filters, and compares the names read back in proxy order. The sort mode comes from the global
// settings, and the tests call invalidate() and sort() after changing it.
class InstanceProxyModelTest : public QObject {
    Q_OBJECT

    AppData m_data;

    QStringList shownNames(const InstanceProxyModel& proxy) const
    {
        QStringList names;
        for (int row = 0; row < proxy.rowCount(); ++row)
            names.append(proxy.index(row, 0).data().toString());
        return names;
    }

    // The instance is added first, then its components file is written, and then the profile is
    // loaded explicitly, so that the filters have components to look at. False when a step fails
    // or the instance is not a MinecraftInstance.
    bool addWithComponents(const QString& id, const QString& minecraft, const QString& loaderUid = QString())
    {
        if (!m_data.addInstance(id, id) ||
            !TestSupport::writeFile(m_data.path(QStringLiteral("instances/%1/tvs-pack.json").arg(id)), componentList(minecraft, loaderUid)))
            return false;
        auto* instance = qobject_cast<MinecraftInstance*>(m_data.list()->getInstanceById(id));
        return instance && instance->getPackProfile()->load().has_value();
    }

private Q_SLOTS:
    void init() { QVERIFY(m_data.prepare()); }

    void sortModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("order");
        // Case is ignored and numbers count by value: 2, 3, 10. The ungrouped instance leads in
        // each mode, ahead of group G.
        QTest::newRow("Name") << QStringLiteral("Name") << QStringList{"loose", "Pack 2", "pack 3", "Pack 10", "Played"};
        // Latest launch first within G: 4000, 3000, 2000, 1000. "loose" was launched at 1, the
        // oldest time, and still leads because it has no group.
        QTest::newRow("LastLaunch") << QStringLiteral("LastLaunch") << QStringList{"loose", "pack 3", "Pack 10", "Played", "Pack 2"};
        // Longest playtime first: 500, 50, 50, 10. The tie at 50 goes by name, as Pack 2 precedes
        // Pack 10 although it was launched earlier and added later.
        QTest::newRow("Playtime") << QStringLiteral("Playtime") << QStringList{"loose", "Played", "Pack 2", "Pack 10", "pack 3"};
        // Mode values are case-sensitive; one that matches no mode gives the order by name.
        QTest::newRow("other value") << QStringLiteral("name") << QStringList{"loose", "Pack 2", "pack 3", "Pack 10", "Played"};
    }
    void sortModes()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, order);
        QVERIFY(m_data.addInstance("p10", "Pack 10", "G", "lastLaunchTime=3000\ntotalTimePlayed=50\n"));
        QVERIFY(m_data.addInstance("played", "Played", "G", "lastLaunchTime=2000\ntotalTimePlayed=500\n"));
        QVERIFY(m_data.addInstance("p2", "Pack 2", "G", "lastLaunchTime=1000\ntotalTimePlayed=50\n"));
        QVERIFY(m_data.addInstance("p3", "pack 3", "G", "lastLaunchTime=4000\ntotalTimePlayed=10\n"));
        QVERIFY(m_data.addInstance("loose", "loose", QString(), "lastLaunchTime=1\n"));
        m_data.settings()->set(QStringLiteral("InstSortMode"), mode);
        InstanceProxyModel proxy;
        proxy.setSourceModel(m_data.list());
        proxy.sort(0);
        QCOMPARE(shownNames(proxy), order);
    }

    void changedModeTakesEffectOnTheNextSort()
    {
        QVERIFY(m_data.addInstance("a", "Alpha", QString(), "lastLaunchTime=1\n"));
        QVERIFY(m_data.addInstance("b", "Beta", QString(), "lastLaunchTime=2\n"));
        m_data.settings()->set(QStringLiteral("InstSortMode"), QStringLiteral("Name"));
        InstanceProxyModel proxy;
        proxy.setSourceModel(m_data.list());
        proxy.sort(0);
        QCOMPARE(shownNames(proxy), QStringList({"Alpha", "Beta"}));
        m_data.settings()->set(QStringLiteral("InstSortMode"), QStringLiteral("LastLaunch"));
        // The column and order passed to sort() are the same as before, and with dynamic sorting
        // QSortFilterProxyModel skips such a call. Invalidating first forces the rows to be
        // compared under the new mode.
        proxy.invalidate();
        proxy.sort(0);
        QCOMPARE(shownNames(proxy), QStringList({"Beta", "Alpha"}));
        // Back to the setting's default, which orders by name.
        m_data.settings()->reset(QStringLiteral("InstSortMode"));
        proxy.invalidate();
        proxy.sort(0);
        QCOMPARE(shownNames(proxy), QStringList({"Alpha", "Beta"}));
    }

    // Names are compared by keys made once per name; a renamed instance sorts by its new name.
    void renamedInstanceSortsByItsNewName()
    {
        QVERIFY(m_data.addInstance("a", "Alpha"));
        QVERIFY(m_data.addInstance("b", "Beta"));
        m_data.settings()->set(QStringLiteral("InstSortMode"), QStringLiteral("Name"));
        InstanceProxyModel proxy;
        proxy.setSourceModel(m_data.list());
        proxy.sort(0);
        QCOMPARE(shownNames(proxy), QStringList({"Alpha", "Beta"}));
        // Alpha sorted before Beta. If the key of the old name were still used, the renamed row
        // would stay first.
        m_data.list()->getInstanceById("a")->setName(QStringLiteral("zulu"));
        proxy.invalidate();
        proxy.sort(0);
        QCOMPARE(shownNames(proxy), QStringList({"Beta", "zulu"}));
    }

    void searchIgnoresCase()
    {
        QVERIFY(m_data.addInstance("a", "Better Minecraft"));
        QVERIFY(m_data.addInstance("b", "Vanilla"));
        InstanceProxyModel proxy;
        proxy.setSourceModel(m_data.list());
        proxy.sort(0);
        QSignalSpy reset(&proxy, &QAbstractItemModel::layoutChanged);
        QSignalSpy removed(&proxy, &QAbstractItemModel::rowsRemoved);
        proxy.setSearchTerm(QStringLiteral("MINE"));
        QCOMPARE(shownNames(proxy), QStringList({"Better Minecraft"}));
        // Counts the layout changes and row removals so far. Setting the same term again must add
        // none, so an unchanged term does not filter anew.
        const int changes = reset.count() + removed.count();
        proxy.setSearchTerm(QStringLiteral("MINE"));
        QCOMPARE(reset.count() + removed.count(), changes);
        proxy.setSearchTerm(QString());
        QCOMPARE(proxy.rowCount(), 2);
    }

    void versionAndLoaderFilters()
    {
        QVERIFY(addWithComponents("quilt-1.20.1", "1.20.1", "org.quiltmc.quilt-loader"));
        QVERIFY(addWithComponents("fabric-1.20.4", "1.20.4", "net.fabricmc.fabric-loader"));
        QVERIFY(addWithComponents("vanilla-1.20.1", "1.20.1"));
        // No components are loaded for this one, so version and loader cannot be judged, and the
        // filters let it through.
        QVERIFY(m_data.addInstance("not-loaded", "not-loaded"));
        InstanceProxyModel proxy;
        proxy.setSourceModel(m_data.list());
        proxy.sort(0);

        // The 1.20.4 instance fails on its version and the vanilla one for having no loader. The
        // Quilt instance passes although only Fabric is asked for: a Fabric filter takes Quilt in.
        proxy.filterBy({QStringLiteral("1.20.1")}, {ModLoaderType::Fabric});
        QCOMPARE(shownNames(proxy), QStringList({"not-loaded", "quilt-1.20.1"}));
        // An empty list sets no limit. Without loaders the vanilla instance returns, and with both
        // lists empty all four rows show.
        proxy.filterBy({QStringLiteral("1.20.1")}, {});
        QCOMPARE(shownNames(proxy), QStringList({"not-loaded", "quilt-1.20.1", "vanilla-1.20.1"}));
        proxy.filterBy({}, {});
        QCOMPARE(proxy.rowCount(), 4);
    }

    void decorationIsAnIcon()
    {
        QVERIFY(m_data.addInstance("a", "With icon", QString(), "iconKey=diamond\n"));
        QVERIFY(m_data.addInstance("b", "Unknown icon", QString(), "iconKey=no-such-icon\n"));
        InstanceProxyModel proxy;
        proxy.setSourceModel(m_data.list());
        for (int row = 0; row < proxy.rowCount(); ++row) {
            const QVariant decoration = proxy.index(row, 0).data(Qt::DecorationRole);
            // The role must hold a QIcon itself, not a pixmap or a key, and an unknown icon key
            // must still lead to an icon that is not null.
            QCOMPARE(decoration.metaType(), QMetaType::fromType<QIcon>());
            QVERIFY(!decoration.value<QIcon>().isNull());
        }
        QCOMPARE(proxy.index(0, 0).data(InstanceList::GroupRole), m_data.list()->index(0).data(InstanceList::GroupRole));
    }
};

int main(int argc, char** argv)
{
    // Numbers in names compare by value only under a real collation.
    qputenv("LC_ALL", "en_US.UTF-8");
    // Constructed after LC_ALL is set, because Qt takes the locale from the environment at
    // startup.
    Application app(argc, argv);
    InstanceProxyModelTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "InstanceProxyModelTest.moc"
