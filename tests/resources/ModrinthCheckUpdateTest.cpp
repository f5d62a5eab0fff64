/*
 * Runs the Modrinth update check against a loopback HTTP server and looks at both ends: the
 * requests it sends and the updates, reports and dependencies it produces. A test adds records
 * with file contents to a mods folder, scans it into resources, serves an answer keyed by the
 * SHA-512 of the installed contents, and runs a Check to its end. The server and the network
 * environment are shared by the tests, so init() resets the received requests and the CDN host
 * before each one. Some tests go on to run an update's download and look at the files and metadata
 * it leaves.
 */
#include "resources/ModrinthCheckUpdate.h"

#include "CheckedModsFolder.h"
#include "PlatformAnswers.h"
#include "SentRequests.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

#include "platforms/ModrinthLoaders.h"

using PlatformAnswers::ModrinthVersion;
using Reply = TestHttpServer::Reply;
using ResourceTests::CheckedModsFolder;
using ResourceTests::modrinthRecord;
using ResourceTests::Reports;
using ResourceTests::sha512Of;
using TestSupport::bodyOf;
using TestSupport::runToEnd;

namespace {

// loaderWalk expects this exact text for resources that were asked for and not found;
// failedRequestsAreReportedAsSuch makes sure that a failed request does not use its opening words.
const QString NoValidVersion =
    QStringLiteral("No valid version found for this resource. It's probably unavailable for the current game version / mod loader.");

// The order of hashes in a request is not part of what the tests pin down, so sent and expected
// hashes are both compared in sorted form.
QStringList sortedStrings(const QJsonValue& array)
{
    QStringList strings = array.toVariant().toStringList();
    strings.sort();
    return strings;
}

// Names that loaderFromName does not know are dropped without an error, so a misspelt loader in a
// data row just makes the set smaller.
QSet<ModLoaderType> loadersNamed(const QStringList& names)
{
    QSet<ModLoaderType> loaders;
    for (const QString& name : names) {
        if (auto loader = Modrinth::loaderFromName(name))
            loaders.insert(*loader);
    }
    return loaders;
}

// The newer version of a file, served from the loopback server.
ModrinthVersion newerVersion(const TestHttpServer& server, const QString& slug, const QByteArray& data)
{
    // For the slug "newer" this gives project newer-id, version newer-2 and file newer-2.0.jar.
    // Whether it counts as an update depends on data: passing the installed contents yields the
    // installed hash, which findsUpdates uses for a file that is already current.
    ModrinthVersion version;
    version.projectId = slug + QStringLiteral("-id");
    version.versionId = slug + QStringLiteral("-2");
    version.fileName = slug + QStringLiteral("-2.0.jar");
    version.sha512 = sha512Of(data);
    version.url = server.url(QStringLiteral("/files/") + version.fileName).toString();
    return version;
}

// A check over the folder's resources for the game version 1.20.1.
struct Check {
    // Members are initialized in the order they are declared, and task is built from resources and
    // gameVersions, so both must stay above it.
    QList<Resource*> resources;
    std::vector<Version> gameVersions{Version(QStringLiteral("1.20.1"))};
    ModrinthCheckUpdate task;

    // The list is moved into the member first, so the task has to be given resources and not the
    // emptied parameter. The task also gets a pointer to the folder's model, so the folder must be
    // declared before the Check and outlive it.
    Check(CheckedModsFolder& folder, const QSet<ModLoaderType>& loaders, QList<Resource*> list)
        : resources(std::move(list)), task(resources, gameVersions, loaders, &folder.model, {})
    {
    }
};

}  // namespace

class ModrinthCheckUpdateTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    // One server handles the requests of all tests; the counts from hits() and received() are per
    // test only because init() clears them.
    TestHttpServer m_server;

private Q_SLOTS:
    void initTestCase()
    {
        // The server has to be started first, because the API address is taken from its URL.
        QVERIFY(m_server.start());
        m_environment.addresses.modrinthApiUrl = m_server.url("/v2").toString();
        // Without retries a failing request reaches the server once, which lets
        // failedRequestsAreReportedAsSuch count one hit per loader pass.
        m_environment.retryLimit = 0;
    }
    void init()
    {
        m_server.clearReceived();
        // findsUpdates points the CDN host at the loopback address; clearing it here keeps that
        // from reaching the next test.
        m_environment.addresses.modrinthCdnHost.clear();
    }

    void findsUpdates()
    {
        CheckedModsFolder folder;
        QVERIFY(folder.add(modrinthRecord("newer", "newer 1"), "newer 1"));
        auto unnumbered = modrinthRecord("unnumbered", "unnumbered 1");
        // With no recorded version number, the update is expected to give "Unknown" as the old
        // version.
        unnumbered.versionNumber.clear();
        QVERIFY(folder.add(unnumbered, "unnumbered 1"));
        auto missing = modrinthRecord("missing", "missing 1");
        missing.versionNumber.clear();
        QVERIFY(folder.add(missing, "missing 1"));
        QVERIFY(folder.add(modrinthRecord("current", "current 1"), "current 1"));
        QList<Resource*> resources = folder.scan();
        QCOMPARE(resources.size(), 4);
        // Index 2 is "missing", as the scan returns resources in the order they were added. Its
        // version number is empty too, yet the old version must read "Not installed", so the
        // status takes precedence over the missing number.
        resources[2]->setStatus(ResourceStatus::NOT_INSTALLED);

        // Each key is the hash of an installed file and each value the version offered for it.
        // "newer" and "unnumbered" get a different hash and are updates; "current" gets its own
        // hash back and is not.
        const QJsonObject answer{
            {sha512Of("newer 1"), newerVersion(m_server, "newer", "newer 2").json()},
            {sha512Of("unnumbered 1"), newerVersion(m_server, "unnumbered", "unnumbered 2").json()},
            // The same file as installed: only a resource that is not installed gets it again.
            {sha512Of("missing 1"), newerVersion(m_server, "missing", "missing 1").json()},
            {sha512Of("current 1"), newerVersion(m_server, "current", "current 1").json()},
        };
        m_server.serve("/v2/version_files/update", Reply::ok(PlatformAnswers::text(answer)));

        Check check(folder, {ModLoaderType::Fabric}, resources);
        Reports reports(check.task);
        QSignalSpy progress(&check.task, &Task::progress);
        QVERIFY(runToEnd(check.task));
        QVERIFY2(check.task.wasSuccessful(), qPrintable(check.task.failReason()));
        QVERIFY(reports.list.isEmpty());

        const auto sent = m_server.received("/v2/version_files/update");
        QCOMPARE(sent.size(), 1);
        // take() removes the hashes from the body, so the comparison after it covers everything
        // else in the request exactly and would also catch an extra field.
        QJsonObject body = bodyOf(sent.first());
        QStringList expectedHashes{sha512Of("newer 1"), sha512Of("unnumbered 1"), sha512Of("missing 1"), sha512Of("current 1")};
        expectedHashes.sort();
        QCOMPARE(sortedStrings(body.take("hashes")), expectedHashes);
        QCOMPARE(body, (QJsonObject{{"algorithm", "sha512"}, {"game_versions", QJsonArray{"1.20.1"}}, {"loaders", QJsonArray{"fabric"}}}));
        // One loader: 2 * 1 + 1 steps.
        QCOMPARE(progress.last().at(1).toLongLong(), 3);

        auto updates = check.task.getUpdates();
        QCOMPARE(updates.size(), size_t(3));
        // Sorting by name gives missing, newer, unnumbered, so the indexes below do not depend on
        // the order in which the check found them.
        std::sort(updates.begin(), updates.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        QCOMPARE(updates[0].name, QStringLiteral("missing"));
        QCOMPARE(updates[0].oldVersion, QStringLiteral("Not installed"));
        QCOMPARE(updates[1].name, QStringLiteral("newer"));
        QCOMPARE(updates[1].oldVersion, QStringLiteral("1.0"));
        QCOMPARE(updates[1].oldHash, sha512Of("newer 1"));
        QCOMPARE(updates[1].newVersion, QStringLiteral("2.0"));
        QCOMPARE(updates[1].newVersionType, ModPlatform::IndexedVersionType::Release);
        QCOMPARE(updates[1].changelog, QStringLiteral("Changes of 2.0"));
        QCOMPARE(updates[1].provider, ModPlatform::ResourceProvider::MODRINTH);
        QVERIFY(updates[1].enabled);
        QCOMPARE(updates[1].download->getFilename(), QStringLiteral("newer-2.0.jar"));
        QCOMPARE(updates[1].download->getPack()->addonId, QVariant("newer-id"));
        QCOMPARE(updates[2].name, QStringLiteral("unnumbered"));
        QCOMPARE(updates[2].oldVersion, QStringLiteral("Unknown"));
        // The first getUpdates() call handed the list over, so a second one returns nothing;
        // callers must keep the first result.
        QVERIFY(check.task.getUpdates().empty());

        // Every settled file is queued for the dependency resolution, the current one too.
        QCOMPARE(check.task.getDependencies().size(), 4);
        // Unlike getUpdates(), reading the dependencies does not empty them: two calls in a row
        // give equal lists.
        QVERIFY(check.task.getDependencies() == check.task.getDependencies());

        // The update's download replaces the file and tells Modrinth why.
        m_environment.addresses.modrinthCdnHost = QStringLiteral("127.0.0.1");
        m_server.serve("/files/newer-2.0.jar", Reply::ok("newer 2"));
        QVERIFY(runToEnd(*updates[1].download));
        QVERIFY2(updates[1].download->wasSuccessful(), qPrintable(updates[1].download->failReason()));
        const auto download = m_server.received("/files/newer-2.0.jar");
        QCOMPARE(download.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(download.first().header("modrinth-download-meta")).object().value("reason").toString(),
                 QStringLiteral("update"));
        // Both names are checked because the file name changes with the version: the new jar must
        // be there and the old newer.jar gone.
        QVERIFY(QFile::exists(folder.mods.filePath("newer-2.0.jar")));
        QVERIFY(!QFile::exists(folder.mods.filePath("newer.jar")));
    }

    // Modrinth's answer names no side: the updated metadata keeps the recorded one, so that a client-only
    // mod is not exported as needed on servers.
    void anUpdateKeepsTheRecordedSide()
    {
        CheckedModsFolder folder;
        auto record = modrinthRecord("menu", "menu 1");
        // The side is set only in the local record; newerVersion has no side to give, so CLIENT in
        // the written metadata can only come from here.
        record.side = ModPlatform::Side::CLIENT;
        QVERIFY(folder.add(record, "menu 1"));
        QList<Resource*> resources = folder.scan();
        QCOMPARE(resources.size(), 1);
        m_server.serve(
            "/v2/version_files/update",
            Reply::ok(PlatformAnswers::text(QJsonObject{{sha512Of("menu 1"), newerVersion(m_server, "menu", "menu 2").json()}})));
        m_server.serve("/files/menu-2.0.jar", Reply::ok("menu 2"));

        Check check(folder, {ModLoaderType::Fabric}, resources);
        QVERIFY(runToEnd(check.task));
        auto updates = check.task.getUpdates();
        QCOMPARE(updates.size(), size_t(1));
        QVERIFY(runToEnd(*updates[0].download));
        QVERIFY2(updates[0].download->wasSuccessful(), qPrintable(updates[0].download->failReason()));

        // Read back from the index folder on disk after the download, so this checks the metadata
        // that was saved and not the objects in memory. The new file name and version number show
        // that the record was rewritten, with the side carried over.
        const auto written = Packwiz::V1::getIndexForMod(folder.model.indexDir(), "menu");
        QCOMPARE(written.fileName, QStringLiteral("menu-2.0.jar"));
        QCOMPARE(written.side, ModPlatform::Side::CLIENT);
        QCOMPARE(written.versionNumber, QStringLiteral("2.0"));
    }

    // Each resource lists its loaders; "resolvedBy" names the pass whose answer knows the resource
    // ("" for none); each request is "<loader>:<number of hashes>", "-" for a pass without loaders.
    void loaderWalk_data()
    {
        QTest::addColumn<QStringList>("instanceLoaders");
        QTest::addColumn<QList<QStringList>>("resourceLoaders");
        QTest::addColumn<QStringList>("resolvedBy");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<int>("total");
        // The total is two steps per planned pass plus one: fabric from the instance and quilt
        // from the metadata give 2 * 2 + 1 = 5.
        QTest::newRow("instance loader, then one from metadata with every hash")
            << QStringList{"fabric"} << QList<QStringList>{{"fabric", "quilt"}, {"quilt"}} << QStringList{"", ""}
            << QStringList{"fabric:2", "quilt:2"} << 5;
        // The first loader taken from metadata asks for both pending hashes, although only the
        // first resource lists quilt. The next one, forge, is limited to the resource that lists
        // it. Three passes give 2 * 3 + 1 = 7.
        QTest::newRow("later metadata loaders only ask for their resources")
            << QStringList{"fabric"} << QList<QStringList>{{"quilt"}, {"forge"}} << QStringList{"", ""}
            << QStringList{"fabric:2", "quilt:2", "forge:1"} << 7;
        // With no instance loaders, the loaders in the metadata add no passes: a single request
        // without a loader is sent, and the total is 2 * 1 + 1 = 3.
        QTest::newRow("no instance loaders: one pass without a filter")
            << QStringList{} << QList<QStringList>{{"fabric"}, {"quilt"}} << QStringList{"", ""} << QStringList{"-:2"} << 3;
        // The fabric pass resolves the second resource, the only one listing forge, so the forge
        // pass has nothing to ask. It still counts towards the total: four planned passes give 2 *
        // 4 + 1 = 9.
        QTest::newRow("a limited pass no pending resource lists sends nothing")
            << QStringList{"fabric"} << QList<QStringList>{{"neoforge", "quilt"}, {"fabric", "forge"}} << QStringList{"", "fabric"}
            << QStringList{"fabric:2", "neoforge:1", "quilt:1"} << 9;
        // Both resources are resolved by fabric, so the quilt pass is not sent, but the total
        // stays at the planned 2 * 2 + 1 = 5.
        QTest::newRow("a resolved table ends the walk") << QStringList{"fabric", "quilt"} << QList<QStringList>{{"fabric"}, {"quilt"}}
                                                        << QStringList{"fabric", "fabric"} << QStringList{"fabric:2"} << 5;
    }
    void loaderWalk()
    {
        QFETCH(QStringList, instanceLoaders);
        QFETCH(QList<QStringList>, resourceLoaders);
        QFETCH(QStringList, resolvedBy);
        QFETCH(QStringList, requests);
        QFETCH(int, total);

        CheckedModsFolder folder;
        QHash<QString, QString> hashPass;
        for (int i = 0; i < resourceLoaders.size(); ++i) {
            // Contents differ per resource ("mod 0", "mod 1"), so each gets its own hash and its
            // own entry in hashPass.
            const QByteArray data = "mod " + QByteArray::number(i);
            QVERIFY(folder.add(modrinthRecord(QStringLiteral("mod%1").arg(i), data, loadersNamed(resourceLoaders[i])), data));
            hashPass.insert(sha512Of(data), resolvedBy[i]);
        }
        // The answer is worked out per request, as the same hash may be asked for in several
        // passes and must be known only in the one its row names. The lambda refers to hashPass,
        // which has to exist until the run has ended.
        m_server.serve("/v2/version_files/update", [&hashPass, this](const TestHttpServer::Received& request) {
            const QJsonObject body = bodyOf(request);
            const QString loader = body.value("loaders").toArray().first().toString();
            QJsonObject answer;
            for (const QString& hash : body.value("hashes").toVariant().toStringList()) {
                // Resources marked as unresolved must be ruled out first: a request without
                // loaders gives an empty loader name, which would otherwise match that marker and
                // resolve them.
                if (!hashPass.value(hash).isEmpty() && hashPass.value(hash) == loader)
                    answer.insert(hash, newerVersion(m_server, "x", "unchanged").json());
            }
            return Reply::ok(PlatformAnswers::text(answer));
        });

        Check check(folder, loadersNamed(instanceLoaders), folder.scan());
        Reports reports(check.task);
        QSignalSpy progress(&check.task, &Task::progress);
        QVERIFY(runToEnd(check.task));
        QVERIFY2(check.task.wasSuccessful(), qPrintable(check.task.failReason()));

        QStringList sent;
        for (const auto& request : m_server.received("/v2/version_files/update")) {
            const QJsonObject body = bodyOf(request);
            const QJsonArray loaders = body.value("loaders").toArray();
            // A pass asks for one loader at a time, or for none when there is no filter; the text
            // form built below relies on that.
            QVERIFY(loaders.size() <= 1);
            sent.append(QStringLiteral("%1:%2")
                            .arg(loaders.isEmpty() ? "-" : loaders.first().toString())
                            .arg(body.value("hashes").toArray().size()));
        }
        QCOMPARE(sent, requests);
        // Taken from the first progress signal, so the total must already cover all planned passes
        // before any of them is known to be needless.
        QCOMPARE(progress.first().at(1).toLongLong(), total);
        // What no pass resolved is reported once, the rest queued.
        QCOMPARE(reports.list.size(), resolvedBy.count(QString()));
        for (const auto& report : reports.list)
            QCOMPARE(report.reason, NoValidVersion);
        // Each resource ends up either reported or queued. With one of two unresolved, as in the
        // neoforge row, that means one report and 2 - 1 = 1 dependency.
        QCOMPARE(check.task.getDependencies().size(), resolvedBy.size() - resolvedBy.count(QString()));
    }

    void hashesOnlyWhatMetadataLacks_data()
    {
        QTest::addColumn<bool>("withSha512");
        QTest::addColumn<QString>("firstStatus");
        QTest::newRow("sha512 recorded: no hashing") << true << "Waiting for the API response from Modrinth...";
        QTest::newRow("sha1 recorded: the file is hashed") << false << "Preparing resources for Modrinth...";
    }
    void hashesOnlyWhatMetadataLacks()
    {
        QFETCH(bool, withSha512);
        QFETCH(QString, firstStatus);
        CheckedModsFolder folder;
        auto record = modrinthRecord("mod", "the jar");
        if (!withSha512) {
            // A SHA-1 record cannot be used in the request, which asks by SHA-512, so the check
            // has to hash the file itself. Both rows must end up sending the same SHA-512.
            record.hashFormat = QStringLiteral("sha1");
            record.hash = ResourceTests::sha1Of("the jar");
        }
        QVERIFY(folder.add(record, "the jar"));
        m_server.serve("/v2/version_files/update", Reply::ok("{}"));

        Check check(folder, {ModLoaderType::Fabric}, folder.scan());
        QSignalSpy finished(&check.task, &Task::finished);
        check.task.start();
        // Read right after start(), before the event loop runs again, so it shows which step the
        // check began with: asking Modrinth at once, or hashing first. The spy is attached before
        // start() so that the end of the run is not missed.
        QCOMPARE(check.task.getStatus(), firstStatus);
        QVERIFY(finished.wait());
        const auto sent = m_server.received("/v2/version_files/update");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sortedStrings(bodyOf(sent.first()).value("hashes")), QStringList{sha512Of("the jar")});
    }

    void failures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("not JSON") << "not JSON";
        QTest::newRow("unreadable version") << "unreadable version";
        QTest::newRow("failed hash") << "failed hash";
    }
    void failures()
    {
        QFETCH(QString, fault);
        CheckedModsFolder folder;
        auto record = modrinthRecord("mod", "the jar");
        // Changing the recorded format is enough to make the check read the file for hashing,
        // which the removal below then turns into a failure.
        if (fault == "failed hash")
            record.hashFormat = QStringLiteral("sha1");
        QVERIFY(folder.add(record, "the jar"));
        const QList<Resource*> resources = folder.scan();
        // Removed after the scan, so the resource is still in the list and the failure comes from
        // hashing and not from a missing entry.
        if (fault == "failed hash")
            QVERIFY(QFile::remove(folder.mods.filePath("mod.jar")));
        // The unreadable version is valid JSON whose project_id is the number 5 where a string is
        // expected, so it passes parsing and fails when the version is read.
        const QByteArray answer = fault == "not JSON"
                                      ? QByteArray("<html>busy</html>")
                                      : PlatformAnswers::text(QJsonObject{{sha512Of("the jar"), QJsonObject{{"project_id", 5}}}});
        m_server.serve("/v2/version_files/update", Reply::ok(answer));

        Check check(folder, {ModLoaderType::Fabric}, resources);
        QVERIFY(runToEnd(check.task));
        // These faults fail the whole task, while a failed request, as in
        // failedRequestsAreReportedAsSuch, leaves it successful and is reported per resource.
        QVERIFY(!check.task.wasSuccessful());
        if (fault == "not JSON")
            QVERIFY2(check.task.failReason().startsWith("ModrinthCheckUpdate: Error parsing JSON at: "),
                     qPrintable(check.task.failReason()));
        else if (fault == "unreadable version")
            QCOMPARE(check.task.failReason(), QStringLiteral("'project_id' is not a string"));
        else
            QCOMPARE(check.task.failReason(), QStringLiteral("Failed to generate hash"));
        QVERIFY(check.task.getUpdates().empty());
    }

    void sameHashTwice()
    {
        CheckedModsFolder folder;
        auto second = modrinthRecord("second", "same");
        // The two files have the same contents and therefore the same hash, so a distinct name is
        // what tells which resource the update belongs to.
        second.name = QStringLiteral("Second");
        QVERIFY(folder.add(modrinthRecord("first", "same"), "same"));
        QVERIFY(folder.add(second, "same"));
        m_server.serve("/v2/version_files/update",
                       Reply::ok(PlatformAnswers::text(QJsonObject{{sha512Of("same"), newerVersion(m_server, "second", "new").json()}})));
        Check check(folder, {ModLoaderType::Fabric}, folder.scan());
        Reports reports(check.task);
        QVERIFY(runToEnd(check.task));
        QVERIFY(check.task.wasSuccessful());
        // The later one replaced the earlier in the table; the earlier is neither updated nor reported.
        const auto updates = check.task.getUpdates();
        QCOMPARE(updates.size(), size_t(1));
        QCOMPARE(updates[0].name, QStringLiteral("Second"));
        QVERIFY(reports.list.isEmpty());
    }

    // A resource whose metadata went away before the check is reported, and the others are still checked.
    void resourceWithoutMetadata()
    {
        CheckedModsFolder folder;
        QVERIFY(folder.add(modrinthRecord("kept", "kept 1"), "kept 1"));
        QVERIFY(folder.add(modrinthRecord("bare", "bare 1"), "bare 1"));
        QList<Resource*> resources = folder.scan();
        // Index 1 is "bare", the second one added. The metadata is taken away after the scan, so
        // the check receives a resource that had it when it was listed.
        resources[1]->setMetadata(std::shared_ptr<Packwiz::V1::Mod>());
        m_server.serve(
            "/v2/version_files/update",
            Reply::ok(PlatformAnswers::text(QJsonObject{{sha512Of("kept 1"), newerVersion(m_server, "kept", "kept 2").json()}})));
        Check check(folder, {ModLoaderType::Fabric, ModLoaderType::Quilt}, resources);
        Reports reports(check.task);
        QVERIFY(runToEnd(check.task));
        QVERIFY(check.task.wasSuccessful());
        QCOMPARE(reports.fileNames(), QStringList{"bare.jar"});
        QCOMPARE(reports.list.first().reason, QStringLiteral("This resource has no metadata, so it cannot be checked for updates."));
        QCOMPARE(check.task.getUpdates().size(), size_t(1));
        // The first request must carry the hash of "kept" alone: the resource without metadata is
        // left out before anything is asked.
        QCOMPARE(sortedStrings(bodyOf(m_server.received("/v2/version_files/update").first()).value("hashes")),
                 QStringList{sha512Of("kept 1")});
    }

    // A network failure is not a missing version: the report names it.
    void failedRequestsAreReportedAsSuch()
    {
        CheckedModsFolder folder;
        // The quilt entry adds a second pass after the instance's fabric one. Two hits therefore
        // show that the walk goes on after a failed request.
        QVERIFY(folder.add(modrinthRecord("a", "a", {ModLoaderType::Fabric, ModLoaderType::Quilt}), "a"));
        QVERIFY(folder.add(modrinthRecord("b", "b"), "b"));
        m_server.serve("/v2/version_files/update", Reply::withStatus(500, "down"));
        Check check(folder, {ModLoaderType::Fabric}, folder.scan());
        Reports reports(check.task);
        QVERIFY(runToEnd(check.task));
        QVERIFY(check.task.wasSuccessful());
        QCOMPARE(m_server.hits("/v2/version_files/update"), 2);
        // Both passes fail, yet each resource is reported once and not once per pass.
        QCOMPARE(reports.fileNames(), (QStringList{"a.jar", "b.jar"}));
        for (const auto& report : reports.list) {
            QVERIFY2(report.reason.startsWith("Modrinth could not be asked for updates of this resource: "), qPrintable(report.reason));
            QVERIFY2(report.reason.contains("Error transferring"), qPrintable(report.reason));
            QVERIFY(!report.reason.contains("No valid version found"));
        }
    }

    void noResources()
    {
        CheckedModsFolder folder;
        // With nothing to check the task still has to finish, successfully and without sending a
        // request with an empty hash list.
        Check check(folder, {ModLoaderType::Fabric}, {});
        QVERIFY(runToEnd(check.task));
        QVERIFY(check.task.wasSuccessful());
        QVERIFY(check.task.getUpdates().empty());
        QCOMPARE(m_server.hits("/v2/version_files/update"), 0);
    }

    // Lithium's newest recorded version, as the answer for an older installed file.
    void realLithiumAnswer()
    {
        const QJsonArray versions =
            QJsonDocument::fromJson(TestSupport::readFile(TestSupport::fixturePath("real/api/modrinth/project-versions.lithium.json")))
                .array();
        CheckedModsFolder folder;
        auto record = modrinthRecord("lithium", "older lithium");
        record.projectId = QStringLiteral("gvQqBUqZ");
        QVERIFY(folder.add(record, "older lithium"));
        // The first recorded version is returned under the hash of the made-up installed contents,
        // so real field values pass through the same path as the generated ones.
        m_server.serve("/v2/version_files/update",
                       Reply::ok(PlatformAnswers::text(QJsonObject{{sha512Of("older lithium"), versions.first()}})));
        Check check(folder, {ModLoaderType::Fabric}, folder.scan());
        QVERIFY(runToEnd(check.task));
        QVERIFY2(check.task.wasSuccessful(), qPrintable(check.task.failReason()));
        const auto updates = check.task.getUpdates();
        QCOMPARE(updates.size(), size_t(1));
        QCOMPARE(updates[0].newVersion, QStringLiteral("mc1.20.4-0.12.1"));
        QCOMPARE(updates[0].download->getFilename(), QStringLiteral("lithium-fabric-mc1.20.4-0.12.1.jar"));
        QCOMPARE(updates[0].download->getVersion().fileId, QVariant("nMhjKWVE"));
    }

    // Aborted while hashing, the check ends there and asks nothing.
    void abortStopsTheWalk()
    {
        CheckedModsFolder folder;
        auto record = modrinthRecord("a", "a");
        // Forces hashing, so that there is work in progress when abort() is called straight after
        // start().
        record.hashFormat = QStringLiteral("sha1");
        QVERIFY(folder.add(record, "a"));
        m_server.serve("/v2/version_files/update", Reply::ok("{}"));
        Check check(folder, {ModLoaderType::Fabric}, folder.scan());
        QSignalSpy aborted(&check.task, &Task::aborted);
        QSignalSpy finished(&check.task, &Task::finished);
        check.task.start();
        check.task.abort();
        // Keeps the event loop running for 200 ms, so that a late request or a second aborted or
        // finished signal would still be counted below.
        QTest::qWait(200);
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_server.hits("/v2/version_files/update"), 0);
    }
};

// The main function creates no GUI application, so the test needs no display. The generated moc
// file is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ModrinthCheckUpdateTest)
#include "ModrinthCheckUpdateTest.moc"
