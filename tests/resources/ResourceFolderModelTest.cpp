/*
 * Runs the folder model on real temporary folders and checks what it lists, what it changes on
 * disk and what it shows. TestModel overrides the scan and parse hooks, so that a test can hold a
 * scan, count scans and decide how a parse ends. Fixture supplies folder and instance; loaded()
 * and updated() start a scan and wait for updateFinished, after which the rows can be compared.
 * Changes seen by the watcher come later, so those checks poll. The tests lead from scanning and
 * merging through file operations to display and column settings.
 */
#include "resources/ResourceFolderModel.h"

#include "../tasks/ControlledTask.h"
#include "FileFixtures.h"
#include "ResourceTestSupport.h"
#include "ScriptedQuestions.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTreeView>

#include <sys/resource.h>
#include <algorithm>
#include <csignal>
#include <optional>
#include <thread>

#include "platforms/IndexedVersion.h"
#include "utils/Json.h"

namespace {

// Where a held scan waits; outside the model, so a model can go while its scan waits.
QSemaphore g_scanHeld;
// The test releases this to let a held scan go on, while g_scanHeld goes the other way and tells
// the test that the scan has arrived. A test that holds a scan has to release this once, or the
// pool thread waits for good.
QSemaphore g_scanGate;

// A model that counts its scans and parses, can hold its first scan and supplies controllable tasks.
class TestModel : public ResourceFolderModel {
public:
    using ResourceFolderModel::ResourceFolderModel;

    // Set by the test and cleared on the scan's thread, hence atomic. The hold happens while a
    // record is made for a file, so the folder needs at least one file for it to take effect.
    std::atomic_bool holdScan = false;
    int scans = 0;
    // Without an outcome nothing is parsed.
    std::optional<ControlledTask::Outcome> parseOutcome;
    // By the internal id of the record parsed, the last one for each.
    QMap<QString, QPointer<ControlledTask>> parseOf;
    // Counts the tasks handed out; a record for which no task is made does not count.
    int parses = 0;
    // The ids of the parse ends handed on to the model, in order.
    QStringList parseEnds;
    // Makes the step before the scan fail, so that a test can see how an update ends that does not
    // get as far as scanning.
    bool failPreUpdate = false;

    ResourceFolderLoadTask* createUpdateTask() override
    {
        // Counted when the task is made, so the number tells how many scans the model really asked
        // for, whatever number of requests led to them.
        ++scans;
        return ResourceFolderModel::createUpdateTask();
    }

protected:
    // Runs on the scan's thread.
    Resource* createResource(const QFileInfo& file) override
    {
        // Reading and clearing the flag is one step, so exactly one call stops here and the files
        // after it pass through.
        if (holdScan.exchange(false)) {
            g_scanHeld.release();
            g_scanGate.acquire();
        }
        return ResourceFolderModel::createResource(file);
    }
    Task* createParseTask(Resource& resource) override
    {
        // With null the model has nothing to run for this record, which keeps tests that do not
        // care about parsing free of it.
        if (!parseOutcome)
            return nullptr;
        auto* task = new ControlledTask(*parseOutcome);
        // The task agrees when asked to abort. Tests hold it by QPointer, which turns null once
        // the task is deleted, so a late look at it is possible.
        task->setAbortReply(ControlledTask::AbortReply::Accept);
        parseOf.insert(resource.internalId(), task);
        ++parses;
        return task;
    }
    void onParseSucceeded(int ticket, const QString& resourceId) override
    {
        // Noted before the base class acts, so the list shows the order of arrival even when
        // handling the end removes the row.
        parseEnds.append(resourceId);
        ResourceFolderModel::onParseSucceeded(ticket, resourceId);
    }
    void onParseFailed(int ticket, const QString& resourceId, const QString& reason) override
    {
        parseEnds.append(resourceId);
        ResourceFolderModel::onParseFailed(ticket, resourceId, reason);
    }
    Task* createPreUpdateTask() override
    {
        return failPreUpdate ? new ControlledTask(ControlledTask::Outcome::Fail, QStringLiteral("no")) : nullptr;
    }
};

// An instance folder with a content folder "mods" and its index folder.
struct Fixture {
    // Declared first because the instance and both folders take their paths from it. The folder is
    // deleted last, after the instance has gone.
    QTemporaryDir root;
    ResourceTests::TestInstance instance;
    QDir mods{root.filePath("mods")};
    QDir index{root.filePath("mods/.index")};

    // Making the index folder also makes mods above it, so a model finds both in place. Tests pass
    // the global settings when two instances have to share them.
    explicit Fixture(MemorySettings* global = nullptr) : instance(root.path(), global) { QDir().mkpath(index.absolutePath()); }
    bool add(const QString& name, const QByteArray& data = "data") const { return TestSupport::writeFile(mods.filePath(name), data); }
    void addMetadata(const QString& slug, const QString& fileName, const QStringList& gameVersions = {}) const
    {
        Packwiz::V1::updateModIndex(index, ResourceTests::metadataFor(slug, fileName, gameVersions));
    }
    // The model is given a pointer to this fixture's instance, so the fixture has to outlive it;
    // the tests declare the fixture first.
    std::unique_ptr<TestModel> model() { return std::make_unique<TestModel>(mods, &instance, true, true); }
};

bool loaded(ResourceFolderModel& model)
{
    // Starting to watch also starts the first scan. The spy is made beforehand so that the signal
    // is not missed, and the result is false if the scan does not end in time.
    QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
    model.startWatching();
    return finished.wait();
}

bool updated(ResourceFolderModel& model)
{
    // Asks for a scan directly, so that a test need not wait for the watcher to notice a change.
    // Called while another scan runs, it would catch whichever end comes first.
    QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
    model.update();
    return finished.wait();
}

QModelIndex rowOf(const ResourceFolderModel& model, const QString& id, int column = 0)
{
    // Tests look rows up by id so that they do not depend on the order in which a scan lists
    // files. An unknown id gives an invalid index.
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.at(row).internalId() == id)
            return model.index(row, column);
    }
    return {};
}

QStringList iconNames(const ResourceFolderModel& model, const QModelIndex& index)
{
    QStringList names;
    // The icons are read from the name column, whichever column the index passed in points to.
    for (const auto& icon : model.data(index.siblingAtColumn(1), Qt::DecorationRole).value<QList<DecorationIcon>>())
        names.append(icon.icon.name());
    return names;
}

// Limits the size of the files this process writes while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default this signal ends the process when a write passes the limit. Once it is
        // ignored, the write fails with an error instead, which is the case the test wants.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Lowers the soft limit and leaves the hard one alone, because a process without
        // privileges may raise the soft limit again but not the hard one. The destructor depends
        // on that.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

}  // namespace

class ResourceFolderModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The theme is written into a member folder, so it is there for as long as the tests ask for
    // icons by name.
    void initTestCase() { QVERIFY(ResourceTests::useIconTheme(m_theme.path(), {"status-bad", "status-linked", "status-locked"})); }

    // Scanning and merging

    void followsTheFolder()
    {
        Fixture fixture;
        // These are three resources: the folder pack counts once, whatever it holds, and .index
        // does not count.
        QVERIFY(fixture.add("a.jar") && fixture.add("b.zip") && fixture.add("pack/pack.mcmeta"));
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->columnCount(), 7);
        QCOMPARE(model->find("pack")->type(), ResourceType::FOLDER);
        QVERIFY(!model->find("nope"));

        // From here on no scan is asked for; the rows follow because the model watches the folder.
        QVERIFY(fixture.add("c.jar"));
        QTRY_COMPARE(model->rowCount(), 4);
        QVERIFY(QFile::remove(fixture.mods.filePath("a.jar")));
        QTRY_COMPARE(model->rowCount(), 3);
        QVERIFY(!model->find("a.jar"));
        QVERIFY(model->stopWatching());
        // The second call returns false, as there is nothing left to stop.
        QVERIFY(!model->stopWatching());
    }

    void requestsDuringAScanGiveOneMoreScan()
    {
        Fixture fixture;
        QVERIFY(fixture.add("a.jar"));
        auto model = fixture.model();
        QSignalSpy finished(model.get(), &ResourceFolderModel::updateFinished);
        model->holdScan = true;
        model->startWatching();
        // Waits until the scan is really inside the first file. Requests made earlier could fall
        // before the scan and would then test nothing.
        QVERIFY(g_scanHeld.tryAcquire(1, 5000));
        // Three change notices and one update() arrive during the held scan. The latter returns
        // false because a scan is already running.
        for (int i = 0; i < 3; ++i)
            model->directoryChanged(fixture.mods.absolutePath());
        QVERIFY(!model->update());
        g_scanGate.release();

        QVERIFY(finished.wait());
        QCoreApplication::processEvents();
        // Four requests were merged into one further scan: two scans in all, and one end reported,
        // that of the last. The event loop is run first so that a second signal still queued would
        // be counted.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(model->scans, 2);
        QCOMPARE(model->rowCount(), 1);
    }

    // The scan on the pool outlives the model without reaching into it.
    void destroyedDuringAScan()
    {
        Fixture fixture;
        QVERIFY(fixture.add("a.jar") && fixture.add("b.jar"));
        auto model = fixture.model();
        model->holdScan = true;
        QVERIFY(model->update());
        QVERIFY(g_scanHeld.tryAcquire(1, 5000));
        // Destroying the model may have to wait for the held scan. The test thread could not open
        // the gate while it waits, so a helper thread does it, with a short delay that lets the
        // destruction begin first.
        std::thread opener([] {
            QThread::msleep(50);
            g_scanGate.release();
        });
        model.reset();
        opener.join();
        QThreadPool::globalInstance()->waitForDone();
        // Runs the event loop once more, so that anything queued by the scan for the model that is
        // gone would show up here.
        QTest::qWait(10);
    }

    void removalsFromTheBottomAdditionsInOneBlock()
    {
        Fixture fixture;
        for (const char* name : {"a.jar", "b.jar", "c.jar", "d.jar", "e.jar", "f.jar"})
            QVERIFY(fixture.add(name));
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        // The ids are read from rows 2 and 5, so the test knows the row numbers without presuming
        // how the files are sorted.
        const QString third = model->at(2).internalId();
        const QString sixth = model->at(5).internalId();

        QSignalSpy removed(model.get(), &QAbstractItemModel::rowsAboutToBeRemoved);
        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        QVERIFY(QFile::remove(fixture.mods.filePath(third)) && QFile::remove(fixture.mods.filePath(sixth)));
        QVERIFY(updated(*model));
        QCOMPARE(removed.count(), 2);
        // Of six rows, row 5 goes first and row 2 second. The other way round, the first removal
        // would shift the lower row to 4 and the number worked out before would be wrong.
        QCOMPARE(removed.at(0).at(1).toInt(), 5);
        QCOMPARE(removed.at(1).at(1).toInt(), 2);

        QVERIFY(fixture.add("z.jar") && fixture.add("0.jar"));
        QVERIFY(updated(*model));
        QCOMPARE(inserted.count(), 1);
        // Four rows are left, 0 to 3, so two new files arrive as one block from 4 to 5, at the end
        // and not in name order.
        QCOMPARE(inserted.at(0).at(1).toInt(), 4);
        QCOMPARE(inserted.at(0).at(2).toInt(), 5);
        QVERIFY(rowOf(*model, "0.jar").isValid());
    }

    void touchedFileGetsAFreshRecordAndParse()
    {
        Fixture fixture;
        QVERIFY(fixture.add("a.jar") && fixture.add("b.jar"));
        auto model = fixture.model();
        // Parses with this outcome do not end by themselves, so both records stay in the resolving
        // state until the test ends them.
        model->parseOutcome = ControlledTask::Outcome::None;
        QVERIFY(loaded(*model));
        QCOMPARE(model->parses, 2);
        const auto touched = model->find("a.jar");
        const auto kept = model->find("b.jar");
        QVERIFY(touched->isResolving());
        // Held by QPointer because the model may delete the task once it is aborted; the check
        // further down accepts either state.
        const QPointer<ControlledTask> oldParse = model->parseOf.value("a.jar");
        QTRY_VERIFY(oldParse->isRunning());

        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        // The new date lies three days in the past: it is the difference that counts, not a newer
        // time.
        QVERIFY(ResourceTests::setModified(fixture.mods.filePath("a.jar"), QDateTime::currentDateTime().addDays(-3)));
        QVERIFY(updated(*model));
        QVERIFY(model->find("a.jar") != touched);
        QCOMPARE(model->find("b.jar"), kept);
        // The two parses of the first scan plus one for the touched file; b.jar keeps its record
        // and its running parse.
        QCOMPARE(model->parses, 3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), rowOf(*model, "a.jar").row());
        QTRY_VERIFY(!oldParse || oldParse->abortCalls() == 1);
        QVERIFY(model->hasPendingParseTasks());

        // The fresh parse starts once the aborted one has ended.
        for (const QPointer<ControlledTask>& parse : std::as_const(model->parseOf)) {
            QTRY_VERIFY(parse->isRunning());
            // The call goes through the event system, so that succeed() runs in the thread the
            // task lives in.
            QMetaObject::invokeMethod(parse, [parse] { parse->succeed(); });
        }
        QTRY_VERIFY(!model->hasPendingParseTasks());
    }

    // The parses run at once and end in any order; the model hears of their ends in the order it asked.
    void parseEndsArriveInTheOrderAskedFor()
    {
        Fixture fixture;
        QVERIFY(fixture.add("a.jar") && fixture.add("b.jar") && fixture.add("c.jar"));
        auto model = fixture.model();
        model->parseOutcome = ControlledTask::Outcome::None;
        QSignalSpy parsed(model.get(), &ResourceFolderModel::parseFinished);
        QVERIFY(loaded(*model));
        QStringList asked{"a.jar", "b.jar", "c.jar"};
        // The tickets tell in which order the parses were asked for, which need not be the order
        // of the names.
        std::sort(asked.begin(), asked.end(), [&model](const QString& a, const QString& b) {
            return model->find(a)->resolutionTicket() < model->find(b)->resolutionTicket();
        });
        for (const QString& id : std::as_const(asked))
            QTRY_VERIFY(model->parseOf.value(id)->isRunning());

        // The third and the second parse end while the first is still running. Both ends have to
        // be held back, the failure as well as the success.
        model->parseOf.value(asked.at(2))->succeed();
        model->parseOf.value(asked.at(1))->fail(QStringLiteral("unreadable"));
        QTest::qWait(20);
        QVERIFY(model->parseEnds.isEmpty());
        QCOMPARE(parsed.count(), 0);
        QCOMPARE(model->rowCount(), 3);

        // With the first one over, nothing stands in the way of the two held back, and three ends
        // arrive in the order of asking.
        model->parseOf.value(asked.at(0))->succeed();
        QTRY_COMPARE(model->parseEnds, asked);
        QCOMPARE(parsed.count(), 3);
        QVERIFY(!model->hasPendingParseTasks());
        QCOMPARE(model->rowCount(), 3);
        // The failed parse in the middle marks its own row alone and keeps it listed.
        QCOMPARE(model->find(asked.at(1))->unreadableReason(), QStringLiteral("unreadable"));
        QVERIFY(model->find(asked.at(0))->unreadableReason().isEmpty());
    }

    // An archive that cannot be read stays on disk and goes into exports: it stays listed, marked with the
    // reason, so that it can be removed; a changed one is read again. Another file that is none of the
    // kind (a shader pack's settings beside it) is left out until the next scan.
    void failedParseKeepsTheRowMarkedUnreadable()
    {
        Fixture fixture;
        QVERIFY(fixture.add("a.jar"));
        QVERIFY(fixture.add("a.jar.txt"));
        auto model = fixture.model();
        model->parseOutcome = ControlledTask::Outcome::Fail;
        QSignalSpy parsed(model.get(), &ResourceFolderModel::parseFinished);
        QVERIFY(loaded(*model));
        // Both files are parsed and both parses fail, but just one row goes: the .txt beside the
        // jar is dropped, the archive stays.
        QTRY_COMPARE(parsed.count(), 2);
        QVERIFY(!model->hasPendingParseTasks());
        QCOMPARE(model->rowCount(), 1);
        QVERIFY(!model->find("a.jar.txt"));
        const QModelIndex name = model->index(0, 1);
        // A reader that gives no reason still has its row said unreadable.
        QCOMPARE(name.data(Qt::ToolTipRole).toString(), "a.jar\nThis resource could not be read: It could not be read.");
        QVERIFY(name.data(Qt::BackgroundRole).value<QBrush>().style() != Qt::NoBrush);
        QCOMPARE(iconNames(*model, name), QStringList{"status-bad"});

        model->parseOutcome = ControlledTask::Outcome::Succeed;
        QFile changed(fixture.mods.filePath("a.jar"));
        QVERIFY(changed.open(QIODevice::ReadWrite));
        // The date moves a minute ahead without a change to the contents, which is enough for the
        // next scan to treat the jar as changed.
        QVERIFY(changed.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        changed.close();
        QVERIFY(updated(*model));
        // Two ends from the first scan and two from the second: the jar because its date changed,
        // the .txt because its row was gone and it counts as new again.
        QTRY_COMPARE(parsed.count(), 4);
        QCOMPARE(model->parses, 4);
        QCOMPARE(model->rowCount(), 2);
        QVERIFY(model->find("a.jar")->unreadableReason().isEmpty());
        for (int row = 0; row < model->rowCount(); ++row)
            QVERIFY(!model->index(row, 1).data(Qt::ToolTipRole).toString().contains("could not be read"));
    }

    void failingPreUpdateTaskEndsTheUpdate()
    {
        Fixture fixture;
        QVERIFY(fixture.add("a.jar"));
        auto model = fixture.model();
        model->failPreUpdate = true;
        // The end of the update is reported although the step before the scan failed; without that
        // signal a caller waiting for it would hang.
        QVERIFY(loaded(*model));
        QCOMPARE(model->rowCount(), 0);

        model->failPreUpdate = false;
        // The failure leaves nothing blocking behind, so the next update scans as usual.
        QVERIFY(updated(*model));
        QCOMPARE(model->rowCount(), 1);
    }

    void orphansAreCleanedAfterStartingToWatch()
    {
        Fixture fixture;
        fixture.addMetadata("gone", "gone.jar");
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        // The first scan after starting to watch deletes metadata without a file, so the entry is
        // neither listed nor left on disk.
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(!fixture.index.exists("gone.pw.toml"));

        fixture.addMetadata("later", "later.jar");
        // A scan set off by the watcher does not clean. The metadata may have come before its
        // file, so the entry is listed as not installed.
        QTRY_COMPARE(model->rowCount(), 1);
        QCOMPARE(model->find("later.jar")->status(), ResourceStatus::NOT_INSTALLED);
        QVERIFY(fixture.index.exists("later.pw.toml"));

        // Returns false because the model is already watching, but it still has an effect: the
        // next scan cleans orphans again.
        QVERIFY(!model->startWatching());
        QVERIFY(updated(*model));
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(!fixture.index.exists("later.pw.toml"));
    }

    // Operations

    void installingFiles()
    {
        Fixture fixture;
        QTemporaryDir outside;
        QVERIFY(fixture.add("a.jar", "old"));
        // An old date makes it visible below whether the installed copy takes the current time.
        QVERIFY(ResourceTests::setModified(fixture.mods.filePath("a.jar"), QDateTime(QDate(2001, 1, 1), QTime(0, 0))));
        QVERIFY(TestSupport::writeFile(outside.filePath("a.jar"), "new"));
        QVERIFY(TestSupport::writeFile(outside.filePath("pack/pack.mcmeta"), "{}"));
        QVERIFY(TestSupport::writeFile(outside.filePath("pack/empty/.keep"), ""));
        // Writing a file and deleting it again is a way to get an empty folder, which a copy that
        // goes by files alone would lose.
        QVERIFY(QFile::remove(outside.filePath("pack/empty/.keep")));
        auto model = fixture.model();
        QVERIFY(loaded(*model));

        // The source is already the target here; the install is refused before it could remove its
        // own source.
        QVERIFY(!model->installResource(fixture.mods.filePath("a.jar")));
        QVERIFY(!model->installResource(outside.filePath("missing.jar")));
        QVERIFY(model->installResource(outside.filePath("a.jar")));
        QCOMPARE(TestSupport::readFile(fixture.mods.filePath("a.jar")), QByteArray("new"));
        QVERIFY(QFileInfo(fixture.mods.filePath("a.jar")).lastModified().secsTo(QDateTime::currentDateTime()) < 60);

        QVERIFY(model->installResource(outside.filePath("pack")));
        QVERIFY(QFileInfo(fixture.mods.filePath("pack/empty")).isDir());
        QVERIFY(TestSupport::writeFile(outside.filePath("pack/extra"), "x"));
        // A folder that is already there is refused and not merged, so the extra file must not
        // turn up in it. A single file, in contrast, is replaced.
        QVERIFY(!model->installResource(outside.filePath("pack")));
        QVERIFY(!QFile::exists(fixture.mods.filePath("pack/extra")));
        QTRY_VERIFY(model->find("pack"));
    }

    // Without the watcher an install asks for a rescan; one that has to wait for the running scan still counts.
    void installDuringAScanWithoutWatching()
    {
        Fixture fixture;
        QTemporaryDir outside;
        QVERIFY(fixture.add("x.jar") && TestSupport::writeFile(outside.filePath("a.jar")));
        auto model = fixture.model();
        QSignalSpy finished(model.get(), &ResourceFolderModel::updateFinished);
        model->holdScan = true;
        QVERIFY(model->update());
        QVERIFY(g_scanHeld.tryAcquire(1, 5000));
        // The install succeeds during the held scan, which may have missed the new file. It
        // therefore has to lead to a second scan.
        QVERIFY(model->installResource(outside.filePath("a.jar")));
        g_scanGate.release();
        QVERIFY(finished.wait());
        // The held scan and the one asked for by the install, with a single end reported after
        // both.
        QCOMPARE(model->scans, 2);
        QVERIFY(model->find("a.jar"));
    }

    // A copy that cannot be completed leaves what was there, and takes back a partial folder.
    void failedInstallLosesNothing()
    {
        Fixture fixture;
        QTemporaryDir outside;
        QVERIFY(fixture.add("a.jar", "old"));
        QVERIFY(TestSupport::writeFile(outside.filePath("a.jar"), QByteArray(256 * 1024, 'n')));
        QVERIFY(TestSupport::writeFile(outside.filePath("pack/a.txt"), "small"));
        QVERIFY(TestSupport::writeFile(outside.filePath("pack/b.bin"), QByteArray(256 * 1024, 'b')));
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        {
            // Files over 64 KiB cannot be written while this lives. Both 256 KiB files fail, while
            // pack/a.txt with its five bytes succeeds, which leaves the half-copied folder that
            // has to be taken back.
            const FileSizeLimit limit(64 * 1024);
            // Expected messages are announced before the call that prints them, and the test fails
            // if one does not come.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to copy files"));
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("has failed"));
            QVERIFY(!model->installResource(outside.filePath("a.jar")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to copy files"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("potentially partially"));
            QVERIFY(!model->installResource(outside.filePath("pack")));
        }
        QCOMPARE(TestSupport::readFile(fixture.mods.filePath("a.jar")), QByteArray("old"));
        // The full listing shows that neither the partial folder nor a temporary file is left.
        QCOMPARE(TestSupport::entriesBelow(fixture.mods.absolutePath()), (QStringList{".index", "a.jar"}));
    }

    void drops()
    {
        Fixture fixture;
        QTemporaryDir outside;
        QVERIFY(TestSupport::writeFile(outside.filePath("a.jar")) && TestSupport::writeFile(outside.filePath("b.zip")));
        auto model = fixture.model();
        QVERIFY(loaded(*model));

        QMimeData data;
        // The web address stands between two local files: it has to be skipped without ending the
        // drop, which gives two rows.
        data.setUrls({QUrl::fromLocalFile(outside.filePath("a.jar")), QUrl("https://example.invalid/c.jar"),
                      QUrl::fromLocalFile(outside.filePath("b.zip"))});
        // An ignored drop reports success and copies nothing, whereas a link or missing data is
        // refused.
        QVERIFY(model->dropMimeData(&data, Qt::IgnoreAction, -1, -1, {}));
        QVERIFY(!QFile::exists(fixture.mods.filePath("a.jar")));
        QVERIFY(!model->dropMimeData(&data, Qt::LinkAction, -1, -1, {}));
        QVERIFY(!model->dropMimeData(nullptr, Qt::CopyAction, -1, -1, {}));
        QVERIFY(model->dropMimeData(&data, Qt::CopyAction, -1, -1, {}));
        QTRY_COMPARE(model->rowCount(), 2);
        QVERIFY(model->find("a.jar") && model->find("b.zip"));
        QCOMPARE(model->mimeTypes(), QStringList{"text/uri-list"});
        // An invalid index stands for the empty area of the view, which has to accept drops as
        // well.
        QCOMPARE(model->flags({}), Qt::ItemIsDropEnabled);
        QVERIFY(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    }

    void flameMetadataInstall_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QStringList>("metadata");
        QTest::addColumn<bool>("fileExists");
        // The server knows no such project, so the file is installed without any metadata.
        QTest::newRow("no project answer falls back to the plain install") << false << QStringList{} << true;
        QTest::newRow("the project is written beside the file") << true << QStringList{"dynamic-sound-filters.pw.toml"} << true;
        // The project is looked up before the file is copied, so the metadata is written even
        // though the install then reports failure.
        QTest::newRow("a missing file is reported as not installed") << true << QStringList{"dynamic-sound-filters.pw.toml"} << false;
    }
    void flameMetadataInstall()
    {
        QFETCH(bool, answered);
        QFETCH(QStringList, metadata);
        QFETCH(bool, fileExists);
        TestHttpServer curseForge;
        QVERIFY(curseForge.start());
        if (answered)
            curseForge.serve(
                "/v1/mods/392101",
                TestHttpServer::Reply::ok(R"({"data":{"id":392101,"name":"Dynamic Sound Filters","slug":"dynamic-sound-filters"}})"));
        TestNetEnvironment environment;
        // Requests go to the local server from here on, so this has to be set before the install
        // begins.
        environment.addresses.flameApiBaseUrl = curseForge.url("/v1").toString();
        Fixture fixture;
        QTemporaryDir outside;
        if (fileExists)
            QVERIFY(TestSupport::writeFile(outside.filePath("a.jar")));
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        ModPlatform::IndexedVersion version;
        version.addonId = 392101;
        version.fileId = 3820994;
        version.fileName = "a.jar";
        // Tells a callback that has not come yet from one that came with false.
        std::optional<bool> installed;
        model->installResourceWithFlameMetadata(outside.filePath("a.jar"), version, [&](bool done) { installed = done; });
        QTRY_VERIFY(installed.has_value());
        QCOMPARE(*installed, fileExists);
        if (fileExists)
            QTRY_VERIFY(model->find("a.jar"));
        // One lookup per install, also in the rows where the lookup or the copy fails.
        QCOMPARE(curseForge.hits("/v1/mods/392101"), 1);
        QCOMPARE(fixture.index.entryList(QDir::Files), metadata);
    }

    void uninstallFindsTheDisabledEntry()
    {
        Fixture fixture;
        QVERIFY(fixture.add("a.jar.disabled") && fixture.add("b.jar"));
        fixture.addMetadata("a", "a.jar.disabled");
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        QVERIFY(!model->uninstallResource("c.jar"));
        // The caller gives the plain name; the entry is found although its file ends in .disabled,
        // and its metadata goes with it.
        QVERIFY(model->uninstallResource("a.jar"));
        QVERIFY(!QFile::exists(fixture.mods.filePath("a.jar.disabled")));
        QVERIFY(!fixture.index.exists("a.pw.toml"));
        QTRY_COMPARE(model->rowCount(), 1);
    }

    // A download writes the metadata file once its file is in place: the next scan takes it up for the
    // listed file, whose date has not changed, and drops it again once the metadata goes.
    void metadataWrittenForAListedFileIsTakenUp()
    {
        Fixture fixture;
        QVERIFY(fixture.add("a.jar"));
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        QCOMPARE(model->find("a.jar")->status(), ResourceStatus::NO_METADATA);

        fixture.addMetadata("a", "a.jar");
        QVERIFY(updated(*model));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->find("a.jar")->status(), ResourceStatus::INSTALLED);
        QVERIFY(model->find("a.jar")->metadata());

        Packwiz::V1::deleteModIndex(fixture.index, "a");
        QVERIFY(updated(*model));
        QCOMPARE(model->find("a.jar")->status(), ResourceStatus::NO_METADATA);
    }

    void deletingEntriesOrTheirMetadata()
    {
        Fixture fixture;
        QVERIFY(fixture.add("a.jar") && fixture.add("b.jar"));
        fixture.addMetadata("a", "a.jar");
        fixture.addMetadata("b", "b.jar");
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        // Deleting nothing counts as done and not as a failure.
        QVERIFY(model->deleteResources({}));

        // Takes away the metadata and leaves the jar, which goes on as a file without metadata.
        model->deleteMetadata({rowOf(*model, "a.jar")});
        QVERIFY(!fixture.index.exists("a.pw.toml"));
        QVERIFY(QFile::exists(fixture.mods.filePath("a.jar")));

        // A view passes one index per cell, so the first column stands for the row. The a.jar
        // index lies in column 1 and the last one is invalid; both are skipped, and b.jar alone is
        // deleted.
        QVERIFY(model->deleteResources({rowOf(*model, "b.jar"), rowOf(*model, "a.jar", 1), QModelIndex()}));
        QVERIFY(!QFile::exists(fixture.mods.filePath("b.jar")));
        QVERIFY(!fixture.index.exists("b.pw.toml"));
        QVERIFY(QFile::exists(fixture.mods.filePath("a.jar")));
        QTRY_COMPARE(model->rowCount(), 1);
    }

    void updateLock()
    {
        Fixture fixture;
        QVERIFY(fixture.add("a.jar") && fixture.add("plain.jar"));
        fixture.addMetadata("a", "a.jar");
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        const QModelIndex locked = rowOf(*model, "a.jar");
        const QModelIndex plain = rowOf(*model, "plain.jar");
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);

        // The entry is not locked yet, so there is nothing to change and the answer is false. The
        // same holds further down for locking it twice.
        QVERIFY(!model->setUpdateLock({locked}, EnableAction::DISABLE));
        // A file without metadata has no place to keep a lock. It is passed over and does not
        // spoil the result for the other row.
        QVERIFY(model->setUpdateLock({locked, plain}, EnableAction::ENABLE));
        QVERIFY(Packwiz::V1::getIndexForMod(fixture.index, "a").updateLocked);
        QCOMPARE(changed.count(), 1);
        // The one notice names the version column, where the lock icon is drawn.
        QCOMPARE(changed.at(0).at(0).toModelIndex(), locked.siblingAtColumn(2));
        QCOMPARE(model->data(locked.siblingAtColumn(2), Qt::DecorationRole).value<QIcon>().name(), QStringLiteral("status-locked"));
        QVERIFY(!model->setUpdateLock({locked}, EnableAction::ENABLE));
        QVERIFY(model->setUpdateLock({locked}, EnableAction::TOGGLE));
        QVERIFY(!Packwiz::V1::getIndexForMod(fixture.index, "a").updateLocked);
        QVERIFY(!model->find("plain.jar")->metadata());
        QVERIFY(model->setUpdateLock({}, EnableAction::ENABLE));
    }

    void enablingAsksWhileTheGameRuns()
    {
        Fixture fixture;
        QVERIFY(fixture.add("a.jar"));
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        const QModelIndex row = rowOf(*model, "a.jar");
        fixture.instance.setRunning(true);
        {
            // Two answers are prepared because the question comes before the selection is looked
            // at: even an empty list is asked about.
            ScriptedQuestions questions({ScriptedQuestions::button(UserQuestions::No), ScriptedQuestions::button(UserQuestions::No)});
            QVERIFY(!model->setResourceEnabled({}, EnableAction::TOGGLE));
            QVERIFY(!model->setResourceEnabled({row}, EnableAction::DISABLE));
            // Both questions were asked and answered with No, which is also the button chosen by
            // default, and the file has kept its name.
            QCOMPARE(questions.asked().size(), 2);
            QCOMPARE(questions.asked().first().title, QStringLiteral("Confirm toggle"));
            QCOMPARE(questions.asked().first().defaultButton, UserQuestions::No);
            QVERIFY(QFile::exists(fixture.mods.filePath("a.jar")));
        }
        {
            ScriptedQuestions questions({ScriptedQuestions::button(UserQuestions::Yes)});
            QVERIFY(model->setResourceEnabled({row}, EnableAction::DISABLE));
            QVERIFY(QFile::exists(fixture.mods.filePath("a.jar.disabled")));
        }
        fixture.instance.setRunning(false);
        QVERIFY(model->find("a.jar.disabled"));
        // The index from before the renaming still points to the right row: the record changes in
        // place and the row does not move.
        QCOMPARE(model->data(row, Qt::CheckStateRole), QVariant(Qt::Unchecked));
        // The value passed is Unchecked and the row is unchecked already, yet the file is switched
        // on: ticking the box toggles, whatever value comes with it. With the game stopped no
        // answer has to be prepared.
        QVERIFY(model->setData(row, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(QFile::exists(fixture.mods.filePath("a.jar")));
        QVERIFY(model->find("a.jar"));
        // The file is enabled already, so nothing changes and the answer is false.
        QVERIFY(!model->setResourceEnabled({row}, EnableAction::ENABLE));
    }

    // Display

    void columnsAndCells()
    {
        Fixture fixture;
        QVERIFY(fixture.add("a.jar", QByteArray(2048, 'x')));
        fixture.addMetadata("a", "a.jar");
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        const QModelIndex row = rowOf(*model, "a.jar");
        // Name, version and provider come from the metadata; the file name column shows the name
        // on disk.
        QCOMPARE(model->data(row.siblingAtColumn(1)), QVariant("a"));
        QCOMPARE(model->data(row.siblingAtColumn(2)), QVariant("1.0"));
        QCOMPARE(model->data(row.siblingAtColumn(4)), QVariant("Modrinth"));
        QCOMPARE(model->data(row.siblingAtColumn(5)), QVariant("2.0 kB"));
        QCOMPARE(model->data(row.siblingAtColumn(6)), QVariant("a.jar"));
        QCOMPARE(model->data(row, Qt::CheckStateRole), QVariant(Qt::Checked));
        QCOMPARE(model->data(row.siblingAtColumn(3)).typeId(), QMetaType::QDateTime);
        QCOMPARE(model->data(row.siblingAtColumn(1), Qt::ToolTipRole), QVariant("a.jar"));
        QVERIFY(!model->data(row.siblingAtColumn(1), Qt::SizeHintRole).isValid());
        for (int section = 0; section < 7; ++section) {
            // The texts do not depend on the orientation asked for.
            QCOMPARE(model->headerData(section, Qt::Horizontal), model->headerData(section, Qt::Vertical));
            QVERIFY(!model->headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
        }
        QCOMPARE(model->headerData(0, Qt::Horizontal), QVariant(QString()));
        QCOMPARE(model->headerData(5, Qt::Horizontal), QVariant("Size"));
        // Sections run from 0 to 6, so 7 is the first one outside and gives an invalid value.
        QVERIFY(!model->headerData(7, Qt::Horizontal).isValid());
    }

    void incompatibleRowsWhileShown()
    {
        Fixture fixture;
        fixture.instance.setGameVersion("1.20.1");
        QVERIFY(fixture.add("a.jar"));
        // The metadata names 1.19.2 while the instance runs 1.20.1, so the row does not fit.
        fixture.addMetadata("a", "a.jar", {"1.19.2"});
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        const QModelIndex row = rowOf(*model, "a.jar", 1);
        // The mismatch is there already, but the setting is off, so the row is drawn plainly.
        QCOMPARE(model->data(row, Qt::BackgroundRole).value<QBrush>().style(), Qt::NoBrush);
        QVERIFY(iconNames(*model, row).isEmpty());

        // The model is neither rebuilt nor updated after this, so the setting has to be read when
        // a cell is asked for.
        fixture.instance.global().set("ShowModIncompat", true);
        const auto brush = model->data(row, Qt::BackgroundRole).value<QBrush>();
        QCOMPARE(brush.color(), QColor(255, 0, 0, 40));
        QCOMPARE(iconNames(*model, row), QStringList{"status-bad"});
        QCOMPARE(model->data(row, Qt::ToolTipRole), QVariant("a.jar\nNot marked as compatible with the instance's game version."));
        // The explanation belongs to the name column, where the icon is; other columns keep the
        // bare file name.
        QCOMPARE(model->data(row.siblingAtColumn(2), Qt::ToolTipRole), QVariant("a.jar"));
    }

    void linkedEntries()
    {
        Fixture fixture;
        QTemporaryDir outside;
        QVERIFY(TestSupport::writeFile(outside.filePath("pack/pack.mcmeta"), "{}"));
        // A link to a folder is listed like a folder of its own, with an icon and a warning about
        // its target.
        QVERIFY(QFile::link(outside.filePath("pack"), fixture.mods.filePath("pack")));
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        const QModelIndex row = rowOf(*model, "pack", 1);
        QCOMPARE(iconNames(*model, row), QStringList{"status-linked"});
        QCOMPARE(model->data(row, Qt::ToolTipRole).toString(),
                 QStringLiteral("pack\nThis resource is symbolically linked from elsewhere. Editing it will also change the original.\n"
                                "Canonical Path: %1")
                     .arg(QFileInfo(outside.filePath("pack")).canonicalFilePath()));
    }

    void proxySortsAndFilters()
    {
        Fixture fixture;
        QVERIFY(fixture.add("The Beta.jar") && fixture.add("alpha.jar") && fixture.add("gamma.jar") &&
                fixture.add("big.jar", QByteArray(99, 'x')));
        auto model = fixture.model();
        QVERIFY(loaded(*model));
        // The caller owns the proxy, hence the smart pointer; the model is declared before it and
        // so outlives it.
        std::unique_ptr<QSortFilterProxyModel> proxy(ResourceFolderModel::createFilterProxyModel());
        proxy->setSourceModel(model.get());
        proxy->sort(1);
        QStringList names;
        for (int row = 0; row < proxy->rowCount(); ++row)
            names.append(proxy->index(row, 1).data().toString());
        // The leading "The" is ignored, so "The Beta" sorts as beta and comes before big. Case
        // does not matter either.
        QCOMPARE(names, (QStringList{"alpha", "The Beta", "big", "gamma"}));

        proxy->setFilterRegularExpression("amm");
        QCOMPARE(proxy->rowCount(), 1);
        // The names shown have no ending, so all four rows can match only because the filter looks
        // at the file name too.
        proxy->setFilterRegularExpression("\\.jar$");
        QCOMPARE(proxy->rowCount(), 4);
    }

    void loadColumnsDefaults()
    {
        Fixture fixture;
        auto model = fixture.model();
        QTreeView view;
        view.setModel(model.get());
        model->loadColumns(&view);
        QStringList hidden;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (view.isColumnHidden(column))
                hidden.append(model->headerData(column, Qt::Horizontal).toString());
        }
        // The settings hold nothing for this page yet, so these are the columns hidden by default.
        QCOMPARE(hidden, (QStringList{"Size", "File Name"}));
    }

    void storedSortColumn_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        // A stored value is the column's title followed by v for descending or ^ for ascending;
        // "Size v" is column 5. A title alone means ascending.
        QTest::newRow("descending") << "Size v" << 5 << Qt::DescendingOrder;
        QTest::newRow("ascending") << "Version ^" << 2 << Qt::AscendingOrder;
        QTest::newRow("name alone") << "Name" << 1 << Qt::AscendingOrder;
        // The title belongs to no column of this model, so the view is left without a sort column.
        QTest::newRow("no such column") << "Pack Format v" << -1 << Qt::AscendingOrder;
    }
    void storedSortColumn()
    {
        QFETCH(QString, stored);
        QFETCH(int, column);
        QFETCH(Qt::SortOrder, order);
        Fixture fixture;
        // The setting is registered and filled before the model exists, as if left by an earlier
        // session.
        fixture.instance.own().registerSetting("UI/resource_Page/SortColumn", QString());
        fixture.instance.own().set("UI/resource_Page/SortColumn", stored);
        auto model = fixture.model();
        QTreeView view;
        view.setModel(model.get());
        // Starts from no sort column, so that a -1 afterwards shows that loading has set none.
        view.header()->setSortIndicator(-1, Qt::AscendingOrder);
        model->loadColumns(&view);
        QCOMPARE(view.header()->sortIndicatorSection(), column);
        if (column >= 0)
            QCOMPARE(view.header()->sortIndicatorOrder(), order);
    }

    void columnsSavedAndRestored()
    {
        Fixture fixture;
        auto model = fixture.model();
        QTreeView view;
        view.setModel(model.get());
        view.setSortingEnabled(true);
        model->loadColumns(&view);
        view.setColumnHidden(2, true);
        view.setColumnWidth(3, 123);
        view.sortByColumn(5, Qt::DescendingOrder);
        model->saveColumns(&view);
        QCOMPARE(fixture.instance.own().get("UI/resource_Page/SortColumn"), QVariant("Size v"));
        // Widths are stored under the column's title and not its number, here 123 for the column
        // at 3.
        QCOMPARE(Json::toMap(fixture.instance.own().get("UI/resource_Page/ColumnSizes").toString()).value("Last Modified"), QVariant(123));

        // A second model and view on the same instance: what they show can only come from the
        // stored settings.
        auto again = fixture.model();
        QTreeView restored;
        restored.setModel(again.get());
        again->loadColumns(&restored);
        QVERIFY(restored.isColumnHidden(2));
        QCOMPARE(restored.columnWidth(3), 123);
        QCOMPARE(restored.header()->sortIndicatorSection(), 5);
    }

    // Pages of instances without their own visibility share the global one; one with it keeps its own.
    void visibilityOverridePerInstance()
    {
        // Both instances refer to these settings, so they are declared first and are destroyed
        // last.
        MemorySettings global;
        ResourceTests::TestInstance::registerGlobals(global);
        Fixture first(&global);
        Fixture second(&global);
        auto firstModel = first.model();
        auto secondModel = second.model();
        QTreeView firstView;
        QTreeView secondView;
        firstView.setModel(firstModel.get());
        secondView.setModel(secondModel.get());
        firstModel->loadColumns(&firstView);
        secondModel->loadColumns(&secondView);

        auto action = [](QMenu* menu, const QString& text) {
            const auto actions = menu->actions();
            // The text has to be in the menu, since the result of the search is used without a
            // check.
            return *std::find_if(actions.cbegin(), actions.cend(), [&](QAction* a) { return a->text() == text; });
        };
        std::unique_ptr<QMenu> firstMenu(firstModel->createHeaderContextMenu(&firstView));
        action(firstMenu.get(), "Version")->toggle();
        QVERIFY(firstView.isColumnHidden(2));
        // Neither instance has a visibility of its own yet, so hiding the column in one view hides
        // it in the other as well.
        QVERIFY(secondView.isColumnHidden(2));

        std::unique_ptr<QMenu> secondMenu(secondModel->createHeaderContextMenu(&secondView));
        // From now on the second instance keeps its own copy, which starts from what is shown at
        // this moment: Version hidden.
        action(secondMenu.get(), "Override Columns Visibility")->toggle();
        QVERIFY(second.instance.own().get("UI/resource_Page/ColumnsOverride").toBool());
        action(firstMenu.get(), "Version")->toggle();
        // The second toggle shows the column again in the first view, while the second view no
        // longer follows.
        QVERIFY(!firstView.isColumnHidden(2));
        QVERIFY(secondView.isColumnHidden(2));
        // The stored values have parted too: false in the second instance's own settings, true in
        // the global ones.
        QVERIFY(!Json::toMap(second.instance.own().get("UI/resource_Page/ColumnsVisibility").toString()).value("Version").toBool());
        QVERIFY(Json::toMap(global.get("UI/resource_Page/ColumnsVisibility").toString()).value("Version").toBool());
    }

private:
    QTemporaryDir m_theme;
};

// Views, menus and icons need a full QApplication, which the variant without a GUI would not
// create.
QTEST_MAIN(ResourceFolderModelTest)
#include "ResourceFolderModelTest.moc"
