// Resolving a pack's file ids: one lookup for all files, one on Modrinth for the files CurseForge will not
// hand out, one for all projects, and the target folder that follows the project's kind.

#include "../../instances/InstanceTestSupport.h"
#include "../FlameFixtures.h"
#include "modpacks/flame/FileResolvingTask.h"
#include "settings/SettingsObject.h"

#include <QSignalSpy>
#include <QTest>

using FlameFixtures::ServedFile;
using InstanceTests::DataDir;
using InstanceTests::runToEnd;

namespace {

// Builds a manifest as it stands before resolving: only the two ids are set. Files are keyed by
// file id, so two entries with the same id would collapse into one. isLoaded is set by hand
// because no manifest.json is parsed here.
Flame::Manifest manifestOf(const QList<ServedFile>& files)
{
    Flame::Manifest manifest;
    for (const ServedFile& served : files) {
        Flame::File file;
        file.projectId = served.projectId;
        file.fileId = served.fileId;
        manifest.files.insert(file.fileId, file);
    }
    manifest.isLoaded = true;
    return manifest;
}

// The content derives from the name, "a.jar" giving "a.jar content", so files with different names
// differ in content as well. The default class 6 is one that resolves to the mods folder.
ServedFile file(int projectId, int fileId, const QString& name, int classId = 6)
{
    return FlameFixtures::served(projectId, fileId, name, name.toUtf8() + " content", classId);
}

}  // namespace

// All tests share one local service, started once. init() runs before each test and clears the
// record of requests, so the counts that a test compares are its own.
class FileResolvingTaskTest : public QObject {
    Q_OBJECT

    DataDir m_data;
    TestNetEnvironment m_network;
    FlameFixtures::Service m_service;

    // Publishes the files, runs the task to its end and hands it over. The outcome of the run is
    // not checked here, so callers have to ask wasSuccessful(). An empty inManifest means that the
    // manifest names exactly the served files.
    std::unique_ptr<Flame::FileResolvingTask> resolve(const QList<ServedFile>& served, const QList<ServedFile>& inManifest = {})
    {
        m_service.publish(served);
        auto task = std::make_unique<Flame::FileResolvingTask>(manifestOf(inManifest.isEmpty() ? served : inManifest));
        runToEnd(*task);
        return task;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // If this check fails, Qt Test runs none of the test slots.
        QVERIFY(m_service.start());
        m_network.addresses = m_service.addresses();
    }
    void init()
    {
        QVERIFY(m_data.prepare());
        // The fallback to Modrinth is on by default here; a test that wants it off sets it before
        // the task runs.
        m_data.global()->registerSetting(QStringLiteral("FallbackMRBlockedMods"), true);
        m_service.server().clearReceived();
    }

    // With nothing to resolve the task succeeds at once, without a status, a progress step or a
    // request.
    void aPackWithoutFilesAsksNothing()
    {
        Flame::FileResolvingTask task(Flame::Manifest{});
        QSignalSpy progress(&task, &Task::progress);
        QSignalSpy status(&task, &Task::status);
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(progress.size(), 0);
        QCOMPARE(status.size(), 0);
        QCOMPARE(m_service.server().received().size(), 0);
    }

    void filesAndProjectsInTwoLookups()
    {
        // One file for each class id under test. 12345 stands for a class that has no folder of
        // its own.
        const QList<ServedFile> served{file(10, 100, "a.jar"),       file(20, 200, "b.zip", 12),   file(30, 300, "c.zip", 6552),
                                       file(40, 400, "d.zip", 17),   file(50, 500, "e.zip", 6945), file(60, 600, "f.zip", 4471),
                                       file(70, 700, "g.jar", 12345)};
        m_service.publish(served);
        Flame::FileResolvingTask task(manifestOf(served));
        QList<qint64> steps;
        connect(&task, &Task::progress, this, [&steps](qint64 current, qint64 total) {
            // Progress reports with another total are skipped, so only the task's own three steps
            // are collected.
            if (total == 3)
                steps.append(current);
        });
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        // The steps count 0, 1, 2 although just two requests go out, since no file here is
        // blocked. The last report is 2, not 3.
        QCOMPARE(steps, (QList<qint64>{0, 1, 2}));
        // Seven files cost one request for files and one for projects. The bodies are compared
        // literally: ids travel as texts, in ascending order.
        QCOMPARE(m_service.requests(), (QStringList{R"(POST /v1/mods/files {"fileIds":["100","200","300","400","500","600","700"]})",
                                                    R"(POST /v1/mods {"modIds":["10","20","30","40","50","60","70"]})"}));
        const auto& files = task.resolvedManifest().files;
        QStringList folders;
        // The files come in the order of their ids, 100 to 700, which is also the order of the
        // list above, so the folders can be compared by position.
        for (const Flame::File& resolved : files)
            folders.append(resolved.targetFolder);
        // Class 12 gives resourcepacks, 6552 shaderpacks, 17 saves and 6945 datapacks. 6, 4471 and
        // the unlisted 12345 all give mods.
        QCOMPARE(folders, (QStringList{"mods", "resourcepacks", "shaderpacks", "saves", "datapacks", "mods", "mods"}));
        // File name and address come from the first lookup, project name and page from the second.
        QCOMPARE(files.value(100).version.fileName, QStringLiteral("a.jar"));
        QCOMPARE(files.value(100).version.downloadUrl, m_service.fileUrl("a.jar"));
        QCOMPARE(files.value(100).pack.name, QStringLiteral("Project 10"));
        QCOMPARE(files.value(100).pack.websiteUrl, QStringLiteral("https://www.curseforge.com/minecraft/project-10"));
    }

    // modrinthPath is either a path on the test server or one of the words "other" and "file",
    // which the test turns into an address of that kind.
    void blockedFilesAreLookedUpOnModrinth_data()
    {
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<QString>("modrinthPath");
        QTest::addColumn<bool>("taken");
        QTest::newRow("allowed") << true << "/cdn/data/x.jar" << true;
        // The setting does not stop the request; it decides whether the address in the answer is
        // used.
        QTest::newRow("not allowed: still asked, nothing taken") << false << "/cdn/data/x.jar" << false;
        QTest::newRow("an address on another host") << true << "other" << false;
        QTest::newRow("a local file") << true << "file" << false;
    }
    // One run holds three cases: a blocked file with a sha1, a blocked file with only an md5, and
    // a file that already has an address.
    void blockedFilesAreLookedUpOnModrinth()
    {
        QFETCH(bool, fallback);
        QFETCH(QString, modrinthPath);
        QFETCH(bool, taken);
        m_data.global()->set(QStringLiteral("FallbackMRBlockedMods"), fallback);
        ServedFile blocked = file(10, 100, "x.jar");
        blocked.blocked = true;
        if (modrinthPath == QLatin1String("other"))
            blocked.modrinthUrl = QStringLiteral("https://cdn.elsewhere.example/x.jar");
        else if (modrinthPath == QLatin1String("file"))
            blocked.modrinthUrl = QStringLiteral("file:///etc/passwd");
        else
            blocked.modrinthUrl = m_service.server().url(modrinthPath).toString();
        ServedFile md5 = file(20, 200, "y.jar");
        md5.blocked = true;
        md5.hash = QStringLiteral("md5:0123456789abcdef0123456789abcdef");
        const auto task = resolve({blocked, md5, file(30, 300, "z.jar")});
        QVERIFY(task->wasSuccessful());

        const QList<TestHttpServer::Received> asked = m_service.server().received(QStringLiteral("/v2/version_files"));
        // All blocked files share one request, and it goes out in every row, whatever the setting.
        QCOMPARE(asked.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(asked.first().body).object();
        QCOMPARE(body.value("algorithm").toString(), QStringLiteral("sha1"));
        // Only the sha1 of the blocked file goes: the md5 cannot be looked up.
        QCOMPARE(body.value("hashes").toArray(), QJsonArray{FlameFixtures::sha1Of(blocked.content)});

        const Flame::File resolved = task->resolvedManifest().files.value(100);
        // An address that is not taken leaves the field empty, and the task has still succeeded.
        // Whoever uses the result must expect files without an address.
        QCOMPARE(resolved.version.downloadUrl, taken ? blocked.modrinthUrl : QString());
        // The rest is CurseForge's.
        QCOMPARE(resolved.version.fileName, QStringLiteral("x.jar"));
        QCOMPARE(resolved.version.hashType, QStringLiteral("sha1"));
        QCOMPARE(resolved.version.hash, FlameFixtures::sha1Of(blocked.content));
        // Since its md5 was not sent, this file stays without an address in every row.
        QVERIFY(task->resolvedManifest().files.value(200).version.downloadUrl.isEmpty());
    }

    void noModrinthLookupWhenEveryFileHasAnAddress()
    {
        QVERIFY(resolve({file(10, 100, "a.jar")})->wasSuccessful());
        QCOMPARE(m_service.server().hits(QStringLiteral("/v2/version_files")), 0);
    }

    // The answer holds one good file object and then the number 3. Elements are applied in order,
    // so file 100 is already filled in when the 3 fails the task.
    void aFileAnswerThatIsNotAFileFailsTheTask()
    {
        m_service.publish({file(10, 100, "a.jar")});
        const QJsonObject first = m_service.fileObject(file(10, 100, "a.jar"));
        m_service.server().serve(QStringLiteral("/v1/mods/files"),
                                 TestHttpServer::Reply::ok(FlameFixtures::json({{"data", QJsonArray{first, 3}}})));
        Flame::FileResolvingTask task(manifestOf({file(10, 100, "a.jar"), file(20, 200, "b.jar")}));
        // runToEnd() reports that the task came to an end, not that it succeeded; here it is true
        // for a failed task.
        QVERIFY(runToEnd(task));
        QCOMPARE(task.failReason(), QStringLiteral("Invalid data returned from the API."));
        QCOMPARE(task.resolvedManifest().files.value(100).version.fileName, QStringLiteral("a.jar"));
        // The failure ends the task before the project lookup.
        QCOMPARE(m_service.server().hits(QStringLiteral("/v1/mods")), 0);
    }

    // Unlike a bad file answer, an unreadable project answer is tolerated. Class 12 would have
    // given resourcepacks, but the file keeps the default folder mods and an empty project name.
    void aProjectAnswerThatIsNoJsonLeavesTheFolders()
    {
        m_service.publish({file(10, 100, "b.zip", 12)});
        m_service.server().serve(QStringLiteral("/v1/mods"), TestHttpServer::Reply::ok("<html>busy</html>"));
        Flame::FileResolvingTask task(manifestOf({file(10, 100, "b.zip", 12)}));
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(task.resolvedManifest().files.value(100).targetFolder, QStringLiteral("mods"));
        QVERIFY(task.resolvedManifest().files.value(100).pack.name.isEmpty());
    }

    // Project 10 is matched to one file only. File 100 gets the folder and the name, while 200
    // keeps the defaults although it belongs to the same project.
    void twoFilesOfOneProjectFillOnlyTheFirst()
    {
        const auto task = resolve({file(10, 100, "one.zip", 12), file(10, 200, "two.zip", 12)});
        QVERIFY(task->wasSuccessful());
        QCOMPARE(task->resolvedManifest().files.value(100).targetFolder, QStringLiteral("resourcepacks"));
        QCOMPARE(task->resolvedManifest().files.value(200).targetFolder, QStringLiteral("mods"));
        QVERIFY(task->resolvedManifest().files.value(200).pack.name.isEmpty());
    }

    void filesTheAnswerAddsOrLeavesOut()
    {
        ServedFile gone = file(20, 200, "gone.jar");
        gone.missing = true;
        const ServedFile extra = file(30, 300, "extra.jar");
        // The manifest names 100 and 200; the answer leaves out 200 and brings 300.
        m_service.publish({file(10, 100, "a.jar"), gone, extra});
        m_service.server().serve(QStringLiteral("/v1/mods/files"),
                                 TestHttpServer::Reply::ok(FlameFixtures::json(
                                     {{"data", QJsonArray{m_service.fileObject(file(10, 100, "a.jar")), m_service.fileObject(extra)}}})));
        auto task = std::make_unique<Flame::FileResolvingTask>(manifestOf({file(10, 100, "a.jar"), gone}));
        QVERIFY(runToEnd(*task));
        QVERIFY(task->wasSuccessful());
        const auto& files = task->resolvedManifest().files;
        // A file that the answer leaves out stays in the manifest without version data and does
        // not fail the task.
        QVERIFY(!files.value(200).version.fileId.isValid());
        // The added file has no manifest entry to take a project id from, so it stays 0. value()
        // would also give a default entry for an absent id, so the file name below is what proves
        // that 300 was added.
        QCOMPARE(files.value(300).projectId, 0);
        QCOMPARE(files.value(300).version.fileName, QStringLiteral("extra.jar"));
    }

    // The slow reply keeps the lookup open long enough to be aborted. The task is started directly
    // because runToEnd() would wait for its end.
    void abortStopsTheRunningLookup()
    {
        m_service.publish({file(10, 100, "a.jar")});
        m_service.server().serve(QStringLiteral("/v1/mods/files"), TestHttpServer::Reply::slow(QByteArray(4096, ' '), 16, 200));
        Flame::FileResolvingTask task(manifestOf({file(10, 100, "a.jar")}));
        QSignalSpy aborted(&task, &Task::aborted);
        task.start();
        // The abort must wait until the request has reached the server, or it would not test a
        // lookup under way.
        QTRY_COMPARE(m_service.server().hits(QStringLiteral("/v1/mods/files")), 1);
        QVERIFY(task.abort());
        // The signal may arrive through the event loop, so the check waits for it instead of
        // comparing at once.
        QTRY_COMPARE(aborted.size(), 1);
        QVERIFY(!task.isRunning());
    }
};

QTEST_GUILESS_MAIN(FileResolvingTaskTest)
#include "FileResolvingTaskTest.moc"
