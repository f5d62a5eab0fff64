/*
 * Runs the jobs of ResourceAPI against a local HTTP server. A small platform class supplies
 * addresses and readers, and an Outcome records which handler was called with what. A typical test
 * serves a reply, makes a job, runs it to its end, and then looks at the outcome, the captured log
 * or the requests the server received. The server and the platform are shared by the tests, so
 * init() puts the platform's switches back and forgets earlier requests before each one.
 */
#include "platforms/ResourceAPI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "../tasks/LogCapture.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "platforms/ModrinthVersionReader.h"

using ModPlatform::IndexedPack;
using ModPlatform::IndexedVersion;
using Reply = TestHttpServer::Reply;
using TestSupport::runToEnd;

namespace {

// A platform on the test server: each request goes to a path of its own, and versions are read as Modrinth's.
class TestPlatform : public ResourceAPI {
public:
    explicit TestPlatform(const TestHttpServer& server) : m_server(server) {}

    // When false, both address methods return nullopt, and the lookups must then make no job.
    bool giveAddresses = true;
    // When true, getProjectExtra() asks for a second request, whose reply becomes the pack's body.
    bool extraRequest = false;

    QList<SortingMethod> getSortingMethods() const override { return {}; }
    bool supportsModLoader(ModLoaderType) const override { return true; }
    JobAndReply getProjects(QList<QString>) const override { return {}; }
    Call<IndexedPack> getProject(const QString& addonId) const override
    {
        // This reader has no error path: a reply that isn't a JSON object gives an empty object,
        // and so a pack with an empty name.
        return {get("/project/" + addonId), [](const QByteArray& bytes) -> std::expected<IndexedPack, QString> {
                    IndexedPack pack;
                    pack.name = QJsonDocument::fromJson(bytes).object().value("name").toString();
                    return pack;
                }};
    }
    std::optional<Call<bool>> getProjectExtra(IndexedPack& pack) const override
    {
        if (!extraRequest)
            return std::nullopt;
        // The reader writes through a reference to the caller's pack, so that pack must stay alive
        // until the extra reply has been read.
        return Call<bool>{get("/extra"), [&pack](const QByteArray& bytes) -> std::expected<bool, QString> {
                              pack.body = QString::fromUtf8(bytes);
                              return true;
                          }};
    }
    Call<QList<IndexedPack>> searchProjects(const SearchArgs&) const override
    {
        // The reply is not looked at. The inner braces make one default pack, so a successful
        // search has exactly one result, which searchJob() counts on.
        return {get("/search"), [](const QByteArray&) -> std::expected<QList<IndexedPack>, QString> { return QList<IndexedPack>{{}}; }};
    }
    std::optional<QString> getVersionsURL(const VersionSearchArgs&) const override
    {
        return giveAddresses ? std::optional(m_server.url("/versions").toString()) : std::nullopt;
    }
    std::optional<QString> getDependencyURL(const DependencySearchArgs&) const override
    {
        return giveAddresses ? std::optional(m_server.url("/dependency").toString()) : std::nullopt;
    }
    std::expected<IndexedVersion, QString> loadIndexedPackVersion(const QJsonObject& obj, ModPlatform::ResourceType) const override
    {
        return Modrinth::loadIndexedPackVersion(obj, "sha512", {});
    }
    JobAndReply getModCategories() const override { return {}; }
    QList<ModPlatform::Category> loadModCategories(const QByteArray&) const override { return {}; }

private:
    Net::Request::Spec get(const QString& path) const { return {Net::Request::Method::GET, m_server.url(path), {}, {}, {}}; }

    const TestHttpServer& m_server;
};

// Builds a version object in the shape that Modrinth::loadIndexedPackVersion reads. The id is also
// used as name, version number and file name, so a test can recognise a version by one word.
QJsonObject versionObject(const QString& id,
                          const QString& date,
                          const QJsonArray& loaders = {"fabric"},
                          const QString& url = "https://cdn.example/a.jar")
{
    QJsonObject file{{"filename", id + ".jar"}, {"primary", true}, {"hashes", QJsonObject{}}};
    // A null url leaves the key out, while an empty one keeps it with an empty text. The
    // "withheld" versions use the second form, as "" is empty but not null.
    if (!url.isNull())
        file["url"] = url;
    return {{"project_id", "P"},        {"id", id},   {"date_published", date}, {"game_versions", QJsonArray{"1.20.1"}},
            {"loaders", loaders},       {"name", id}, {"version_number", id},   {"version_type", "release"},
            {"files", QJsonArray{file}}};
}

QByteArray json(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Keeps the order of the list, so comparing the ids also checks the sorting.
QStringList idsOf(const QList<IndexedVersion>& versions)
{
    QStringList ids;
    for (const auto& version : versions)
        ids.append(version.fileId.toString());
    return ids;
}

// What the handlers of one lookup were called with.
template <typename T>
struct Outcome {
    // Empty until the success handler runs, which keeps an empty list that was delivered apart
    // from no delivery at all.
    std::optional<T> result;
    // The reason and the status code, in the order the failure handler gets them.
    std::optional<std::pair<QString, int>> failure;
    // A count and not a flag, so that a second call for the same abort would show.
    int aborts = 0;

    // The handlers keep a pointer to this Outcome, so it must neither move nor end before the job
    // that calls them. That is why the tests declare it ahead of the job.
    ResourceAPI::Callback<T> callbacks()
    {
        return {[this](T& value) { result = value; }, [this](const QString& reason, int status) { failure = std::pair(reason, status); },
                [this] { aborts++; }};
    }
    bool nothingCalled() const { return !result && !failure && aborts == 0; }
};

ResourceAPI::VersionSearchArgs versionArgs()
{
    // Each call makes a new pack, so a test can drop or change its own without touching another's.
    // The name becomes the first part of the job's object name, "Lithium::Versions".
    auto pack = std::make_shared<IndexedPack>();
    pack->addonId = "P";
    pack->name = "Lithium";
    return {pack, std::nullopt, {}, ModPlatform::ResourceType::MOD, false};
}

// With an empty version the lookup picks from a list of candidates; with an id it asks for that
// one version, and the reply is then a single object.
ResourceAPI::DependencySearchArgs dependencyArgs(const QSet<ModLoaderType>& loaders = {ModLoaderType::Fabric}, const QString& version = {})
{
    return {{QVariant("P7dR8mSH"), ModPlatform::DependencyType::REQUIRED, version}, Version("1.20.1"), loaders, false};
}

}  // namespace

class ResourceAPITest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;
    // Keeps a reference to m_server. Members are destroyed in reverse order, so it has to stay
    // declared below the server.
    std::unique_ptr<TestPlatform> m_platform;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_platform = std::make_unique<TestPlatform>(m_server);
    }
    void init()
    {
        // projectWithExtraData() compares the full list of received paths, and abort() waits for
        // the first request, so leftovers of an earlier test would mislead both.
        m_server.clearReceived();
        m_platform->giveAddresses = true;
        m_platform->extraRequest = false;
    }

    void versionsNewestFirst_data()
    {
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("bare array") << false;
        QTest::newRow("wrapped in data") << true;
    }
    void versionsNewestFirst()
    {
        QFETCH(bool, wrapped);
        // Served as jan, mar, dec and expected as mar, jan, dec, so neither the served order nor
        // its reverse would pass. "withheld" has the newest date of all, but its file has an empty
        // address, and it must be missing from the result.
        const QJsonArray versions{versionObject("jan", "2024-01-02T10:00:00Z"), versionObject("mar", "2024-03-01T08:00:00Z"),
                                  versionObject("dec", "2023-12-31T23:59:59Z"), versionObject("withheld", "2024-05-01T00:00:00Z", {}, "")};
        m_server.serve("/versions", Reply::ok(wrapped ? json(QJsonObject{{"data", versions}}) : json(versions)));
        Outcome<QList<IndexedVersion>> outcome;
        auto job = m_platform->getProjectVersions(versionArgs(), outcome.callbacks());
        QVERIFY(job);
        QCOMPARE(job->objectName(), "Lithium::Versions");
        QVERIFY(runToEnd(*job));
        QVERIFY(outcome.result);
        QCOMPARE(idsOf(*outcome.result), (QStringList{"mar", "jan", "dec"}));
    }

    void rejectedObjectIsSkipped()
    {
        // Two of the three elements can't be read as versions: an object with nothing but an id,
        // and the number 5. Each costs one warning, and the job still succeeds with the good one.
        m_server.serve("/versions", Reply::ok(json(QJsonArray{QJsonObject{{"id", "bad"}}, versionObject("good", "2024-01-01"), 5})));
        // Has to exist before the job runs, because the warnings are written while the reply is
        // read.
        LogCapture log;
        Outcome<QList<IndexedVersion>> outcome;
        auto job = m_platform->getProjectVersions(versionArgs(), outcome.callbacks());
        QVERIFY(runToEnd(*job));
        QCOMPARE(idsOf(*outcome.result), QStringList{"good"});
        QCOMPARE(log.count(QtWarningMsg, "Error while reading External resource API resource version:"), 2);
    }

    void dependencyChoice_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("versionId");
        QTest::addColumn<QSet<ModLoaderType>>("loaders");
        QTest::addColumn<QString>("chosen");
        // From newest to oldest these are forge (June 2024), withheld (February 2024) and old-any
        // (January 2023), so a choice by date alone would give forge in each row that uses them.
        const QJsonArray candidates{versionObject("old-any", "2023-01-01", {}), versionObject("forge", "2024-06-01", {"forge"}),
                                    versionObject("withheld", "2024-02-01", {"fabric"}, "")};
        const QSet<ModLoaderType> fabric{ModLoaderType::Fabric};
        // forge is newer but has the wrong loader. withheld wins although its address is empty,
        // unlike in versionsNewestFirst(), where such a version is left out.
        QTest::newRow("loader filter, address not needed") << json(candidates) << "" << fabric << "withheld";
        QTest::newRow("no loaders asked: only those listing none") << json(candidates) << "" << QSet<ModLoaderType>{} << "old-any";
        QTest::newRow("wrapped in data") << json(QJsonObject{{"data", candidates}}) << "" << fabric << "withheld";
        QTest::newRow("one version asked") << json(versionObject("exact", "2024-01-01")) << "exact" << fabric << "exact";
        // The same object as in the row above, but no version was asked for. It is then taken as a
        // wrapper without a list, which leaves nothing to choose from.
        QTest::newRow("an object without data") << json(versionObject("exact", "2024-01-01")) << "" << fabric << "";
        QTest::newRow("nothing fits") << json(QJsonArray{versionObject("forge", "2024-06-01", {"forge"})}) << "" << fabric << "";
    }
    void dependencyChoice()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, versionId);
        QFETCH(QSet<ModLoaderType>, loaders);
        QFETCH(QString, chosen);
        m_server.serve("/dependency", Reply::ok(reply));
        Outcome<IndexedVersion> outcome;
        auto job = m_platform->getDependencyVersion(dependencyArgs(loaders, versionId), outcome.callbacks());
        QVERIFY(job);
        QCOMPARE(job->objectName(), "P7dR8mSH::Dependency");
        QVERIFY(runToEnd(*job));
        // Finding no match is not a failure: the success handler still runs, with a version whose
        // fileId is invalid. Callers have to check the fileId before they use the result.
        QVERIFY(outcome.result);
        QCOMPARE(outcome.result->fileId.toString(), chosen);
        QCOMPARE(outcome.result->fileId.isValid(), !chosen.isEmpty());
    }

    void notFoundFails()
    {
        m_server.serve("/versions", Reply::withStatus(404, "no such project"));
        m_server.serve("/dependency", Reply::withStatus(404, "no such project"));
        LogCapture log;
        Outcome<QList<IndexedVersion>> versions;
        auto versionsJob = m_platform->getProjectVersions(versionArgs(), versions.callbacks());
        QVERIFY(runToEnd(*versionsJob));
        QVERIFY(versions.failure);
        QCOMPARE(versions.failure->second, 404);
        // The handler gets the same text that the job keeps as its fail reason, next to the HTTP
        // status.
        QCOMPARE(versions.failure->first, versionsJob->failReason());

        Outcome<IndexedVersion> dependency;
        auto dependencyJob = m_platform->getDependencyVersion(dependencyArgs(), dependency.callbacks());
        QVERIFY(runToEnd(*dependencyJob));
        QVERIFY(dependency.failure);
        QCOMPARE(dependency.failure->second, 404);
    }

    void abort()
    {
        // Slow replies keep the transfers open, so that the abort below meets a request still
        // under way.
        m_server.serve("/versions", Reply::slow("[]", 1, 200));
        m_server.serve("/dependency", Reply::slow("[]", 1, 200));
        Outcome<QList<IndexedVersion>> versions;
        auto versionsJob = m_platform->getProjectVersions(versionArgs(), versions.callbacks());
        Outcome<IndexedVersion> dependency;
        auto dependencyJob = m_platform->getDependencyVersion(dependencyArgs(), dependency.callbacks());
        for (const auto& job : {versionsJob, dependencyJob}) {
            // Without this, the request of the first job would satisfy the wait below for the
            // second job before its own had arrived.
            m_server.clearReceived();
            QSignalSpy finished(job.get(), &Task::finished);
            job->start();
            // Aborting only after the server has seen the request makes this an abort in
            // mid-transfer and not one before the start.
            QTRY_COMPARE(m_server.received().size() > 0, true);
            job->abort();
            // The job may finish inside abort() or later. wait() only notices signals that come
            // after it is called, so the spy's list is checked first.
            QVERIFY(!finished.isEmpty() || finished.wait());
        }
        // The two lookups differ here: an aborted version lookup calls its abort handler once,
        // while an aborted dependency lookup calls no handler at all.
        QCOMPARE(versions.aborts, 1);
        QVERIFY(!versions.result && !versions.failure);
        QVERIFY(dependency.nothingCalled());
    }

    // An array is read element by element: a broken element still fails the whole list.
    void aBrokenVersionOfAnArrayEndsThroughOnFail()
    {
        // The first element is well formed and the second breaks off at "tru". Had the good
        // element been kept, the success handler would have run, but the list must fail as a
        // whole.
        m_server.serve("/versions", Reply::ok(R"([{"id": "a"}, {"id": tru}])"));
        LogCapture log;
        Outcome<QList<IndexedVersion>> versions;
        QVERIFY(runToEnd(*m_platform->getProjectVersions(versionArgs(), versions.callbacks())));
        QVERIFY(!versions.result);
        QVERIFY(versions.failure);
        QVERIFY2(versions.failure->first.startsWith("ResourceAPI::getProjectVersions: Error parsing JSON at: "),
                 qPrintable(versions.failure->first));
        QCOMPARE(log.count(QtWarningMsg, "Error while parsing JSON response for getting versions:"), 1);
    }

    void notJsonEndsThroughOnFail()
    {
        // Two MiB of one letter, so that the amount of the reply that reaches the log can be
        // counted below.
        const QByteArray garbage(2 * 1024 * 1024, 'x');
        m_server.serve("/versions", Reply::ok("<html>maintenance</html>"));
        m_server.serve("/dependency", Reply::ok(garbage));
        LogCapture log;
        Outcome<QList<IndexedVersion>> versions;
        QVERIFY(runToEnd(*m_platform->getProjectVersions(versionArgs(), versions.callbacks())));
        QVERIFY(versions.failure);
        QVERIFY2(versions.failure->first.startsWith("ResourceAPI::getProjectVersions: Error parsing JSON at: "),
                 qPrintable(versions.failure->first));
        // The status is still 200, since the transfer itself went well. A caller can't tell from
        // the status alone that the lookup failed.
        QCOMPARE(versions.failure->second, 200);
        QCOMPARE(log.count(QtWarningMsg, "Error while parsing JSON response for getting versions:"), 1);
        // A short reply must appear in the log in full.
        QCOMPARE(log.count(QtWarningMsg, "<html>maintenance</html>"), 1);

        Outcome<IndexedVersion> dependency;
        QVERIFY(runToEnd(*m_platform->getDependencyVersion(dependencyArgs(), dependency.callbacks())));
        QVERIFY(dependency.failure);
        QVERIFY(!dependency.result);
        QVERIFY(dependency.failure->first.startsWith("ResourceAPI::getDependencyVersions: "));
        QCOMPARE(log.count(QtWarningMsg, "Error while parsing JSON response for getting dependency version:"), 1);
        // Adds up the letter over all captured messages, so text spread over several entries
        // counts too. At most 4096 of the 2097152 bytes sent may show up, which is one in 512.
        qsizetype logged = 0;
        for (const auto& entry : log.entries())
            logged += entry.message.count(QLatin1Char('x'));
        QVERIFY2(logged <= 4096, qPrintable(QString::number(logged)));
    }

    // A refused lookup returns a null job and calls no handler, so the caller has to check the
    // pointer. A missing success handler, a missing pack and a missing failure handler each add
    // one warning, which makes the three counted below.
    void noJobWithoutWhatItNeeds()
    {
        LogCapture log;
        Outcome<QList<IndexedVersion>> versions;
        auto noSucceed = versions.callbacks();
        noSucceed.onSucceed = {};
        QVERIFY(!m_platform->getProjectVersions(versionArgs(), noSucceed));
        auto noPack = versionArgs();
        noPack.pack.reset();
        QVERIFY(!m_platform->getProjectVersions(noPack, versions.callbacks()));
        Outcome<IndexedVersion> dependency;
        auto noFail = dependency.callbacks();
        noFail.onFail = {};
        QVERIFY(!m_platform->getDependencyVersion(dependencyArgs(), noFail));
        QCOMPARE(log.count(QtWarningMsg, "no job was made"), 3);

        // From here on the arguments are complete and only the address is missing, which must also
        // give no job.
        m_platform->giveAddresses = false;
        QVERIFY(!m_platform->getProjectVersions(versionArgs(), versions.callbacks()));
        QVERIFY(!m_platform->getDependencyVersion(dependencyArgs(), dependency.callbacks()));
        QVERIFY(versions.nothingCalled());
        QVERIFY(dependency.nothingCalled());
    }

    void projectWithExtraData_data()
    {
        QTest::addColumn<bool>("extraRequest");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("one request") << false << QStringList{"/project/abc"};
        QTest::newRow("extra request after it") << true << QStringList{"/project/abc", "/extra"};
    }
    void projectWithExtraData()
    {
        QFETCH(bool, extraRequest);
        QFETCH(QStringList, paths);
        m_platform->extraRequest = extraRequest;
        m_server.serve("/project/abc", Reply::slow(R"({"name":"Abc"})", 4, 5));
        m_server.serve("/extra", Reply::ok("long text"));
        // The pack comes back together with the job and is filled in while the job runs. Its
        // addonId is already set before the start; the name and the body are there only after the
        // end.
        auto [job, pack] = m_platform->getProjectTask("abc", true, false);
        QCOMPARE(job->objectName(), "abc::GetProject");
        QCOMPARE(pack->addonId, QVariant("abc"));
        QVERIFY(runToEnd(*job));
        QVERIFY(job->wasSuccessful());
        QStringList received;
        for (const auto& request : m_server.received())
            received.append(request.url.path());
        // The lists are compared in order, so this also shows that the extra request comes after
        // the project's own.
        QCOMPARE(received, paths);
        QCOMPARE(pack->name, "Abc");
        QCOMPARE(pack->body, extraRequest ? "long text" : "");
    }

    void searchJob()
    {
        m_server.serve("/search", Reply::ok("{}"));
        auto [job, results] = m_platform->searchProjectsTask({});
        // The test platform sets no name for itself, so this is the base's default, the same words
        // that appear in the warning of rejectedObjectIsSkipped().
        QCOMPARE(job->objectName(), "External resource API::Search");
        QVERIFY(runToEnd(*job));
        QCOMPARE(results->size(), 1);
    }
};

QTEST_GUILESS_MAIN(ResourceAPITest)
#include "ResourceAPITest.moc"
