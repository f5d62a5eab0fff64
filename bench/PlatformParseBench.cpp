// Reading platform answers: a search page of 100 hits, a version list of 5,000 versions through the
// version driver, and 200 dependency look-ups six at a time against a loopback server that answers
// each after a delay.
//   PlatformParseBench [--runs N] [--delay MS]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QThread>

#include <memory>

#include "BenchSupport.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "platforms/ModrinthAPI.h"
#include "tasks/ConcurrentTask.h"

namespace {

constexpr int searchHits = 100;
constexpr int versionCount = 5000;
constexpr int lookups = 200;
constexpr int lookupWidth = 6;

QJsonDocument recorded(const QString& name)
{
    QFile file(QStringLiteral(QUOR_SOURCE_DIR "/tests/fixtures/real/api/modrinth/") + name);
    if (!file.open(QIODevice::ReadOnly))
        BenchSupport::fail("Cannot read the recorded answer " + name);
    return QJsonDocument::fromJson(file.readAll());
}

// Copies of the recorded objects, each with an id and a date of its own.
QJsonArray copies(const QJsonArray& recordedObjects, int count, const char* idKey)
{
    QJsonArray result;
    for (int i = 0; i < count; ++i) {
        QJsonObject object = recordedObjects.at(i % recordedObjects.size()).toObject();
        object[idKey] = QStringLiteral("id%1").arg(i, 6, 10, QLatin1Char('0'));
        if (object.contains("date_published"))
            object["date_published"] = QStringLiteral("20%1-01-01T00:00:00Z").arg(10 + (i * 7919) % 89);
        result.append(object);
    }
    return result;
}

// Peak resident memory, in KiB, since the last reset.
qint64 peakResidentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void resetPeakResident()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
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

double searchPage(int runs)
{
    const QJsonArray hits = copies(recorded("search-projects.json").object().value("hits").toArray(), searchHits, "project_id");
    const QByteArray page = QJsonDocument(QJsonObject{{"hits", hits}}).toJson(QJsonDocument::Compact);
    const auto parse = ModrinthAPI::get().searchProjects({}).second;
    BenchSupport::out() << "search page of " << searchHits << " hits, " << page.size() / 1024 << " KiB\n";
    return BenchSupport::bestOf(runs, [&] {
        const auto packs = parse(page);
        if (!packs || packs->size() != searchHits)
            BenchSupport::fail("The search page did not read");
    });
}

// Time from the reply's arrival to the sorted list in onSucceed, and the memory the reading took.
std::pair<double, qint64> versionList(Server& server, int runs)
{
    const QJsonArray versions = copies(recorded("project-versions.lithium.json").array(), versionCount, "id");
    server.serve("/v2/project/gvQqBUqZ/version", TestHttpServer::Reply::ok(QJsonDocument(versions).toJson(QJsonDocument::Compact)));
    auto pack = std::make_shared<ModPlatform::IndexedPack>();
    pack->addonId = "gvQqBUqZ";
    double best = -1;
    qint64 memory = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        qint64 peakBefore = 0;
        qsizetype delivered = 0;
        double elapsed = 0;
        ResourceAPI::VersionSearchArgs args{pack, std::nullopt, {}, ModPlatform::ResourceType::MOD, true};
        auto job = ModrinthAPI::get().getProjectVersions(
            args, {[&](QList<ModPlatform::IndexedVersion>& list) {
                       elapsed = timer.nsecsElapsed() / 1e6;
                       delivered = list.size();
                       memory = qMax(memory, peakResidentKiB() - peakBefore);
                   },
                   [](const QString& reason, int) { BenchSupport::fail("The version list failed: " + reason); },
                   {}});
        // The request ends just before the job, with the whole reply in memory: reading starts there.
        QObject::connect(job.get(), &Task::stepProgress, job.get(), [&](const TaskStepProgress& step) {
            if (step.state == TaskStepState::Succeeded) {
                resetPeakResident();
                peakBefore = peakResidentKiB();
                timer.start();
            }
        });
        BenchSupport::runTask(*job);
        if (delivered != versionCount)
            BenchSupport::fail(QStringLiteral("The version list gave %1 versions").arg(delivered));
        best = best < 0 ? elapsed : qMin(best, elapsed);
    }
    return {best, memory};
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
    const auto [versionsMs, versionsKiB] = versionList(server, runs);
    BenchSupport::out() << versionCount << " versions read, filtered and sorted: " << versionsMs << " ms (goal 100 ms), "
                        << versionsKiB / 1024.0 << " MiB more at the peak (goal 20 MiB)\n";
    const double ideal = double((lookups + lookupWidth - 1) / lookupWidth) * delay;
    const double delayed = dependencyLookups(server, delay);
    BenchSupport::out() << lookups << " dependency look-ups, " << lookupWidth << " at a time, answers after " << delay << " ms: " << delayed
                        << " ms (ideal " << ideal << " ms, goal " << 1.3 * ideal << " ms)\n";
    const double undelayed = dependencyLookups(server, 0);
    BenchSupport::out() << "cost per look-up without delay: " << undelayed / lookups << " ms (goal < 1 ms)\n";
    return 0;
}
