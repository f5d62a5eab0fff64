/*
 * Runs FlameCheckUpdate against a local HTTP server that plays CurseForge, and checks the updates,
 * dependencies and reports that come out. Each test fills a mods folder, serves answers for the
 * addresses the task will ask, wraps the task in a Check and runs it to its end. The file ids
 * follow one rule throughout: the installed file is the project id times ten, the newer one is one
 * higher. The requests received are checked as well, since part of the contract is what must not
 * be sent. The last test interrupts the task while it waits for a changelog.
 */
#include "resources/FlameCheckUpdate.h"

#include "CheckedModsFolder.h"
#include "PlatformAnswers.h"
#include "SentRequests.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using PlatformAnswers::FlameFile;
using Reply = TestHttpServer::Reply;
using ResourceTests::CheckedModsFolder;
using ResourceTests::flameRecord;
using ResourceTests::Reports;
using ResourceTests::sha1Of;
using TestSupport::bodyOf;
using TestSupport::runToEnd;

namespace {

const QString Blocked = QStringLiteral("Resource has a new update available, but is not downloadable using CurseForge.");

// Wraps the files in the "data" array that the task expects. An empty list gives a valid answer
// with no files, which the "no file for the game" row uses.
QByteArray filesAnswer(const QList<FlameFile>& files)
{
    QJsonArray data;
    for (const FlameFile& file : files)
        data.append(file.json());
    return PlatformAnswers::text(QJsonObject{{"data", data}});
}

// The file of the project after the installed one (whose id is the project's times ten).
FlameFile newerFile(int projectId, const QByteArray& data)
{
    // For project 100 this gives file 1001, named p100-2.0.jar, with the SHA-1 of the given bytes.
    // Fields not set here keep the defaults of FlameFile.
    FlameFile file;
    file.projectId = projectId;
    file.fileId = projectId * 10 + 1;
    file.fileName = QStringLiteral("p%1-2.0.jar").arg(projectId);
    file.sha1 = sha1Of(data);
    return file;
}

// Starts from the newer file and replaces only id, date and display name. The file name therefore
// remains p100-2.0.jar, so the tests tell the two files apart by id and hash.
FlameFile installedFile(int projectId, const QByteArray& data)
{
    FlameFile file = newerFile(projectId, data);
    file.fileId = projectId * 10;
    file.date = QStringLiteral("2023-01-01T00:00:00Z");
    file.displayName = QStringLiteral("File 1.0");
    return file;
}

// Keeps what the task is built from next to the task. Members are initialised in the order they
// are declared, so the resources and game versions must stay above the task, whose constructor
// receives them. Destruction runs the other way round, and the task goes first.
struct Check {
    QList<Resource*> resources;
    std::vector<Version> gameVersions{Version(QStringLiteral("1.20.1"))};
    // Held by pointer so that changelogWait can destroy the task in the middle of its run.
    std::unique_ptr<FlameCheckUpdate> task;

    // The task is given the address of the folder's model, so the folder has to be declared before
    // the Check and outlive it.
    Check(CheckedModsFolder& folder, QList<Resource*> list, const QSet<ModLoaderType>& loaders = {ModLoaderType::Fabric})
        : resources(std::move(list)),
          task(std::make_unique<FlameCheckUpdate>(resources,
                                                  gameVersions,
                                                  loaders,
                                                  &folder.model,
                                                  std::vector<ModPlatform::IndexedVersionType>{}))
    {
    }
};

}  // namespace

class FlameCheckUpdateTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;

    // A mods folder with one CurseForge mod per project id, its file holding "<id> old".
    QList<Resource*> modsOf(CheckedModsFolder& folder, const QList<int>& projects)
    {
        // Project 100 gets the record p100 with file id 1000 and the content "100 old". The same
        // bytes go into the record and the file, which lets the tests use the hash of that text as
        // the installed one. If a mod cannot be added, the list comes back empty.
        for (int id : projects) {
            const QByteArray data = QByteArray::number(id) + " old";
            if (!folder.add(flameRecord(QStringLiteral("p%1").arg(id), id, id * 10, data), data))
                return {};
        }
        return folder.scan();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // Sends the task's requests to the local server, which is why the served paths begin with
        // /v1.
        m_environment.addresses.flameApiBaseUrl = m_server.url("/v1").toString();
        // With retries off, the 500 answer ends its request at once, and the hit counts stay
        // exact.
        m_environment.retryLimit = 0;
    }
    void init()
    {
        // Qt Test calls init before each test function and each data row, so the hit counts cover
        // one run only. The key is set again because one test clears it.
        m_server.clearReceived();
        m_environment.flameKey = QStringLiteral("test-key");
    }

    // CurseForge answers nothing without a key: every resource is reported with what it needs, and nothing
    // is sent.
    void withoutAKeyNothingIsSent()
    {
        m_environment.flameKey.clear();
        CheckedModsFolder folder;
        const QList<Resource*> resources = modsOf(folder, {100, 200});
        QCOMPARE(resources.size(), 2);
        Check check(folder, resources);
        Reports reports(*check.task);
        QVERIFY(runToEnd(*check.task));
        // A missing key is not a failure of the task: it succeeds and explains itself through one
        // report for each resource.
        QVERIFY(check.task->wasSuccessful());
        QCOMPARE(reports.list.size(), 2);
        for (const auto& report : reports.list)
            QCOMPARE(report.reason, QStringLiteral("CurseForge needs an API key: enter one in Settings, Services, under API Keys."));
        QVERIFY(check.task->getUpdates().empty());
        QVERIFY(m_server.received().isEmpty());
    }

    void checksEveryResource()
    {
        CheckedModsFolder folder;
        const QList<Resource*> resources = modsOf(folder, {100, 200, 300});
        QCOMPARE(resources.size(), 3);
        // The three projects cover three outcomes in one run: 100 has a newer file, 200 answers
        // with an error, and 300 lists only what is installed. A failure of one must not stop the
        // other two.
        m_server.serve("/v1/mods/100/files", Reply::ok(filesAnswer({installedFile(100, "100 old"), newerFile(100, "100 new")})));
        m_server.serve("/v1/mods/200/files", Reply::withStatus(500, "down"));
        m_server.serve("/v1/mods/300/files", Reply::ok(filesAnswer({installedFile(300, "300 old")})));
        m_server.serve("/v1/mods/100/files/1001/changelog", Reply::ok(PlatformAnswers::text(QJsonObject{{"data", "<p>Fixed</p>"}})));

        Check check(folder, resources);
        Reports reports(*check.task);
        QVERIFY(runToEnd(*check.task));
        QVERIFY(check.task->wasSuccessful());

        for (int id : {100, 200, 300}) {
            const auto sent = m_server.received(QStringLiteral("/v1/mods/%1/files").arg(id));
            QVERIFY(!sent.isEmpty());
            QCOMPARE(sent.first().method, QByteArray("GET"));
            // The query names the game version but not the loader, although the Check passes
            // Fabric.
            QCOMPARE(sent.first().url.query(), QStringLiteral("pageSize=10000&gameVersion=1.20.1"));
        }
        // One changelog is fetched, for the file offered as an update. The unchanged project 300
        // causes no such request.
        QCOMPARE(m_server.hits("/v1/mods/100/files/1001/changelog"), 1);

        // The failed request is reported with its reason.
        QCOMPARE(reports.fileNames(), QStringList{"p200.jar"});
        const QString reason = reports.list.first().reason;
        // The start and two fragments are compared instead of the whole text, because the message
        // from the network layer also holds the server's address.
        QVERIFY2(reason.startsWith("CurseForge could not be asked for updates of this resource: "), qPrintable(reason));
        QVERIFY2(reason.contains("Error transferring") && reason.contains("/v1/mods/200/files"), qPrintable(reason));
        QVERIFY(reports.list.first().url.isEmpty());

        const auto updates = check.task->getUpdates();
        QCOMPARE(updates.size(), size_t(1));
        QCOMPARE(updates[0].name, QStringLiteral("p100"));
        QCOMPARE(updates[0].oldHash, sha1Of("100 old"));
        // The listing calls the installed file "File 1.0", so the old version is not taken from
        // there. The new version below is the listing's display name.
        QCOMPARE(updates[0].oldVersion, QStringLiteral("1.0"));
        QCOMPARE(updates[0].newVersion, QStringLiteral("File 2.0"));
        QCOMPARE(updates[0].newVersionType, ModPlatform::IndexedVersionType::Release);
        QCOMPARE(updates[0].changelog, QStringLiteral("<p>Fixed</p>"));
        QCOMPARE(updates[0].provider, ModPlatform::ResourceProvider::FLAME);
        QCOMPARE(updates[0].download->getFilename(), QStringLiteral("p100-2.0.jar"));
        QCOMPARE(updates[0].download->getVersion().fileId, QVariant(1001));
        // Projects 100 and 300 count here, as their files could be read. An entry does not need an
        // update: 300 has none. Project 200 gave no files and is missing.
        QCOMPARE(check.task->getDependencies().size(), 2);
    }

    // One resource; the newest file, whether it may be downloaded and is an update.
    void outcomes_data()
    {
        QTest::addColumn<QList<int>>("files");  // ids of the files listed: 1000 installed, 1001 newer
        QTest::addColumn<bool>("withAddress");
        QTest::addColumn<bool>("withHash");
        QTest::addColumn<bool>("notInstalled");
        QTest::addColumn<int>("updates");
        QTest::addColumn<int>("dependencies");
        QTest::addColumn<QString>("report");
        QTest::newRow("newer file") << QList<int>{1000, 1001} << true << true << false << 1 << 1 << "";
        // The installed file is also the newest, so nothing needs downloading and the missing
        // address must not raise a report.
        QTest::newRow("the installed file without an address is not blocked") << QList<int>{1000} << false << true << false << 0 << 1 << "";
        // Same listing as the row above, but the status turns the installed file into an update,
        // even without an address.
        QTest::newRow("not installed: the installed file again") << QList<int>{1000} << false << true << true << 1 << 1 << "";
        // A newest file without a hash is not offered as an update, yet it still counts for the
        // dependencies.
        QTest::newRow("newest hash empty") << QList<int>{1001} << true << false << false << 0 << 1 << "";
        // With no file at all there is nothing to take dependencies from, so both counts are zero
        // and the resource is reported.
        QTest::newRow("no file for the game")
            << QList<int>{} << true << true << false << 0 << 0
            << "No valid version found for this resource. It's probably unavailable for the current game version / mod loader.";
    }
    void outcomes()
    {
        QFETCH(QList<int>, files);
        QFETCH(bool, withAddress);
        QFETCH(bool, withHash);
        QFETCH(bool, notInstalled);
        QFETCH(int, updates);
        QFETCH(int, dependencies);
        QFETCH(QString, report);

        CheckedModsFolder folder;
        const QList<Resource*> resources = modsOf(folder, {100});
        // Set after the scan, on the resource that the task will receive, so that the task sees
        // this status when it starts.
        if (notInstalled)
            resources.first()->setStatus(ResourceStatus::NOT_INSTALLED);
        QList<FlameFile> list;
        for (int id : files) {
            FlameFile file = id == 1000 ? installedFile(100, "100 old") : newerFile(100, "100 new");
            if (!withAddress)
                file.url.clear();
            if (!withHash)
                file.sha1.clear();
            list.append(file);
        }
        m_server.serve("/v1/mods/100/files", Reply::ok(filesAnswer(list)));
        // Both changelogs are served because either file may become the update: 1001 in the first
        // row, 1000 in the row for a resource that is not installed. The empty object stands for
        // an answer without a changelog text.
        m_server.serve("/v1/mods/100/files/1001/changelog", Reply::ok("{}"));
        m_server.serve("/v1/mods/100/files/1000/changelog", Reply::ok("{}"));

        Check check(folder, resources);
        Reports reports(*check.task);
        QVERIFY(runToEnd(*check.task));
        QVERIFY(check.task->wasSuccessful());
        const auto found = check.task->getUpdates();
        QCOMPARE(int(found.size()), updates);
        // front() is valid here: this row expects one update, and the comparison above has already
        // left the test if the count differs.
        if (notInstalled)
            QCOMPARE(found.front().oldVersion, QStringLiteral("1.0"));
        QCOMPARE(check.task->getDependencies().size(), dependencies);
        QCOMPARE(reports.list.size(), report.isEmpty() ? 0 : 1);
        if (!report.isEmpty())
            QCOMPARE(reports.list.first().reason, report);
        // The request for several projects at once belongs to blocked files, and no row here has
        // one.
        QCOMPARE(m_server.hits("/v1/mods"), 0);
    }

    // A resource that cannot be checked is reported, and the others are still checked.
    void uncheckedResourceIsReported_data()
    {
        QTest::addColumn<bool>("withMetadata");
        QTest::addColumn<QString>("reason");
        // Only the beginning of the reason is given, as the test compares with startsWith.
        QTest::newRow("unreadable answer") << true << "CurseForge's answer could not be read: Document: Error parsing JSON at: ";
        QTest::newRow("metadata gone") << false << "This resource has no metadata, so it cannot be checked for updates.";
    }
    void uncheckedResourceIsReported()
    {
        QFETCH(bool, withMetadata);
        QFETCH(QString, reason);
        CheckedModsFolder folder;
        const QList<Resource*> resources = modsOf(folder, {100, 300});
        if (!withMetadata)
            resources.first()->setMetadata(std::shared_ptr<Packwiz::V1::Mod>());
        // The transfer itself succeeds with status 200, so this takes the parsing path and not the
        // network error path of checksEveryResource.
        m_server.serve("/v1/mods/100/files", Reply::ok("<html>busy</html>"));
        m_server.serve("/v1/mods/300/files", Reply::ok(filesAnswer({installedFile(300, "300 old")})));
        Check check(folder, resources);
        Reports reports(*check.task);
        QVERIFY(runToEnd(*check.task));
        QVERIFY(check.task->wasSuccessful());
        QCOMPARE(reports.fileNames(), QStringList{"p100.jar"});
        QVERIFY2(reports.list.first().reason.startsWith(reason), qPrintable(reports.list.first().reason));
        // Without metadata no request goes out for the mod at all. Project 300 is still checked,
        // which the single dependency entry below shows.
        QCOMPARE(m_server.hits("/v1/mods/100/files"), withMetadata ? 1 : 0);
        QCOMPARE(check.task->getDependencies().size(), 1);
    }

    void blockedFiles_data()
    {
        QTest::addColumn<QList<int>>("projects");
        QTest::newRow("one: a single-project request") << QList<int>{100};
        QTest::newRow("two: one request for both") << QList<int>{100, 200};
    }
    void blockedFiles()
    {
        QFETCH(QList<int>, projects);
        CheckedModsFolder folder;
        const QList<Resource*> resources = modsOf(folder, projects);
        QJsonArray found;
        for (int id : projects) {
            FlameFile newer = newerFile(id, "new");
            // A newer file without an address is what makes a mod blocked. The installed file in
            // the same listing keeps its address and must not be chosen instead.
            newer.url.clear();
            m_server.serve(QStringLiteral("/v1/mods/%1/files").arg(id), Reply::ok(filesAnswer({installedFile(id, "old"), newer})));
            const QJsonObject project = PlatformAnswers::flameProject(id, QStringLiteral("p%1").arg(id));
            m_server.serve(QStringLiteral("/v1/mods/%1").arg(id), Reply::ok(PlatformAnswers::text(QJsonObject{{"data", project}})));
            found.append(project);
        }
        // An answer for a project nobody asked about is left out.
        found.append(PlatformAnswers::flameProject(999, "other"));
        // Both kinds of project address are served in both rows, so the task could use either one.
        // The hit counts at the end show which it chose.
        m_server.serve("/v1/mods", Reply::ok(PlatformAnswers::text(QJsonObject{{"data", found}})));

        Check check(folder, resources);
        Reports reports(*check.task);
        QVERIFY(runToEnd(*check.task));
        QVERIFY(check.task->wasSuccessful());
        QVERIFY(check.task->getUpdates().empty());
        // A blocked file gives no dependency entry, unlike the files in outcomes that are merely
        // not an update.
        QVERIFY(check.task->getDependencies().isEmpty());
        QCOMPARE(reports.list.size(), projects.size());
        for (int id : projects) {
            const auto report = reports.of(QStringLiteral("p%1.jar").arg(id));
            QCOMPARE(report.reason, Blocked);
            // The page is built from the project's name in the address and the newer file's id:
            // project 100 ends in p100/download/1001.
            QCOMPARE(report.url,
                     QUrl(QStringLiteral("https://www.curseforge.com/minecraft/mc-mods/p%1/download/%2").arg(id).arg(id * 10 + 1)));
        }
        if (projects.size() == 1) {
            QCOMPARE(m_server.hits("/v1/mods/100"), 1);
            QCOMPARE(m_server.hits("/v1/mods"), 0);
            return;
        }
        const auto sent = m_server.received("/v1/mods");
        QCOMPARE(sent.size(), 1);
        // The conversion through a variant gives text whether the ids were sent as numbers or
        // strings, and sorting makes the comparison independent of their order.
        QStringList ids = bodyOf(sent.first()).value("modIds").toVariant().toStringList();
        ids.sort();
        QCOMPARE(ids, (QStringList{"100", "200"}));
        QCOMPARE(m_server.hits("/v1/mods/100"), 0);
    }

    // The changelog is waited for in a nested event loop; the check may be aborted or destroyed meanwhile.
    void changelogWait_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("aborted") << false;
        QTest::newRow("destroyed") << true;
    }
    void changelogWait()
    {
        QFETCH(bool, destroy);
        CheckedModsFolder folder;
        const QList<Resource*> resources = modsOf(folder, {100});
        m_server.serve("/v1/mods/100/files", Reply::ok(filesAnswer({newerFile(100, "100 new")})));
        Check check(folder, resources);
        // Both spies are attached before the start, so no signal can be missed.
        QSignalSpy aborted(check.task.get(), &Task::aborted);
        QSignalSpy finished(check.task.get(), &Task::finished);

        QObject context;
        std::atomic_bool answered = false;
        // The call is queued to the thread of the context object, which is the test's own. The
        // task is thus aborted or deleted from the event loop in which it is waiting, not from
        // inside the server's handler.
        m_server.serve("/v1/mods/100/files/1001/changelog", [&](const TestHttpServer::Received&) {
            QMetaObject::invokeMethod(
                &context,
                [&] {
                    // Deletes the task while its own wait is still on the call stack. Code that
                    // runs after that wait must not touch the object's members.
                    if (destroy)
                        check.task.reset();
                    else
                        check.task->abort();
                },
                Qt::QueuedConnection);
            // Holds the answer back for 300 ms so that the queued abort or deletion comes before
            // it.
            QThread::msleep(300);
            answered = true;
            return Reply::ok(PlatformAnswers::text(QJsonObject{{"data", "late"}}));
        });

        // A plain pointer, because check.task becomes null in the destroyed row. It may be used
        // after the wait only in the aborted row.
        FlameCheckUpdate* task = check.task.get();
        task->start();
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        // Leaves time for the late answer to arrive and be handled, so a wrong reaction to it
        // would show in the checks below.
        QTest::qWait(100);
        if (destroy) {
            // Reaching this point without a crash is the real result of this row: no task remains
            // whose state could be compared.
            QVERIFY(!check.task);
            return;
        }
        QCOMPARE(aborted.size(), 1);
        // The abort has to finish the task exactly once; the late answer must not finish it again.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(task->failReason(), QStringLiteral("Aborted"));
        // A newer file had already been found when the abort came, but an aborted check hands out
        // no partial results.
        QVERIFY(task->getUpdates().empty());
        QVERIFY(task->getDependencies().isEmpty());
    }
};

QTEST_GUILESS_MAIN(FlameCheckUpdateTest)
#include "FlameCheckUpdateTest.moc"
