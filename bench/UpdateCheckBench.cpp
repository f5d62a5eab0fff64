// The update checks and the dependency resolution on the scale of a big instance, against the loopback
// server:
// - the Modrinth check of 500 mods whose metadata holds their sha512, without latency: two loader passes,
//   500 answers read, 500 update records with their download tasks; wall time and this thread's CPU time;
// - the same check over metadata without sha512: its hashing stage, 8 at once, beside
//   xargs -P 8 sha512sum over the same jars;
// - the CurseForge check of 500 mods at 20 ms per request: the file-list job alone (no updates) beside the
//   ideal ceil(500 / 6) x 20 ms, then with 100 updates, whose changelogs are fetched one at a time, the
//   extra beside 100 x 20 ms;
// - the dependency resolution of 200 chosen mods needing 5 of 100 shared dependencies each, at 20 ms per
//   request, beside lookups x 2 x 20 ms (one lookup at a time), and at no latency per dependency.
//   UpdateCheckBench [--runs N] [--dir FOLDER] [--kib K] [--only PART,...] (modrinth, curseforge, dependencies)

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThreadPool>

#include <time.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "BenchInstance.h"
#include "BenchSupport.h"
#include "LoopbackServer.h"
#include "PlatformAnswers.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "app/Application.h"
#include "components/Component.h"
#include "components/PackProfile.h"
#include "instances/GetModDependenciesTask.h"
#include "instances/MinecraftInstance.h"
#include "net/NetJob.h"
#include "net/Request.h"
#include "resources/FlameCheckUpdate.h"
#include "resources/Mod.h"
#include "resources/ModFolderModel.h"
#include "resources/ModrinthCheckUpdate.h"
#include "settings/INISettingsObject.h"
#include "utils/Hashing.h"
#include "versionfiles/VersionFile.h"

using Reply = TestHttpServer::Reply;

namespace {

// Main writes the jars, hashes them and points the network environment at the loopback server;
// each part then installs its answers on that server, runs the real task and compares the time
// with a reference. The parts share one Bench, whose jars and hashes go by the same index and
// whose mods are rebuilt for every record kind. Each part also checks how many updates or
// dependencies came back, so that a task which found too little cannot pass for a fast one. Routes
// stay on the server until served anew, so a reference over the same paths must be timed before
// the next latency is set.
constexpr int ModCount = 500;
// Used both for the launcher's concurrent task setting and for xargs -P, so that the two sides
// hash with the same width.
constexpr int HashingWidth = 8;
constexpr int LatencyMs = 20;
constexpr int FlameUpdates = 100;
constexpr int ChosenMods = 200;
constexpr int SharedDependencies = 100;
// 200 mods with 5 needs each make 1,000 references to 100 dependencies, so every dependency is
// wanted by 10 mods.
constexpr int DependenciesEach = 5;

// This clock advances only while the calling thread runs: waiting for the network and work on pool
// threads are not in it. Subtract only values taken on the same thread.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// An answer that leaves after the latency; other requests are answered meanwhile.
Reply late(const QByteArray& body, int latencyMs)
{
    return latencyMs > 0 ? Reply::slow(body, body.size(), latencyMs) : Reply::ok(body);
}

// The server and the instance are borrowed and must outlive this object. Entry i of jars and entry
// i of sha512s belong to the same file.
struct Bench {
    TestHttpServer& server;
    MinecraftInstance& instance;
    QStringList jars;
    QStringList sha512s;
    std::vector<std::unique_ptr<Mod>> mods;
    std::vector<Version> gameVersions{Version(QStringLiteral("1.20.1"))};

    // Builds one Mod per jar with the metadata that record(i) returns. The list holds plain
    // pointers into mods, which the next call clears, so a list from an earlier call must not be
    // used after it.
    QList<Resource*> resources(const std::function<Packwiz::V1::Mod(int)>& record)
    {
        mods.clear();
        QList<Resource*> list;
        for (int i = 0; i < jars.size(); ++i) {
            auto mod = std::make_unique<Mod>(QFileInfo(jars[i]));
            mod->setMetadata(std::make_shared<Packwiz::V1::Mod>(record(i)));
            // The pointer is taken before the move. It stays valid afterwards, since moving the
            // unique_ptr or growing the vector does not move the Mod itself.
            list.append(mod.get());
            mods.push_back(std::move(mod));
        }
        return list;
    }
};

// The ids follow the index, so that mod 7 is project-7 at version-7, while the server offers
// version-7-new. Without sha512 the record carries a placeholder sha1, which leaves the check to
// hash the jar itself.
Packwiz::V1::Mod modrinthRecord(const Bench& bench, int i, bool withSha512)
{
    Packwiz::V1::Mod mod;
    mod.slug = mod.name = QStringLiteral("mod-%1").arg(i);
    mod.fileName = QFileInfo(bench.jars[i]).fileName();
    mod.projectId = QStringLiteral("project-%1").arg(i);
    mod.fileId = QStringLiteral("version-%1").arg(i);
    mod.versionNumber = QStringLiteral("1.0");
    mod.loaders = {ModLoaderType::Fabric, ModLoaderType::Quilt};
    mod.hashFormat = withSha512 ? QStringLiteral("sha512") : QStringLiteral("sha1");
    mod.hash = withSha512 ? bench.sha512s[i] : QStringLiteral("0");
    return mod;
}

// The answers are keyed by the sha512 of the installed jar, as the update request is. Even indexes
// go to the Fabric answer and odd ones to the Quilt answer.
void serveModrinthAnswers(Bench& bench)
{
    // Half the files are known for Fabric, the other half only for Quilt: two passes of 250 answers.
    QJsonObject fabric, quilt;
    for (int i = 0; i < ModCount; ++i) {
        PlatformAnswers::ModrinthVersion version;
        version.projectId = QStringLiteral("project-%1").arg(i);
        version.versionId = QStringLiteral("version-%1-new").arg(i);
        version.fileName = QStringLiteral("mod-%1-2.0.jar").arg(i);
        // The index as 128 hex digits, padded with zeros: 255 becomes 126 zeros and "ff". Each
        // offered file thus has a hash of its own, in sha512's length.
        version.sha512 = QStringLiteral("%1").arg(i, 128, 16, QLatin1Char('0'));
        (i % 2 ? quilt : fabric).insert(bench.sha512s[i], version.json());
    }
    const QByteArray fabricAnswer = PlatformAnswers::text(fabric);
    const QByteArray quiltAnswer = PlatformAnswers::text(quilt);
    // Both bodies are built once and captured by value, because the handler is called long after
    // this function has returned. A request naming "quilt" gets the Quilt half, and any other the
    // Fabric half.
    bench.server.serve("/v2/version_files/update", [fabricAnswer, quiltAnswer](const TestHttpServer::Received& request) {
        return Reply::ok(request.body.contains("\"quilt\"") ? quiltAnswer : fabricAnswer);
    });
}

void benchModrinth(Bench& bench, int runs)
{
    serveModrinthAnswers(bench);
    QList<Resource*> list = bench.resources([&](int i) { return modrinthRecord(bench, i, true); });
    // Zero means that no run has been measured yet. The lowest CPU time is kept apart from the
    // best wall time, so the two may come from different runs.
    double cpu = 0;
    size_t updates = 0;
    const double wall = BenchSupport::bestOf(runs, [&] {
        const double before = threadCpuMs();
        {
            ModrinthCheckUpdate check(list, bench.gameVersions, {ModLoaderType::Fabric}, bench.instance.loaderModList(), {});
            BenchSupport::runTask(check);
            updates = check.getUpdates().size();
        }
        // Objects released with deleteLater are destroyed now instead of piling up into the next
        // run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double spent = threadCpuMs() - before;
        cpu = cpu == 0 ? spent : std::min(cpu, spent);
    });
    if (updates != ModCount)
        BenchSupport::fail(QStringLiteral("the Modrinth check found %1 updates").arg(updates));
    BenchSupport::header(QStringLiteral("CPU"));
    BenchSupport::row(QStringLiteral("Modrinth check, %1 mods, 2 passes, wall / this thread's CPU").arg(ModCount), wall, cpu);

    // Without sha512 in the metadata the files are hashed first.
    list = bench.resources([&](int i) { return modrinthRecord(bench, i, false); });
    // One folder is enough for find, since main writes all the jars to the same place.
    const QString folder = QFileInfo(bench.jars.first()).absolutePath();
    // The batch size is rounded up so that there are no more batches than processes: (500 + 7) / 8
    // = 63, which gives seven batches of 63 and a last one of 59. Rounding down to 62 would leave
    // four files for a ninth process.
    const QString xargs = QStringLiteral("find '%1' -name '*.jar' -print0 | xargs -0 -P %2 -n %3 sha512sum > /dev/null")
                              .arg(folder)
                              .arg(HashingWidth)
                              .arg((ModCount + HashingWidth - 1) / HashingWidth);
    // The check is stopped as soon as hashing ends, and the tool reads the same jars. The last
    // callback drains the global thread pool, so that pool work outliving an aborted check does
    // not disturb a later measurement.
    const auto [hashing, reference] = BenchSupport::bestOfSideBySide(
        runs,
        [&] {
            // Until the first request: the hashing stage alone.
            ModrinthCheckUpdate check(list, bench.gameVersions, {ModLoaderType::Fabric}, bench.instance.loaderModList(), {});
            QEventLoop loop;
            // A status beginning with "Waiting" marks the end of the hashing stage. The benchmark
            // depends on that wording: if the task's text changes, this condition must change with
            // it.
            QObject::connect(&check, &Task::status, &loop, [&loop](const QString& status) {
                if (status.startsWith(QLatin1String("Waiting")))
                    loop.quit();
            });
            check.start();
            loop.exec();
            // Ends the check before it goes out of scope, so the update requests are not part of
            // the measured stage.
            check.abort();
        },
        [&] {
            BenchSupport::runTool(QStringLiteral("sh"), {QStringLiteral("-c"), xargs});
        },
        [] { QThreadPool::globalInstance()->waitForDone(); });
    BenchSupport::header(QStringLiteral("xargs -P 8 sha512sum"));
    BenchSupport::row(QStringLiteral("Modrinth check's hashing, %1 jars, %2 at once").arg(ModCount).arg(HashingWidth), hashing, reference);
}

// Starts from the Modrinth record without sha512 and replaces what differs. Ids are numbers here:
// mod 3 is project 1003 with file 10030, and its hash "old" is what the server repeats when there
// is no update.
Packwiz::V1::Mod flameRecord(const Bench& bench, int i)
{
    Packwiz::V1::Mod mod = modrinthRecord(bench, i, false);
    mod.provider = ModPlatform::ResourceProvider::FLAME;
    mod.projectId = 1000 + i;
    mod.fileId = 10 * (1000 + i);
    mod.hash = QStringLiteral("old");
    mod.loaders = {ModLoaderType::Fabric};
    return mod;
}

// The first mods, as many as updates says, get a newer file: for mod 3 the id goes from 10030 to
// 10031 and the hash from "old" to "new". The others are offered the file they already have. A
// second call serves the same file-list paths again with the new answers.
void serveFlameAnswers(Bench& bench, int updates)
{
    for (int i = 0; i < ModCount; ++i) {
        const int project = 1000 + i;
        PlatformAnswers::FlameFile file;
        file.projectId = project;
        file.fileId = 10 * project + (i < updates ? 1 : 0);
        file.fileName = QStringLiteral("mod-%1.jar").arg(i);
        file.sha1 = i < updates ? QStringLiteral("new") : QStringLiteral("old");
        const QByteArray files = PlatformAnswers::text(QJsonObject{{"data", QJsonArray{file.json()}}});
        bench.server.serve(QStringLiteral("/v1/mods/%1/files").arg(project), late(files, LatencyMs));
        // The path holds the offered file's id, so an updated mod's changelog lies under the new
        // id, such as 10031.
        bench.server.serve(QStringLiteral("/v1/mods/%1/files/%2/changelog").arg(project).arg(file.fileId),
                           late(PlatformAnswers::text(QJsonObject{{"data", "<p>Changes</p>"}}), LatencyMs));
    }
}

double timeFlameCheck(Bench& bench, const QList<Resource*>& list, int runs, int updates)
{
    serveFlameAnswers(bench, updates);
    size_t found = 0;
    const double best = BenchSupport::bestOf(runs, [&] {
        // Each run gets its own copy, so whatever a check does to its list reaches neither the
        // next run nor the caller.
        QList<Resource*> resources = list;
        FlameCheckUpdate check(resources, bench.gameVersions, {ModLoaderType::Fabric}, bench.instance.loaderModList(), {});
        BenchSupport::runTask(check);
        found = check.getUpdates().size();
    });
    // With no updates served this also catches false ones, which would fetch changelogs and spoil
    // the base time.
    if (found != size_t(updates))
        BenchSupport::fail(QStringLiteral("the CurseForge check found %1 updates, not %2").arg(found).arg(updates));
    return best;
}

void benchFlame(Bench& bench, int runs)
{
    const QList<Resource*> list = bench.resources([&](int i) { return flameRecord(bench, i); });
    // The run without updates comes first as the base. Subtracting it from the run with 100
    // updates leaves the cost of the changelogs alone.
    const double fileLists = timeFlameCheck(bench, list, runs, 0);
    const double withUpdates = timeFlameCheck(bench, list, runs, FlameUpdates);
    // The ideal sends full batches of this width, with the last partial one counted whole: at a
    // width of 6, ceil(500 / 6) = 84 batches of 20 ms make 1,680 ms. The division is done in
    // double, as integers would lose that last batch.
    const int width = Net::defaultConcurrentDownloads;
    BenchSupport::header(QStringLiteral("ideal"));
    BenchSupport::row(QStringLiteral("CurseForge file lists, %1 mods, %2 ms each, %3 at once").arg(ModCount).arg(LatencyMs).arg(width),
                      fileLists, std::ceil(double(ModCount) / width) * LatencyMs);
    BenchSupport::row(QStringLiteral("CurseForge changelogs of %1 updates, the extra").arg(FlameUpdates), withUpdates - fileLists,
                      FlameUpdates * LatencyMs);
}

// The served paths and the chosen mods' needs both take their ids from here, so they cannot drift
// apart.
QString dependencyId(int index)
{
    return QStringLiteral("dep-%1").arg(index);
}

// Two routes for each dependency, the project and its version list, which are the two requests
// that a lookup makes. Calling it again with another latency serves the same paths anew.
void serveDependencies(Bench& bench, int latencyMs)
{
    for (int d = 0; d < SharedDependencies; ++d) {
        const QString id = dependencyId(d);
        PlatformAnswers::ModrinthVersion version;
        version.projectId = id;
        version.versionId = id + QStringLiteral("-v");
        version.fileName = id + QStringLiteral(".jar");
        version.sha512 = QStringLiteral("0");
        bench.server.serve(QStringLiteral("/v2/project/") + id,
                           late(PlatformAnswers::text(PlatformAnswers::modrinthProject(id, id)), latencyMs));
        bench.server.serve(QStringLiteral("/v2/project/%1/version").arg(id),
                           late(PlatformAnswers::text(QJsonArray{version.json()}), latencyMs));
    }
}

// The mods are only described in memory and need no routes of their own. Their "chosen-" ids
// cannot clash with the "dep-" ids they ask for.
QList<std::shared_ptr<ModPlatform::PackDependency>> chosenMods()
{
    QList<std::shared_ptr<ModPlatform::PackDependency>> chosen;
    for (int i = 0; i < ChosenMods; ++i) {
        auto project = std::make_shared<ModPlatform::IndexedPack>();
        project->addonId = QStringLiteral("chosen-%1").arg(i);
        project->name = project->addonId.toString();
        ModPlatform::IndexedVersion file;
        file.addonId = project->addonId;
        file.fileId = project->addonId.toString() + QStringLiteral("-v");
        file.fileName = project->addonId.toString() + QStringLiteral(".jar");
        file.mcVersion = {QStringLiteral("1.20.1")};
        file.loaders = {ModLoaderType::Fabric};
        // Each mod takes the next five ids and wraps around at 100: mod 0 needs 0 to 4, mod 19
        // needs 95 to 99, and mod 20 starts again at 0.
        for (int k = 0; k < DependenciesEach; ++k)
            file.dependencies.append(
                {dependencyId((DependenciesEach * i + k) % SharedDependencies), ModPlatform::DependencyType::REQUIRED, {}});
        chosen.append(std::make_shared<ModPlatform::PackDependency>(project, file));
    }
    return chosen;
}

// Best wall time of the resolution, and its CPU time on this thread in the same run.
std::pair<double, double> timeDependencies(Bench& bench, int runs, int latencyMs)
{
    serveDependencies(bench, latencyMs);
    const auto chosen = chosenMods();
    qsizetype pending = 0;
    double cpu = 0;
    const double best = BenchSupport::bestOf(runs, [&] {
        const double before = threadCpuMs();
        // The task is built inside the measured part, so its set-up counts as well as its run.
        GetModDependenciesTask task(&bench.instance, bench.instance.loaderModList(), chosen);
        BenchSupport::runTask(task);
        pending = task.pendingDependencies().size();
        const double spent = threadCpuMs() - before;
        cpu = cpu == 0 ? spent : std::min(cpu, spent);
    });
    // The 1,000 references must come down to exactly 100 dependencies. More would mean repeated
    // entries, and fewer that some were not found.
    if (pending != SharedDependencies)
        BenchSupport::fail(QStringLiteral("the dependency resolution found %1 dependencies").arg(pending));
    return {best, cpu};
}

// The same requests as the resolution makes, each in a job of its own, one after another.
double timeBareRequests(Bench& bench, int runs)
{
    // Each job is finished before the next begins, so the 200 requests never overlap and at 20 ms
    // each take at least 4,000 ms. It uses whatever latency serveDependencies set last.
    return BenchSupport::bestOf(runs, [&] {
        for (int d = 0; d < SharedDependencies; ++d) {
            for (const QString& path : {QStringLiteral("/v2/project/%1"), QStringLiteral("/v2/project/%1/version")}) {
                NetJob job(QStringLiteral("bare"));
                job.addNetAction(Net::Request::makeByteArray(bench.server.url(path.arg(dependencyId(d)))).first);
                BenchSupport::runTask(job);
            }
        }
    });
}

void benchDependencies(Bench& bench, int runs)
{
    // The order of these four calls matters. Each bare timing must directly follow the resolution
    // it is compared with, because the next timeDependencies call changes the latency of the
    // routes they share.
    const auto [slow, slowCpu] = timeDependencies(bench, runs, LatencyMs);
    const double bareSlow = timeBareRequests(bench, runs);
    const auto [fast, fastCpu] = timeDependencies(bench, runs, 0);
    const double bareFast = timeBareRequests(bench, runs);
    BenchSupport::header(QStringLiteral("ideal"));
    const QString name =
        QStringLiteral("dependencies of %1 mods, %2 lookups, %3 ms per request").arg(ChosenMods).arg(SharedDependencies).arg(LatencyMs);
    // 100 lookups of two requests at 20 ms each make 4,000 ms when nothing overlaps. A smaller
    // measured time means that requests ran side by side.
    BenchSupport::row(name, slow, SharedDependencies * 2.0 * LatencyMs);
    BenchSupport::header(QStringLiteral("bare jobs"));
    BenchSupport::row(name, slow, bareSlow);
    BenchSupport::row(QStringLiteral("the same at no latency"), fast, bareFast);
    // 30 ms for the resolution against 20 ms for the bare requests would print 0.100 ms per
    // dependency. The CPU figure is not reduced by the bare requests.
    BenchSupport::out() << QString("at no latency, per dependency: %1 ms beyond its two bare requests; this thread's CPU %2 ms in all\n")
                               .arg((fast - bareFast) / SharedDependencies, 0, 'f', 3)
                               .arg(fastCpu / SharedDependencies, 0, 'f', 3);
}

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"runs", "Best of N runs, by turns.", "N", "3"});
    parser.addOption({"dir", "Folder for the jars.", "FOLDER", QDir::tempPath()});
    parser.addOption({"kib", "Size of each jar in KiB.", "K", "1024"});
    parser.addOption({"only", "Only these parts, by commas: modrinth, curseforge, dependencies.", "PARTS"});
    parser.process(app);
    const int runs = parser.value("runs").toInt();
    // At the default of 1,024 KiB the 500 jars take about 500 MiB, which the folder given by --dir
    // must have room for.
    const qsizetype jarSize = parser.value("kib").toLongLong() * 1024;

    QTemporaryDir work(QDir(parser.value("dir")).filePath(QStringLiteral("updatecheckbench-XXXXXX")));
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        BenchSupport::fail(QStringLiteral("cannot work in %1").arg(parser.value("dir")));
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    // Set before any check is built, so that the hashing stage runs as wide as the xargs it is
    // compared with.
    app.settings()->set(QStringLiteral("NumberOfConcurrentTasks"), HashingWidth);
    BenchSupport::dropMessages();

    LoopbackServer loopback;
    TestNetEnvironment environment;
    // The paths end in /v2 and here below in /v1 because the routes served above begin with them.
    environment.addresses.modrinthApiUrl = loopback.server().url("/v2").toString();
    environment.addresses.flameApiBaseUrl = loopback.server().url("/v1").toString();
    // Without a key the CurseForge checks send nothing.
    environment.flameKey = QStringLiteral("bench-key");
    // With no retries a failed request shows up as a failure instead of quietly lengthening a run.
    environment.retryLimit = 0;
    // The same constant that benchFlame uses for its ideal, so the measured and the computed width
    // agree.
    environment.concurrentDownloads = Net::defaultConcurrentDownloads;

    auto instance = BenchSupport::makeFabricInstance(app, work.filePath(QStringLiteral("instance")));
    // The server and the instance are declared before the bench that refers to them, and so are
    // destroyed after it. The three empty lists are the jars, hashes and mods, while gameVersions
    // keeps its default.
    Bench bench{loopback.server(), *instance, {}, {}, {}};
    QDir().mkpath(instance->modsRoot());
    for (int i = 0; i < ModCount; ++i) {
        const QString path = QDir(instance->modsRoot()).filePath(QStringLiteral("mod-%1.jar").arg(i));
        // The index varies the content from jar to jar. The hashes have to differ, since the
        // Modrinth answers are keyed by them and two equal jars would share one entry, leaving
        // fewer than 500 updates.
        const QByteArray data = BenchSupport::sampleData(jarSize, i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            BenchSupport::fail("cannot write the jars");
        bench.jars.append(path);
        // Hashed from memory while the data is at hand, and appended together with the path to
        // keep the two lists aligned.
        bench.sha512s.append(Hashing::hash(data, Hashing::Algorithm::Sha512));
    }

    // No --only means all parts. A list runs just the parts it names, always in the order below,
    // whatever order they were given in.
    const QStringList only = parser.value("only").split(u',', Qt::SkipEmptyParts);
    if (only.isEmpty() || only.contains(QLatin1String("modrinth")))
        benchModrinth(bench, runs);
    if (only.isEmpty() || only.contains(QLatin1String("curseforge")))
        benchFlame(bench, runs);
    if (only.isEmpty() || only.contains(QLatin1String("dependencies")))
        benchDependencies(bench, runs);
    return 0;
}
