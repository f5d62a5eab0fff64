#include "InstanceTestSupport.h"
#include "components/PackProfile.h"
#include "instances/InstanceList.h"
#include "settings/Setting.h"

#include "../tasks/LogCapture.h"

#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using InstanceTests::DataDir;

namespace {

QStringList idsOf(const InstanceList& list)
{
    QStringList ids;
    for (int row = 0; row < list.rowCount(); ++row)
        ids.append(list.index(row).data(InstanceList::InstanceIDRole).toString());
    return ids;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

}  // namespace

class InstanceListTest : public QObject {
    Q_OBJECT

    DataDir m_data;

    std::unique_ptr<InstanceList> makeList(const QStringList& roots)
    {
        return std::make_unique<InstanceList>(m_data.global(), roots, nullptr);
    }

    // An instance folder made beside the roots and moved in, so a watcher sees it complete at once.
    bool moveInInstance(const QString& root, const QString& id)
    {
        const QString outside = QStringLiteral("outside-%1").arg(id);
        return m_data.writeInstance(outside) && QDir().rename(m_data.path(outside), m_data.path(root + QLatin1Char('/') + id));
    }

private Q_SLOTS:
    void init() { QVERIFY(m_data.prepare()); }

    void listsFoldersHoldingAnInstanceConfig()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/Alpha")));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/.hidden")));
        QVERIFY(QDir().mkpath(QStringLiteral("instances/NoConfig")));
        QVERIFY(m_data.writeInstance(QStringLiteral("more/Alpha")));  // the earlier root wins the id
        QVERIFY(m_data.writeInstance(QStringLiteral("more/Beta")));

        // The same root written differently is one root, scanned once.
        auto list = makeList(
            {QStringLiteral("instances"), QStringLiteral("./instances/../instances"), QStringLiteral("more"), QStringLiteral("created")});
        QVERIFY(QFileInfo(QStringLiteral("created")).isDir());
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("Duplicate instance ID \"Alpha\" found in \"%1\" - already claimed by \"%2\" . Skipping.")
                           .arg(canonical(QStringLiteral("more")), canonical(QStringLiteral("instances")))));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Duplicate instance ID")));
        QCOMPARE(list->loadList(), InstanceList::NoError);
        QCOMPARE(sorted(idsOf(*list)), (QStringList{".hidden", "Alpha", "Beta"}));
        QCOMPARE(list->rootDirOf(QStringLiteral("Alpha")), canonical(QStringLiteral("instances")));
        QCOMPARE(list->rootDirOf(QStringLiteral("Beta")), canonical(QStringLiteral("more")));
        QCOMPARE(list->rootDirOf(QStringLiteral("Never")), canonical(QStringLiteral("instances")));
        QCOMPARE(list->getInstanceById(QStringLiteral("Alpha"))->instanceRoot(), canonical(QStringLiteral("instances/Alpha")));
    }

    void instanceTypeDecidesWhetherAFolderIsListed_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("listed");
        QTest::newRow("no type") << QByteArray("name=A\n") << true;
        QTest::newRow("empty type") << QByteArray("InstanceType=\n") << true;
        QTest::newRow("OneSix") << QByteArray("InstanceType=OneSix\n") << true;
        QTest::newRow("another type") << QByteArray("InstanceType=Legacy\n") << false;
        QTest::newRow("other letter case") << QByteArray("InstanceType=onesix\n") << false;
    }
    void instanceTypeDecidesWhetherAFolderIsListed()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, listed);
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A"), config));
        auto list = makeList({QStringLiteral("instances")});
        LogCapture log;
        list->loadList();
        QCOMPARE(list->rowCount(), listed ? 1 : 0);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("has invalid type")), listed ? 0 : 1);
    }

    void linksIntoAConfiguredRootAreIgnored()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("second/Real")));
        QVERIFY(m_data.writeInstance(QStringLiteral("elsewhere/Outside")));
        // A folder whose name merely begins with the root's name is outside that root.
        QVERIFY(m_data.writeInstance(QStringLiteral("instances-extra/Sibling")));
        QVERIFY(QDir().mkpath(QStringLiteral("instances")));
        QVERIFY(QFile::link(m_data.path(QStringLiteral("second/Real")), QStringLiteral("instances/IntoSecond")));
        QVERIFY(QFile::link(m_data.path(QStringLiteral("elsewhere/Outside")), QStringLiteral("instances/LinkOut")));
        QVERIFY(QFile::link(m_data.path(QStringLiteral("instances-extra/Sibling")), QStringLiteral("instances/LinkSibling")));

        auto list = makeList({QStringLiteral("instances"), QStringLiteral("second")});
        LogCapture log;
        list->loadList();
        QCOMPARE(sorted(idsOf(*list)), (QStringList{"LinkOut", "LinkSibling", "Real"}));
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("that leads into a configured instance root")), 1);
    }

    void reloadKeepsInstancesAndAppendsNewOnes()
    {
        for (const char* id : {"A", "B", "C"})
            QVERIFY(m_data.writeInstance(QStringLiteral("instances/%1").arg(QLatin1String(id))));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        const QStringList before = idsOf(*list);
        BaseInstance* kept = list->getInstanceById(before.at(0));
        BaseInstance* gone = list->getInstanceById(before.at(1));
        QSignalSpy statusChanges(gone, &BaseInstance::statusChanged);
        QSignalSpy inserted(list.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(list.get(), &QAbstractItemModel::modelReset);

        QVERIFY(QDir(m_data.path(QStringLiteral("instances/") + before.at(1))).removeRecursively());
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/D")));
        list->loadList();
        QCOMPARE(idsOf(*list), (QStringList{before.at(0), before.at(2), "D"}));
        QCOMPARE(list->getInstanceById(before.at(0)), kept);
        QCOMPARE(statusChanges.count(), 1);
        QCOMPARE(statusChanges.first().at(1).value<BaseInstance::Status>(), BaseInstance::Status::Gone);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        QCOMPARE(reset.count(), 0);
    }

    void removedRowsAreAnnouncedInBlocksFromTheBottom()
    {
        for (int i = 0; i < 8; ++i)
            QVERIFY(m_data.writeInstance(QStringLiteral("instances/I%1").arg(i)));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        const QStringList ids = idsOf(*list);
        for (int row : {2, 3, 7})
            QVERIFY(QDir(m_data.path(QStringLiteral("instances/") + ids.at(row))).removeRecursively());

        QSignalSpy removals(list.get(), &QAbstractItemModel::rowsAboutToBeRemoved);
        list->loadList();
        QCOMPARE(removals.count(), 2);
        QCOMPARE((QList<int>{removals.at(0).at(1).toInt(), removals.at(0).at(2).toInt()}), (QList<int>{7, 7}));
        QCOMPARE((QList<int>{removals.at(1).at(1).toInt(), removals.at(1).at(2).toInt()}), (QList<int>{2, 3}));
        QCOMPARE(idsOf(*list), (QStringList{ids.at(0), ids.at(1), ids.at(4), ids.at(5), ids.at(6)}));
    }

    void watchedRootsReloadTheList()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        QVERIFY(moveInInstance(QStringLiteral("instances"), QStringLiteral("B")));
        QTRY_COMPARE(sorted(idsOf(*list)), (QStringList{"A", "B"}));
        QVERIFY(QDir(m_data.path(QStringLiteral("instances/A"))).removeRecursively());
        QTRY_COMPARE(idsOf(*list), QStringList{"B"});
    }

    void modelRolesAndLookups()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A"),
                                     "name=Alpha\niconKey=flame\nManagedPackName=Pack\nuuid=0123456789abcdef0123456789abcdef\n"));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/B"), "name=Beta\n"));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/C"), "name=Gamma\n"));
        m_data.open(QStringLiteral("instances/B"))->setLinkedInstances({QStringLiteral("A")});
        m_data.open(QStringLiteral("instances/C"))->setLinkedInstances({QStringLiteral("A"), QStringLiteral("B")});
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();

        BaseInstance* alpha = list->getInstanceById(QStringLiteral("A"));
        QVERIFY(alpha);
        const QModelIndex index = list->getInstanceIndexById(QStringLiteral("A"));
        QCOMPARE(index.row(), list->getInstIndex(alpha));
        QCOMPARE(index.data(Qt::DisplayRole).toString(), QStringLiteral("Alpha"));
        QCOMPARE(index.data(Qt::EditRole).toString(), QStringLiteral("Alpha"));
        QCOMPARE(index.data(Qt::DecorationRole).toString(), QStringLiteral("flame"));
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), alpha->instanceRoot());
        QCOMPARE(index.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Alpha Instance"));
        QCOMPARE(index.data(InstanceList::GroupRole).toString(), QString());
        QCOMPARE(index.data(InstanceList::InstancePointerRole).value<void*>(), static_cast<void*>(alpha));
        QCOMPARE(int(list->flags(index)), 0x23);
        QCOMPARE(int(list->flags(QModelIndex())), 0);
        QVERIFY(!list->index(3).isValid());
        QVERIFY(!list->index(-1).isValid());

        QCOMPARE(list->getInstanceById(QStringLiteral("0123456789abcdef0123456789abcdef")), alpha);
        QCOMPARE(list->getInstanceById(QString()), nullptr);
        QCOMPARE(list->getInstanceById(QStringLiteral("a")), nullptr);
        QVERIFY(!list->getInstanceIndexById(QStringLiteral("Nope")).isValid());
        QCOMPARE(list->getInstIndex(nullptr), -1);
        QCOMPARE(list->getInstanceByManagedName(QStringLiteral("Pack")), alpha);
        QCOMPARE(list->getInstanceByManagedName(QString()), nullptr);
        QCOMPARE(sorted(list->getLinkedInstancesById(QStringLiteral("A"))), (QStringList{"B", "C"}));
        QCOMPARE(list->getLinkedInstancesById(QStringLiteral("B")), QStringList{"C"});
    }

    void renameThroughTheModel_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks and a line feed") << "  New\nName  " << true << "New Name";
        QTest::newRow("too long") << QString(200, QLatin1Char('x')) << true << QString(128, QLatin1Char('x'));
        QTest::newRow("blanks only") << "   " << false << "Old";
        QTest::newRow("same name") << "Old" << true << "Old";
    }
    void renameThroughTheModel()
    {
        QFETCH(QString, input);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A"), "name=Old\n"));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
        QCOMPARE(list->setData(list->index(0), input, Qt::EditRole), accepted);
        QVERIFY(!list->setData(list->index(0), QStringLiteral("Other"), Qt::DisplayRole));
        QCOMPARE(list->getInstanceById(QStringLiteral("A"))->name(), stored);
        QCOMPARE(changed.count(), stored == QLatin1String("Old") ? 0 : 1);
        QVERIFY(QFileInfo::exists(m_data.path(QStringLiteral("instances/A"))));
    }

    void dragCarriesTheIdOfOneInstance()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/B")));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        QVERIFY(list->mimeTypes().endsWith(QStringLiteral("application/x-instanceid")));

        std::unique_ptr<QMimeData> one(list->mimeData({list->index(0)}));
        QCOMPARE(one->data(QStringLiteral("application/x-instanceid")),
                 list->index(0).data(InstanceList::InstanceIDRole).toString().toUtf8());
        QVERIFY(list->canDropMimeData(one.get(), Qt::MoveAction, -1, -1, QModelIndex()));
        QVERIFY(list->dropMimeData(one.get(), Qt::MoveAction, -1, -1, QModelIndex()));
        QCOMPARE(list->rowCount(), 2);

        std::unique_ptr<QMimeData> two(list->mimeData({list->index(0), list->index(1)}));
        QVERIFY(!two->hasFormat(QStringLiteral("application/x-instanceid")));
        QVERIFY(!list->canDropMimeData(two.get(), Qt::MoveAction, -1, -1, QModelIndex()));
        QVERIFY(!list->canDropMimeData(nullptr, Qt::MoveAction, -1, -1, QModelIndex()));
        QCOMPARE(list->supportedDragActions(), Qt::MoveAction);
        QCOMPARE(list->supportedDropActions(), Qt::MoveAction);
    }

    void totalPlayTimeCountsOnlyCountedInstances()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A"), "totalTimePlayed=100\n"));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/B"), "totalTimePlayed=20\n"));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/C"), "totalTimePlayed=3\nCountGameTime=false\n"));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        QCOMPARE(list->getTotalPlayTime(), qint64(120));
        list->getInstanceById(QStringLiteral("C"))->settings()->set(QStringLiteral("CountGameTime"), true);
        QCOMPARE(list->getTotalPlayTime(), qint64(123));
    }

    void followsChangedInstanceFolders()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/Alpha")));
        QVERIFY(m_data.writeInstance(QStringLiteral("other/Gamma")));
        QVERIFY(m_data.writeInstance(QStringLiteral("third/Delta")));
        SettingsObject* global = m_data.global();
        auto list = makeList({QStringLiteral("instances")});
        connect(global->getSetting(QStringLiteral("InstanceDir")).get(), &Setting::SettingChanged, list.get(),
                &InstanceList::on_InstFolderChanged);
        connect(global->getSetting(QStringLiteral("AdditionalInstanceDirs")).get(), &Setting::SettingChanged, list.get(),
                &InstanceList::on_InstFolderChanged);
        list->loadList();
        QCOMPARE(idsOf(*list), QStringList{"Alpha"});

        global->set(QStringLiteral("InstanceDir"), QStringLiteral("other"));
        QCOMPARE(idsOf(*list), QStringList{"Gamma"});
        QCOMPARE(list->rootDirOf(QStringLiteral("Nope")), canonical(QStringLiteral("other")));

        global->set(QStringLiteral("AdditionalInstanceDirs"), QStringLiteral("[\"third\",\"instances\"]"));
        QCOMPARE(idsOf(*list), (QStringList{"Gamma", "Delta", "Alpha"}));
        BaseInstance* delta = list->getInstanceById(QStringLiteral("Delta"));

        // The same roots in another order are other roots: every instance is loaded afresh.
        QSignalSpy removed(list.get(), &QAbstractItemModel::rowsRemoved);
        global->set(QStringLiteral("AdditionalInstanceDirs"), QStringLiteral("[\"instances\",\"third\"]"));
        QCOMPARE(idsOf(*list), (QStringList{"Gamma", "Alpha", "Delta"}));
        QCOMPARE(removed.count(), 1);

        // The same list again changes nothing.
        delta = list->getInstanceById(QStringLiteral("Delta"));
        list->on_InstFolderChanged(*global->getSetting(QStringLiteral("InstanceDir")), QVariant());
        QCOMPARE(removed.count(), 1);
        QCOMPARE(list->getInstanceById(QStringLiteral("Delta")), delta);
    }

    // The settings store refuses to write over a file it could not read; the instance is still listed.
    void instanceWithBrokenSettingsIsListedAndItsFileKept()
    {
        const QByteArray broken = "[General\nname=Broken\n";
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/Broken"), broken));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/Fine"), "name=Fine\n"));
        auto list = makeList({QStringLiteral("instances")});
        LogCapture log;
        list->loadList();
        QCOMPARE(sorted(idsOf(*list)), (QStringList{"Broken", "Fine"}));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("could not be loaded; it is left as it is and changes are not saved to it")), 1);

        const QModelIndex index = list->getInstanceIndexById(QStringLiteral("Broken"));
        QCOMPARE(index.data().toString(), QStringLiteral("Unnamed Instance"));
        QVERIFY(list->setData(index, QStringLiteral("Renamed"), Qt::EditRole));
        QCOMPARE(index.data().toString(), QStringLiteral("Renamed"));
        QVERIFY(!list->getInstanceById(QStringLiteral("Broken"))->uuid().isEmpty());
        QCOMPARE(TestSupport::readFile(m_data.path(QStringLiteral("instances/Broken/instance.cfg"))), broken);
    }

    void saveNowWritesPendingComponentLists()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        const QString file = m_data.path(QStringLiteral("instances/A/tvs-pack.json"));
        QVERIFY(TestSupport::writeFile(file, "{\"formatVersion\": 1, \"components\": []}"));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        auto* instance = qobject_cast<MinecraftInstance*>(list->getInstanceById(QStringLiteral("A")));
        QVERIFY(instance->getPackProfile()->load());
        QVERIFY(instance->getPackProfile()->setComponentVersion(QStringLiteral("net.minecraft"), QStringLiteral("1.20.1")));
        QVERIFY(instance->getPackProfile()->saveIsScheduled());
        list->saveNow();
        QVERIFY(!instance->getPackProfile()->saveIsScheduled());
        QVERIFY(TestSupport::readFile(file).contains("1.20.1"));
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    InstanceListTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "InstanceListTest.moc"
