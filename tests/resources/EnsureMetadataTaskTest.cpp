/*
 * Runs EnsureMetadataTask against a local HTTP server in place of Modrinth and CurseForge, and
 * checks which files are answered as ready or failed, what is sent and what lands in the index
 * folder. A typical test fills a Folder, serves prepared answers, builds the task, connects an
 * Answers to its signals and only then calls hashAndRun. The prepared answers must carry the hash
 * or fingerprint of the files' actual bytes, because that is how a match finds its file. Server
 * and network settings are shared by the tests; the received requests and the key are reset before
 * each.
 */
#include "resources/EnsureMetadataTask.h"

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"
#include "SentRequests.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "resources/Resource.h"
#include "utils/Hashing.h"

using Reply = TestHttpServer::Reply;
using TestSupport::bodyOf;
using TestSupport::runToEnd;

namespace {

// Text that does not parse gives an empty object, so a damaged fixture shows up only later, as a
// failed comparison.
QJsonObject fixtureObject(const QString& path)
{
    return QJsonDocument::fromJson(TestSupport::readFile(TestSupport::fixturePath(path))).object();
}

QJsonArray fixtureArray(const QString& path)
{
    return QJsonDocument::fromJson(TestSupport::readFile(TestSupport::fixturePath(path))).array();
}

QByteArray text(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

// Lithium's newest version as Modrinth answers for a file with this sha512.
QJsonObject lithiumVersion(const QString& sha512)
{
    // Qt's JSON values are copies. Each level is therefore taken out, changed and put back from
    // the inside outwards: hashes into file, file into files, files into version. Leaving out one
    // insert would lose the new hash.
    QJsonObject version = fixtureArray("real/api/modrinth/project-versions.lithium.json").first().toObject();
    QJsonArray files = version.value("files").toArray();
    QJsonObject file = files.first().toObject();
    QJsonObject hashes = file.value("hashes").toObject();
    hashes.insert("sha512", sha512);
    file.insert("hashes", hashes);
    files.replace(0, file);
    version.insert("files", files);
    return version;
}

// Picks the project by slug, not by position, and gives an empty object if the fixture has none.
QJsonObject lithiumProject()
{
    for (const QJsonValue& project : fixtureArray("real/api/modrinth/get-projects-bulk.json")) {
        if (project.toObject().value("slug") == QLatin1String("lithium"))
            return project.toObject();
    }
    return {};
}

// The documentation's fingerprint match, made to match this file of a project.
QJsonObject fingerprintMatch(quint32 fingerprint, int projectId, int fileId)
{
    QJsonObject match = fixtureObject("real/api/curseforge/fingerprint-matches.docs-example.json")
                            .value("data")
                            .toObject()
                            .value("exactMatches")
                            .toArray()
                            .first()
                            .toObject();
    QJsonObject file = match.value("file").toObject();
    // The cast is needed because a fingerprint may exceed the range of int: 3069266640 is above
    // 2147483647.
    file.insert("fileFingerprint", qint64(fingerprint));
    file.insert("modId", projectId);
    file.insert("id", fileId);
    // Differs from the local names on purpose of comparison: the CurseForge test expects the
    // metadata to record input.jar, not this name.
    file.insert("fileName", "server-name.jar");
    match.insert("id", projectId);
    match.insert("file", file);
    return match;
}

// Wraps the matches in the data and exactMatches levels from which fingerprintMatch takes its
// example.
QByteArray fingerprintAnswer(const QJsonArray& matches)
{
    return text(QJsonObject{{"data", QJsonObject{{"exactMatches", matches}}}});
}

QJsonObject curseForgeProject(int id, const QString& slug)
{
    return QJsonObject{{"id", id}, {"name", slug}, {"slug", slug}, {"classId", 6}};
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Sorted, so that requests can be compared whatever order the task sends its values in. A value
// that is not a string becomes an empty string, so ids sent as numbers would not match an expected
// "11".
QStringList stringsOf(const QJsonValue& array)
{
    QStringList strings;
    for (const QJsonValue& value : array.toArray())
        strings.append(value.toString());
    strings.sort();
    return strings;
}

// Resources of a mods folder the test fills, with its index folder.
struct Folder {
    // Must stay the first member: both directories are built from its path, and it is destroyed
    // last, after the resources.
    QTemporaryDir root;
    QDir mods{root.path()};
    QDir index{root.filePath(".index")};
    // The resources are held by pointer so that their addresses stay the same when the vector
    // grows; add and all hand those addresses out.
    std::vector<std::unique_ptr<Resource>> resources;

    // Writes the file before the Resource is built on it, and gives null if that fails. The
    // pointer belongs to the folder and is valid only as long as the folder lives.
    Resource* add(const QString& name, const QByteArray& data)
    {
        if (!TestSupport::writeFile(mods.filePath(name), data))
            return nullptr;
        auto resource = std::make_unique<Resource>(QFileInfo(mods.filePath(name)));
        // Sets a known starting point, so that INSTALLED after a run can only come from the task.
        resource->setStatus(ResourceStatus::NO_METADATA);
        resources.push_back(std::move(resource));
        return resources.back().get();
    }
    QList<Resource*> all() const
    {
        QList<Resource*> list;
        for (const auto& resource : resources)
            list.append(resource.get());
        return list;
    }
};

// The files each signal reported, by file name.
struct Answers {
    QStringList ready;
    QStringList failed;

    // Has to be created before the task runs, or early answers are missed. The lambdas keep this,
    // so the object must not move or go away while the task can still emit. Names are stored in
    // the order of the signals, on which one test relies.
    explicit Answers(EnsureMetadataTask& task)
    {
        QObject::connect(&task, &EnsureMetadataTask::metadataReady,
                         [this](Resource* resource) { ready.append(resource->fileinfo().fileName()); });
        QObject::connect(&task, &EnsureMetadataTask::metadataFailed,
                         [this](Resource* resource) { failed.append(resource->fileinfo().fileName()); });
    }
};

// Runs the hashing stage, then the task.
bool hashAndRun(EnsureMetadataTask& task)
{
    // A task built from a hash map has no hashing stage, and this step is then skipped. True means
    // that the task came to an end, not that it succeeded; tests check success or the reason for
    // failure separately.
    if (auto hashing = task.hashingTask(); hashing && !runToEnd(*hashing))
        return false;
    return runToEnd(task);
}

}  // namespace

// The tests run in one process and share the two members below, so a test that changes a setting
// affects later ones unless init sets it back.
class EnsureMetadataTaskTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // Sends the task's requests for both platforms to the local server, under the path
        // prefixes that the tests serve.
        m_environment.addresses.modrinthApiUrl = m_server.url("/v2").toString();
        m_environment.addresses.flameApiBaseUrl = m_server.url("/v1").toString();
        m_environment.retryLimit = 1;
    }
    // Runs before every test and every data row. Clearing the requests keeps the exact counts to
    // one run, and the key is set again because one test removes it.
    void init()
    {
        m_server.clearReceived();
        m_environment.flameKey = QStringLiteral("test-key");
    }

    // The name in the metadata is the one the file has when enabled: a.jar.disabled is recorded as
    // a.jar. Only the lower-case ending is cut off, so a.jar.DISABLED is recorded unchanged.
    void modrinthIdentifiesByHash_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("enabled") << "a.jar"
                                 << "a.jar";
        QTest::newRow("disabled, recorded under its enabled name") << "a.jar.disabled"
                                                                   << "a.jar";
        QTest::newRow("the ending is compared with letter case") << "a.jar.DISABLED"
                                                                 << "a.jar.DISABLED";
    }
    void modrinthIdentifiesByHash()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, recorded);
        Folder folder;
        Resource* known = folder.add(fileName, "lithium");
        Resource* unknown = folder.add("b.jar", "nobody knows");
        // The contents are plain text, not real jars; only their hashes count. Computing them here
        // gives the answer the same key that the task sends.
        const QString knownHash = Hashing::hash(QByteArray("lithium"), Hashing::Algorithm::Sha512);
        const QString unknownHash = Hashing::hash(QByteArray("nobody knows"), Hashing::Algorithm::Sha512);
        // The answer maps hashes to versions. The hash of b.jar is left out, which is how an
        // unknown file appears.
        m_server.serve("/v2/version_files", Reply::ok(text(QJsonObject{{knownHash, lithiumVersion(knownHash)}})));
        // A single project is asked for by its id in the path. With several, the request goes to
        // the list address, as the next test shows.
        m_server.serve("/v2/project/gvQqBUqZ", Reply::ok(text(lithiumProject())));

        QList<Resource*> resources = folder.all();
        EnsureMetadataTask task(resources, folder.index, ModPlatform::ResourceProvider::MODRINTH);
        Answers answers(task);
        QVERIFY(hashAndRun(task));
        // A file that nobody knows is answered as failed but does not fail the task.
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(answers.ready, QStringList{fileName});
        QCOMPARE(answers.failed, QStringList{"b.jar"});

        const auto versions = m_server.received("/v2/version_files");
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions.first().method, QByteArray("POST"));
        QCOMPARE(bodyOf(versions.first()).value("algorithm").toString(), QStringLiteral("sha512"));
        // Both files go out in a single request.
        QCOMPARE(stringsOf(bodyOf(versions.first()).value("hashes")), sorted({knownHash, unknownHash}));
        QCOMPARE(m_server.hits("/v2/project/gvQqBUqZ"), 1);

        // Written, read back and attached.
        QCOMPARE(known->status(), ResourceStatus::INSTALLED);
        QVERIFY(known->metadata());
        QCOMPARE(known->metadata()->projectId, QVariant("gvQqBUqZ"));
        QCOMPARE(known->metadata()->fileName, recorded);
        // The index entry is found by the project's slug, not by the name of the jar.
        QCOMPARE(Packwiz::V1::getIndexForMod(folder.index, "lithium").fileId, QVariant("nMhjKWVE"));
        QVERIFY(!unknown->metadata());
    }

    // The metadata files are written together after the projects' answer; the files are answered in its order.
    void filesAreAnsweredInTheOrderOfTheProjectsAnswer()
    {
        Folder folder;
        QJsonObject versions;
        QJsonArray projects;
        QStringList expected;
        // Neither the order of the files, of their hashes nor of the ids.
        for (const int i : {4, 9, 1, 7, 3, 8, 2, 6}) {
            const QByteArray data = "mod " + QByteArray::number(i);
            const QString fileName = QStringLiteral("mod%1.jar").arg(i);
            folder.add(fileName, data);
            expected.append(fileName);
            const QString hash = Hashing::hash(data, Hashing::Algorithm::Sha512);
            const QString projectId = QStringLiteral("project%1").arg(i);
            // All eight versions come from the same fixture, so hash, project id and version id
            // have to be replaced to tell them apart.
            QJsonObject version = lithiumVersion(hash);
            version.insert("project_id", projectId);
            version.insert("id", QStringLiteral("version%1").arg(i));
            // A JSON object sorts its keys, so this answer comes ordered by hash. The projects
            // array below keeps the order of insertion, 4, 9, 1 and so on, and that is the order
            // expected.
            versions.insert(hash, version);
            QJsonObject project = lithiumProject();
            project.insert("id", projectId);
            // The slug names the metadata file. With one slug for all, the eight files would end
            // up in a single one.
            project.insert("slug", QStringLiteral("slug-%1").arg(i));
            projects.append(project);
        }
        m_server.serve("/v2/version_files", Reply::ok(text(versions)));
        m_server.serve("/v2/projects", Reply::ok(QJsonDocument(projects).toJson()));

        QList<Resource*> resources = folder.all();
        EnsureMetadataTask task(resources, folder.index, ModPlatform::ResourceProvider::MODRINTH);
        // Set before the run, so that it reaches every metadata file written; the loop below
        // checks each one.
        task.setUpdateLock(true);
        Answers answers(task);
        QVERIFY(hashAndRun(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        // Compared without sorting, since the order itself is under test.
        QCOMPARE(answers.ready, expected);
        QVERIFY(answers.failed.isEmpty());
        for (Resource* resource : std::as_const(resources)) {
            QVERIFY(resource->metadata());
            QVERIFY(resource->metadata()->updateLocked);
            // Shows that each file got its own metadata and that none were swapped while they were
            // written together.
            QCOMPARE(resource->metadata()->fileName, resource->fileinfo().fileName());
        }
        QCOMPARE(folder.index.entryList(QDir::Files).size(), 8);
    }

    // A metadata file that cannot be written answers its file as failed, not as found.
    void aFileThatCannotBeWrittenFails()
    {
        Folder folder;
        folder.add("a.jar", "lithium");
        const QString hash = Hashing::hash(QByteArray("lithium"), Hashing::Algorithm::Sha512);
        m_server.serve("/v2/version_files", Reply::ok(text(QJsonObject{{hash, lithiumVersion(hash)}})));
        m_server.serve("/v2/project/gvQqBUqZ", Reply::ok(text(lithiumProject())));
        // Puts a directory where the metadata file would go. The folder inside keeps it from being
        // empty, so it cannot simply be replaced by a file.
        QVERIFY(folder.index.mkpath("lithium.pw.toml/inside"));

        QList<Resource*> resources = folder.all();
        EnsureMetadataTask task(resources, folder.index, ModPlatform::ResourceProvider::MODRINTH);
        Answers answers(task);
        LogCapture log;
        QVERIFY(hashAndRun(task));
        // The failed write counts against the file alone; the task as a whole still succeeds.
        QVERIFY(task.wasSuccessful());
        QVERIFY(answers.ready.isEmpty());
        QCOMPARE(answers.failed, QStringList{"a.jar"});
        QCOMPARE(log.count(QtCriticalMsg, "Failed to generate metadata at last step!"), 1);
        QVERIFY(!resources.first()->metadata());
    }

    void metadataOfThePlatformNeedsNoLookup()
    {
        Folder folder;
        Resource* modrinth = folder.add("a.jar", "a");
        Resource* curseForge = folder.add("b.jar", "b");
        // The provider is left at its default, which counts as Modrinth here: a.jar is ready
        // without a lookup. The metadata of b.jar comes from the other platform, so that file is
        // looked up all the same.
        modrinth->setMetadata(std::make_shared<Packwiz::V1::Mod>());
        auto other = std::make_shared<Packwiz::V1::Mod>();
        other->provider = ModPlatform::ResourceProvider::FLAME;
        curseForge->setMetadata(std::move(other));
        // An empty object is a proper answer without matches, so b.jar fails while the task
        // succeeds.
        m_server.serve("/v2/version_files", Reply::ok("{}"));

        QList<Resource*> resources = folder.all();
        EnsureMetadataTask task(resources, folder.index, ModPlatform::ResourceProvider::MODRINTH);
        Answers answers(task);
        QVERIFY(hashAndRun(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(answers.ready, QStringList{"a.jar"});
        QCOMPARE(answers.failed, QStringList{"b.jar"});
        const auto sent = m_server.received("/v2/version_files");
        QCOMPARE(sent.size(), 1);
        // Only the hash of b.jar is sent; a.jar was settled before the request.
        QCOMPARE(stringsOf(bodyOf(sent.first()).value("hashes")), QStringList{Hashing::hash(QByteArray("b"), Hashing::Algorithm::Sha512)});
    }

    void unreadableVersionAnswerFailsTheTask()
    {
        Folder folder;
        folder.add("a.jar", "a");
        // An array is valid JSON but the wrong shape. Unlike the empty object, it fails the task,
        // and the file still waiting for an answer is reported as failed too.
        m_server.serve("/v2/version_files", Reply::ok("[]"));
        QList<Resource*> resources = folder.all();
        EnsureMetadataTask task(resources, folder.index, ModPlatform::ResourceProvider::MODRINTH);
        Answers answers(task);
        QVERIFY(hashAndRun(task));
        QCOMPARE(task.failReason(), QStringLiteral("Document is not an object"));
        QCOMPARE(answers.failed, QStringList{"a.jar"});
    }

    void curseForgeIdentifiesByFingerprint()
    {
        Folder folder;
        Resource* resource =
            folder.add("input.jar", TestSupport::readFile(TestSupport::fixturePath("real/api/curseforge/fingerprint-input.test.txt")));
        // The fixture's bytes have the fingerprint 3069266640. The same number must stand in this
        // answer, or the match would belong to no file.
        m_server.serve("/v1/fingerprints", Reply::ok(fingerprintAnswer({fingerprintMatch(3069266640u, 392101, 3820994)})));
        m_server.serve("/v1/mods/392101", Reply::ok(text(QJsonObject{{"data", curseForgeProject(392101, "dynamic-sound-filters")}})));

        // Built from a single resource, where other tests pass a list or a hash map.
        EnsureMetadataTask task(resource, folder.index, ModPlatform::ResourceProvider::FLAME);
        Answers answers(task);
        QVERIFY(hashAndRun(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(answers.ready, QStringList{"input.jar"});
        const auto sent = m_server.received("/v1/fingerprints");
        QCOMPARE(sent.size(), 1);
        // Fingerprints are sent as text, although the answer holds them as numbers.
        QCOMPARE(bodyOf(sent.first()), (QJsonObject{{"fingerprints", QJsonArray{"3069266640"}}}));
        const auto mod = Packwiz::V1::getIndexForMod(folder.index, "dynamic-sound-filters");
        QCOMPARE(mod.projectId, QVariant(392101));
        QCOMPARE(mod.fileId, QVariant(3820994));
        // The local name is recorded, not the server-name.jar of the answer.
        QCOMPARE(mod.fileName, QStringLiteral("input.jar"));
        QCOMPARE(resource->metadata()->slug, QStringLiteral("dynamic-sound-filters"));
    }

    // CurseForge answers nothing without a key: that is said at once, and nothing is sent.
    void curseForgeWithoutAKeySendsNothing()
    {
        // Must happen before the task runs; init restores the key for the next test.
        m_environment.flameKey.clear();
        Folder folder;
        folder.add("a.jar", "a");
        QList<Resource*> resources = folder.all();
        EnsureMetadataTask task(resources, folder.index, ModPlatform::ResourceProvider::FLAME);
        // Holds although the task fails, since hashAndRun reports only that it ended.
        QVERIFY(hashAndRun(task));
        QCOMPARE(task.failReason(), QStringLiteral("CurseForge needs an API key: enter one in Settings, Services, under API Keys."));
        QVERIFY(m_server.received().isEmpty());
    }

    // The first match has an empty file object, the second is a proper match for b.jar. Reading
    // stops at the first, so b.jar is never matched, both files fail and no project is asked for.
    void curseForgeEmptyMatchStopsTheAnswer()
    {
        Folder folder;
        folder.add("a.jar", "a");
        folder.add("b.jar", "b");
        const quint32 second = Hashing::hash(QByteArray("b"), Hashing::Algorithm::Murmur2).toUInt();
        // The numbers do not matter, because the file object that holds them is replaced on the
        // next line.
        QJsonObject empty = fingerprintMatch(0, 1, 1);
        empty.insert("file", QJsonObject());
        m_server.serve("/v1/fingerprints", Reply::ok(fingerprintAnswer({empty, fingerprintMatch(second, 7, 8)})));
        QList<Resource*> resources = folder.all();
        EnsureMetadataTask task(resources, folder.index, ModPlatform::ResourceProvider::FLAME);
        Answers answers(task);
        LogCapture log;
        QVERIFY(hashAndRun(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(log.count(QtWarningMsg, "Fingerprint match is empty!"), 1);
        QVERIFY(answers.ready.isEmpty());
        QCOMPARE(answers.failed.size(), 2);
        QVERIFY(m_server.received("/v1/mods").isEmpty());
    }

    void failedProjectRequestFailsTheTask()
    {
        Folder folder;
        folder.add("a.jar", "a");
        folder.add("b.jar", "b");
        // The hash comes as decimal text and is turned back into the number that the answer needs.
        const auto fingerprintOf = [](const QByteArray& data) { return Hashing::hash(data, Hashing::Algorithm::Murmur2).toUInt(); };
        // Two files of two projects, 11 and 12, so that the projects are asked for together at
        // /v1/mods.
        m_server.serve(
            "/v1/fingerprints",
            Reply::ok(fingerprintAnswer({fingerprintMatch(fingerprintOf("a"), 11, 1), fingerprintMatch(fingerprintOf("b"), 12, 2)})));
        m_server.serve("/v1/mods", Reply::withStatus(500, "broken"));
        QList<Resource*> resources = folder.all();
        EnsureMetadataTask task(resources, folder.index, ModPlatform::ResourceProvider::FLAME);
        Answers answers(task);
        QVERIFY(hashAndRun(task));
        QVERIFY(!task.wasSuccessful());
        // This is the wording of Qt's network error, so the HTTP failure reaches the task's
        // reason.
        QVERIFY2(task.failReason().contains("Error transferring"), qPrintable(task.failReason()));
        QVERIFY(answers.ready.isEmpty());
        // Both files had a match, yet without their projects no metadata can be made, so both fail
        // with the task. Their order is not fixed, hence the sorting.
        QCOMPARE(sorted(answers.failed), (QStringList{"a.jar", "b.jar"}));
        const auto sent = m_server.received("/v1/mods");
        // A failed request may be sent more than once, so the test asks for at least one and looks
        // at the first.
        QVERIFY(!sent.isEmpty());
        QCOMPARE(stringsOf(bodyOf(sent.first()).value("modIds")), (QStringList{"11", "12"}));
    }

    // With nothing to look up, the task still sends one request with an empty list and succeeds.
    // No file signal may come, and the status keeps the text of the first step.
    void emptyMapStillAsks()
    {
        Folder folder;
        m_server.serve("/v1/fingerprints", Reply::ok(fingerprintAnswer({})));
        QHash<QString, Resource*> none;
        EnsureMetadataTask task(none, folder.index, ModPlatform::ResourceProvider::FLAME);
        // A hash map brings its hashes along, so there is no hashing stage to run.
        QVERIFY(!task.hashingTask());
        QSignalSpy ready(&task, &EnsureMetadataTask::metadataReady);
        QSignalSpy failed(&task, &EnsureMetadataTask::metadataFailed);
        LogCapture log;
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(task.getStatus(), QStringLiteral("Checking if resources have metadata..."));
        const auto sent = m_server.received("/v1/fingerprints");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(bodyOf(sent.first()), (QJsonObject{{"fingerprints", QJsonArray()}}));
        QCOMPARE(log.count(QtWarningMsg, "No addonId found!"), 1);
        QCOMPARE(ready.size() + failed.size(), 0);
    }

    void hashMapAnswersFoldersAndInvalidEntries()
    {
        Folder folder;
        QVERIFY(folder.mods.mkdir("a-folder"));
        Resource directory{QFileInfo(folder.mods.filePath("a-folder"))};
        Resource missing{QFileInfo(folder.mods.filePath("missing.jar"))};
        m_server.serve("/v2/version_files", Reply::ok("{}"));
        // The keys stand for hashes the caller already has. Neither entry gets as far as a lookup:
        // the folder is answered as ready, the missing file as failed.
        QHash<QString, Resource*> known{{"1", &directory}, {"2", &missing}};
        EnsureMetadataTask task(known, folder.index, ModPlatform::ResourceProvider::MODRINTH);
        Answers answers(task);
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        QCOMPARE(answers.ready, QStringList{"a-folder"});
        QCOMPARE(answers.failed, QStringList{"missing.jar"});
        // The request is sent all the same, with an empty list of hashes.
        QVERIFY(stringsOf(bodyOf(m_server.received("/v2/version_files").first()).value("hashes")).isEmpty());
    }

    void abortSilencesTheTask()
    {
        Folder folder;
        folder.add("a.jar", "a");
        // The slow answer keeps the request open, so that the abort falls in the middle of it.
        m_server.serve("/v2/version_files", Reply::slow("{}", 1, 500));
        QList<Resource*> resources = folder.all();
        EnsureMetadataTask task(resources, folder.index, ModPlatform::ResourceProvider::MODRINTH);
        // Hashing is finished first, so that the abort meets the task itself and not this stage.
        QVERIFY(runToEnd(*task.hashingTask()));
        // A QSignalSpy cannot be copied, so the list holds pointers, and the loop at the end
        // deletes them.
        QList<QSignalSpy*> spies{new QSignalSpy(&task, &EnsureMetadataTask::metadataReady),
                                 new QSignalSpy(&task, &EnsureMetadataTask::metadataFailed),
                                 new QSignalSpy(&task, &Task::succeeded),
                                 new QSignalSpy(&task, &Task::failed),
                                 new QSignalSpy(&task, &Task::aborted),
                                 new QSignalSpy(&task, &Task::finished)};
        task.start();
        // Waits until the server has the request; an earlier abort would not test one under way.
        QTRY_COMPARE(m_server.hits("/v2/version_files"), 1);
        QVERIFY(task.abort());
        // Gives late or queued signals time to arrive before the counts are checked. Even aborted
        // and finished must stay silent, although abort returns true.
        QTest::qWait(50);
        for (QSignalSpy* spy : spies) {
            QCOMPARE(spy->size(), 0);
            delete spy;
        }
    }
};

// The QCoreApplication made here provides the event loop that the network requests and the waiting
// need.
QTEST_GUILESS_MAIN(EnsureMetadataTaskTest)
#include "EnsureMetadataTaskTest.moc"
