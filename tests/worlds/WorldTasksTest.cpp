// The copy, delete and install tasks of the world list: their texts, what they leave on disk, what
// they tell the list (also when it is gone), and archives or links that would reach outside.

#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "WorldFixtures.h"
#include "tasks/Task.h"
#include "worlds/WorldList.h"
#include "worlds/nbt/nbt_tags.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ArchiveFixtures;

namespace {

// Result of one task as run() saw it. Status and details are read right after the start, success
// and reason only after finished arrived. When there is no task or it does not finish in time, the
// defaults stay, so such an outcome counts as not succeeded and has an empty reason.
struct Outcome {
    bool succeeded = false;
    QString reason;
    QString status;
    QString details;
};

// Owns the task for the whole run. The hook whileRunning is called after start() has returned and
// before the event loop turns again, so it can change things under a task that is still on its
// way.
Outcome run(std::unique_ptr<Task> task, const std::function<void()>& whileRunning = {})
{
    Outcome outcome;
    if (!task)
        return outcome;
    QSignalSpy finished(task.get(), &Task::finished);
    task->start();
    outcome.status = task->getStatus();
    outcome.details = task->getDetails();
    if (whileRunning)
        whileRunning();
    // A spy's wait() counts only signals that arrive while it waits. The task must therefore
    // finish from the event loop; finishing inside start() would end here as a timeout after ten
    // seconds.
    if (!finished.wait(10000))
        return outcome;
    outcome.succeeded = task->wasSuccessful();
    outcome.reason = task->failReason();
    return outcome;
}

QString levelName(const QString& world)
{
    const auto root = WorldFixtures::readLevelDat(TestSupport::readFile(world + QStringLiteral("/level.dat")));
    // Level data that cannot be read gives an empty name, which then fails the comparison in the
    // test instead of throwing.
    if (!root)
        return {};
    return QString::fromStdString(std::string(root->at("Data").at("LevelName")));
}

// The trash cannot be made below a file.
struct TrashBlocked {
    QTemporaryDir dir;
    // Taken by the member initializer, so before the constructor body replaces the variable. The
    // destructor puts it back even when a failed check leaves the test early.
    QByteArray saved = qgetenv("XDG_DATA_HOME");
    TrashBlocked()
    {
        TestSupport::writeFile(dir.filePath("file"));
        // "file" is a regular file, so no folder "file/share" can be created under it.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("file/share")));
    }
    ~TrashBlocked() { qputenv("XDG_DATA_HOME", saved); }
};

}  // namespace

// Each test works on a temporary folder with one world, Alpha, in instance/saves. Alpha is
// therefore row 0 of a freshly updated list, and a second world brings the row count to 2.
class WorldTasksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    QString saves() const { return m_root->filePath("instance/saves"); }
    QString world(const QString& name) const { return saves() + QLatin1Char('/') + name; }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before each test and each data row. Replacing the pointer removes
        // the folder of the run before, so no row sees what another left.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(TestSupport::writeFile(world("Alpha/level.dat"), WorldFixtures::levelDatNamed("Alpha")));
        QVERIFY(TestSupport::writeFile(world("Alpha/region/r.0.0.mca"), "R"));
    }

    void copyMakesARenamedCopy_data()
    {
        QTest::addColumn<bool>("listDestroyed");
        QTest::newRow("list kept") << false;
        QTest::newRow("list destroyed meanwhile") << true;
    }
    void copyMakesARenamedCopy()
    {
        QFETCH(bool, listDestroyed);
        const QByteArray original = TestSupport::readFile(world("Alpha/level.dat"));
        auto list = std::make_unique<WorldList>(saves(), nullptr);
        list->update();
        // In the second row the list is destroyed after the task has started and before it
        // finishes. The copy still has to complete and to be stored under its new name.
        const Outcome copied = run(list->createCopyWorldTask(0, "Beta"), [&] {
            if (listDestroyed)
                list.reset();
        });
        QVERIFY(copied.succeeded);
        QCOMPARE(copied.status, "Copying world...");
        QCOMPARE(copied.details, "Beta");
        QCOMPARE(levelName(world("Beta")), "Beta");
        QCOMPARE(TestSupport::readFile(world("Beta/region/r.0.0.mca")), QByteArray("R"));
        // Giving the copy its name rewrites a level.dat; comparing the bytes shows that it was not
        // the original's.
        QCOMPARE(TestSupport::readFile(world("Alpha/level.dat")), original);
        if (list)
            QCOMPARE(list->rowCount(), 2);
    }

    void deleteOfAWorldGoneMeanwhileDeletesNothing()
    {
        WorldList list(saves(), nullptr);
        list.update();
        // Keeps the event loop running until the name shows, so the test does not depend on
        // update() having read it already.
        QTRY_COMPARE(list.index(0).data(WorldList::LevelNameRole).toString(), "Alpha");
        auto task = list.createDeleteWorldTask(0);
        // The world loses its level.dat after the task was made and before it starts, so a check
        // made only at creation would come too early.
        QVERIFY(QFile::remove(world("Alpha/level.dat")));
        const Outcome deleted = run(std::move(task));
        QVERIFY(!deleted.succeeded);
        QCOMPARE(deleted.reason, "Failed to delete world.");
        QCOMPARE(deleted.status, "Deleting world...");
        QCOMPARE(deleted.details, "Alpha");
        QVERIFY(QFileInfo::exists(world("Alpha/region/r.0.0.mca")));
    }

    void deleteRemovesTheRowAtOnce_data()
    {
        QTest::addColumn<bool>("trashUsable");
        QTest::newRow("to the trash") << true;
        QTest::newRow("trash unusable") << false;
    }
    void deleteRemovesTheRowAtOnce()
    {
        QFETCH(bool, trashUsable);
        // Kept outside the branch so that the blocked trash lasts until the test ends and not just
        // until the end of the if.
        std::optional<TrashBlocked> blocked;
        if (!trashUsable)
            blocked.emplace();
        WorldList list(saves(), nullptr);
        list.update();
        // Connected after update(), so only signals of the deletion are counted. The row has to go
        // without a model reset, because views drop their selection and position on one.
        QSignalSpy changed(&list, &WorldList::changed);
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QVERIFY(run(list.createDeleteWorldTask(0)).succeeded);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(list.rowCount(), 0);
        QVERIFY(!QFileInfo::exists(world("Alpha")));
    }

    void deleteOfALinkedWorldRemovesOnlyTheLink()
    {
        QTemporaryDir elsewhere;
        QVERIFY(TestSupport::writeFile(elsewhere.filePath("Real/level.dat"), WorldFixtures::levelDatNamed("Real")));
        QVERIFY(QFile::link(elsewhere.filePath("Real"), world("Linked")));
        // Without a trash the deletion has to remove the entry itself, and there following the
        // link would empty the real folder.
        TrashBlocked blocked;
        WorldList list(saves(), nullptr);
        list.update();
        QCOMPARE(list.index(1).data(WorldList::FolderPathRole).toString(), world("Linked"));
        QVERIFY(run(list.createDeleteWorldTask(1)).succeeded);
        // Asks about the link itself; exists() follows links and would also be false for one left
        // dangling.
        QVERIFY(!QFileInfo(world("Linked")).isSymLink());
        QCOMPARE(TestSupport::entriesBelow(elsewhere.filePath("Real")), QStringList{"level.dat"});
    }

    void installExtractsTheWorldFolderUnderItsLevelName()
    {
        QTemporaryDir source;
        const QString archive = source.filePath("download.zip");
        write(archive, {makeFile("W/level.dat", WorldFixtures::levelDatNamed("X")), makeFile("W/region/r.0.0.mca", "R"),
                        makeFile("readme.txt", "x")});
        WorldList list(saves(), nullptr);
        list.update();
        const Outcome installed = run(list.createInstallWorldTask(QFileInfo(archive)));
        QVERIFY2(installed.succeeded, qPrintable(installed.reason));
        QCOMPARE(installed.status, "Importing world...");
        QCOMPARE(installed.details, "download.zip");
        QCOMPARE(TestSupport::entriesBelow(world("X")), (QStringList{"level.dat", "region", "region/r.0.0.mca"}));
        QCOMPARE(list.rowCount(), 2);
    }

    void installRefusesWhatIsNoWorldOrEscapes_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no level data") << QList<Entry>{makeFile("notes.txt", "x")} << "Failed to import world.";
        // "W/../../evil.txt" goes one step down and two up, so it ends beside the folder the
        // archive is extracted into.
        QTest::newRow("a name climbing out") << QList<Entry>{makeFile("W/level.dat", WorldFixtures::levelDatNamed("X")),
                                                             makeFile("W/../../evil.txt", "evil")}
                                             << "outside";
        // Here no file name climbs. The archive first brings a link and then a file whose path
        // runs through it.
        QTest::newRow("a link pointing out") << QList<Entry>{makeFile("W/level.dat", WorldFixtures::levelDatNamed("X")),
                                                             makeSymlink("W/out", "../../.."), makeFile("W/out/evil.txt", "evil")}
                                             << "outside";
    }
    void installRefusesWhatIsNoWorldOrEscapes()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, reason);
        QTemporaryDir source;
        const QString archive = source.filePath("download.zip");
        write(archive, entries);
        const QStringList before = TestSupport::entriesBelow(m_root->path());
        WorldList list(saves(), nullptr);
        const Outcome installed = run(list.createInstallWorldTask(QFileInfo(archive)));
        QVERIFY(!installed.succeeded);
        QVERIFY2(installed.reason.contains(reason), qPrintable(installed.reason));
        QStringList after = TestSupport::entriesBelow(m_root->path());
        // An empty folder X may be left or not. Only that exact entry is dropped from the list, so
        // a file left inside it would still make the comparison fail.
        after.removeAll("instance/saves/X");
        QCOMPARE(after, before);
        QVERIFY(TestSupport::entriesBelow(source.path()) == QStringList{"download.zip"});
    }
};

QTEST_GUILESS_MAIN(WorldTasksTest)
#include "WorldTasksTest.moc"
