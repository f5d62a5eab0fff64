/*
 * Drives InstanceList against real folders and files and checks what it lists, writes, moves and
 * deletes. A test first lays out instance folders and perhaps a groups file, then builds a list,
 * usually calls loadList(), and reads the result back through the model, the lookups, the captured
 * log or the files on disk. Relative names such as "instances" and paths from m_data.path() are
 * used for the same places, so the tests depend on the working directory being the data directory.
 * Order matters: files must exist before the load that should see them, and spies and log captures
 * before the call they observe.
 */
#include "InstanceTestSupport.h"
#include "components/PackProfile.h"
#include "filesystem/FileOps.h"
#include "filesystem/Shortcuts.h"
#include "instances/InstanceList.h"
#include "settings/Setting.h"

#include "../tasks/LogCapture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using InstanceTests::DataDir;

namespace {

// Reads the ids through the model in row order, so a test that compares the result without
// sorted() also checks which row an instance stands in.
QStringList idsOf(const InstanceList& list)
{
    QStringList ids;
    for (int row = 0; row < list.rowCount(); ++row)
        ids.append(list.index(row).data(InstanceList::InstanceIDRole).toString());
    return ids;
}

// Works on its own copy, leaving the caller's list alone. It is for checks where the order in
// which folders were discovered is not part of the expectation.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The list reports its roots with links and dot parts resolved, so expected paths must go through
// the same step. Qt returns an empty string for a path that does not exist, so call this while the
// folder is there.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

}  // namespace

// Qt Test runs the private slots as test cases, which is why the helpers stand above that section.
// A slot named like a test with _data added is no test itself: it fills the table whose rows are
// then fed to that test one at a time through QFETCH.
class InstanceListTest : public QObject {
    Q_OBJECT

    DataDir m_data;

    // The list is returned unloaded. Tests rely on this gap to place a log capture or an expected
    // warning before the first scan, and one test checks what the list does while it has not yet
    // scanned at all.
    std::unique_ptr<InstanceList> makeList(const QStringList& roots)
    {
        return std::make_unique<InstanceList>(m_data.global(), roots, nullptr);
    }

    // The groups file lies in the working directory, beside the instance roots and not inside one.
    // The migration test covers the file inside a root.
    static bool writeGroups(const QByteArray& content) { return TestSupport::writeFile(QStringLiteral("instgroups.json"), content); }
    // Content that is not a JSON object gives an empty object here, so a check that a member is
    // absent says little by itself. The tests pair it with one that expects certain keys or
    // values.
    static QJsonObject readGroups() { return QJsonDocument::fromJson(TestSupport::readFile(QStringLiteral("instgroups.json"))).object(); }

    // A shortcut file that starts this program on the instance, as the launcher writes it.
    QString writeShortcut(const BaseInstance& instance, const QString& relative, const QString& program)
    {
        // createShortcut() is given the path without the platform's suffix, so the suffix is cut
        // off first. chop() removes by length without looking at the text: with ".desktop", 8
        // characters, "Desktop/A.desktop" becomes "Desktop/A". The relative path passed in must
        // therefore end in that suffix.
        QString path = m_data.path(relative);
        path.chop(FS::shortcutSuffix().size());
        return FS::createShortcut(path, program, {QStringLiteral("--launch"), instance.uuid()}, QFileInfo(path).fileName(), QString());
    }
    // The same, registered with the instance.
    QString addShortcut(InstanceList& list, const QString& id, const QString& relative)
    {
        // The pointer is used unchecked, so the list must already be loaded and hold this id.
        // Passing the running program as the target is what makes the file count as one of the
        // launcher's own shortcuts.
        BaseInstance* instance = list.getInstanceById(id);
        const QString path = writeShortcut(*instance, relative, QCoreApplication::applicationFilePath());
        // An empty path means that the shortcut could not be made. Nothing is registered then, and
        // the caller gets the empty path back.
        if (!path.isEmpty())
            instance->registerShortcut({QFileInfo(path).completeBaseName(), path, ShortcutTarget::Desktop});
        return path;
    }

    // An instance folder made beside the roots and moved in, so a watcher sees it complete at once.
    bool moveInInstance(const QString& root, const QString& id)
    {
        // For the id "B" the folder is first built as "outside-B" and then renamed to
        // "instances/B". The rename does not create parent folders, so the root must exist
        // already.
        const QString outside = QStringLiteral("outside-%1").arg(id);
        return m_data.writeInstance(outside) && QDir().rename(m_data.path(outside), m_data.path(root + QLatin1Char('/') + id));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each row of a data table, so
    // rows do not depend on what an earlier row left behind. If the check fails, the test that
    // would follow is not run.
    void init() { QVERIFY(m_data.prepare()); }

    void listsFoldersHoldingAnInstanceConfig()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/Alpha")));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/.hidden")));
        // A folder without an instance config, which must be missing from the expected ids below.
        QVERIFY(QDir().mkpath(QStringLiteral("instances/NoConfig")));
        QVERIFY(m_data.writeInstance(QStringLiteral("more/Alpha")));  // the earlier root wins the id
        QVERIFY(m_data.writeInstance(QStringLiteral("more/Beta")));

        // The same root written differently is one root, scanned once.
        auto list = makeList(
            {QStringLiteral("instances"), QStringLiteral("./instances/../instances"), QStringLiteral("more"), QStringLiteral("created")});
        // Checked before loadList(), so it is the constructor that has to create a root folder
        // that does not exist yet.
        QVERIFY(QFileInfo(QStringLiteral("created")).isDir());
        // Has to be set before loadList(). Qt drops the message from the output and also fails the
        // test if it does not arrive. The match is on the exact text, including the blank before
        // the full stop.
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("Duplicate instance ID \"Alpha\" found in \"%1\" - already claimed by \"%2\" . Skipping.")
                           .arg(canonical(QStringLiteral("more")), canonical(QStringLiteral("instances")))));
        // The warning expected above is used up by its first appearance; a further one fails the
        // test here. That is how a root scanned twice would show: its second spelling would report
        // Alpha and .hidden as duplicates of themselves.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Duplicate instance ID")));
        QCOMPARE(list->loadList(), InstanceList::NoError);
        QCOMPARE(sorted(idsOf(*list)), (QStringList{".hidden", "Alpha", "Beta"}));
        QCOMPARE(list->rootDirOf(QStringLiteral("Alpha")), canonical(QStringLiteral("instances")));
        QCOMPARE(list->rootDirOf(QStringLiteral("Beta")), canonical(QStringLiteral("more")));
        // An id that is not in the list gets the first root, not an empty path.
        QCOMPARE(list->rootDirOf(QStringLiteral("Never")), canonical(QStringLiteral("instances")));
        QCOMPARE(list->getInstanceById(QStringLiteral("Alpha"))->instanceRoot(), canonical(QStringLiteral("instances/Alpha")));
    }

    // A missing type and an empty one are both accepted, like "OneSix" itself. The last row shows
    // that the comparison respects letter case.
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
        // Created before the load so that the line about a rejected type is caught. An accepted
        // folder must produce none of these lines, a rejected one exactly one.
        LogCapture log;
        list->loadList();
        QCOMPARE(list->rowCount(), listed ? 1 : 0);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("has invalid type")), listed ? 0 : 1);
    }

    // A long list starts with little work per instance: one line each at the default level, the group
    // list looked for once when there is none, and no instance's own settings loaded on the way.
    void loadingIsQuietAndLeavesTheSettingsUnloaded()
    {
        const QStringList ids{"one", "two", "three"};
        // Each name contains its id, so "one" is called "Named one". The count below can then
        // recognise a log line about an instance whether the line uses the id or the name.
        for (const QString& id : ids)
            QVERIFY(m_data.writeInstance(QStringLiteral("instances/") + id, "name=Named " + id.toUtf8() + "\n"));
        auto list = makeList({QStringLiteral("instances")});
        LogCapture log;
        list->loadList();
        // Lets work that loadList() may have queued run before the log is judged; otherwise a line
        // logged a moment later would escape the counts.
        QCoreApplication::processEvents();
        QCOMPARE(list->rowCount(), ids.size());
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Will load group list now.")), 1);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Instance-type specific settings were loaded!")), 0);
        const QList<LogCapture::Entry> entries = log.entries();
        for (const QString& id : ids) {
            // The id is searched for together with its quotation marks, so that "one" is not found
            // inside some longer word. One mention per instance is the limit, and none is fine
            // too.
            const auto mentions = std::count_if(entries.cbegin(), entries.cend(), [&id](const LogCapture::Entry& entry) {
                return entry.message.contains(QLatin1Char('"') + id + QLatin1Char('"')) ||
                       entry.message.contains(QStringLiteral("Named ") + id);
            });
            QVERIFY2(mentions <= 1, qPrintable(id));
        }
    }

    void linksIntoAConfiguredRootAreIgnored()
    {
        // Real is reachable twice, directly in its own root and through the link IntoSecond.
        // Listing both would give one folder two ids, so the link has to give way.
        QVERIFY(m_data.writeInstance(QStringLiteral("second/Real")));
        QVERIFY(m_data.writeInstance(QStringLiteral("elsewhere/Outside")));
        // A folder whose name merely begins with the root's name is outside that root.
        QVERIFY(m_data.writeInstance(QStringLiteral("instances-extra/Sibling")));
        QVERIFY(QDir().mkpath(QStringLiteral("instances")));
        // The targets are absolute paths because a symbolic link with a relative target is
        // resolved from the folder that holds the link, not from the working directory.
        QVERIFY(QFile::link(m_data.path(QStringLiteral("second/Real")), QStringLiteral("instances/IntoSecond")));
        QVERIFY(QFile::link(m_data.path(QStringLiteral("elsewhere/Outside")), QStringLiteral("instances/LinkOut")));
        QVERIFY(QFile::link(m_data.path(QStringLiteral("instances-extra/Sibling")), QStringLiteral("instances/LinkSibling")));

        auto list = makeList({QStringLiteral("instances"), QStringLiteral("second")});
        LogCapture log;
        list->loadList();
        QCOMPARE(sorted(idsOf(*list)), (QStringList{"LinkOut", "LinkSibling", "Real"}));
        // One line for IntoSecond alone. LinkOut leads outside both roots, and so does
        // LinkSibling, although "instances-extra" would pass a plain comparison of the beginning
        // with "instances".
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("that leads into a configured instance root")), 1);
    }

    void reloadKeepsInstancesAndAppendsNewOnes()
    {
        for (const char* id : {"A", "B", "C"})
            QVERIFY(m_data.writeInstance(QStringLiteral("instances/%1").arg(QLatin1String(id))));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        // The order of discovery is not fixed by the test, so it is recorded first, and the rows
        // to keep and to remove are chosen from that record.
        const QStringList before = idsOf(*list);
        BaseInstance* kept = list->getInstanceById(before.at(0));
        BaseInstance* gone = list->getInstanceById(before.at(1));
        QSignalSpy statusChanges(gone, &BaseInstance::statusChanged);
        QSignalSpy inserted(list.get(), &QAbstractItemModel::rowsInserted);
        // A reset would make views drop their selection and their indexes. Expecting none forces
        // the reload to report changes row by row.
        QSignalSpy reset(list.get(), &QAbstractItemModel::modelReset);

        QVERIFY(QDir(m_data.path(QStringLiteral("instances/") + before.at(1))).removeRecursively());
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/D")));
        list->loadList();
        QCOMPARE(idsOf(*list), (QStringList{before.at(0), before.at(2), "D"}));
        // Comparing the pointer shows that the object itself survived the reload, not merely that
        // an instance with the same id is listed again.
        QCOMPARE(list->getInstanceById(before.at(0)), kept);
        QCOMPARE(statusChanges.count(), 1);
        QCOMPARE(statusChanges.first().at(1).value<BaseInstance::Status>(), BaseInstance::Status::Gone);
        QCOMPARE(inserted.count(), 1);
        // Argument 1 of rowsInserted is the first new row. Three rows less the one removed leaves
        // rows 0 and 1, so D arrives at row 2.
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
        // Rows 2 and 3 are neighbours and 7 stands alone, which makes two blocks. The ids come
        // from the copy taken before, because the row numbers shift once the list reloads.
        for (int row : {2, 3, 7})
            QVERIFY(QDir(m_data.path(QStringLiteral("instances/") + ids.at(row))).removeRecursively());

        QSignalSpy removals(list.get(), &QAbstractItemModel::rowsAboutToBeRemoved);
        list->loadList();
        QCOMPARE(removals.count(), 2);
        // Arguments 1 and 2 are the first and last row of a block, both included. Row 7 goes
        // first: had rows 2 to 3 gone first, the old row 7 would stand at row 5 and its recorded
        // number would be wrong.
        QCOMPARE((QList<int>{removals.at(0).at(1).toInt(), removals.at(0).at(2).toInt()}), (QList<int>{7, 7}));
        QCOMPARE((QList<int>{removals.at(1).at(1).toInt(), removals.at(1).at(2).toInt()}), (QList<int>{2, 3}));
        QCOMPARE(idsOf(*list), (QStringList{ids.at(0), ids.at(1), ids.at(4), ids.at(5), ids.at(6)}));
    }

    void watchedRootsReloadTheList()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        // No further loadList() call follows, so the list must notice the change itself.
        // QTRY_COMPARE keeps the event loop running while it waits, which the notifications from
        // the watched folder need.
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
        // The links are stored through separate instance objects before the list is built, so the
        // list has to find them in the saved settings and not in objects it already holds.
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
        // Three instances fill rows 0 to 2, so 3 and -1 are the nearest numbers outside the range.
        QVERIFY(!list->index(3).isValid());
        QVERIFY(!list->index(-1).isValid());

        // One lookup takes a UUID as well as a folder id. The checks after it fix its limits: an
        // empty id finds nothing, and "a" does not find "A".
        QCOMPARE(list->getInstanceById(QStringLiteral("0123456789abcdef0123456789abcdef")), alpha);
        QCOMPARE(list->getInstanceById(QString()), nullptr);
        QCOMPARE(list->getInstanceById(QStringLiteral("a")), nullptr);
        QVERIFY(!list->getInstanceIndexById(QStringLiteral("Nope")).isValid());
        QCOMPARE(list->getInstIndex(nullptr), -1);
        QCOMPARE(list->getInstanceByManagedName(QStringLiteral("Pack")), alpha);
        // B and C have no managed pack name. An empty search must still not match them.
        QCOMPARE(list->getInstanceByManagedName(QString()), nullptr);
        // The lookup runs against the stored direction: it returns the instances that name the
        // given one in their own list. B and C both name A, and C alone names B.
        QCOMPARE(sorted(list->getLinkedInstancesById(QStringLiteral("A"))), (QStringList{"B", "C"}));
        QCOMPARE(list->getLinkedInstancesById(QStringLiteral("B")), QStringList{"C"});
    }

    // The first row is cleaned before it is stored: the blanks at both ends go and the line feed
    // becomes a blank, giving "New Name". 200 characters are cut to 128. Input with nothing left
    // after cleaning is refused, while the unchanged name is accepted without being announced.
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
        // Editing works through Qt::EditRole alone. This second call must be refused and must not
        // add to the change count checked below.
        QVERIFY(!list->setData(list->index(0), QStringLiteral("Other"), Qt::DisplayRole));
        QCOMPARE(list->getInstanceById(QStringLiteral("A"))->name(), stored);
        // The expected count follows from the stored name: still "Old" means that nothing changed
        // and no signal is due, otherwise exactly one is.
        QCOMPARE(changed.count(), stored == QLatin1String("Old") ? 0 : 1);
        // A rename changes the displayed name and leaves the folder, and with it the id, as it
        // was.
        QVERIFY(QFileInfo::exists(m_data.path(QStringLiteral("instances/A"))));
    }

    void dragCarriesTheIdOfOneInstance()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/B")));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        QVERIFY(list->mimeTypes().endsWith(QStringLiteral("application/x-instanceid")));

        // mimeData() hands the object over to the caller, so the smart pointer is what frees it.
        std::unique_ptr<QMimeData> one(list->mimeData({list->index(0)}));
        QCOMPARE(one->data(QStringLiteral("application/x-instanceid")),
                 list->index(0).data(InstanceList::InstanceIDRole).toString().toUtf8());
        // Row and column -1 with an invalid parent is how Qt describes a drop on the empty area of
        // a view, not on an item. The drop is accepted yet leaves the rows alone.
        QVERIFY(list->canDropMimeData(one.get(), Qt::MoveAction, -1, -1, QModelIndex()));
        QVERIFY(list->dropMimeData(one.get(), Qt::MoveAction, -1, -1, QModelIndex()));
        QCOMPARE(list->rowCount(), 2);

        // The id format stands for a single instance. With two rows selected it is left out of the
        // data, and canDropMimeData() then refuses it, just as it refuses a null pointer.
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
        // 100 + 20 = 120, because C has its counting switched off. After the switch is set the sum
        // is 123 without a reload, so the total must follow the current settings.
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
        // makeList() does not connect the list to the settings, so the test does it for both
        // settings that name roots.
        connect(global->getSetting(QStringLiteral("InstanceDir")).get(), &Setting::SettingChanged, list.get(),
                &InstanceList::on_InstFolderChanged);
        connect(global->getSetting(QStringLiteral("AdditionalInstanceDirs")).get(), &Setting::SettingChanged, list.get(),
                &InstanceList::on_InstFolderChanged);
        list->loadList();
        QCOMPARE(idsOf(*list), QStringList{"Alpha"});

        // The next line compares at once, without waiting for events, so the slot must have
        // replaced the list's content before set() returns.
        global->set(QStringLiteral("InstanceDir"), QStringLiteral("other"));
        QCOMPARE(idsOf(*list), QStringList{"Gamma"});
        QCOMPARE(list->rootDirOf(QStringLiteral("Nope")), canonical(QStringLiteral("other")));

        global->set(QStringLiteral("AdditionalInstanceDirs"), QStringLiteral("[\"third\",\"instances\"]"));
        // The main folder comes first and the additional ones follow in the order written: other,
        // third, instances gives Gamma, Delta, Alpha.
        QCOMPARE(idsOf(*list), (QStringList{"Gamma", "Delta", "Alpha"}));
        BaseInstance* delta = list->getInstanceById(QStringLiteral("Delta"));

        // The same roots in another order are other roots: every instance is loaded afresh.
        QSignalSpy removed(list.get(), &QAbstractItemModel::rowsRemoved);
        global->set(QStringLiteral("AdditionalInstanceDirs"), QStringLiteral("[\"instances\",\"third\"]"));
        QCOMPARE(idsOf(*list), (QStringList{"Gamma", "Alpha", "Delta"}));
        // The three old rows are neighbours, so they leave as one block and one signal.
        QCOMPARE(removed.count(), 1);

        // The same list again changes nothing.
        delta = list->getInstanceById(QStringLiteral("Delta"));
        // Calling the slot by hand imitates a notification without a change. Delta was fetched
        // again just before because the reordering had replaced its object; an equal pointer
        // afterwards shows that this call reloaded nothing.
        list->on_InstFolderChanged(*global->getSetting(QStringLiteral("InstanceDir")), QVariant());
        QCOMPARE(removed.count(), 1);
        QCOMPARE(list->getInstanceById(QStringLiteral("Delta")), delta);
    }

    // The settings store refuses to write over a file it could not read; the instance is still listed.
    void instanceWithBrokenSettingsIsListedAndItsFileKept()
    {
        // The section header lacks its closing bracket, which makes the file unreadable as
        // settings although a name can be seen in it.
        const QByteArray broken = "[General\nname=Broken\n";
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/Broken"), broken));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/Fine"), "name=Fine\n"));
        auto list = makeList({QStringLiteral("instances")});
        LogCapture log;
        list->loadList();
        QCOMPARE(sorted(idsOf(*list)), (QStringList{"Broken", "Fine"}));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("could not be loaded; it is left as it is and changes are not saved to it")), 1);

        const QModelIndex index = list->getInstanceIndexById(QStringLiteral("Broken"));
        // The name in the file is not picked up, so the fallback name is shown. The rename below
        // then takes effect in memory, while the bytes on disk stay as they were.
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
        // The component list is loaded before it is changed. The change merely schedules a save,
        // and confirming that first matters: without a pending save the checks after saveNow()
        // would not show that it wrote something.
        QVERIFY(instance->getPackProfile()->load());
        QVERIFY(instance->getPackProfile()->setComponentVersion(QStringLiteral("net.minecraft"), QStringLiteral("1.20.1")));
        QVERIFY(instance->getPackProfile()->saveIsScheduled());
        // No event loop runs between the change and the reading of the file, so the scheduled save
        // could not have run by itself. The version can have reached the disk through this call
        // alone.
        list->saveNow();
        QVERIFY(!instance->getPackProfile()->saveIsScheduled());
        QVERIFY(TestSupport::readFile(file).contains("1.20.1"));
    }

    // Groups

    void groupsFileIsReadIntoGroups_data()
    {
        // The values are raw JSON, so "\"1\"" becomes a text and "1" a number; both are read. An
        // empty value leaves the member out altogether, and that is treated like a foreign
        // version: no groups are taken from the file.
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("read");
        QTest::newRow("text 1") << QByteArray("\"1\"") << true;
        QTest::newRow("number 1") << QByteArray("1") << true;
        QTest::newRow("other version") << QByteArray("\"2\"") << false;
        QTest::newRow("no version") << QByteArray() << false;
    }
    void groupsFileIsReadIntoGroups()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, read);
        for (const char* id : {"A", "B", "C"})
            QVERIFY(m_data.writeInstance(QStringLiteral("instances/%1").arg(QLatin1String(id))));
        const QByteArray versionMember = version.isEmpty() ? QByteArray() : "\"formatVersion\": " + version + ",";
        // Modded also names "Gone", for which no folder exists, and the section of ungrouped
        // instances is marked as collapsed. Both are legal content and must not stop the rest from
        // being read.
        QVERIFY(writeGroups("{" + versionMember +
                            "\"groups\": {\"Modded\": {\"hidden\": true, \"icon\": \"flame\", \"instances\": [\"A\", \"B\", \"Gone\"]},"
                            " \"Plain\": {\"instances\": [\"C\"]}}, \"ungrouped\": {\"hidden\": true}}"));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();

        QCOMPARE(list->getGroups(), read ? QStringList({"Modded", "Plain"}) : QStringList());
        QCOMPARE(list->getInstanceGroup(QStringLiteral("A")), read ? QStringLiteral("Modded") : QString());
        QCOMPARE(list->getInstanceIndexById(QStringLiteral("C")).data(InstanceList::GroupRole).toString(), read ? "Plain" : "");
        QCOMPARE(list->getGroupIconKey(QStringLiteral("Modded")), read ? QStringLiteral("flame") : QString());
        QCOMPARE(list->isGroupCollapsed(QStringLiteral("Modded")), read);
        // The empty group name stands for the section of instances without a group. Plain has no
        // "hidden" member and so counts as expanded.
        QCOMPARE(list->isGroupCollapsed(QString()), read);
        QCOMPARE(list->isGroupCollapsed(QStringLiteral("Plain")), false);
        // A group's entry by the instance's UUID finds the instance's own entry.
        QCOMPARE(list->getInstanceGroup(list->getInstanceById(QStringLiteral("A"))->uuid()), list->getInstanceGroup(QStringLiteral("A")));
    }

    void writtenGroupsFileHoldsOnlyGroupsWithInstances()
    {
        for (const char* id : {"A", "B"})
            QVERIFY(m_data.writeInstance(QStringLiteral("instances/%1").arg(QLatin1String(id))));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
        // B is put in before A on purpose: the file is expected to list them as A, B, so the order
        // of the calls must not show in it.
        list->setInstanceGroup(QStringLiteral("B"), QStringLiteral("Second"));
        list->setInstanceGroup(QStringLiteral("A"), QStringLiteral("Second"));
        list->setGroupIconKey(QStringLiteral("Second"), QStringLiteral("gear"));
        list->setGroupIconKey(QStringLiteral("IconOnly"), QStringLiteral("tnt"));
        list->on_GroupStateChanged(QStringLiteral("Second"), true);
        // One signal for each of the two instances that changed group. Setting icons and
        // collapsing a group do not touch the rows and must not add signals.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{InstanceList::GroupRole});
        // A group that has just an icon is known in memory, but it is absent from the file below
        // because it holds no instance.
        QCOMPARE(list->getGroups(), (QStringList{"IconOnly", "Second"}));

        const QJsonObject file = readGroups();
        // The version is written as text, although a number is accepted when reading.
        QCOMPARE(file.value("formatVersion"), QJsonValue(QStringLiteral("1")));
        QCOMPARE(file.value("groups").toObject().keys(), QStringList{"Second"});
        const QJsonObject second = file.value("groups").toObject().value("Second").toObject();
        QCOMPARE(second.value("hidden").toBool(), true);
        QCOMPARE(second.value("icon").toString(), QStringLiteral("gear"));
        QCOMPARE(second.value("instances").toArray(), (QJsonArray{"A", "B"}));
        QVERIFY(!file.contains("ungrouped"));

        // The collapsed section of the ungrouped instances is kept only while it is collapsed.
        list->on_GroupStateChanged(QString(), true);
        QCOMPARE(readGroups().value("ungrouped").toObject(), (QJsonObject{{"hidden", true}}));
        list->on_GroupStateChanged(QString(), false);
        QVERIFY(!readGroups().contains("ungrouped"));
    }

    void groupsComeAndGoWithTheirInstances()
    {
        for (const char* id : {"A", "B"})
            QVERIFY(m_data.writeInstance(QStringLiteral("instances/%1").arg(QLatin1String(id))));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        list->setInstanceGroup(QStringLiteral("A"), QStringLiteral("Old"));
        list->setGroupIconKey(QStringLiteral("Old"), QStringLiteral("gear"));
        list->on_GroupStateChanged(QStringLiteral("Old"), true);

        // Moving the only instance out takes the group's icon and collapsed state with it.
        list->setInstanceGroup(QStringLiteral("A"), QStringLiteral("New"));
        QCOMPARE(list->getGroups(), QStringList{"New"});
        QCOMPARE(list->getGroupIconKey(QStringLiteral("Old")), QString());
        QVERIFY(!list->isGroupCollapsed(QStringLiteral("Old")));

        // Putting an instance where it already is writes nothing.
        LogCapture log;
        list->setInstanceGroup(QStringLiteral("A"), QStringLiteral("New"));
        // "Nope" is not in the list. The call must end in one log line, without creating an entry
        // and without a write.
        list->setInstanceGroup(QStringLiteral("Nope"), QStringLiteral("New"));
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Will save group list now.")), 0);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Attempt to set a null instance's group")), 1);

        list->setInstanceGroup(QStringLiteral("B"), QStringLiteral("New"));
        list->on_GroupStateChanged(QStringLiteral("New"), true);
        // Members and collapsed state move to the new name together, and the file has to show the
        // new name alone.
        list->renameGroup(QStringLiteral("New"), QStringLiteral("Renamed"));
        QCOMPARE(list->getGroups(), QStringList{"Renamed"});
        QVERIFY(list->isGroupCollapsed(QStringLiteral("Renamed")));
        QCOMPARE(list->getInstanceGroup(QStringLiteral("B")), QStringLiteral("Renamed"));
        QCOMPARE(readGroups().value("groups").toObject().keys(), QStringList{"Renamed"});

        // Deleting the group sets its members free but leaves their folders alone, as the last
        // check shows. "groups" remains in the file as an empty object.
        list->deleteGroup(QStringLiteral("Renamed"));
        QCOMPARE(list->getGroups(), QStringList());
        QCOMPARE(list->getInstanceGroup(QStringLiteral("A")), QString());
        QCOMPARE(readGroups().value("groups").toObject(), QJsonObject());
        QVERIFY(QFileInfo::exists(m_data.path(QStringLiteral("instances/A/instance.cfg"))));
    }

    // Ids whose folders are gone keep their entries: renaming their group changes only the memory.
    void renamingAGroupOfMissingInstancesWritesNothing()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        // "Gone" has no folder here, so the group Lost consists of a missing id alone.
        const QByteArray file = "{\"formatVersion\": \"1\", \"groups\": {\"Lost\": {\"instances\": [\"Gone\"]}}}";
        QVERIFY(writeGroups(file));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        list->renameGroup(QStringLiteral("Lost"), QStringLiteral("Found"));
        QCOMPARE(list->getGroups(), QStringList{"Found"});
        QCOMPARE(TestSupport::readFile(QStringLiteral("instgroups.json")), file);
        list->setInstanceGroup(QStringLiteral("A"), QStringLiteral("Other"));
        // The next write is caused by A. The missing id still goes out under Lost, the name in its
        // own entry, because the rename reached the group list and not that entry.
        QCOMPARE(readGroups().value("groups").toObject().keys(), (QStringList{"Lost", "Other"}));
    }

    void anIdInTwoGroupsEndsInTheLaterOne()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        // QJsonObject keeps its keys sorted, so First is read before Second whatever their order
        // in the text, and the later one overwrites the entry of A.
        QVERIFY(writeGroups(
            "{\"formatVersion\": \"1\", \"groups\": {\"First\": {\"instances\": [\"A\"]}, \"Second\": {\"instances\": [\"A\"]}}}"));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        QCOMPARE(list->getInstanceGroup(QStringLiteral("A")), QStringLiteral("Second"));
        // Both counted it: leaving the second group does not remove the first.
        list->setInstanceGroup(QStringLiteral("A"), QString());
        // Second held A alone and vanishes when A leaves. First still has the count of one from
        // reading the file, so it stays listed although A no longer points to it.
        QCOMPARE(list->getGroups(), QStringList{"First"});
    }

    void malformedGroupsAreSkipped()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        // Three groups are unusable: an empty name, "instances" that is not an array, and a group
        // that is not an object. Good is usable, but its "hidden" and "icon" have the wrong type
        // and are treated as if they were missing, so the group stays expanded and without an
        // icon.
        QVERIFY(
            writeGroups("{\"formatVersion\": \"1\", \"groups\": {\"\": {\"instances\": [\"A\"]}, \"NoArray\": {\"instances\": 5},"
                        " \"NotObject\": [], \"Good\": {\"hidden\": \"yes\", \"icon\": 7, \"instances\": [\"A\"]}}}"));
        auto list = makeList({QStringLiteral("instances")});
        LogCapture log;
        list->loadList();
        QCOMPARE(list->getGroups(), QStringList{"Good"});
        QVERIFY(!list->isGroupCollapsed(QStringLiteral("Good")));
        QCOMPARE(list->getGroupIconKey(QStringLiteral("Good")), QString());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Redundant empty group found")), 1);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Group 'NoArray' in the group list is invalid.")), 1);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Group 'NotObject' in the group list should be an object")), 1);
    }

    // A groups file that cannot be used may be damaged or come from a newer launcher: the next write
    // moves it aside instead of destroying it.
    void unusableGroupsFileIsKeptWhenRewritten_data()
    {
        // An empty second column means that no particular message is demanded for that row.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("logged");
        QTest::newRow("not JSON") << QByteArray("{\"formatVersion\": \"1\", \"groups\": {") << "Failed to parse instance group file";
        QTest::newRow("newer format") << QByteArray("{\"formatVersion\": \"2\", \"groups\": {}}") << QString();
        QTest::newRow("groups not an object") << QByteArray("{\"formatVersion\": \"1\", \"groups\": []}")
                                              << "Invalid group list JSON: 'groups' should be an object.";
    }
    void unusableGroupsFileIsKeptWhenRewritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, logged);
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        QVERIFY(writeGroups(content));
        // Occupies the first backup name, so the file moved aside must go to ".bak1" and the older
        // backup must survive untouched.
        QVERIFY(TestSupport::writeFile(QStringLiteral("instgroups.json.bak"), "an older backup"));
        auto list = makeList({QStringLiteral("instances")});
        LogCapture log;
        list->loadList();
        if (!logged.isEmpty())
            QVERIFY(!log.matching(QtCriticalMsg, logged).isEmpty() || !log.matching(QtWarningMsg, logged).isEmpty());

        // The load alone leaves the file in place; this first change causes the write that moves
        // it aside.
        list->setInstanceGroup(QStringLiteral("A"), QStringLiteral("New"));
        QCOMPARE(TestSupport::readFile(QStringLiteral("instgroups.json.bak1")), content);
        QCOMPARE(TestSupport::readFile(QStringLiteral("instgroups.json.bak")), QByteArray("an older backup"));
        QCOMPARE(readGroups().value("groups").toObject().keys(), QStringList{"New"});
        // Kept once: the next write replaces the file written now.
        list->setInstanceGroup(QStringLiteral("A"), QStringLiteral("Newer"));
        // ".bak" and ".bak1" are taken by now, so a second backup would have shown up as ".bak2".
        QVERIFY(!QFileInfo::exists(QStringLiteral("instgroups.json.bak2")));
    }

    void legacyGroupsFileIsMigrated()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        const QByteArray legacy = "{\"formatVersion\": \"1\", \"groups\": {\"Old\": {\"instances\": [\"A\"]}}}";
        // The old place of the file is inside the instance root. Its groups must be taken over and
        // written to the new place, while the old file keeps its exact bytes.
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/instgroups.json"), legacy));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        QCOMPARE(list->getInstanceGroup(QStringLiteral("A")), QStringLiteral("Old"));
        QCOMPARE(readGroups().value("groups").toObject().keys(), QStringList{"Old"});
        QCOMPARE(TestSupport::readFile(QStringLiteral("instances/instgroups.json")), legacy);
    }

    void groupsAreNotWrittenBeforeTheFirstDiscovery()
    {
        QVERIFY(writeGroups("{\"formatVersion\": \"1\", \"groups\": {}}"));
        auto list = makeList({QStringLiteral("instances")});
        LogCapture log;
        // loadList() has not run, so the list does not yet know which instances exist. Writing now
        // would replace the stored groups with an incomplete set, hence the refusal and the
        // unchanged bytes.
        list->on_GroupStateChanged(QStringLiteral("Early"), true);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Group saving prevented because we don't know the full list of instances yet.")), 1);
        QCOMPARE(TestSupport::readFile(QStringLiteral("instgroups.json")), QByteArray("{\"formatVersion\": \"1\", \"groups\": {}}"));
    }

    // Trash, undo and delete

    void trashAndUndoRestoreInReverseOrder()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A"), "name=Alpha\n"));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/B")));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        list->setInstanceGroup(QStringLiteral("A"), QStringLiteral("G"));
        const QString shortcut = addShortcut(*list, QStringLiteral("A"), QStringLiteral("Desktop/Alpha.desktop"));

        // Starts with the opposite of the expected value, so that the check proves the call has
        // set it. The pointer is optional, as the call for B shows.
        InstanceList::TrashResult result = InstanceList::TrashResult::Failed;
        QVERIFY(list->trashInstance(QStringLiteral("A"), &result));
        QCOMPARE(result, InstanceList::TrashResult::Trashed);
        QVERIFY(!QFileInfo::exists(m_data.path(QStringLiteral("instances/A"))));
        QVERIFY(!QFileInfo::exists(shortcut));
        // The group G goes from the file with its last instance, so undo must remember it from
        // elsewhere to bring it back.
        QCOMPARE(readGroups().value("groups").toObject(), QJsonObject());
        QVERIFY(list->trashInstance(QStringLiteral("B")));
        QVERIFY(list->trashedSomething());

        // Undo works from the latest entry backwards: A was trashed first and B second, so the
        // first undo brings back B and A is still missing.
        QVERIFY(list->undoTrashInstance());
        QVERIFY(QFileInfo::exists(m_data.path(QStringLiteral("instances/B/instance.cfg"))));
        QVERIFY(!QFileInfo::exists(m_data.path(QStringLiteral("instances/A"))));
        QVERIFY(list->undoTrashInstance());
        QCOMPARE(TestSupport::readFile(m_data.path(QStringLiteral("instances/A/instance.cfg"))).contains("name=Alpha"), true);
        QVERIFY(QFileInfo::exists(shortcut));
        // No loadList() call comes before this comparison: trashing and undoing have to leave the
        // list right by themselves.
        QCOMPARE(sorted(idsOf(*list)), (QStringList{"A", "B"}));
        QCOMPARE(list->getInstanceGroup(QStringLiteral("A")), QStringLiteral("G"));
        QCOMPARE(readGroups().value("groups").toObject().keys(), QStringList{"G"});

        LogCapture log;
        QVERIFY(!list->trashedSomething());
        // With nothing to undo the call still returns true and logs a warning. The return value
        // tells that nothing failed, not that something came back.
        QVERIFY(list->undoTrashInstance());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Nothing to recover from trash.")), 1);
    }

    void undoIntoATakenNameAppendsOne()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A"), "name=Old\n"));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        list->setInstanceGroup(QStringLiteral("A"), QStringLiteral("G"));
        QVERIFY(list->trashInstance(QStringLiteral("A")));
        // Takes the old place after the trashing, along with the first alternative name. The
        // search appends a "1" until a name is free: "A" and "A1" are taken, so the folder comes
        // back as "A11", and its group must follow under that new id.
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A"), "name=New\n"));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A1"), "name=Newer\n"));

        QVERIFY(list->undoTrashInstance());
        QVERIFY(TestSupport::readFile(m_data.path(QStringLiteral("instances/A11/instance.cfg"))).contains("name=Old"));
        QVERIFY(TestSupport::readFile(m_data.path(QStringLiteral("instances/A/instance.cfg"))).contains("name=New"));
        QCOMPARE(list->getInstanceGroup(QStringLiteral("A11")), QStringLiteral("G"));
    }

    void undoLeavesAShortcutWhosePlaceIsTakenInTheTrash()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        const QString blocked = addShortcut(*list, QStringLiteral("A"), QStringLiteral("Desktop/One.desktop"));
        const QString free = addShortcut(*list, QStringLiteral("A"), QStringLiteral("Desktop/Two.desktop"));
        QVERIFY(list->trashInstance(QStringLiteral("A")));
        // Puts a folder where the first shortcut must return. One part that cannot be restored
        // makes undo return false, yet the instance and the second shortcut must come back all the
        // same.
        QVERIFY(QDir().mkpath(blocked));

        LogCapture log;
        QVERIFY(!list->undoTrashInstance());
        QVERIFY(QFileInfo(blocked).isDir());
        QVERIFY(QFileInfo(free).isFile());
        QVERIFY(QFileInfo::exists(m_data.path(QStringLiteral("instances/A/instance.cfg"))));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("already exists!")), 1);
    }

    // A trash that refuses the folder is no reason to delete it, nor to forget its group.
    void failedTrashKeepsTheInstanceAndItsGroup()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        list->setInstanceGroup(QStringLiteral("A"), QStringLiteral("G"));
        const QString shortcut = addShortcut(*list, QStringLiteral("A"), QStringLiteral("Desktop/A.desktop"));
        const QByteArray groups = TestSupport::readFile(QStringLiteral("instgroups.json"));
        // A file where the trash folder must go.
        const QString trash = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Trash"));
        // Whatever stands at the trash location is removed first, so that a plain file can take
        // its place and the trash folder cannot be created.
        QVERIFY(FS::deletePath(trash));
        QVERIFY(TestSupport::writeFile(trash, "not a folder"));
        // A failing QVERIFY returns from the function at once. The guard removes the blocking file
        // on that way out as well, so tests that use the trash afterwards still can.
        const auto restoreTrash = qScopeGuard([&trash] { FS::deletePath(trash); });

        InstanceList::TrashResult result = InstanceList::TrashResult::Trashed;
        QVERIFY(!list->trashInstance(QStringLiteral("A"), &result));
        QCOMPARE(result, InstanceList::TrashResult::Failed);
        QVERIFY(QFileInfo::exists(m_data.path(QStringLiteral("instances/A/instance.cfg"))));
        QVERIFY(QFileInfo::exists(shortcut));
        QCOMPARE(list->getInstanceGroup(QStringLiteral("A")), QStringLiteral("G"));
        // Compared byte for byte. The group may be dropped and the shortcuts removed only after
        // the folder has really gone to the trash.
        QCOMPARE(TestSupport::readFile(QStringLiteral("instgroups.json")), groups);
        QVERIFY(!list->trashedSomething());

        // An unknown id gets its own result, so a caller can tell it from a trash that refused the
        // folder.
        QVERIFY(!list->trashInstance(QStringLiteral("Nope"), &result));
        QCOMPARE(result, InstanceList::TrashResult::NoSuchInstance);
        QVERIFY(!list->deleteInstance(QStringLiteral("Nope")));
    }

    // A copy made with links shares the source's files: deleting it removes the links only.
    void deleteNeverFollowsLinks()
    {
        // The source lies outside the root. One file is linked singly and "saves" as a whole
        // folder, because a recursive removal that entered the folder link would destroy level.dat
        // behind it.
        QVERIFY(TestSupport::writeFile(m_data.path(QStringLiteral("source/minecraft/mods/a.jar")), "mod"));
        QVERIFY(TestSupport::writeFile(m_data.path(QStringLiteral("source/minecraft/saves/World/level.dat")), "world"));
        QVERIFY(m_data.writeInstance(QStringLiteral("source")));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/Linked")));
        QVERIFY(QDir().mkpath(m_data.path(QStringLiteral("instances/Linked/minecraft/mods"))));
        QVERIFY(QFile::link(m_data.path(QStringLiteral("source/minecraft/mods/a.jar")),
                            m_data.path(QStringLiteral("instances/Linked/minecraft/mods/a.jar"))));
        QVERIFY(QFile::link(m_data.path(QStringLiteral("source/minecraft/saves")),
                            m_data.path(QStringLiteral("instances/Linked/minecraft/saves"))));
        // An instance that is itself a link to a folder outside the roots.
        QVERIFY(QFile::link(m_data.path(QStringLiteral("source")), m_data.path(QStringLiteral("instances/LinkedRoot"))));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        list->setInstanceGroup(QStringLiteral("Linked"), QStringLiteral("G"));
        list->setInstanceGroup(QStringLiteral("LinkedRoot"), QStringLiteral("G"));
        const QString shortcut = addShortcut(*list, QStringLiteral("Linked"), QStringLiteral("Desktop/Linked.desktop"));

        QVERIFY(list->deleteInstance(QStringLiteral("Linked")));
        QVERIFY(list->deleteInstance(QStringLiteral("LinkedRoot")));
        QVERIFY(!QFileInfo::exists(m_data.path(QStringLiteral("instances/Linked"))));
        // isSymLink() looks at the link itself. exists() follows it and would also report false
        // for a link left behind whose target had been deleted.
        QVERIFY(!QFileInfo(m_data.path(QStringLiteral("instances/LinkedRoot"))).isSymLink());
        QVERIFY(!QFileInfo::exists(shortcut));
        QCOMPARE(TestSupport::readFile(m_data.path(QStringLiteral("source/minecraft/mods/a.jar"))), QByteArray("mod"));
        QCOMPARE(TestSupport::readFile(m_data.path(QStringLiteral("source/minecraft/saves/World/level.dat"))), QByteArray("world"));
        QVERIFY(QFileInfo::exists(m_data.path(QStringLiteral("source/instance.cfg"))));
        QCOMPARE(readGroups().value("groups").toObject(), QJsonObject());
        // A deletion leaves no undo entry, unlike a move to the trash.
        QVERIFY(!list->trashedSomething());
    }

    // A shortcut record may name any path (an imported or hand-edited setting): removing the instance
    // takes only the launcher's own shortcut files of that instance.
    void onlyTheInstancesOwnShortcutFilesGo_data()
    {
        QTest::addColumn<QString>("foreign");
        QTest::addColumn<bool>("trash");
        // Two ways of removal times five kinds of foreign path gives ten rows, named like "trash,
        // a folder".
        for (const bool trash : {false, true}) {
            const char* how = trash ? "trash" : "delete";
            for (const char* foreign :
                 {"a folder", "a file", "a link to a shortcut", "another program's shortcut", "another instance's shortcut"})
                QTest::addRow("%s, %s", how, foreign) << QString::fromLatin1(foreign) << trash;
        }
    }
    void onlyTheInstancesOwnShortcutFilesGo()
    {
        QFETCH(QString, foreign);
        QFETCH(bool, trash);
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/B")));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        BaseInstance* instance = list->getInstanceById(QStringLiteral("A"));
        // A genuine shortcut registered beside the foreign path. It has to go in every row, so a
        // removal that simply left all shortcuts alone would not pass.
        const QString own = addShortcut(*list, QStringLiteral("A"), QStringLiteral("Desktop/A.desktop"));
        QVERIFY(!own.isEmpty());

        QString path;
        if (foreign == QLatin1String("a folder")) {
            path = m_data.path(QStringLiteral("home/Documents"));
            QVERIFY(TestSupport::writeFile(path + QStringLiteral("/thesis.odt"), "years of work"));
        } else if (foreign == QLatin1String("a file")) {
            path = m_data.path(QStringLiteral("home/notes.desktop"));
            QVERIFY(TestSupport::writeFile(path, "[Desktop Entry]\nExec=somewhere\n"));
        } else if (foreign == QLatin1String("a link to a shortcut")) {
            // The target is a real shortcut of this instance, but the recorded path is a link to
            // it. The link must stay: what is recorded has to be the shortcut file itself.
            const QString target = writeShortcut(*instance, QStringLiteral("home/Real.desktop"), QCoreApplication::applicationFilePath());
            path = m_data.path(QStringLiteral("Desktop/Link.desktop"));
            QVERIFY(QFile::link(target, path));
        } else if (foreign == QLatin1String("another program's shortcut")) {
            QVERIFY(TestSupport::writeFile(m_data.path(QStringLiteral("bin/editor")), "program"));
            // The right instance with the wrong program. The last case turns this round: the right
            // program, started on instance B.
            path = writeShortcut(*instance, QStringLiteral("Desktop/Editor.desktop"), m_data.path(QStringLiteral("bin/editor")));
        } else {
            path = writeShortcut(*list->getInstanceById(QStringLiteral("B")), QStringLiteral("Desktop/B.desktop"),
                                 QCoreApplication::applicationFilePath());
        }
        // Makes sure that the path was there beforehand, since its presence afterwards is what the
        // test is about.
        QVERIFY(QFileInfo::exists(path));
        // The record is added through the stored list, not through addShortcut(), just as a record
        // read from a setting could name this path.
        instance->setShortcuts(instance->shortcuts() << ShortcutData{QStringLiteral("x"), path, ShortcutTarget::Other});

        LogCapture log;
        QVERIFY(trash ? list->trashInstance(QStringLiteral("A")) : list->deleteInstance(QStringLiteral("A")));
        QVERIFY(!QFileInfo::exists(own));
        QVERIFY(QFileInfo::exists(path));
        if (foreign == QLatin1String("a folder"))
            QCOMPARE(TestSupport::readFile(path + QStringLiteral("/thesis.odt")), QByteArray("years of work"));
        // One warning, for the foreign path. The instance's own shortcut must pass without one.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("is no shortcut of this instance made by the launcher")), 1);
    }

    void failedDeleteKeepsTheGroupAndTheShortcuts()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/A")));
        QVERIFY(TestSupport::writeFile(m_data.path(QStringLiteral("instances/A/minecraft/locked.txt"))));
        auto list = makeList({QStringLiteral("instances")});
        list->loadList();
        list->setInstanceGroup(QStringLiteral("A"), QStringLiteral("G"));
        const QString shortcut = addShortcut(*list, QStringLiteral("A"), QStringLiteral("Desktop/A.desktop"));
        // Must stay in scope during the deletion, which the locked file makes fail. If the file
        // system does not support this, the test is skipped, as the deletion would then succeed.
        InstanceTests::Immutable locked(m_data.path(QStringLiteral("instances/A/minecraft/locked.txt")));
        if (!locked.isSet())
            QSKIP("This file system cannot make a file undeletable");

        QVERIFY(!list->deleteInstance(QStringLiteral("A")));
        // Group and shortcut are still there, so the folder has to be removed first and the rest
        // cleaned up only after that succeeded.
        QCOMPARE(list->getInstanceGroup(QStringLiteral("A")), QStringLiteral("G"));
        QVERIFY(QFileInfo::exists(shortcut));
    }
};

// Supplies main() with an application object, which the event loop and applicationFilePath() need.
// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(InstanceListTest)
#include "InstanceListTest.moc"
