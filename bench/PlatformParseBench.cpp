// Reading platform answers: a Modrinth search page of 100 hits, a Modrinth version list of 5,000
// versions through the version driver, and 200 dependency look-ups six at a time against a loopback
// server that answers each after a delay; a CurseForge search page of 100 projects, a CurseForge file
// list of 5,000 files read and sorted, and the newest suitable file among them.
//   PlatformParseBench [--runs N] [--delay MS]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QThread>

#include <malloc.h>

#include <functional>
#include <memory>

#include "BenchSupport.h"
#include "PeakMemory.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlameVersionReader.h"
#include "platforms/ModrinthAPI.h"
#include "tasks/ConcurrentTask.h"

namespace {

constexpr int searchHits = 100;
constexpr int versionCount = 5000;
constexpr int lookups = 200;
constexpr int lookupWidth = 6;

// A fixture of the test programs, by its path below tests/fixtures.
QJsonDocument fixture(const QString& path)
{
    QFile file(QStringLiteral(QUOR_SOURCE_DIR "/tests/fixtures/") + path);
    if (!file.open(QIODevice::ReadOnly))
        BenchSupport::fail("Cannot read the fixture " + path);
    return QJsonDocument::fromJson(file.readAll());
}

QJsonDocument recorded(const QString& name)
{
    return fixture(QStringLiteral("real/api/modrinth/") + name);
}

// A date of its own for copy i, out of order.
QString dateOf(int i)
{
    return QStringLiteral("20%1-01-01T00:00:00Z").arg(10 + (i * 7919) % 89);
}

// Copies of the sample objects; mark gives copy i an id and a date of its own.
QJsonArray copies(const QJsonArray& samples, int count, const std::function<void(QJsonObject&, int)>& mark)
{
    QJsonArray result;
    for (int i = 0; i < count; ++i) {
        QJsonObject object = samples.at(i % samples.size()).toObject();
        mark(object, i);
        result.append(object);
    }
    return result;
}

QJsonArray copies(const QJsonArray& recordedObjects, int count, const char* idKey)
{
    return copies(recordedObjects, count, [idKey](QJsonObject& object, int i) {
        object[idKey] = QStringLiteral("id%1").arg(i, 6, 10, QLatin1Char('0'));
        if (object.contains("date_published"))
            object["date_published"] = dateOf(i);
    });
}

// The CurseForge file objects written for the tests, numbered and dated one by one. With trimmed, two
// members that the reader passes over are left out, which gives a list of about 2.4 MB, the size the
// goals were set for; the full objects make about 3.1 MB.
QJsonArray curseForgeFiles(int count, bool trimmed)
{
    return copies(fixture("curseforge/files.json").object().value("data").toArray(), count, [trimmed](QJsonObject& object, int i) {
        object["id"] = 4000000 + i;
        object["fileDate"] = dateOf(i);
        if (trimmed) {
            object.remove("sortableGameVersions");
            object.remove("modules");
        }
    });
}

// Hands freed memory back first, so that a later peak counts what was really needed anew.
void resetPeakResident()
{
    malloc_trim(0);
    TestSupport::resetPeakMemory();
}

struct Server {
    QThread thread;
    TestHttpServer* server = new TestHttpServer();

    Server()
    {
        server->moveToThread(&thread);
        thread.start();
        bool listening = false;
        QMetaObject::invokeMethod(
            server, [&] { listening = server->start(); }, Qt::BlockingQueuedConnection);
        if (!listening)
            BenchSupport::fail("The test server could not listen on 127.0.0.1");
    }
    ~Server()
    {
        QMetaObject::invokeMethod(
            server, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    void serve(const QString& path, const TestHttpServer::Reply& reply)
    {
        QMetaObject::invokeMethod(
            server, [&] { server->serve(path, reply); }, Qt::BlockingQueuedConnection);
    }
};

// Best time of reading a search page of searchHits entries, whose array stands under arrayKey.
double readSearchPage(int runs, const QString& platform, const ResourceAPI& api, const QString& arrayKey, const QJsonArray& entries)
{
    const QByteArray page = QJsonDocument(QJsonObject{{arrayKey, entries}}).toJson(QJsonDocument::Compact);
    const auto parse = api.searchProjects({}).second;
    BenchSupport::out() << platform << " search page of " << searchHits << " entries, " << page.size() / 1024 << " KiB\n";
    return BenchSupport::bestOf(runs, [&] {
        const auto packs = parse(page);
        if (!packs || packs->size() != searchHits)
            BenchSupport::fail("The search page did not read");
    });
}

double searchPage(int runs)
{
    const QJsonArray hits = copies(recorded("search-projects.json").object().value("hits").toArray(), searchHits, "project_id");
    return readSearchPage(runs, "Modrinth", ModrinthAPI::get(), "hits", hits);
}

// Times and memory of the runs.
struct Readings {
    QList<double> ms;
    QList<double> mib;
};

// Time from the reply's arrival to the sorted list in onSucceed, and the memory the reading took.
Readings versionList(Server& server, int runs)
{
    const QJsonArray versions = copies(recorded("project-versions.lithium.json").array(), versionCount, "id");
    const QByteArray reply = QJsonDocument(versions).toJson(QJsonDocument::Compact);
    BenchSupport::out() << "Modrinth version list of " << versionCount << " versions, " << reply.size() / 1024 << " KiB\n";
    server.serve("/v2/project/gvQqBUqZ/version", TestHttpServer::Reply::ok(reply));
    auto pack = std::make_shared<ModPlatform::IndexedPack>();
    pack->addonId = "gvQqBUqZ";
    Readings readings;
    for (int run = 0; run < runs; ++run) {
        qint64 memory = 0;
        QElapsedTimer timer;
        qint64 peakBefore = 0;
        qsizetype delivered = 0;
        double elapsed = 0;
        ResourceAPI::VersionSearchArgs args{pack, std::nullopt, {}, ModPlatform::ResourceType::MOD, true};
        auto job = ModrinthAPI::get().getProjectVersions(
            args, {[&](QList<ModPlatform::IndexedVersion>& list) {
                       elapsed = timer.nsecsElapsed() / 1e6;
                       delivered = list.size();
                       memory = TestSupport::peakMemory() - peakBefore;
                   },
                   [](const QString& reason, int) { BenchSupport::fail("The version list failed: " + reason); },
                   {}});
        // The request ends just before the job, with the whole reply in memory: reading starts there.
        QObject::connect(job.get(), &Task::stepProgress, job.get(), [&](const TaskStepProgress& step) {
            if (step.state == TaskStepState::Succeeded) {
                resetPeakResident();
                peakBefore = TestSupport::peakMemory();
                timer.start();
            }
        });
        BenchSupport::runTask(*job);
        if (delivered != versionCount)
            BenchSupport::fail(QStringLiteral("The version list gave %1 versions").arg(delivered));
        readings.ms.append(elapsed);
        readings.mib.append(memory / 1024.0);
    }
    return readings;
}

double curseForgeSearchPage(int runs)
{
    const QJsonArray projects = copies(QJsonArray{fixture("curseforge/mod.json").object().value("data")}, searchHits,
                                       [](QJsonObject& object, int i) { object["id"] = 200000 + i; });
    return readSearchPage(runs, "CurseForge", FlameAPI::get(), "data", projects);
}

// From the reply bytes to the sorted version list, and the memory that took; the list of the last run
// is kept for the latest-file choice.
Readings curseForgeFileList(int runs, bool trimmed, ModPlatform::IndexedPack& pack)
{
    const QByteArray reply = QJsonDocument(QJsonObject{{"data", curseForgeFiles(versionCount, trimmed)}}).toJson(QJsonDocument::Compact);
    BenchSupport::out() << "CurseForge file list of " << versionCount << " files, " << reply.size() / 1024 << " KiB\n";
    Readings readings;
    for (int run = 0; run < runs; ++run) {
        pack.versions = {};
        resetPeakResident();
        const qint64 peakBefore = TestSupport::peakMemory();
        QElapsedTimer timer;
        timer.start();
        // The array alone is left of the document, so that reading it can let go of what it read.
        QJsonArray files = QJsonDocument::fromJson(reply).object().value("data").toArray();
        if (!FlameMod::loadIndexedPackVersions(pack, std::move(files)) || pack.versions.size() != versionCount)
            BenchSupport::fail("The CurseForge file list did not read");
        readings.ms.append(timer.nsecsElapsed() / 1e6);
        readings.mib.append((TestSupport::peakMemory() - peakBefore) / 1024.0);
    }
    return readings;
}

double curseForgeLatest(int runs, const QList<ModPlatform::IndexedVersion>& files)
{
    return BenchSupport::bestOf(runs, [&] {
        if (!FlameAPI::getLatestVersion(files, {ModLoaderType::Fabric}, {ModLoaderType::Forge}, true, {}))
            BenchSupport::fail("No newest file was chosen");
    });
}

double dependencyLookups(Server& server, int delayMs)
{
    const QJsonArray candidates = copies(recorded("project-versions.lithium.json").array(), 5, "id");
    const QByteArray reply = QJsonDocument(candidates).toJson(QJsonDocument::Compact);
    server.serve("/v2/project/gvQqBUqZ/version",
                 delayMs > 0 ? TestHttpServer::Reply::slow(reply, int(reply.size()), delayMs) : TestHttpServer::Reply::ok(reply));
    const ResourceAPI::DependencySearchArgs args{
        {QVariant("gvQqBUqZ"), ModPlatform::DependencyType::REQUIRED, {}}, Version("1.20.4"), {ModLoaderType::Fabric}, false};
    int answered = 0;
    ConcurrentTask all("dependencies", lookupWidth);
    for (int i = 0; i < lookups; ++i) {
        all.addTask(ModrinthAPI::get().getDependencyVersion(
            args, {[&answered](ModPlatform::IndexedVersion& version) { answered += version.fileId.isValid() ? 1 : 0; },
                   [](const QString& reason, int) { BenchSupport::fail("A dependency look-up failed: " + reason); },
                   {}}));
    }
    QElapsedTimer timer;
    timer.start();
    BenchSupport::runTask(all);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (answered != lookups)
        BenchSupport::fail(QStringLiteral("%1 of %2 look-ups found a version").arg(answered).arg(lookups));
    return elapsed;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"runs", "Best of N runs.", "N", "10"});
    parser.addOption({"delay", "Delay of every dependency answer, in milliseconds.", "MS", "20"});
    parser.process(app);
    const int runs = parser.value("runs").toInt();
    const int delay = parser.value("delay").toInt();

    // Per-request debug lines would measure the console instead.
    QLoggingCategory::setFilterRules("launcher.*.debug=false\nlauncher.task.info=false");

    Server server;
    TestNetEnvironment environment;
    environment.addresses.modrinthApiUrl = server.server->url("/v2").toString();

    const double searchMs = searchPage(runs);
    BenchSupport::out() << "read in " << searchMs << " ms (goal 3 ms)\n";
    const Readings versions = versionList(server, runs);
    BenchSupport::out() << versionCount << " versions read, filtered and sorted: " << BenchSupport::spread(versions.ms)
                        << " ms (goal 100 ms), " << BenchSupport::spread(versions.mib)
                        << " MiB more at the peak (goal 20 MiB; min / median / max)\n";
    const double ideal = double((lookups + lookupWidth - 1) / lookupWidth) * delay;
    const double delayed = dependencyLookups(server, delay);
    BenchSupport::out() << lookups << " dependency look-ups, " << lookupWidth << " at a time, answers after " << delay << " ms: " << delayed
                        << " ms (ideal " << ideal << " ms, goal " << 1.3 * ideal << " ms)\n";
    const double undelayed = dependencyLookups(server, 0);
    BenchSupport::out() << "cost per look-up without delay: " << undelayed / lookups << " ms (goal < 1 ms)\n";

    const double curseForgeSearchMs = curseForgeSearchPage(runs);
    BenchSupport::out() << "read in " << curseForgeSearchMs << " ms (goal 3 ms)\n";
    ModPlatform::IndexedPack pack;
    for (const bool trimmed : {true, false}) {
        const Readings files = curseForgeFileList(runs, trimmed, pack);
        BenchSupport::out() << versionCount << " files parsed, read and sorted: " << BenchSupport::spread(files.ms) << " ms (goal 100 ms), "
                            << BenchSupport::spread(files.mib) << " MiB more at the peak (goal 20 MiB at 2.4 MB; min / median / max)\n";
    }
    const double latestMs = curseForgeLatest(runs, pack.versions);
    BenchSupport::out() << "newest suitable file of " << versionCount << " with the loader check: " << latestMs << " ms (goal < 5 ms)\n";
    return 0;
}
