// A Modrinth pack of 300 mods (256 KiB to 4 MiB each, about 430 MB) imported from its archive through the
// instance import and the instance list's staging, against a loopback Modrinth that answers every request
// after 20 ms, beside curl --parallel --parallel-max 6 fetching the same addresses plus sha512sum, by turns.
// Then the imported instance plus 10,000 small config files exported as a Modrinth pack, beside
// "bsdtar -a -cf" over the same game folder, and its hashing stage beside "xargs -P 8 sha512sum" over the
// mods. Also: the import's metadata stage (from the version lookup's arrival to the end), the longest gap of a
// 10 ms timer on the GUI thread in each, and the peak resident memory over the idle process.
//   ModrinthPackBench [--mods N] [--configs N] [--runs N] [--latency MS]   (files go into TMPDIR)

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "../tests/instances/InstanceTestSupport.h"
#include "../tests/modpacks/ModrinthFixtures.h"
#include "ArchiveFixtures.h"
#include "BenchSupport.h"
#include "LoopbackServer.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "filesystem/FileOps.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "modpacks/InstanceImportTask.h"
#include "modpacks/ModrinthPackExportTask.h"
#include "settings/SettingsObject.h"

namespace {

// Builds a synthetic pack, serves it from a loopback server, imports it repeatedly and then
// exports the last imported instance repeatedly, with outside tools timed in the same turns.
// servePack has to come first, as the archive's index and curl's list both use its addresses. The
// server's lookup handler and importOnce share one atomic time stamp, from which the metadata
// stage is worked out. A Probe watches a single run, and Worst keeps the highest values over the
// runs.
constexpr int DistinctBodies = 16;
constexpr qsizetype SmallestBody = 256 * 1024;
constexpr int DownloadWidth = 6;
// Used as the import's name, the archive's file name, the folder expected below instances and the
// id looked up afterwards, so these must stay the same text.
const QString PackName = QStringLiteral("Bench Pack");

using ModrinthFixtures::compact;

// The bodies the mods share, from 256 KiB to 4 MiB in even steps of their logarithm; a mod's first bytes
// make each file's hash its own.
QList<QByteArray> makeBodies()
{
    QList<QByteArray> bodies;
    for (int k = 0; k < DistinctBodies; ++k) {
        // Dividing by one less than the count makes the last step reach the full factor of 16: k =
        // 0 gives 256 KiB, k = 1 about 308 KiB and k = 15 gives 4 MiB.
        const double size = double(SmallestBody) * std::pow(16.0, double(k) / (DistinctBodies - 1));
        bodies.append(BenchSupport::sampleData(qsizetype(size), quint32(k + 1)));
    }
    return bodies;
}

QByteArray modBody(const QList<QByteArray>& bodies, int i)
{
    // Bodies repeat after 16 mods, so mod 17 takes body 1. The copy shares its bytes until the
    // replace below detaches it, which leaves the list's body unchanged.
    QByteArray body = bodies.at(i % bodies.size());
    // Mod 17 gets "00000017". The tag replaces as many bytes as it has, so the size stays that of
    // the body.
    const QByteArray tag = QByteArray::number(i).rightJustified(8, '0');
    body.replace(0, tag.size(), tag);
    return body;
}

// Pads to four digits, as in bench0007. The version answer and the project answer both take their
// ids from here, which is what ties a version to its project.
QString projectId(int i)
{
    return QStringLiteral("bench%1").arg(i, 4, 10, QLatin1Char('0'));
}

// What main needs after serving: the entries for the archive's index, the addresses for curl and
// the total size for the report. Position i in files and urls is mod i.
struct Pack {
    QJsonArray files;
    QList<QUrl> urls;
    qint64 bytes = 0;
};

// Serves the files, the version lookup by hash and the project lookup of that many mods. The moment the
// version lookup arrives goes into lookupArrived (QElapsedTimer::msecsSinceReference).
Pack servePack(TestHttpServer& server, int mods, int latencyMs, std::atomic<qint64>& lookupArrived)
{
    const auto later = [latencyMs](const QByteArray& body) { return TestHttpServer::Reply::slow(body, int(body.size()), latencyMs); };
    const QList<QByteArray> bodies = makeBodies();
    // One real project serves as the template, and only its id, slug and title are changed for
    // each mod.
    const QJsonObject model = ModrinthFixtures::realProject(QStringLiteral("P7dR8mSH"));
    Pack pack;
    QJsonObject versions;
    QJsonArray projects;
    for (int i = 0; i < mods; ++i) {
        const QByteArray body = modBody(bodies, i);
        const QString name = QStringLiteral("mod-%1.jar").arg(i);
        const QString path = QStringLiteral("/files/") + name;
        server.serve(path, later(body));
        pack.urls.append(server.url(path));
        pack.bytes += body.size();
        // Goes into the pack's index and is also the key in the version answer. If the two
        // differed, the import could not match a file to its version.
        const QString sha512 = ModrinthFixtures::sha512Of(body);
        const QJsonObject hashes{{"sha1", ModrinthFixtures::sha1Of(body)}, {"sha512", sha512}};
        // The sizes and hashes come from the tagged body that is served, so a download can be
        // verified against them.
        pack.files.append(QJsonObject{{"path", QStringLiteral("mods/") + name},
                                      {"hashes", hashes},
                                      {"downloads", QJsonArray{pack.urls.last().toString()}},
                                      {"fileSize", body.size()}});
        versions.insert(sha512,
                        ModrinthFixtures::versionOf(projectId(i), QStringLiteral("v%1").arg(i), name, pack.urls.last().toString(), body));
        QJsonObject project = model;
        project.insert("id", projectId(i));
        project.insert("slug", QStringLiteral("mod-%1").arg(i));
        project.insert("title", QStringLiteral("Mod %1").arg(i));
        projects.append(project);
    }
    // Turned into bytes once, outside the handler, so that building the JSON doesn't count towards
    // the metadata stage.
    const QByteArray versionAnswer = compact(versions);
    // The answer holds all mods whatever the request asks for. The atomic is captured by reference
    // and must outlive the requests; it also allows the handler to run on another thread than the
    // reader.
    server.serve(QStringLiteral("/v2/version_files"), [versionAnswer, latencyMs, &lookupArrived](const TestHttpServer::Received&) {
        QElapsedTimer now;
        now.start();
        // The time is counted from the clock's fixed reference, so importOnce can subtract it from
        // a different timer's reading. It's taken before the delay, so the stage includes that
        // latency.
        lookupArrived = now.msecsSinceReference();
        return TestHttpServer::Reply::slow(versionAnswer, int(versionAnswer.size()), latencyMs);
    });
    server.serve(QStringLiteral("/v2/projects"), later(QJsonDocument(projects).toJson(QJsonDocument::Compact)));
    return pack;
}

QString writeArchive(const QString& folder, const QJsonArray& files)
{
    const QByteArray index = compact({{"formatVersion", 1},
                                      {"game", "minecraft"},
                                      {"versionId", "1.0"},
                                      {"name", PackName},
                                      {"files", files},
                                      {"dependencies", QJsonObject{{"minecraft", "1.20.1"}, {"fabric-loader", "0.15.0"}}}});
    const QString path = QDir(folder).filePath(PackName + QStringLiteral(".mrpack"));
    // The archive holds no mods, just the index and one small override, so the jars have to come
    // through the downloads.
    ArchiveFixtures::write(path, {ArchiveFixtures::makeFile("modrinth.index.json", index),
                                  ArchiveFixtures::makeFile("overrides/config/bench.cfg", "setting=1")});
    return path;
}

// The longest gap of a 10 ms timer on this thread and the peak resident memory while it runs.
struct Probe {
    // Starts measuring as soon as it's declared, and ticks only while an event loop runs on this
    // thread. The callback holds this, so a Probe must stay where it was made.
    Probe()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longestGapMs = std::max(longestGapMs, sinceTick.restart());
            // Memory is sampled only on a tick, so a peak between two ticks or during a blocked
            // stretch can be missed.
            peakMiB = std::max(peakMiB, BenchSupport::residentMiB());
        });
        sinceTick.start();
        timer.start();
    }
    QTimer timer;
    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
    double peakMiB = 0;
};

// Each value is raised on its own, so the three may stem from different runs: a stage of 40 ms
// with a gap of 30, then 35 with 50, leaves 40 and 50.
struct Worst {
    double stageMs = 0;
    qint64 longestGapMs = 0;
    double peakMiB = 0;
    void add(double stage, const Probe& probe)
    {
        stageMs = std::max(stageMs, stage);
        longestGapMs = std::max(longestGapMs, probe.longestGapMs);
        peakMiB = std::max(peakMiB, probe.peakMiB);
    }
};

// The import; the metadata stage's time.
double importOnce(InstanceList& list, const QString& archive, std::atomic<qint64>& lookupArrived, Worst& worst)
{
    auto task = std::make_unique<InstanceImportTask>(QUrl::fromLocalFile(archive), false);
    task->setName(PackName);
    task->setIconKey(QStringLiteral("default"));
    // The list takes over the import and returns a staging task around it; that outer task is the
    // one to run.
    Task::Ptr staging = list.wrapInstanceTask(std::move(task));
    // Cleared before each run, or the stamp of the previous import would pass for this one and
    // hide a missing lookup.
    lookupArrived = -1;
    Probe probe;
    BenchSupport::runTask(*staging);
    // Read straight after the task ends, before any checks or bookkeeping, to mark the end of the
    // stage.
    QElapsedTimer now;
    now.start();
    if (lookupArrived < 0)
        BenchSupport::fail("the import never looked its mods up");
    const double stage = double(now.msecsSinceReference() - lookupArrived);
    worst.add(stage, probe);
    return stage;
}

// The export; the hashing stage's time.
double exportOnce(MinecraftInstance* instance, const QString& output, Worst& worst)
{
    ModrinthPackExportTask task(PackName, QStringLiteral("1.0"), QString(), false, instance, output, {});
    QElapsedTimer clock;
    qint64 hashingStarted = -1;
    qint64 hashingEnded = -1;
    // The stage runs from the hashing status to the first different status after it: 120 ms and
    // 610 ms give 490 ms. The match is on the translated text, so a changed wording in the task
    // ends in the failure below.
    QObject::connect(&task, &Task::status, [&](const QString& status) {
        if (status == ModrinthPackExportTask::tr("Finding file hashes..."))
            hashingStarted = clock.elapsed();
        else if (hashingStarted >= 0 && hashingEnded < 0)
            hashingEnded = clock.elapsed();
    });
    // Has to run before the task does, because the status callback reads it.
    clock.start();
    Probe probe;
    BenchSupport::runTask(task);
    if (hashingStarted < 0 || hashingEnded < 0)
        BenchSupport::fail("the export never reported its hashing stage");
    const double stage = double(hashingEnded - hashingStarted);
    worst.add(stage, probe);
    return stage;
}

void writeConfigs(const QString& gameRoot, int count)
{
    const QByteArray text = BenchSupport::sampleData(64 * 1024, 5);
    for (int i = 0; i < count; ++i) {
        // A hundred files per folder: file 1234 goes to config/bench12/file1234.toml.
        const QString path = QDir(gameRoot).filePath(QStringLiteral("config/bench%1/file%2.toml").arg(i / 100).arg(i));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // Each file is a slice of the shared 65,536 bytes. The offset stays below 63,488 and the
        // length below 2,048, so no slice is cut short; file 1000 starts at 41,608 and has 1,512
        // bytes.
        if (!file.open(QIODevice::WriteOnly) || file.write(text.mid((i * 613) % (text.size() - 2048), 512 + i % 1536)) < 0)
            BenchSupport::fail(QStringLiteral("cannot write %1").arg(path));
    }
}

void printMemory(double idleMiB, double peakMiB)
{
    BenchSupport::out() << QString("resident memory: idle %1 MiB, peak %2 MiB (+%3 MiB)\n")
                               .arg(idleMiB, 0, 'f', 0)
                               .arg(peakMiB, 0, 'f', 0)
                               .arg(peakMiB - idleMiB, 0, 'f', 0);
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this when the application object is built, so it must be set first. No display is
    // needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"mods", "Mods in the pack.", "N", "300"});
    parser.addOption({"configs", "Small config files added before the export.", "N", "10000"});
    parser.addOption({"runs", "Runs of each, by turns with the reference.", "N", "3"});
    parser.addOption({"latency", "Milliseconds before the server answers a request.", "MS", "20"});
    parser.process(app);
    const int mods = parser.value("mods").toInt();
    const int configs = parser.value("configs").toInt();
    // Zero, a negative number or text that isn't a number becomes 1, since the export needs at
    // least one finished import.
    const int runs = std::max(1, parser.value("runs").toInt());
    const int latency = parser.value("latency").toInt();
    BenchSupport::dropMessages();

    // The tools are looked for before the pack is built, so a missing one shows at once.
    const QString curl = Curl::program();
    if (curl.isEmpty())
        BenchSupport::fail("curl is not installed");
    const QString bsdtar = QStandardPaths::findExecutable("bsdtar");
    if (bsdtar.isEmpty())
        BenchSupport::fail("bsdtar is not installed (Debian package libarchive-tools)");

    InstanceTests::DataDir data;
    if (!data.prepare())
        BenchSupport::fail("cannot make the data folder");
    // Keeps game files out of the import; the loopback server answers only for the mods and the
    // two lookups.
    data.global()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
    data.global()->registerSetting(QStringLiteral("NumberOfConcurrentTasks"), 10);
    data.environment().acceptUntrusted = true;

    LoopbackServer loopback;
    std::atomic<qint64> lookupArrived{-1};
    const Pack pack = servePack(loopback.server(), mods, latency, lookupArrived);
    TestNetEnvironment network;
    network.concurrentDownloads = DownloadWidth;
    // Sends the lookups to the loopback server and names its host as the one for the files,
    // because the addresses in the pack's index carry that host.
    network.addresses.modrinthApiUrl = loopback.server().url(QStringLiteral("/v2")).toString();
    network.addresses.modrinthCdnHost = loopback.server().url().host();
    network.addresses.modrinthMrpackHosts = QStringList{loopback.server().url().host()};

    const QString archive = writeArchive(data.path(), pack.files);
    InstanceList list(data.global(), {QStringLiteral("instances")}, nullptr);
    list.loadList();
    const QString imported = data.path(QStringLiteral("instances/") + PackName);

    const QString curlFolder = data.path(QStringLiteral("curl"));
    QList<std::pair<QUrl, QString>> transfers;
    for (int i = 0; i < mods; ++i)
        transfers.append({pack.urls.at(i), QDir(curlFolder).filePath(QStringLiteral("mod-%1.jar").arg(i))});
    const QString curlConfig = Curl::writeConfig(data.path(), transfers);

    // Taken after the pack is built and served, so the bodies held for the server count as idle
    // memory and not as growth of the import.
    const double idleMiB = BenchSupport::residentMiB();
    Worst importWorst;
    // The results follow the order of the callbacks: 0 is curl, 1 is the import. The reset deletes
    // both outputs and reloads the list, so that it forgets the deleted instance before the name
    // is used again.
    const QList<QList<double>> importTimes = BenchSupport::timesByTurns(
        runs,
        {[&] {
             Curl::run(curl, curlConfig, DownloadWidth);
             BenchSupport::runTool(QStringLiteral("sh"),
                                   {QStringLiteral("-c"), QStringLiteral("sha512sum '%1'/*.jar > /dev/null").arg(curlFolder)});
         },
         [&] { importOnce(list, archive, lookupArrived, importWorst); }},
        [&] {
            FS::deletePath(imported);
            FS::deletePath(curlFolder);
            QDir().mkpath(curlFolder);
            list.loadList();
        });

    // The import runs last in each turn, so the last one stays for the export.
    list.loadList();
    // Null both when no instance has this id and when it's of another type. The pointer comes from
    // the list, which isn't reloaded again while the export uses it.
    auto* instance = dynamic_cast<MinecraftInstance*>(list.getInstanceById(PackName));
    if (!instance)
        BenchSupport::fail("the imported instance is missing");
    const QString gameRoot = instance->gameRoot();
    // Added once, after the last import, so the timed imports stay free of these files.
    writeConfigs(gameRoot, configs);
    const QString output = data.path(QStringLiteral("export.mrpack"));
    const QString referenceOutput = data.path(QStringLiteral("reference.zip"));
    // Read after the configs are written, and with hidden entries, so that bsdtar gets all of the
    // game folder's top level.
    const QStringList tops = QDir(gameRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    Worst exportWorst;
    QList<double> hashingStages;
    qint64 archiveBytes = 0;
    // The rows printed below pick results by position: 0 the export, 1 bsdtar over everything, 2
    // bsdtar without the jars, 3 the hashing tools. Reordering the callbacks would mix them up.
    const QList<QList<double>> exportTimes = BenchSupport::timesByTurns(
        runs,
        {[&] {
             hashingStages.append(exportOnce(instance, output, exportWorst));
             // Read inside the callback because the reset removes the file; the last run's size is
             // the one printed.
             archiveBytes = QFileInfo(output).size();
         },
         [&] {
             // With -a, bsdtar chooses the format from the output's suffix, so the .zip name makes
             // this a zip archive.
             BenchSupport::runTool(bsdtar, QStringList{"-a", "-cf", referenceOutput, "-C", gameRoot} + tops);
         },
         // What the pack stores: its index names the mods instead of copying them.
         [&] {
             BenchSupport::runTool(bsdtar, QStringList{"-a", "-cf", referenceOutput, "--exclude", "mods/*.jar", "-C", gameRoot} + tops);
         },
         [&] {
             // Batches of 16 jars, 8 at a time: 300 mods make 19 calls of sha512sum.
             BenchSupport::runTool(
                 QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("find '%1/mods' -maxdepth 1 -name '*.jar' -print0 | xargs -0 -P 8 -n 16 sha512sum > /dev/null")
                      .arg(gameRoot)});
         }},
        [&] {
            QFile::remove(output);
            QFile::remove(referenceOutput);
        });
    // The instance pointer must not be used past this point, as its folder is gone.
    FS::deletePath(imported);

    BenchSupport::out() << QString("import %1 mods, %2 MB, %3 ms per request, vs curl --parallel-max 6 + sha512sum\n")
                               .arg(mods)
                               .arg(pack.bytes / 1000000)
                               .arg(latency);
    // The measured side goes first and the reference second, so the positions are swapped here:
    // curl ran before the import.
    BenchSupport::spreadRow(QStringLiteral("import"), importTimes.at(1), importTimes.at(0));
    BenchSupport::out() << QString("metadata stage (version lookup to the end), slowest run: %1 ms\n").arg(importWorst.stageMs, 0, 'f', 1)
                        << QString("longest gap of the 10 ms timer: %1 ms\n").arg(importWorst.longestGapMs);
    printMemory(idleMiB, importWorst.peakMiB);
    BenchSupport::out() << QString("\nexport of that instance plus %1 config files, vs bsdtar -a -cf\n").arg(configs);
    BenchSupport::spreadRow(QStringLiteral("export"), exportTimes.at(0), exportTimes.at(1));
    BenchSupport::spreadRow(QStringLiteral("export, vs bsdtar without the mods' jars (what the pack stores)"), exportTimes.at(0),
                            exportTimes.at(2));
    BenchSupport::out() << QString("pack written: %1 MB\n").arg(double(archiveBytes) / 1e6, 0, 'f', 1);
    BenchSupport::out() << "hashing stage vs xargs -P 8 sha512sum over the mods\n";
    // These are the stage times gathered from the status messages, not the times of whole exports,
    // so they compare with hashing alone.
    BenchSupport::spreadRow(QStringLiteral("hashing"), hashingStages, exportTimes.at(3));
    BenchSupport::out() << QString("longest gap of the 10 ms timer: %1 ms\n").arg(exportWorst.longestGapMs);
    // The idle value still dates from before the first import, so whatever the imports left in
    // memory is part of this growth.
    printMemory(idleMiB, exportWorst.peakMiB);
    return 0;
}
