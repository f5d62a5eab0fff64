// A CurseForge pack of 300 mods (256 KiB to 4 MiB each, about 400 MB) imported from its archive through the
// instance import and the instance list's staging, against a loopback CurseForge that answers every request
// after 20 ms, beside curl --parallel --parallel-max 6 fetching the same addresses plus sha1sum over the files,
// by turns. Also: the metadata stage (from the last file's arrival to the end of the import), the longest gap
// of a 10 ms timer on the GUI thread, whether the progress of each phase only grows, and the peak resident
// memory over the idle process.
//   FlamePackImportBench [--mods N] [--runs N] [--latency MS]   (files go into TMPDIR)

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "../tests/instances/InstanceTestSupport.h"
#include "ArchiveFixtures.h"
#include "BenchSupport.h"
#include "LoopbackServer.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "filesystem/FileOps.h"
#include "instances/InstanceList.h"
#include "modpacks/InstanceImportTask.h"
#include "settings/SettingsObject.h"
#include "utils/Hashing.h"

namespace {

// Mod i is served body i % 16, so mods 0, 16 and 32 share the same bytes and only sixteen bodies
// are generated. The value has to stay above 1, because makeBodies() divides by DistinctBodies -
// 1.
constexpr int DistinctBodies = 16;
constexpr qsizetype SmallestBody = 256 * 1024;
// Used for the import's concurrent downloads as well as for curl, so both sides fetch with the
// same width. The table heading in main() spells the 6 out as text and has to be changed along
// with it.
constexpr int DownloadWidth = 6;

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The bodies the mods share, from 256 KiB to 4 MiB in even steps of their logarithm.
QList<QByteArray> makeBodies()
{
    QList<QByteArray> bodies;
    for (int k = 0; k < DistinctBodies; ++k) {
        // The exponent runs from 0 to 1, so the factor runs from 1 to 16 and each body is about
        // 1.2 times the one before. For k = 0 this gives 262144 bytes, for k = 5 the factor is
        // 2.52 and the size 660561, and for k = 15 it is 4194304.
        const double size = double(SmallestBody) * std::pow(16.0, double(k) / (DistinctBodies - 1));
        bodies.append(BenchSupport::sampleData(qsizetype(size), quint32(k + 1)));
    }
    return bodies;
}

// Serves the file and project lookups and the files of that many mods; the addresses of the files.
QList<QUrl> servePack(TestHttpServer& server, int mods, const QList<QByteArray>& bodies, int latencyMs)
{
    // The file replies and both lookup replies are made here, so the one latency applies to all of
    // them.
    const auto later = [latencyMs](const QByteArray& body) { return TestHttpServer::Reply::slow(body, int(body.size()), latencyMs); };
    QJsonArray files;
    QJsonArray projects;
    QList<QUrl> urls;
    for (int i = 0; i < mods; ++i) {
        const QByteArray& body = bodies.at(i % bodies.size());
        const QString path = QStringLiteral("/files/mod-%1.jar").arg(i);
        server.serve(path, later(body));
        urls.append(server.url(path));
        // The ids tie three places together: mod 7 is file 5000007 of project 300007 here, in the
        // project list below and in the manifest from writeArchive(). Changing an offset in one
        // place means changing it in the others. The SHA-1 is taken from the very body served at
        // this address, so the record matches what gets downloaded, and it is computed during
        // setup, outside the timed runs.
        files.append(QJsonObject{{"id", 5000000 + i},
                                 {"modId", 300000 + i},
                                 {"gameVersions", QJsonArray{"1.20.1", "Forge"}},
                                 {"fileDate", "2024-01-01T00:00:00Z"},
                                 {"displayName", QStringLiteral("Mod %1").arg(i)},
                                 {"downloadUrl", urls.last().toString()},
                                 {"fileName", QStringLiteral("mod-%1.jar").arg(i)},
                                 {"releaseType", 1},
                                 {"hashes", QJsonArray{QJsonObject{{"value", Hashing::hash(body, Hashing::Algorithm::Sha1)}, {"algo", 1}}}},
                                 {"dependencies", QJsonArray()}});
        // The id equals the modId of the file record with the same index, which is how a file
        // finds its project.
        projects.append(QJsonObject{
            {"id", 300000 + i},
            {"name", QStringLiteral("Mod %1").arg(i)},
            {"slug", QStringLiteral("mod-%1").arg(i)},
            {"summary", "A mod"},
            {"classId", 6},
            {"links", QJsonObject{{"websiteUrl", QStringLiteral("https://www.curseforge.com/minecraft/mc-mods/mod-%1").arg(i)}}},
            {"authors", QJsonArray()}});
    }
    // Both lookups have one fixed answer covering the whole pack. The paths start with /v1 because
    // main() sets the API base address to that prefix on the same server.
    server.serve(QStringLiteral("/v1/mods/files"), later(json({{"data", files}})));
    server.serve(QStringLiteral("/v1/mods"), later(json({{"data", projects}})));
    return urls;
}

// Writes a pack whose manifest names the same project and file ids that servePack() answers for,
// plus one small override file, and returns the path of the zip. Both functions must be given the
// same number of mods.
QString writeArchive(const QString& folder, int mods)
{
    QJsonArray list;
    for (int i = 0; i < mods; ++i)
        list.append(QJsonObject{{"projectID", 300000 + i}, {"fileID", 5000000 + i}, {"required", true}});
    const QByteArray manifest =
        json({{"manifestType", "minecraftModpack"},
              {"manifestVersion", 1},
              {"name", "Bench Pack"},
              {"version", "1.0"},
              {"overrides", "overrides"},
              {"minecraft", QJsonObject{{"version", "1.20.1"}, {"modLoaders", QJsonArray{QJsonObject{{"id", "forge-47.2.0"}}}}}},
              {"files", list}});
    const QString path = QDir(folder).filePath(QStringLiteral("Bench Pack.zip"));
    ArchiveFixtures::write(
        path, {ArchiveFixtures::makeFile("manifest.json", manifest), ArchiveFixtures::makeFile("overrides/config/bench.cfg", "setting=1")});
    return path;
}

// What one import measured.
struct ImportRun {
    // The memory figure is the absolute resident size, and main() subtracts the idle size only
    // when printing. The gap is the whole time between two ticks, so an undisturbed run still
    // shows about 10 ms, not 0. The progress flag starts true and can only fall to false.
    double metadataMs = 0;
    qint64 longestGapMs = 0;
    bool progressGrows = true;
    double peakMiB = 0;
};

// Runs one import to its end and watches it from outside, through the progress signal of the
// staging task and a timer on the same thread. The caller has to remove the imported instance
// between calls, since the name given here is the same each time.
ImportRun importOnce(InstanceList& list, const QString& archive, int mods)
{
    auto task = std::make_unique<InstanceImportTask>(QUrl::fromLocalFile(archive), false);
    task->setName(QStringLiteral("Bench Pack"));
    task->setIconKey(QStringLiteral("default"));
    // The name and icon are set first because the move leaves the local pointer empty. From here
    // on only the wrapping task is visible, so the progress watched below is what it reports.
    Task::Ptr staging = list.wrapInstanceTask(std::move(task));

    ImportRun run;
    QElapsedTimer clock;
    clock.start();
    // -1 means that no report of the last file has been seen yet.
    qint64 lastFileArrived = -1;
    qint64 lastCurrent = 0;
    qint64 lastTotal = -1;
    // A drop counts only while the total stays the same: 5 of 300 followed by 3 of 300 clears the
    // flag, but 300 of 300 followed by 0 of 40 does not. The lambda refers to local variables,
    // which is fine as long as the task emits nothing after this function has returned.
    QObject::connect(staging.get(), &Task::progress, [&](qint64 current, qint64 total) {
        // A new phase starts its own count.
        if (total == lastTotal && current < lastCurrent)
            run.progressGrows = false;
        lastCurrent = current;
        lastTotal = total;
        // Each match overwrites the time, so the last report of "mods of mods" is the one that
        // counts as the arrival of the last file.
        if (total == mods && current == mods)
            lastFileArrived = clock.elapsed();
    });
    QElapsedTimer sinceTick;
    // The timer fires only when this thread's event loop gets to run, so work that blocks the
    // thread shows up as a longer gap between two ticks.
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // restart() returns the time since the previous tick and starts the next interval in one
        // step, so no time is lost between the two.
        run.longestGapMs = std::max(run.longestGapMs, sinceTick.restart());
        // Memory is sampled at the ticks, so a peak that comes and goes between two of them is not
        // seen.
        run.peakMiB = std::max(run.peakMiB, BenchSupport::residentMiB());
    });
    sinceTick.start();
    probe.start();
    BenchSupport::runTask(*staging);
    probe.stop();
    // Without such a report there is no moment from which the metadata stage could be measured.
    if (lastFileArrived < 0)
        BenchSupport::fail("the import never reported its last file");
    run.metadataMs = double(clock.elapsed() - lastFileArrived);
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is constructed, because that is when Qt picks its
    // platform plugin. With it the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"mods", "Mods in the pack.", "N", "300"});
    parser.addOption({"runs", "Best of N runs, by turns.", "N", "3"});
    parser.addOption({"latency", "Milliseconds before the server answers a request.", "MS", "20"});
    parser.process(app);
    const int mods = parser.value("mods").toInt();
    const int runs = parser.value("runs").toInt();
    const int latency = parser.value("latency").toInt();
    BenchSupport::dropMessages();

    const QString curl = Curl::program();
    if (curl.isEmpty())
        BenchSupport::fail("curl is not installed");

    InstanceTests::DataDir data;
    if (!data.prepare())
        BenchSupport::fail("cannot make the data folder");
    data.global()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
    data.global()->registerSetting(QStringLiteral("FallbackMRBlockedMods"), true);
    data.global()->registerSetting(QStringLiteral("NumberOfConcurrentTasks"), 10);

    LoopbackServer loopback;
    const QList<QByteArray> bodies = makeBodies();
    const QList<QUrl> urls = servePack(loopback.server(), mods, bodies, latency);
    // Adds up the bodies by the same i % size rule as servePack(), so repeated bodies count once
    // for each mod. The sum only feeds the row's label, in units of 1,000,000 bytes.
    qint64 packBytes = 0;
    for (int i = 0; i < mods; ++i)
        packBytes += bodies.at(i % bodies.size()).size();
    TestNetEnvironment network;
    network.concurrentDownloads = DownloadWidth;
    network.addresses.flameApiBaseUrl = loopback.server().url(QStringLiteral("/v1")).toString();
    // Without a key the import refuses a CurseForge pack at once.
    network.flameKey = QStringLiteral("bench-key");

    const QString archive = writeArchive(data.path(), mods);
    InstanceList list(data.global(), {QStringLiteral("instances")}, nullptr);
    list.loadList();
    // The instance folder plus the name that importOnce() gives the task. The reset step deletes
    // this path, so a name changed there must be changed here too.
    const QString imported = data.path(QStringLiteral("instances/Bench Pack"));

    const QString curlFolder = data.path(QStringLiteral("curl"));
    QList<std::pair<QUrl, QString>> transfers;
    // The same addresses in the same order as the pack, saved under .jar names that the sha1sum
    // pattern below picks up.
    for (int i = 0; i < mods; ++i)
        transfers.append({urls.at(i), QDir(curlFolder).filePath(QStringLiteral("mod-%1.jar").arg(i))});
    const QString config = Curl::writeConfig(data.path(), transfers);

    // Taken after the bodies, the server and the archive exist, so that their memory is part of
    // the idle figure and is not charged to the import.
    const double idleMiB = BenchSupport::residentMiB();
    // The times in the table are the best of the runs, but these figures keep the worst one: the
    // maximum of each number, and the progress flag only if it held in each run. The maxima may
    // come from different runs.
    ImportRun worst;
    const auto [ours, reference] = BenchSupport::bestOfSideBySide(
        runs,
        [&] {
            const ImportRun run = importOnce(list, archive, mods);
            worst.metadataMs = std::max(worst.metadataMs, run.metadataMs);
            worst.longestGapMs = std::max(worst.longestGapMs, run.longestGapMs);
            worst.progressGrows = worst.progressGrows && run.progressGrows;
            worst.peakMiB = std::max(worst.peakMiB, run.peakMiB);
        },
        [&] {
            Curl::run(curl, config, DownloadWidth);
            // A shell is needed for the *.jar pattern and the redirection. The quotes enclose only
            // the folder, since a quoted pattern would not be expanded.
            BenchSupport::runTool(QStringLiteral("sh"),
                                  {QStringLiteral("-c"), QStringLiteral("sha1sum '%1'/*.jar > /dev/null").arg(curlFolder)});
        },
        [&] {
            // Puts both sides back to an empty start. The instance is deleted before the list is
            // loaded again, so that the list forgets it, and the curl folder is made anew, so that
            // sha1sum reads only files of the current run.
            FS::deletePath(imported);
            FS::deletePath(curlFolder);
            QDir().mkpath(curlFolder);
            list.loadList();
        });
    FS::deletePath(imported);

    BenchSupport::header(QStringLiteral("curl --parallel-max 6 + sha1sum"));
    BenchSupport::row(QStringLiteral("import %1 mods, %2 MB, %3 ms per request").arg(mods).arg(packBytes / 1000000).arg(latency), ours,
                      reference);
    BenchSupport::out() << QString("metadata stage (last file to the end), slowest run: %1 ms\n").arg(worst.metadataMs, 0, 'f', 1)
                        << QString("longest gap of the 10 ms timer: %1 ms\n").arg(worst.longestGapMs)
                        << QString("progress of each phase only grows: %1\n").arg(worst.progressGrows ? "yes" : "no")
                        << QString("resident memory: idle %1 MiB, peak %2 MiB (+%3 MiB)\n")
                               .arg(idleMiB, 0, 'f', 0)
                               .arg(worst.peakMiB, 0, 'f', 0)
                               .arg(worst.peakMiB - idleMiB, 0, 'f', 0);
    return 0;
}
