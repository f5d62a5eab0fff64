// The update review of a big instance against the loopback server, every answer 20 ms late: 200 mods with
// metadata (100 on Modrinth, 100 on CurseForge), 50 of them with updates (25 on each), whose new files need
// 20 mods not installed yet (10 on each platform). Measured from checkCandidates() to the filled tree, the
// median of the runs:
// - the wall time, beside the bound that the one-at-a-time CurseForge changelogs of the dependencies set
//   (one round trip each, after every other step has ended);
// - the time outside the progress windows at no latency: building and sorting the tree, with the ten
//   CurseForge dependency changelogs from the loopback server;
// - the longest stall of the GUI thread.
//   UpdateReviewBench [--runs N] [--latency MS]

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "BenchInstance.h"
#include "BenchSupport.h"
#include "LoopbackServer.h"
#include "PlatformAnswers.h"
#include "StallProbe.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "app/Application.h"
#include "components/Component.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "resources/Mod.h"
#include "resources/ModFolderModel.h"
#include "settings/INISettingsObject.h"
#include "ui/dialogs/ResourceUpdateDialog.h"
#include "utils/Hashing.h"
#include "versionfiles/VersionFile.h"

#include <QTreeWidget>

using Reply = TestHttpServer::Reply;
using PlatformAnswers::FlameFile;
using PlatformAnswers::ModrinthVersion;

namespace {

// Fixes the numbering the whole bench relies on: mods 0 to 99 are the Modrinth half, 100 to 199
// the CurseForge half.
constexpr int ModsEach = 100;
// The updates are the first mods of each half, so numbers 0 to 24 and 100 to 124; the rest are
// answered with the version they already have.
constexpr int UpdatesEach = 25;
// Updates pick their dependency by index modulo this number, so 25 updates share 10 dependencies:
// the first five are wanted by three updates each, the others by two. With more dependencies than
// updates, some would never be asked for.
constexpr int DependenciesEach = 10;

// Without latency the plain reply is used, so the second measurement does not go through the
// delaying path at all.
Reply late(const QByteArray& body, int latencyMs)
{
    return latencyMs > 0 ? Reply::slow(body, body.size(), latencyMs) : Reply::ok(body);
}

// The time the progress windows of the review were open.
class ProgressTime : public QObject {
public:
    // Filtering on the application object shows the events of every widget in the GUI thread, so
    // the windows need not be known beforehand. An application must exist before this is
    // constructed.
    ProgressTime() { qApp->installEventFilter(this); }
    ~ProgressTime() override { qApp->removeEventFilter(this); }
    double insideMs() const { return m_inside / 1e6; }

protected:
    // Adds up the spans from Show to Hide; windows open for 300 ms and then 200 ms give 500 ms.
    // Hide is ignored until a first Show has started the clock.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // inherits() compares class names through the meta-object, so subclasses count too and no
        // header of the dialog is needed.
        if (watched->inherits("ProgressDialog") && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            if (event->type() == QEvent::Show)
                m_clock.start();
            else if (m_clock.isValid())
                m_inside += m_clock.nsecsElapsed();
        }
        // The events are only observed; returning true would keep them from the windows.
        return false;
    }

private:
    QElapsedTimer m_clock;
    // In nanoseconds; insideMs() divides by 1e6.
    qint64 m_inside = 0;
};

// What the set-up shares with every run. mods owns the objects and resources points at them in the
// same order, so mods must outlive each dialog; growing the vector moves only the unique_ptrs, not
// the mods behind them.
struct Bench {
    TestHttpServer& server;
    MinecraftInstance& instance;
    std::vector<std::unique_ptr<Mod>> mods;
    QList<Resource*> resources;
};

// Writes one jar and attaches its metadata. Must be called with i rising from 0 without gaps,
// because serveModrinth() looks up mod i at position i.
void addMod(Bench& bench, int i, bool flame)
{
    const QString path = QDir(bench.instance.modsRoot()).filePath(QStringLiteral("mod-%1.jar").arg(i));
    // The Modrinth update answer is keyed by the hash of these bytes, so every jar needs its own
    // content.
    const QByteArray data = BenchSupport::sampleData(1024, i);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        BenchSupport::fail("cannot write the jars");
    auto record = std::make_shared<Packwiz::V1::Mod>();
    record->slug = record->name = QStringLiteral("mod-%1").arg(i);
    record->fileName = QFileInfo(path).fileName();
    record->versionNumber = QStringLiteral("1.0");
    record->loaders = {ModLoaderType::Fabric};
    if (flame) {
        record->provider = ModPlatform::ResourceProvider::FLAME;
        // Mod 100 becomes project 1100 with file 11000. serveFlame() rebuilds the same numbers by
        // itself, so both formulas must change together.
        record->projectId = 1000 + i;
        record->fileId = 10 * (1000 + i);
        record->hashFormat = QStringLiteral("sha1");
        record->hash = QStringLiteral("old");
    } else {
        record->projectId = QStringLiteral("project-%1").arg(i);
        record->fileId = QStringLiteral("version-%1").arg(i);
        record->hashFormat = QStringLiteral("sha512");
        // The real hash of the jar, since serveModrinth() uses it as the key of this mod's entry
        // in the update answer.
        record->hash = Hashing::hash(data, Hashing::Algorithm::Sha512);
    }
    auto mod = std::make_unique<Mod>(QFileInfo(path));
    mod->setMetadata(std::move(record));
    // The raw pointer has to be taken before the next line moves the owner away.
    bench.resources.append(mod.get());
    bench.mods.push_back(std::move(mod));
}

// Answers the update check for all Modrinth mods in one body, then gives each dependency a project
// and a version list. Needs the mods to be added already. The bodies are the same on every call,
// so the two measurements differ only in the delay.
void serveModrinth(Bench& bench, int latencyMs)
{
    QJsonObject updates;
    for (int i = 0; i < ModsEach; ++i) {
        const auto& metadata = *bench.mods[i]->metadata();
        ModrinthVersion version;
        version.projectId = metadata.projectId.toString();
        // Mod 3 is offered version-3-new, while mod 30 gets version-30, the one it has installed,
        // and so counts as up to date.
        version.versionId = i < UpdatesEach ? QStringLiteral("version-%1-new").arg(i) : metadata.fileId.toString();
        version.fileName = QStringLiteral("mod-%1%2.jar").arg(i).arg(i < UpdatesEach ? "-2.0" : "");
        // A made-up hash with the 128 hex digits of a SHA-512, distinct for each update: mod 10
        // gets 127 zeros and an "a".
        version.sha512 = i < UpdatesEach ? QStringLiteral("%1").arg(i, 128, 16, QLatin1Char('0')) : metadata.hash;
        // Mods 3, 13 and 23 all ask for dependency-3, so the review also has to merge duplicates.
        if (i < UpdatesEach)
            version.dependencies.append(PlatformAnswers::modrinthDependency(QStringLiteral("dependency-%1").arg(i % DependenciesEach)));
        updates.insert(metadata.hash, version.json());
    }
    bench.server.serve("/v2/version_files/update", late(PlatformAnswers::text(updates), latencyMs));
    for (int j = 0; j < DependenciesEach; ++j) {
        ModrinthVersion version;
        version.projectId = QStringLiteral("dependency-%1").arg(j);
        version.versionId = version.projectId + QStringLiteral("-v");
        version.fileName = version.projectId + QStringLiteral(".jar");
        version.sha512 = QStringLiteral("0");
        bench.server.serve(QStringLiteral("/v2/project/") + version.projectId,
                           late(PlatformAnswers::text(PlatformAnswers::modrinthProject(version.projectId, version.projectId)), latencyMs));
        bench.server.serve(QStringLiteral("/v2/project/%1/version").arg(version.projectId),
                           late(PlatformAnswers::text(QJsonArray{version.json()}), latencyMs));
    }
}

// Wraps a single file in the "data" array of a file list. With the default empty dependencies, the
// chain ends after one level.
QByteArray filesAnswer(const FlameFile& file, const QJsonArray& dependencies = {})
{
    QJsonObject json = file.json();
    json.insert("dependencies", dependencies);
    return PlatformAnswers::text(QJsonObject{{"data", QJsonArray{json}}});
}

// Unlike the Modrinth half, each mod has its own file list and changelog here, so the number of
// requests grows with the number of mods.
void serveFlame(Bench& bench, int latencyMs)
{
    const QByteArray changelog = PlatformAnswers::text(QJsonObject{{"data", "<p>Changes</p>"}});
    for (int i = 0; i < ModsEach; ++i) {
        // Repeats the numbering of addMod(): i = 0 is mod 100, so project 1100.
        const int project = 1000 + ModsEach + i;
        const bool update = i < UpdatesEach;
        FlameFile file;
        file.projectId = project;
        // For i = 3 the installed file is 11030 and the served one 11031, an update; for i = 30
        // both are 11300.
        file.fileId = 10 * project + (update ? 1 : 0);
        file.fileName = QStringLiteral("mod-%1.jar").arg(ModsEach + i);
        file.sha1 = update ? QStringLiteral("new") : QStringLiteral("old");
        QJsonArray dependencies;
        if (update)
            dependencies.append(QJsonObject{{"modId", 9000 + i % DependenciesEach}, {"relationType", 3}});
        bench.server.serve(QStringLiteral("/v1/mods/%1/files").arg(project), late(filesAnswer(file, dependencies), latencyMs));
        bench.server.serve(QStringLiteral("/v1/mods/%1/files/%2/changelog").arg(project).arg(file.fileId), late(changelog, latencyMs));
    }
    // Projects 9000 to 9009 stay clear of the mods' 1100 to 1199, so no path is served for both.
    for (int j = 0; j < DependenciesEach; ++j) {
        const int project = 9000 + j;
        FlameFile file;
        file.projectId = project;
        file.fileId = 10 * project;
        file.fileName = QStringLiteral("dependency-%1.jar").arg(project);
        file.sha1 = QStringLiteral("dep");
        bench.server.serve(
            QStringLiteral("/v1/mods/%1").arg(project),
            late(PlatformAnswers::text(QJsonObject{{"data", PlatformAnswers::flameProject(project, file.fileName)}}), latencyMs));
        bench.server.serve(QStringLiteral("/v1/mods/%1/files").arg(project), late(filesAnswer(file), latencyMs));
        // These ten changelogs are the ones behind the bound that main() prints.
        bench.server.serve(QStringLiteral("/v1/mods/%1/files/%2/changelog").arg(project).arg(file.fileId), late(changelog, latencyMs));
    }
}

struct Run {
    double wallMs = 0;
    double outsideMs = 0;
    qint64 stallMs = 0;
    int rows = 0;
};

// Runs one review with a fresh dialog, so no dialog state carries over between runs. The dialog is
// built before the clock starts and is therefore not part of the time.
Run review(Bench& bench)
{
    ResourceUpdateDialog dialog(nullptr, &bench.instance, bench.instance.loaderModList(), bench.resources, true, {ModLoaderType::Fabric});
    // Must exist before checkCandidates(), or the first progress window would open unseen and its
    // time would count as outside.
    ProgressTime progress;
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    dialog.checkCandidates();
    Run run;
    // Read once and before anything else, so the later queries do not lengthen the time and
    // outsideMs uses the same end point.
    run.wallMs = clock.nsecsElapsed() / 1e6;
    run.outsideMs = run.wallMs - progress.insideMs();
    run.stallMs = probe.longestMs();
    // An aborted review ends early and would pass for a fast one.
    if (dialog.aborted())
        BenchSupport::fail("the review was aborted");
    // Rows under the first top-level item, printed with the times to show how much the review had
    // to list.
    run.rows = dialog.findChild<QTreeWidget*>()->topLevelItem(0)->childCount();
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"runs", "Median of N runs.", "N", "3"});
    parser.addOption({"latency", "Milliseconds added to every answer.", "MS", "20"});
    parser.process(app);
    const int runs = parser.value("runs").toInt();
    const int latencyMs = parser.value("latency").toInt();

    QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("updatereviewbench-XXXXXX")));
    // The working directory changes before the settings are set up, so relative paths used from
    // here on end up in the temporary folder, which is removed at exit.
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        BenchSupport::fail("cannot work in the temporary folder");
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    BenchSupport::dropMessages();

    LoopbackServer loopback;
    TestNetEnvironment environment;
    // The prefixes /v2 and /v1 must match the paths registered in serveModrinth() and
    // serveFlame().
    environment.addresses.modrinthApiUrl = loopback.server().url("/v2").toString();
    environment.addresses.flameApiBaseUrl = loopback.server().url("/v1").toString();
    environment.flameKey = QStringLiteral("bench");
    // Without retries, a failed request cannot add repeated round trips to the measured time.
    environment.retryLimit = 0;
    environment.concurrentDownloads = Net::defaultConcurrentDownloads;

    auto instance = BenchSupport::makeFabricInstance(app, work.filePath(QStringLiteral("instance")));
    // addMod() opens its files in this folder, and QFile does not create missing directories.
    QDir().mkpath(instance->modsRoot());
    Bench bench{loopback.server(), *instance, {}, {}};
    for (int i = 0; i < 2 * ModsEach; ++i)
        addMod(bench, i, i >= ModsEach);

    // Registers the answers for one latency, then repeats the review on the same mods. The row
    // count is that of the last run.
    const auto measure = [&](int latency) {
        serveModrinth(bench, latency);
        serveFlame(bench, latency);
        QList<double> wall, outside, stall;
        int rows = 0;
        for (int run = 0; run < runs; ++run) {
            const Run result = review(bench);
            wall.append(result.wallMs);
            outside.append(result.outsideMs);
            stall.append(double(result.stallMs));
            rows = result.rows;
        }
        return std::tuple{wall, outside, stall, rows};
    };

    const auto [wall, outside, stall, rows] = measure(latencyMs);
    BenchSupport::out() << QStringLiteral("review of %1 mods (%2 updates, %3 new dependencies), %4 ms per answer: %5 rows\n")
                               .arg(2 * ModsEach)
                               .arg(2 * UpdatesEach)
                               .arg(2 * DependenciesEach)
                               .arg(latencyMs)
                               .arg(rows);
    BenchSupport::out() << QStringLiteral("  wall time, checkCandidates() to the filled tree: %1 ms (min / median / max %2)\n")
                               .arg(BenchSupport::median(wall), 0, 'f', 0)
                               .arg(BenchSupport::spread(wall, 0));
    // Computed, not measured: 10 x 20 ms = 200 ms by default, a floor to compare the wall time
    // with.
    BenchSupport::out() << QStringLiteral("  bound of the one-at-a-time CurseForge dependency changelogs: %1 x %2 ms = %3 ms\n")
                               .arg(DependenciesEach)
                               .arg(latencyMs)
                               .arg(DependenciesEach * latencyMs);
    BenchSupport::out() << QStringLiteral("  longest GUI-thread stall: %1 ms\n").arg(BenchSupport::median(stall), 0, 'f', 0);
    // Serves everything again without delay, so what remains is mostly local work.
    const auto [wall0, outside0, stall0, rows0] = measure(0);
    BenchSupport::out() << QStringLiteral(
                               "  at no latency: wall %1 ms; outside the progress windows (tree build and sort, %2 local changelog "
                               "answers) %3 ms; longest stall %4 ms\n")
                               .arg(BenchSupport::median(wall0), 0, 'f', 0)
                               .arg(DependenciesEach)
                               .arg(BenchSupport::median(outside0), 0, 'f', 1)
                               .arg(BenchSupport::median(stall0), 0, 'f', 0);
    BenchSupport::out().flush();
    return 0;
}
