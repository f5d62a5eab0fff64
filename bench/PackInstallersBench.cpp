// The Technic Solder, FTB and FTB application installs through the instance list's staging, against the
// loopback server answering every request after 20 ms, by turns with their references:
// - a Solder build of 100 mod archives (200 stored files of 10 KiB each) beside curl --parallel over the
//   same addresses plus bsdtar -xf of each archive in order;
// - an FTB version of 300 files of 64 KiB, which downloads one file at a time, beside its bound of
//   300 x 20 ms plus the bytes at the server's rate (one curl of all the bytes as one file);
// - an FTB application instance of 20,000 files of 100 KiB (2 GB) beside cp -a of the same folder.
// Also the longest gap of a 10 ms timer on the GUI thread during any install.
//   PackInstallersBench [--archives N] [--ftb-files N] [--app-files N] [--runs N] [--latency MS]   (files go into TMPDIR)

#include <QApplication>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <algorithm>

#include "../tests/instances/InstanceTestSupport.h"
#include "../tests/modpacks/FtbFixtures.h"
#include "ArchiveFixtures.h"
#include "BenchSupport.h"
#include "LoopbackServer.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "filesystem/FileOps.h"
#include "instances/InstanceList.h"
#include "modpacks/ftb/AppPackInstallTask.h"
#include "modpacks/ftb/PackInstallTask.h"
#include "modpacks/technic/SolderPackInstallTask.h"
#include "settings/SettingsObject.h"
#include "utils/Hashing.h"

namespace {

// The Solder install and its curl reference both use this width, so that neither gets more
// parallel transfers. The Solder row's label spells the 6 out, so a change here needs one there
// too.
constexpr int DownloadWidth = 6;

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Passes the body's full size as the second argument, so that one delay covers the whole answer
// instead of one for each piece. An empty body still gets 1, never a size of zero.
TestHttpServer::Reply later(const QByteArray& body, int latencyMs)
{
    return TestHttpServer::Reply::slow(body, int(std::max<qsizetype>(body.size(), 1)), latencyMs);
}

// Runs the task through the staging and keeps the longest gap of a 10 ms timer meanwhile.
void install(InstanceList& list, std::unique_ptr<InstanceTask> task, const QString& name, qint64& longestGap)
{
    // The name becomes the folder below "instances" that the callers delete between runs, so it
    // has to match their paths.
    task->setName(name);
    task->setIconKey(QStringLiteral("default"));
    // The staging takes over the task; the pointer is empty from here on.
    Task::Ptr staging = list.wrapInstanceTask(std::move(task));
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setInterval(10);
    // restart() gives the milliseconds since the last tick and begins the next gap. Work that
    // holds this thread for 80 ms delays the tick, which shows as about 80 instead of 10.
    QObject::connect(&probe, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    // Has to run before the first tick, because restart() needs a timer that was started.
    sinceTick.start();
    probe.start();
    BenchSupport::runTask(*staging);
}

}  // namespace

// Runs three parts one after another: each prepares its data, then times an install and its
// reference by turns, with a function that removes what a run left behind. In each result at(0) is
// the install and at(1) the reference. The rows are printed together at the end.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    // No display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"archives", "Mod archives of the Solder build.", "N", "100"});
    parser.addOption({"ftb-files", "Files of the FTB version.", "N", "300"});
    parser.addOption({"app-files", "Files of the FTB application instance (100 KiB each).", "N", "20000"});
    parser.addOption({"runs", "Runs by turns; the median is reported.", "N", "3"});
    parser.addOption({"latency", "Milliseconds before the server answers a request.", "MS", "20"});
    parser.process(app);
    const int archives = parser.value("archives").toInt();
    const int ftbFiles = parser.value("ftb-files").toInt();
    const int appFiles = parser.value("app-files").toInt();
    const int runs = parser.value("runs").toInt();
    const int latency = parser.value("latency").toInt();
    BenchSupport::dropMessages();
    // Two of the three references run curl, so the benchmark does not go on without it.
    const QString curl = Curl::program();
    if (curl.isEmpty())
        BenchSupport::fail("curl is not installed");

    InstanceTests::DataDir data;
    if (!data.prepare())
        BenchSupport::fail("cannot make the data folder");
    data.global()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
    data.global()->registerSetting(QStringLiteral("FallbackMRBlockedMods"), false);
    LoopbackServer loopback;
    TestHttpServer& server = loopback.server();
    TestNetEnvironment network;
    network.concurrentDownloads = DownloadWidth;
    // The FTB task gets no address of its own and finds the loopback server through this one. The
    // Solder task is handed its address directly.
    network.addresses.ftbApiBaseUrl = server.url(QStringLiteral("/ftb")).toString();
    // This relative folder has to be the same one as data.path("instances"), below which the
    // clean-ups delete the installed instances.
    InstanceList list(data.global(), {QStringLiteral("instances")}, nullptr);
    list.loadList();
    // One maximum for the installs of all three parts and all their runs.
    qint64 longestGap = 0;

    // Solder: the build's archives, each of 200 stored files.
    QJsonArray mods;
    QList<std::pair<QUrl, QString>> solderTransfers;
    qint64 solderBytes = 0;
    const QString curlFolder = data.path(QStringLiteral("curl"));
    for (int i = 0; i < archives; ++i) {
        QList<ArchiveFixtures::Entry> entries;
        // Each file has its own seed: archive 0 uses 0 to 199, archive 1 starts at 200.
        for (int f = 0; f < 200; ++f)
            entries.append(ArchiveFixtures::makeStoredFile(QStringLiteral("mods/m%1/f%2.class").arg(i).arg(f).toUtf8(),
                                                           BenchSupport::sampleData(10 * 1024, quint32(i * 200 + f))));
        const QString archive = data.path(QStringLiteral("archive-%1.zip").arg(i));
        ArchiveFixtures::write(archive, entries);
        const QByteArray body = TestSupport::readFile(archive);
        // The archive was on disk only to be built; the server answers from the bytes in memory.
        QFile::remove(archive);
        solderBytes += body.size();
        const QString path = QStringLiteral("/files/mod-%1.zip").arg(i);
        server.serve(path, later(body, latency));
        // The md5 is taken from the very bytes that are served, so the two agree.
        mods.append(QJsonObject{{"name", QStringLiteral("m%1").arg(i)},
                                {"md5", QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex())},
                                {"url", server.url(path).toString()}});
        // The targets are named by number alone, 0.zip, 1.zip and so on, which lets the shell loop
        // below count through them.
        solderTransfers.append({server.url(path), QDir(curlFolder).filePath(QStringLiteral("%1.zip").arg(i))});
    }
    // The path is made of the base address, pack name and build that the install task is given
    // below; they have to change together.
    server.serve(QStringLiteral("/solder/modpack/bench/1"), later(json({{"minecraft", "1.7.10"}, {"mods", mods}}), latency));
    QDir().mkpath(data.path(QStringLiteral("solder-curl")));
    // The config has a folder of its own because curlFolder is deleted between runs, and the
    // config has to outlast them.
    const QString solderConfig = Curl::writeConfig(data.path(QStringLiteral("solder-curl")), solderTransfers);
    const QString solderInstance = data.path(QStringLiteral("instances/Solder"));
    const QString bsdtarTarget = data.path(QStringLiteral("bsdtar"));
    const QList<QList<double>> solder = BenchSupport::timesByTurns(
        runs,
        {[&] {
             install(
                 list,
                 std::make_unique<Technic::SolderPackInstallTask>(network.network(), server.url(QStringLiteral("/solder")),
                                                                  QStringLiteral("bench"), QStringLiteral("1"), QStringLiteral("1.7.10")),
                 QStringLiteral("Solder"), longestGap);
         },
         [&] {
             Curl::run(curl, solderConfig, DownloadWidth);
             // seq includes its last number, hence archives - 1: 100 archives are 0 to 99. If cd
             // fails, && keeps the loop from unpacking into another folder.
             QString script = QStringLiteral("cd '%1' && for i in $(seq 0 %2); do bsdtar -xf '%3'/$i.zip; done")
                                  .arg(bsdtarTarget)
                                  .arg(archives - 1)
                                  .arg(curlFolder);
             BenchSupport::runTool(QStringLiteral("sh"), {QStringLiteral("-c"), script});
         }},
        [&] {
            FS::deletePath(solderInstance);
            FS::deletePath(curlFolder);
            FS::deletePath(bsdtarTarget);
            // curl writes into the one folder and the script changes into the other, so both have
            // to exist again after the deletion.
            QDir().mkpath(curlFolder);
            QDir().mkpath(bsdtarTarget);
            // Reads the list anew, now that the instance's folder is gone.
            list.loadList();
        });
    FS::deletePath(solderInstance);
    FS::deletePath(bsdtarTarget);
    FS::deletePath(curlFolder);

    // FTB: one request at a time.
    QJsonArray ftbList;
    QByteArray allBytes;
    for (int i = 0; i < ftbFiles; ++i) {
        // The seeds start at 100000, beyond the Solder files' 0 to 19999 at the default size.
        const QByteArray body = BenchSupport::sampleData(64 * 1024, quint32(100000 + i));
        allBytes += body;
        const QString path = QStringLiteral("/ftbfiles/f%1.jar").arg(i);
        server.serve(path, later(body, latency));
        ftbList.append(FtbFixtures::file(i, "mods/", QStringLiteral("f%1.jar").arg(i), Hashing::hash(body, Hashing::Algorithm::Sha1),
                                         {{"url", server.url(path).toString()}}));
    }
    const QByteArray manifest =
        FtbFixtures::manifest(100, 42, QStringLiteral("1.0"), {FtbFixtures::target("game", "minecraft", "1.20.1")}, ftbList);
    // 42 and 100 are the pack and version numbers, the same in this path, in the manifest and in
    // the pack handed to the task.
    server.serve(QStringLiteral("/ftb/modpack/42/100"), later(manifest, latency));
    // Served without the delay: the bound adds the waiting time by calculation, so a delay here
    // would count once too often.
    server.serve(QStringLiteral("/all.bin"), TestHttpServer::Reply::ok(allBytes));
    const FTB::Modpack pack = FtbFixtures::pack(42, QStringLiteral("FTB"), 100, QStringLiteral("1.0"));
    const QString ftbInstance = data.path(QStringLiteral("instances/FTB"));
    QDir().mkpath(data.path(QStringLiteral("all-curl")));
    const QString allConfig =
        Curl::writeConfig(data.path(QStringLiteral("all-curl")), {{server.url(QStringLiteral("/all.bin")), data.path("all.bin")}});
    const QList<QList<double>> ftb = BenchSupport::timesByTurns(
        runs,
        {[&] {
             install(list, std::make_unique<FTB::PackInstallTask>(pack, QStringLiteral("1.0"), nullptr), QStringLiteral("FTB"), longestGap);
         },
         [&] { Curl::run(curl, allConfig, 1); }},
        [&] {
            FS::deletePath(ftbInstance);
            list.loadList();
        });
    FS::deletePath(ftbInstance);
    QList<double> bound;
    // 300 files at 20 ms give 6000 ms of waiting; a transfer of 15 ms makes the bound 6015 ms.
    // Each run of curl gives one bound, so the spread covers as many values as the installs have.
    for (double transfer : ftb.at(1))
        bound.append(ftbFiles * latency + transfer);

    // FTB application: the folder copy.
    const QString appFolder = data.path(QStringLiteral("ftbapp/instance"));
    // Puts 500 files into each folder: file 499 goes to d0, file 500 to d1, and 20,000 files fill
    // d0 to d39.
    for (int i = 0; i < appFiles; ++i) {
        if (!TestSupport::writeFile(QDir(appFolder).filePath(QStringLiteral("d%1/f%2.bin").arg(i / 500).arg(i)),
                                    BenchSupport::sampleData(100 * 1024, quint32(i))))
            BenchSupport::fail("cannot write the FTB application instance");
    }
    TestSupport::writeFile(QDir(appFolder).filePath("instance.json"), "{}");
    FTBImportAPP::Modpack appPack;
    appPack.path = appFolder;
    appPack.mcVersion = QStringLiteral("1.20.1");
    const QString appInstance = data.path(QStringLiteral("instances/App"));
    const QString cpTarget = data.path(QStringLiteral("cp-copy"));
    const QList<QList<double>> copy = BenchSupport::timesByTurns(
        runs,
        {[&] { install(list, std::make_unique<FTBImportAPP::PackInstallTask>(appPack), QStringLiteral("App"), longestGap); },
         [&] {
             // The target must not exist yet: cp -a would otherwise put the copy inside it, as
             // cp-copy/instance. That is why the clean-up deletes it and does not make it again.
             BenchSupport::runTool(QStringLiteral("cp"), {QStringLiteral("-a"), appFolder, cpTarget});
         }},
        [&] {
            FS::deletePath(appInstance);
            FS::deletePath(cpTarget);
            // Writes out what the last copy left in the page cache, so that the next contender
            // does not share the disk with it.
            QProcess::execute(QStringLiteral("sync"), {});
            list.loadList();
        });
    FS::deletePath(appInstance);
    FS::deletePath(cpTarget);
    FS::deletePath(appFolder);

    BenchSupport::out() << "times in ms, min / median / max of " << runs << " runs by turns\n";
    BenchSupport::spreadRow(QStringLiteral("Solder %1 archives, %2 MB, %3 files vs curl --parallel-max 6 + bsdtar")
                                .arg(archives)
                                .arg(solderBytes / 1000000)
                                .arg(archives * 200),
                            solder.at(0), solder.at(1));
    // %1 stands twice in the text, and the one arg(ftbFiles) fills both places.
    BenchSupport::spreadRow(QStringLiteral("FTB %1 files, %2 MB, one at a time vs %1 x %3 ms + the bytes at the server's rate")
                                .arg(ftbFiles)
                                .arg(allBytes.size() / 1000000)
                                .arg(latency),
                            ftb.at(0), bound);
    // Multiplied as qint64 because an int holds the product only just: 20,000 files are
    // 2,048,000,000 bytes, shown as 2048 MB, while 21,000 files would overflow it.
    BenchSupport::spreadRow(
        QStringLiteral("FTB application %1 files, %2 MB copied vs cp -a").arg(appFiles).arg(qint64(appFiles) * 100 * 1024 / 1000000),
        copy.at(0), copy.at(1));
    BenchSupport::out() << QString("longest gap of the 10 ms timer during the installs: %1 ms\n").arg(longestGap);
    return 0;
}
