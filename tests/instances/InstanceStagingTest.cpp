/*
 * Runs creation tasks through InstanceList and checks what remains on disk, in the list and in the
 * groups file. Most tests wrap a TestCreation child in a staging task and run it; others ask the
 * list for a staging folder and commit it by hand. Success must turn the folder under .tmp into an
 * instance, a failed or aborted child must leave no folder, and a commit blocked for good must
 * keep it. The tests share m_data and m_list, which init() rebuilds before each test function and
 * data row.
 */
#include "ArchiveFixtures.h"
#include "InstanceTestSupport.h"
#include "TestCreation.h"
#include "instances/InstanceList.h"
#include "instances/InstanceTask.h"

#include "../tasks/LogCapture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTest>
#include <QTimer>

using InstanceTests::DataDir;
using InstanceTests::runToEnd;

namespace {

// Hidden entries are listed too, so a leftover with a dot name counts. An absent .tmp also gives
// an empty list, so callers need not care whether the folder itself was removed.
QStringList stagingFolders(const QString& root)
{
    return QDir(QDir(root).filePath(QStringLiteral(".tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

}  // namespace

class InstanceStagingTest : public QObject {
    Q_OBJECT

    DataDir m_data;
    std::unique_ptr<InstanceList> m_list;

    // Resolved through links because the tests compare these paths as text. canonicalFilePath()
    // returns an empty string for a folder that does not exist, so the root has to be on disk
    // first.
    QString root() const { return QFileInfo(m_data.path(QStringLiteral("instances"))).canonicalFilePath(); }
    QString inRoot(const QString& relative) const { return QDir(root()).filePath(relative); }
    // Read from disk on each call, so a test sees what the list has really written. An unreadable
    // or invalid file gives an empty object, and the comparison then fails on its size.
    QJsonObject groups() const
    {
        return QJsonDocument::fromJson(TestSupport::readFile(m_data.path(QStringLiteral("instgroups.json")))).object();
    }

private Q_SLOTS:
    void init()
    {
        // The old list was built over the settings object that prepare() destroys, so it has to go
        // first.
        m_list.reset();
        QVERIFY(m_data.prepare());
        // The root is given as a relative path and resolves against the working directory, which
        // prepare() has just moved to the new data directory.
        m_list = std::make_unique<InstanceList>(m_data.global(), QStringList{QStringLiteral("instances")}, nullptr);
        m_list->loadList();
    }

    void stagingFolderIsMadeInTheRootsTemporaryFolder()
    {
        const QString staged = m_list->getStagedInstancePath(QString());
        // The root is escaped because a path may hold characters with a meaning in a pattern. The
        // anchors allow nothing but six lowercase hex digits after .tmp.
        QVERIFY(
            QRegularExpression(QStringLiteral("^%1/\\.tmp/[0-9a-f]{6}$").arg(QRegularExpression::escape(root()))).match(staged).hasMatch());
        QVERIFY(QFileInfo(staged).isDir());
        // Cutting the last two parts undoes the layout: "/d/instances/.tmp/0a1b2c" gives
        // "/d/instances". Naming the root explicitly must lead to the same place as the empty
        // argument.
        QCOMPARE(m_list->getStagedInstancePath(root()).section(QLatin1Char('/'), 0, -3), root());

        LogCapture log;
        // A folder that is not one of the list's roots gives an empty path and a single critical
        // message. Callers have to test for the empty string.
        QCOMPARE(m_list->getStagedInstancePath(m_data.path(QStringLiteral("elsewhere"))), QString());
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("is no longer configured or accessible on disk")), 1);
    }

    void committedInstanceIsListedGroupedAndSelected()
    {
        // Occupies the folder name the task would take. With no chosen name the folder comes from
        // the bare pack name "Pack", while the displayed name includes the version, "Pack 1.2".
        QVERIFY(QDir().mkpath(inRoot(QStringLiteral("Pack"))));
        auto task = creation(QString(), QStringLiteral("Pack"), QStringLiteral("1.2"));
        task->setGroup(QStringLiteral("Packs"));
        auto staging = m_list->wrapInstanceTask(std::move(task));
        // The signal is sent during the run, so the spy has to be connected before it.
        QSignalSpy selected(m_list.get(), &InstanceList::instanceSelectRequest);
        QVERIFY(runToEnd(*staging));
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));

        // A folder of that name exists already: the next free name is taken.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toString(), QStringLiteral("Pack(1)"));
        BaseInstance* instance = m_list->getInstanceById(QStringLiteral("Pack(1)"));
        QVERIFY(instance);
        QCOMPARE(instance->name(), QStringLiteral("Pack 1.2"));
        QCOMPARE(m_list->getInstanceGroup(QStringLiteral("Pack(1)")), QStringLiteral("Packs"));
        // The group must already be in the file, not just in memory, with the new instance as its
        // one member.
        QCOMPARE(groups().value("groups").toObject().value("Packs").toObject().value("instances").toArray().size(), 1);
        QCOMPARE(stagingFolders(root()), QStringList());
    }

    // An empty group must not be recorded as a group with an empty name: the list of groups stays
    // empty.
    void emptyGroupGivesAnUngroupedInstance()
    {
        auto staging = m_list->wrapInstanceTask(creation(QStringLiteral("Plain")));
        QVERIFY(runToEnd(*staging));
        QVERIFY(staging->wasSuccessful());
        QCOMPARE(m_list->getInstanceGroup(QStringLiteral("Plain")), QString());
        QCOMPARE(m_list->getGroups(), QStringList());
    }

    void failedOrAbortedChildLeavesNothing_data()
    {
        // The enumerators travel as int and are cast back in the test, which spares registering
        // them as meta types for the data table.
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("state");
        QTest::newRow("failed") << int(TestCreation::End::Fail) << int(Task::State::Failed);
        QTest::newRow("aborted") << int(TestCreation::End::Abort) << int(Task::State::AbortedByUser);
    }
    void failedOrAbortedChildLeavesNothing()
    {
        QFETCH(int, end);
        QFETCH(int, state);
        auto staging = m_list->wrapInstanceTask(std::make_unique<TestCreation>(TestCreation::End(end)));
        QSignalSpy done(staging.get(), &Task::finished);
        staging->start();
        // Read straight after start() with no event loop in between: the child ends inside
        // start(), and the staging task must pass that on at once and only once.
        QCOMPARE(done.count(), 1);
        QCOMPARE(staging->wasSuccessful(), false);
        QCOMPARE(staging->isFinished(), true);
        if (state == int(Task::State::Failed))
            QCOMPARE(staging->failReason(), QStringLiteral("no luck"));
        QCOMPARE(stagingFolders(root()), QStringList());
        QCOMPARE(m_list->rowCount(), 0);
    }

    void noStagingFolderFailsWithoutStartingTheChild()
    {
        auto task = std::make_unique<TestCreation>();
        // The raw pointer is kept because ownership moves into the staging task. It is read while
        // that task still lives.
        TestCreation* child = task.get();
        // This folder is not a configured root, so no staging folder can be had for it, as the
        // first test shows for another such path.
        task->setTargetRoot(m_data.path(QStringLiteral("not-a-root")));
        auto staging = m_list->wrapInstanceTask(std::move(task));
        QVERIFY(runToEnd(*staging));
        QCOMPARE(staging->failReason(), QStringLiteral("Could not create staging folder"));
        QVERIFY(!child->started);
    }

    void abortAndWarningsComeFromTheChild()
    {
        // A held child keeps running after start(), which gives the test time to look at the
        // wrapper. Before start() there is nothing to abort, so canAbort() must be false.
        auto staging = m_list->wrapInstanceTask(std::make_unique<TestCreation>(TestCreation::End::Hold));
        QVERIFY(!staging->canAbort());
        staging->start();
        QVERIFY(staging->canAbort());
        QCOMPARE(staging->warnings(), QStringList{"child warning"});
        QVERIFY(staging->abort());
        QCOMPARE(staging->isFinished(), true);
        QCOMPARE(stagingFolders(root()), QStringList());
    }

    void templateIsCopiedIntoTheGameFolder()
    {
        // The default TemplateDir is the relative "instance-template", which the working directory
        // places inside the data directory.
        QVERIFY(TestSupport::writeFile(m_data.path(QStringLiteral("instance-template/config/shared.cfg")), "template"));
        QVERIFY(TestSupport::writeFile(m_data.path(QStringLiteral("instance-template/options.txt")), "template options"));
        auto task = creation(QStringLiteral("Templated"));
        task->setUseTemplate(true);
        auto staging = m_list->wrapInstanceTask(std::move(task));
        QVERIFY(runToEnd(*staging));
        QVERIFY(staging->wasSuccessful());
        QCOMPARE(TestSupport::readFile(inRoot(QStringLiteral("Templated/minecraft/config/shared.cfg"))), QByteArray("template"));
        // The same kind of task brings an options.txt reading "new options" in the override test
        // below. Here the template's text must be the one that remains.
        QCOMPARE(TestSupport::readFile(inRoot(QStringLiteral("Templated/minecraft/options.txt"))), QByteArray("template options"));
        QVERIFY(staging->warnings().isEmpty());
    }

    // An update is laid over the instance it replaces: its root, folder and group stay, the files it
    // does not bring stay too, and nothing of it is left in the temporary folder.
    void overrideCommitsOverTheInstanceAndRemovesItsStagingFolder()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("instances/Old"), "name=Old\n"));
        QVERIFY(TestSupport::writeFile(inRoot(QStringLiteral("Old/minecraft/saves/World/level.dat")), "world"));
        QVERIFY(TestSupport::writeFile(inRoot(QStringLiteral("Old/minecraft/options.txt")), "old options"));
        // Loaded again so that the list knows "Old" before a group is set for it and the update
        // names it.
        m_list->loadList();
        m_list->setInstanceGroup(QStringLiteral("Old"), QStringLiteral("Group"));

        auto task = creation(QStringLiteral("Updated"));
        task->setOverride(true, QStringLiteral("Old"));
        task->setGroup(QStringLiteral("Ignored"));
        auto staging = m_list->wrapInstanceTask(std::move(task));
        QVERIFY(runToEnd(*staging));
        QVERIFY(staging->wasSuccessful());
        QCOMPARE(TestSupport::readFile(inRoot(QStringLiteral("Old/minecraft/options.txt"))), QByteArray("new options"));
        QCOMPARE(TestSupport::readFile(inRoot(QStringLiteral("Old/minecraft/saves/World/level.dat"))), QByteArray("world"));
        // The new name must not produce a second folder beside the one that was updated.
        QVERIFY(!QFileInfo::exists(inRoot(QStringLiteral("Updated"))));
        QCOMPARE(m_list->getInstanceGroup(QStringLiteral("Old")), QStringLiteral("Group"));
        QCOMPARE(m_list->getGroups(), QStringList{"Group"});
        QCOMPARE(stagingFolders(root()), QStringList());
    }

    // A root that refuses the folder for a while: the commit is tried again after 500 and 1000 ms.
    void blockedCommitIsRetriedWithGrowingDelays()
    {
        // Wrapped before the root is locked: .tmp has to be in the root by then, because an
        // unchangeable folder takes no new entries.
        auto staging = m_list->wrapInstanceTask(creation(QStringLiteral("Late")));
        auto locked = std::make_unique<InstanceTests::Immutable>(root());
        if (!locked->isSet())
            QSKIP("This file system cannot make a folder unchangeable");
        // The attempts fall at about 0, 500 and 1500 ms. Unlocking at 1000 ms lets the first two
        // fail and the third succeed, which makes two waits. The timer fires inside runToEnd(),
        // while the captured variable still exists.
        QTimer::singleShot(1000, [&locked] { locked.reset(); });
        LogCapture log;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(runToEnd(*staging));
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        // Coarse timers may fire a little early.
        QVERIFY(timer.elapsed() >= 1400);
        QCOMPARE(log.matching(QtDebugMsg, QStringLiteral("Initiating backoff:")).size(), 2);
        QVERIFY(QFileInfo::exists(inRoot(QStringLiteral("Late/instance.cfg"))));
    }

    void commitBlockedForGoodFailsAfterFiveAttempts()
    {
        auto staging = m_list->wrapInstanceTask(creation(QStringLiteral("Never")));
        InstanceTests::Immutable locked(root());
        if (!locked.isSet())
            QSKIP("This file system cannot make a folder unchangeable");
        LogCapture log;
        QVERIFY(runToEnd(*staging, 30000));
        QCOMPARE(staging->failReason(),
                 QStringLiteral("Failed to commit instance, even after multiple retries. It is being blocked by something."));
        QStringList steps;
        // The last word of each message is the step, so the list shows the delay doubling. Four
        // waits lie between five attempts; no wait follows the last one.
        for (const QString& line : log.matching(QtDebugMsg, QStringLiteral("Initiating backoff:")))
            steps.append(line.section(QLatin1Char(' '), -1));
        QCOMPARE(steps, (QStringList{"1", "2", "4", "8"}));
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Failed to move")), 5);
        // No partial instance; the staged folder stays for the user.
        QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{".tmp"});
        QCOMPARE(stagingFolders(root()).size(), 1);
    }

    // A temporary folder on another file system cannot be renamed into the root: the copy made instead
    // counts only once complete, and a failed one leaves nothing at the destination.
    void commitAcrossFileSystemsLeavesNoPartialFolder()
    {
        QTemporaryDir elsewhere(QStringLiteral("/dev/shm/quor-staging-XXXXXX"));
        if (!elsewhere.isValid() || QStorageInfo(elsewhere.path()).device() == QStorageInfo(root()).device())
            QSKIP("No second file system to stage on");
        // The link must be in place before the first staging folder is asked for, so that the
        // folder is made on the other file system.
        QVERIFY(QFile::link(elsewhere.path(), inRoot(QStringLiteral(".tmp"))));
        const QString staged = m_list->getStagedInstancePath(QString());
        QVERIFY(!staged.isEmpty());
        QVERIFY(TestSupport::writeFile(QDir(staged).filePath(QStringLiteral("instance.cfg")), "name=Far\n"));
        QVERIFY(TestSupport::writeFile(QDir(staged).filePath(QStringLiteral("minecraft/big.bin")), QByteArray(256 * 1024, 'x')));
        const auto task = creation(QStringLiteral("Far"));

        {
            // The 64 KiB limit lets instance.cfg through but stops the 256 KiB file partway. It
            // covers the first commit only, so both files are written before it and the second
            // commit runs without it.
            ArchiveFixtures::FileSizeLimit full(64 * 1024);
            QVERIFY(!m_list->commitStagedInstance(staged, task.get(), QString()));
        }
        QVERIFY(!QFileInfo::exists(inRoot(QStringLiteral("Far"))));
        // The failed commit must leave the source whole, all 262144 bytes, or the second commit
        // would have nothing complete to copy.
        QCOMPARE(TestSupport::readFile(QDir(staged).filePath(QStringLiteral("minecraft/big.bin"))).size(), 256 * 1024);

        QVERIFY(m_list->commitStagedInstance(staged, task.get(), QString()));
        QCOMPARE(TestSupport::readFile(inRoot(QStringLiteral("Far/minecraft/big.bin"))).size(), 256 * 1024);
        QVERIFY(!QFileInfo::exists(staged));
    }
};

QTEST_MAIN(InstanceStagingTest)
#include "InstanceStagingTest.moc"
