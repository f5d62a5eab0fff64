// The metadata tasks on the scale of a big pack:
// - metadata writes: 100 and 400 files written into one index folder through the local metadata update
//   (each looks the project up among the files already there first), timed in one run;
// - the hashing stage of the metadata matching over 500 jars of 2 MB at 8 at once, beside
//   xargs -P 8 sha512sum over the same files;
// - 100 files of 4 MB through resource download tasks from the loopback server, 6 at a time, beside curl
//   --parallel --parallel-max 6 plus sha512sum, with the longest gap a 10 ms timer on this thread saw.
//   ModMetadataBench [--runs N] [--dir FOLDER] [--skip-hashing] [--skip-downloads]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

#include "BenchSupport.h"
#include "LoopbackServer.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "platforms/LocalResourceUpdateTask.h"
#include "resources/EnsureMetadataTask.h"
#include "resources/Resource.h"
#include "resources/ResourceDownloadTask.h"
#include "resources/ResourceFolderModel.h"
#include "settings/INISettingsObject.h"
#include "tasks/ConcurrentTask.h"
#include "utils/Hashing.h"

namespace {

// Runs up to three timings in turn from main, each in temporary folders of its own below one root.
// The writes are timed against themselves, 100 beside 400, while hashing and downloads hand a
// callback for this code, one for the outside tools and one for the state between them to
// bestOfSideBySide. curseForgeMod makes the numbered records for the writes, and runDownloads
// rewrites the same records to point at the loopback server. Path names and the SHA-512 set up in
// benchDownloads must agree with those in runDownloads.
constexpr int JarCount = 500;
// 2,097,152 bytes, so the 500 jars take about 1.05 GB of disk while the hashing runs.
constexpr qsizetype JarSize = 2 * 1024 * 1024;
constexpr int HashingWidth = 8;
constexpr int DownloadCount = 100;
constexpr qsizetype DownloadSize = 4 * 1024 * 1024;
constexpr int DownloadWidth = 6;

// A CurseForge project and file, as a pack import writes one per mod.
std::pair<ModPlatform::IndexedPack, ModPlatform::IndexedVersion> curseForgeMod(int index)
{
    // The index makes the identity: index 3 gives project 100003, file 4000003 and mod-3.jar. No
    // two writes into one folder share a project, so each adds an entry instead of updating one.
    ModPlatform::IndexedPack pack;
    pack.addonId = 100000 + index;
    pack.provider = ModPlatform::ResourceProvider::FLAME;
    pack.name = QStringLiteral("Mod %1").arg(index);
    pack.slug = QStringLiteral("mod-%1").arg(index);
    ModPlatform::IndexedVersion version;
    version.addonId = pack.addonId;
    version.fileId = 4000000 + index;
    version.fileName = QStringLiteral("mod-%1.jar").arg(index);
    version.mcVersion = {QStringLiteral("1.20.1")};
    version.loaders = {ModLoaderType::Forge};
    version.hashType = QStringLiteral("sha1");
    // The same digest for every index. The writes have no jar to compare it with, and runDownloads
    // puts the SHA-512 of the served body in its place.
    version.hash = QStringLiteral("0cdf4bc2c8361e326ec8a4df79532fd09a2d0793");
    return {pack, version};
}

// Milliseconds for that many writes into a fresh index folder.
double timeWrites(const QString& root, int count)
{
    // A random name per call, removed when the function returns, so the 400 writes never start
    // among the files of the 100. The elapsed time is read before the removal, which therefore
    // isn't counted.
    QTemporaryDir dir(QDir(root).filePath("writes-XXXXXX"));
    const QDir index(dir.filePath(".index"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        auto [pack, version] = curseForgeMod(i);
        // No event loop runs here: the result is read right after start(), so the task has to
        // finish inside that call.
        LocalResourceUpdateTask task(index, pack, version, true);
        task.start();
        if (!task.wasSuccessful())
            BenchSupport::fail("a metadata write failed: " + task.failReason());
    }
    return timer.nsecsElapsed() / 1e6;
}

void benchWrites(const QString& root, int runs)
{
    double hundred = 0;
    double fourHundred = 0;
    for (int run = 0; run < runs; ++run) {
        const double small = timeWrites(root, 100);
        const double large = timeWrites(root, 400);
        // Both times are taken from the run with the fastest 400 writes, so the ratio compares two
        // timings of one run. With 10 and 45 ms, then 9 and 50 ms, it keeps 10 and 45.
        if (run == 0 || large < fourHundred) {
            hundred = small;
            fourHundred = large;
        }
    }
    // Four times the files at a steady cost per write gives 4.00x; a higher ratio means that a
    // write gets dearer as the folder fills.
    BenchSupport::out() << QString("metadata writes into one folder, best of %1 runs: 100 in %2 ms, 400 in %3 ms (%4x)\n")
                               .arg(runs)
                               .arg(hundred, 0, 'f', 1)
                               .arg(fourHundred, 0, 'f', 1)
                               .arg(fourHundred / hundred, 0, 'f', 2);
}

void benchHashing(const QString& root, int runs)
{
    QTemporaryDir dir(QDir(root).filePath("hashing-XXXXXX"));
    const QDir mods(dir.path());
    // Owns the resources that list points to. Growing the vector moves only the owning pointers,
    // so the raw ones stay valid, and both outlive the tasks made below.
    std::vector<std::unique_ptr<Resource>> resources;
    QList<Resource*> list;
    for (int i = 0; i < JarCount; ++i) {
        const QString path = mods.filePath(QStringLiteral("mod-%1.jar").arg(i));
        QFile file(path);
        // A short write counts as a failure too, since a truncated jar would make the hashing look
        // faster.
        if (!file.open(QIODevice::WriteOnly) || file.write(BenchSupport::sampleData(JarSize, i)) != JarSize)
            BenchSupport::fail("cannot write the jars");
        // Closing flushes the buffered bytes before QFileInfo looks at the file.
        file.close();
        resources.push_back(std::make_unique<Resource>(QFileInfo(path)));
        list.append(resources.back().get());
    }
    INISettingsObject settings(dir.filePath("settings.cfg"));
    // The settings object is the only way the width reaches the task, so this value has to match
    // the -P given to xargs.
    settings.registerSetting(QStringLiteral("NumberOfConcurrentTasks"), HashingWidth);

    // The batch size is rounded up so that one process per slot covers all jars: (500 + 7) / 8 =
    // 63, giving seven batches of 63 and one of 59.
    const QString xargs = QStringLiteral("find '%1' -name '*.jar' -print0 | xargs -0 -P %2 -n %3 sha512sum > /dev/null")
                              .arg(mods.absolutePath())
                              .arg(HashingWidth)
                              .arg((JarCount + HashingWidth - 1) / HashingWidth);
    const auto [ours, reference] = BenchSupport::bestOfSideBySide(
        runs,
        [&] {
            // Only the hashing stage is run, not the task around it, so no lookup enters the time.
            // The outer task stays alive until its stage is done.
            EnsureMetadataTask task(list, mods.filePath(".index"), ModPlatform::ResourceProvider::MODRINTH, &settings);
            BenchSupport::runTask(*task.hashingTask());
        },
        [&] {
            BenchSupport::runTool(QStringLiteral("sh"), {QStringLiteral("-c"), xargs});
        },
        [] { QThreadPool::globalInstance()->waitForDone(); });
    BenchSupport::header(QStringLiteral("xargs -P 8 sha512sum"));
    BenchSupport::row(QStringLiteral("hash %1 jars of 2 MB, %2 at once").arg(JarCount).arg(HashingWidth), ours, reference);
}

// Runs the downloads into the folder; the longest gap between two ticks of a 10 ms timer meanwhile.
double runDownloads(const TestHttpServer& server, const QString& folder, const QString& sha512)
{
    // The download tasks keep a pointer to this model, so it's declared before them and must
    // outlive them.
    ResourceFolderModel model(QDir(folder), nullptr, true, true);
    auto all = makeShared<ConcurrentTask>(QStringLiteral("downloads"), DownloadWidth);
    for (int i = 0; i < DownloadCount; ++i) {
        auto [pack, version] = curseForgeMod(i);
        // Turns the record into a Modrinth one, with text ids and an address on the loopback
        // server. One SHA-512 serves for all files because they share a body.
        pack.provider = ModPlatform::ResourceProvider::MODRINTH;
        pack.addonId = QStringLiteral("project-%1").arg(i);
        version.fileId = QStringLiteral("version-%1").arg(i);
        version.downloadUrl = server.url(QStringLiteral("/files/mod-%1.jar").arg(i)).toString();
        version.hashType = QStringLiteral("sha512");
        version.hash = sha512;
        all->addTask(makeShared<ResourceDownloadTask>(std::make_shared<ModPlatform::IndexedPack>(pack), version, &model, true,
                                                      QStringLiteral("standalone")));
    }
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer probe;
    probe.setInterval(10);
    // restart() returns the milliseconds since the last tick and begins the next count. An idle
    // thread gives about 10; one blocked for 80 ms gives about 80.
    QObject::connect(&probe, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    // Started before the probe, because the first tick already restarts it.
    sinceTick.start();
    probe.start();
    BenchSupport::runTask(*all);
    probe.stop();
    // Objects released with deleteLater() would wait for an event loop that main never enters.
    // Dropping the tasks and delivering those deletions here clears them while the model still
    // exists.
    all.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return double(longestGap);
}

void benchDownloads(const QString& root, int runs)
{
    LoopbackServer loopback;
    TestHttpServer& server = loopback.server();
    const QByteArray body = BenchSupport::sampleData(DownloadSize, 7);
    const QString sha512 = Hashing::hash(body, Hashing::Algorithm::Sha512);
    QList<std::pair<QUrl, QString>> transfers;
    QTemporaryDir dir(QDir(root).filePath("downloads-XXXXXX"));
    // Not created here: the reset callback below makes it empty for the rounds.
    const QString folder = dir.filePath("mods");
    for (int i = 0; i < DownloadCount; ++i) {
        const QString path = QStringLiteral("/files/mod-%1.jar").arg(i);
        server.serve(path, TestHttpServer::Reply::ok(body));
        transfers.append({server.url(path), QDir(folder).filePath(QStringLiteral("mod-%1.jar").arg(i))});
    }
    // Sets the network side to the same width as the ConcurrentTask and curl, so that no side gets
    // more transfers at once.
    TestNetEnvironment environment;
    environment.concurrentDownloads = DownloadWidth;

    const QString curl = Curl::program();
    if (curl.isEmpty())
        BenchSupport::fail("curl is not installed");
    const QString config = Curl::writeConfig(dir.path(), transfers);
    double longestGap = 0;
    // The gap kept is the worst of all rounds, although the times printed beside it are the best
    // ones.
    const auto [ours, reference] = BenchSupport::bestOfSideBySide(
        runs, [&] { longestGap = std::max(longestGap, runDownloads(server, folder, sha512)); },
        [&] {
            // curl doesn't check hashes, so sha512sum over its files adds the work that the
            // download tasks do with the expected SHA-512.
            Curl::run(curl, config, DownloadWidth);
            BenchSupport::runTool(QStringLiteral("sh"),
                                  {QStringLiteral("-c"), QStringLiteral("sha512sum '%1'/*.jar > /dev/null").arg(folder)});
        },
        [&] {
            // Both sides write the same file names into this folder, so it's emptied to keep one
            // side from finding the other's files.
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        });
    BenchSupport::header(QStringLiteral("curl + sha512sum"));
    BenchSupport::row(QStringLiteral("download %1 files of 4 MB, %2 at once").arg(DownloadCount).arg(DownloadWidth), ours, reference);
    BenchSupport::out() << QString("longest gap of the 10 ms timer while downloading: %1 ms\n").arg(longestGap);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"runs", "Best of N runs, by turns.", "N", "5"});
    parser.addOption({"dir", "Folder for the files (about 1.5 GB).", "FOLDER"});
    parser.addOption({"skip-hashing", "Leave out the hashing stage."});
    parser.addOption({"skip-downloads", "Leave out the downloads."});
    // Ends the process itself on --help or an unknown option, before any file is written.
    parser.process(app);
    const int runs = parser.value("runs").toInt();
    const QString root = parser.isSet("dir") ? parser.value("dir") : QDir::tempPath();
    BenchSupport::dropMessages();

    benchWrites(root, runs);
    if (!parser.isSet("skip-hashing"))
        benchHashing(root, runs);
    if (!parser.isSet("skip-downloads"))
        benchDownloads(root, runs);
    return 0;
}
