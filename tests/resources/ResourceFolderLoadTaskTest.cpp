/*
 * Runs the scan of a content folder directly, without its model, and checks which records it
 * returns and what it changes on disk. Folder builds the files and metadata, scan() runs one task
 * and hands back its result, and idsOf() makes that comparable. The scan pairs files with
 * metadata, moves disabled twins aside and can delete metadata whose file is gone. It also asks
 * the application object which paths are being saved, so the program starts with an application
 * class that keeps such a table.
 */
#include "resources/ResourceFolderLoadTask.h"

#include "FileFixtures.h"
#include "ResourceTestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "filesystem/SavePathRegistry.h"

namespace {

// An application that keeps a table of files being saved, as the launcher's does.
class SavingApplication : public QCoreApplication, public SavePathRegistry {
public:
    using QCoreApplication::QCoreApplication;
    // Paths are kept in a list, so one added twice has to be removed twice before it stops
    // counting.
    void addQSavePath(const QString& path) override { m_paths.append(path); }
    void removeQSavePath(const QString& path) override { m_paths.removeOne(path); }
    bool checkQSavePath(const QString& path) const override
    {
        // Compares by prefix, so that the temporary file of a save counts too: with mods/b.jar
        // registered, mods/b.jar.Xy12ab is also held to be in use.
        return std::any_of(m_paths.cbegin(), m_paths.cend(), [&](const QString& saved) { return path.startsWith(saved); });
    }

private:
    QStringList m_paths;
};

// A content folder "mods" with its index folder.
struct Folder {
    QTemporaryDir root;
    QDir mods{root.filePath("mods")};
    QDir index{root.filePath("mods/.index")};

    // Making the index folder also makes the mods folder above it.
    Folder() { QDir().mkpath(index.absolutePath()); }
    bool add(const QString& name) const { return TestSupport::writeFile(mods.filePath(name)); }
    void addMetadata(const QString& slug, const QString& fileName) const
    {
        Packwiz::V1::updateModIndex(index, ResourceTests::metadataFor(slug, fileName));
    }
    // The folder as its model lists it.
    QDir listed() const
    {
        // Works on a copy, so the filter does not change mods. Without QDir::Hidden the .index
        // folder is not listed as a resource.
        QDir listed = mods;
        listed.setFilter(QDir::Readable | QDir::NoDotAndDotDot | QDir::Files | QDir::Dirs);
        return listed;
    }
    ResourceFolderLoadTask::ResultPtr scan(bool cleanOrphans = false, bool useMetadata = true) const
    {
        // The task runs on the calling thread and its outcome is read as soon as start() returns.
        // A failed scan gives null, which idsOf() turns into a text that no expected list
        // contains.
        ResourceFolderLoadTask task(listed(), index, useMetadata, cleanOrphans, [](const QFileInfo& file) { return new Resource(file); });
        task.start();
        return task.wasSuccessful() ? task.result() : nullptr;
    }
};

QStringList idsOf(const ResourceFolderLoadTask::ResultPtr& result)
{
    return result ? result->resources.keys() : QStringList{"(failed)"};
}

}  // namespace

class ResourceFolderLoadTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void disabledTwinsMoveAside()
    {
        Folder folder;
        // Both names stand for one resource, switched on and off, so the scan has to rename one of
        // them to list both.
        QVERIFY(folder.add("a.jar") && folder.add("a.jar.disabled"));
        auto result = folder.scan();
        QCOMPARE(idsOf(result), (QStringList{"a.jar", "a.jar.duplicate"}));
        const auto duplicate = result->resources.value("a.jar.duplicate");
        QCOMPARE(duplicate->type(), ResourceType::SINGLEFILE);
        QVERIFY(duplicate->enabled());
        QCOMPARE(duplicate->status(), ResourceStatus::NO_METADATA);

        // A second twin finds a.jar.duplicate taken and gets the next free name, a.jar.duplicate2,
        // so the earlier one is not overwritten.
        QVERIFY(folder.add("a.jar.disabled"));
        QCOMPARE(idsOf(folder.scan()), (QStringList{"a.jar", "a.jar.duplicate", "a.jar.duplicate2"}));
        QVERIFY(!QFile::exists(folder.mods.filePath("a.jar.disabled")));
    }

    void metadataMeetsItsFile()
    {
        Folder folder;
        QVERIFY(folder.add("a.jar") && folder.add("b.jar.disabled") && folder.add("plain.jar"));
        folder.addMetadata("a", "a.jar");
        // The metadata names b.jar while the file on disk is b.jar.disabled; switching a file off
        // must not part it from its metadata.
        folder.addMetadata("b", "b.jar");
        const auto result = folder.scan();
        QCOMPARE(idsOf(result), (QStringList{"a.jar", "b.jar.disabled", "plain.jar"}));
        QCOMPARE(result->resources["a.jar"]->status(), ResourceStatus::INSTALLED);
        QCOMPARE(result->resources["b.jar.disabled"]->status(), ResourceStatus::INSTALLED);
        QCOMPARE(result->resources["b.jar.disabled"]->metadata()->slug, QStringLiteral("b.pw.toml"));
        QCOMPARE(result->resources["plain.jar"]->status(), ResourceStatus::NO_METADATA);

        // The arguments are clean-up off and metadata off: the same folder now gives bare records.
        const auto withoutMetadata = folder.scan(false, false);
        QCOMPARE(withoutMetadata->resources["a.jar"]->status(), ResourceStatus::NO_METADATA);
        QVERIFY(!withoutMetadata->resources["a.jar"]->metadata());
    }

    void orphanedMetadata_data()
    {
        QTest::addColumn<bool>("cleanOrphans");
        QTest::newRow("listed") << false;
        QTest::newRow("cleaned") << true;
    }
    void orphanedMetadata()
    {
        QFETCH(bool, cleanOrphans);
        Folder folder;
        folder.addMetadata("gone", "gone.jar");
        const auto result = folder.scan(cleanOrphans);
        QCOMPARE(result->resources.isEmpty(), cleanOrphans);
        QCOMPARE(folder.index.exists("gone.pw.toml"), !cleanOrphans);
        // An entry without a file is listed under the file name its metadata gives.
        if (!cleanOrphans)
            QCOMPARE(result->resources["gone.jar"]->status(), ResourceStatus::NOT_INSTALLED);
    }

    // A metadata file may only name an entry of its own folder; others are ignored, and nothing outside
    // the folder is touched by the clean-up.
    void metadataNamingOtherPlaces_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("parent folders") << "../../victim";
        QTest::newRow("sub-folder") << "sub/victim";
        QTest::newRow("absolute") << "/tmp/victim";
        QTest::newRow("the folder above") << "..";
        QTest::newRow("the folder itself") << ".";
        QTest::newRow("empty") << "";
        QTest::newRow("backslash") << "..\\victim";
    }
    void metadataNamingOtherPlaces()
    {
        QFETCH(QString, fileName);
        Folder folder;
        QVERIFY(TestSupport::writeFile(folder.root.filePath("victim"), "keep"));
        // This also makes the folder sub, which is a resource in its own right and therefore
        // appears in the expected ids.
        QVERIFY(TestSupport::writeFile(folder.mods.filePath("sub/victim"), "keep"));
        QVERIFY(folder.add("a.jar"));
        folder.addMetadata("evil", fileName);

        // Clean-up is on, which is the harder case: a name that is ignored must not count as an
        // orphan either, so the metadata file itself stays.
        const auto result = folder.scan(true);
        QCOMPARE(idsOf(result), (QStringList{"a.jar", "sub"}));
        QVERIFY(folder.index.exists("evil.pw.toml"));
        QCOMPARE(TestSupport::readFile(folder.root.filePath("victim")), QByteArray("keep"));
        QCOMPARE(TestSupport::readFile(folder.mods.filePath("sub/victim")), QByteArray("keep"));
    }

    void fileBeingSavedIsLeftOut()
    {
        Folder folder;
        QVERIFY(folder.add("a.jar"));
        folder.addMetadata("b", "b.jar");
        // The launcher is writing b.jar right now.
        auto* registry = SavePathRegistry::current();
        // The path is registered before the file appears, as a scan in between would otherwise
        // list a half-written jar.
        registry->addQSavePath(folder.mods.absoluteFilePath("b.jar"));
        QVERIFY(folder.add("b.jar"));
        QVERIFY(folder.add("b.jar.Xy12ab"));
        const auto result = folder.scan(true);
        // The table lives as long as the application. The entry is taken out before the
        // comparisons, because a failing one returns at once and would leave it for later tests.
        registry->removeQSavePath(folder.mods.absoluteFilePath("b.jar"));

        QCOMPARE(idsOf(result), QStringList{"a.jar"});
        // Neither the file nor its metadata counts as orphaned.
        QCOMPARE(TestSupport::readFile(folder.mods.filePath("b.jar")), QByteArray("data"));
        QVERIFY(folder.index.exists("b.pw.toml"));
    }

    void abortedScanReportsNothing()
    {
        Folder folder;
        QVERIFY(folder.add("a.jar") && folder.add("a.jar.disabled"));
        ResourceFolderLoadTask task(folder.listed(), folder.index, true, false, [](const QFileInfo& file) { return new Resource(file); });
        QSignalSpy succeeded(&task, &Task::succeeded);
        QSignalSpy finished(&task, &Task::finished);
        // The abort comes before the start, so the outcome does not depend on timing.
        QVERIFY(task.abort());
        task.start();
        QCOMPARE(succeeded.count(), 0);
        QCOMPARE(finished.count(), 1);
        // Success is not reported, yet the twin has been moved aside by then: aborting withholds
        // the result and does not undo renames.
        QVERIFY(QFile::exists(folder.mods.filePath("a.jar.duplicate")));
    }

    void recordsBelongToTheTaskThread()
    {
        Folder folder;
        QVERIFY(folder.add("a.jar"));
        // One record comes from a file and one from metadata alone, so both ways of making a
        // record are covered by the loop below.
        folder.addMetadata("gone", "gone.jar");
        ResourceFolderLoadTask task(folder.listed(), folder.index, true, false, [](const QFileInfo& file) { return new Resource(file); });
        QSignalSpy finished(&task, &Task::finished);
        QThreadPool::globalInstance()->start(&task);
        QVERIFY(finished.wait());
        // The task is a local object, so the pool must be done with it before the function
        // returns.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(task.result()->resources.size(), 2);
        // The records are made on a pool thread but have to live in the thread of the task, or
        // their signals and deletion would be bound to a thread that runs no event loop for them.
        for (const auto& resource : std::as_const(task.result()->resources))
            QCOMPARE(resource->thread(), QThread::currentThread());
    }
};

// A main function of its own is needed because the application object itself is the registry;
// QTest's ready-made one would create a plain QCoreApplication.
int main(int argc, char** argv)
{
    SavingApplication application(argc, argv);
    ResourceFolderLoadTaskTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ResourceFolderLoadTaskTest.moc"
