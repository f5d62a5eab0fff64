// An ATLauncher pack of 300 mods (64 KiB to 4 MiB each, about 400 MiB, 20 of them archives of type "extract")
// and a 5 MiB Configs.zip, installed through the instance list's staging against a loopback download server
// that answers every request after 20 ms, cold (empty download cache) and warm (the cache of the run before),
// beside curl --parallel at the same width fetching the same addresses plus md5sum over them, by turns.
// Also: whether the warm run sends only conditional requests, the most requests that arrived within one
// answer delay (in flight at once), and the longest gap of a 10 ms timer on the GUI thread.
// Then the blocked-files dialog over a downloads folder of 2,000 files: the files it hashes and its time.
//   AtlInstallBench [--mods N] [--runs N] [--latency MS] [--no-install] [--no-dialog]   (files go into TMPDIR)

#include <QApplication>
#include <QAtomicInt>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "../tests/instances/InstanceTestSupport.h"
#include "../tests/meta/MetaTestSupport.h"
#include "../tests/ui/mainwindow/GridTestSupport.h"
#include "ArchiveFixtures.h"
#include "BenchApplication.h"
#include "BenchSupport.h"
#include "LoopbackServer.h"
#include "StallProbe.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "app/Application.h"
#include "filesystem/FileOps.h"
#include "instances/InstanceList.h"
#include "meta/Index.h"
#include "modpacks/BlockedMod.h"
#include "modpacks/atlauncher/PackInstallTask.h"
#include "net/HttpMetaCache.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/BlockedModsDialog.h"
#include "utils/Hashing.h"

namespace {

// Sizes and random seeds repeat every 16 mods; only the tag that modBody writes at the front tells
// mod 0 from mod 16.
constexpr int DistinctBodies = 16;
constexpr qsizetype SmallestBody = 64 * 1024;
constexpr int DownloadWidth = 6;
constexpr int ExtractMods = 20;
constexpr qsizetype ConfigsBytes = 5 * 1024 * 1024;
const QString PackName = QStringLiteral("BenchPack");
// Serves both as the prefix of the served paths and as the download server's base address in main,
// so the manifest's relative addresses such as mods/mod-1.jar lead to the served files.
const QString Atl = QStringLiteral("/containers/atl/");

QString md5Of(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

// Sizes from 64 KiB to 4 MiB, leaning to the large end so that 300 mods make about 400 MiB; a mod's first
// bytes make each file's hash its own.
QByteArray modBody(int i)
{
    const int k = i % DistinctBodies;
    // The fraction k / 15 runs from 0 to 1 and the size from 64 KiB times 1 to 64 KiB times 64,
    // which is 4 MiB. The inner power of 0.6 lifts the values between: k = 7 gives 0.467, raised
    // to 0.633, and so about 890 KiB, where a plain exponent would give about 446 KiB.
    const double size = double(SmallestBody) * std::pow(64.0, std::pow(double(k) / (DistinctBodies - 1), 0.6));
    QByteArray body = BenchSupport::sampleData(qsizetype(size), quint32(k + 1));
    // Eight digits replace eight bytes, so the size stays the same: mod 16 starts with 00000016
    // and mod 0 with 00000000.
    const QByteArray tag = QByteArray::number(i).rightJustified(8, '0');
    body.replace(0, tag.size(), tag);
    return body;
}

// The archive is written below folder and read back, because the server needs its bytes and the
// manifest their hash; the file itself stays there.
QByteArray zipOf(const QString& folder, const QString& name, const QList<ArchiveFixtures::Entry>& entries)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    ArchiveFixtures::write(path, entries);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        BenchSupport::fail(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

// Every request's arrival, to tell how many were in flight at once and whether they were conditional.
struct Arrivals {
    // Taken by each method below, because the server's request handler adds arrivals while the
    // bench clears and evaluates them.
    QMutex mutex;
    QList<qint64> times;
    int requests = 0;
    int conditional = 0;
    void clear()
    {
        QMutexLocker lock(&mutex);
        times.clear();
        requests = conditional = 0;
    }
    void add(const TestHttpServer::Received& request)
    {
        // A timer started just now yields the current time on Qt's reference clock, which makes
        // separate arrivals comparable. It is read before locking, so waiting for the mutex does
        // not shift the time; entries can therefore be appended out of order, and mostWithin sorts
        // them.
        QElapsedTimer now;
        now.start();
        QMutexLocker lock(&mutex);
        times.append(now.msecsSinceReference());
        ++requests;
        if (request.hasHeader("If-None-Match") || request.hasHeader("If-Modified-Since"))
            ++conditional;
    }
    // Each answer takes at least the delay, so requests arriving within one delay were all in flight together.
    int mostWithin(int delayMs)
    {
        QMutexLocker lock(&mutex);
        QList<qint64> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        int most = 0;
        // A window slides over the sorted times and holds only arrivals less than one delay apart.
        // With a delay of 20 and arrivals at 0, 5, 19, 20 and 41, it holds three at 19, drops the
        // 0 at 20 and again holds three, and at 41 holds one, so the result is 3.
        for (qsizetype first = 0, last = 0; last < sorted.size(); ++last) {
            while (sorted[last] - sorted[first] >= delayMs)
                ++first;
            most = std::max(most, int(last - first + 1));
        }
        return most;
    }
};

// What was served, manifest included, so that curl can fetch the same addresses and the report can
// name the total size.
struct Pack {
    QList<QUrl> urls;
    qint64 bytes = 0;
};

// Serves the manifest, the configs archive and the mods below the download server's base, each answer after
// the delay and with an ETag, so that a cached copy is asked for conditionally.
Pack servePack(TestHttpServer& server, const QString& folder, int mods, int latencyMs, Arrivals& arrivals)
{
    Pack pack;
    const auto serveFile = [&](const QString& path, const QByteArray& body, bool counted) {
        // The tag is the MD5 of the body in the double quotes that HTTP requires, so it stays the
        // same from run to run as long as the body does.
        TestHttpServer::Reply reply = TestHttpServer::Reply::late(body, latencyMs).withHeader("ETag", '"' + md5Of(body).toLatin1() + '"');
        // The reply is copied into the handler, while arrivals is held by reference and gathers
        // the requests of all counted files.
        server.serve(Atl + path, [reply, counted, &arrivals](const TestHttpServer::Received& request) {
            if (counted)
                arrivals.add(request);
            return reply;
        });
        pack.urls.append(server.url(Atl + path));
        pack.bytes += body.size();
    };
    QJsonArray modList;
    for (int i = 0; i < mods; ++i) {
        // Spreads the extract mods evenly. For 300 mods the step is 300 / 20 = 15, which picks 0,
        // 15, up to 285. The second condition caps the number when the division leaves a
        // remainder: 50 mods give a step of 2 and would pick 25, so it stops after mod 38. With 20
        // mods or fewer the step is 1 and every mod is an archive.
        const bool extract = i % (mods / std::min(mods, ExtractMods)) == 0 && i / (mods / std::min(mods, ExtractMods)) < ExtractMods;
        const QString file = QStringLiteral("mod-%1.%2").arg(i).arg(extract ? "zip" : "jar");
        const QByteArray body =
            extract ? zipOf(folder, file, {ArchiveFixtures::makeStoredFile(QStringLiteral("inner-%1.jar").arg(i).toUtf8(), modBody(i))})
                    : modBody(i);
        serveFile(QStringLiteral("mods/") + file, body, true);
        // The md5 is that of the bytes as served: for an extract mod the zip, not the jar inside
        // it. The url repeats the path given to serveFile and has to change along with it.
        QJsonObject entry{{"name", QStringLiteral("Mod %1").arg(i)},
                          {"version", "1"},
                          {"url", QStringLiteral("mods/") + file},
                          {"file", file},
                          {"md5", md5Of(body)},
                          {"download", "server"},
                          {"type", extract ? "extract" : "mods"},
                          {"client", true}};
        if (extract) {
            entry.insert("extractTo", "mods");
            entry.insert("extractFolder", "%s%");
        }
        modList.append(entry);
    }
    // Ten files of 512 KiB each; their seeds 100 to 109 keep clear of the mods' seeds 1 to 16.
    QList<ArchiveFixtures::Entry> configFiles;
    for (int i = 0; i < 10; ++i)
        configFiles.append(ArchiveFixtures::makeStoredFile(QStringLiteral("config/bench%1.cfg").arg(i).toUtf8(),
                                                           BenchSupport::sampleData(ConfigsBytes / 10, quint32(100 + i))));
    const QByteArray configs = zipOf(folder, QStringLiteral("Configs.zip"), configFiles);
    const QString versionPath = QStringLiteral("packs/%1/versions/1.0/").arg(PackName);
    // Counted like the mods, so a full install of 300 mods is expected to make 301 counted
    // requests.
    serveFile(versionPath + "Configs.zip", configs, true);
    // Built last, because it holds the hashes of the mods and the size and SHA-1 of the finished
    // configs archive.
    const QJsonObject manifest{
        {"version", "1.0"},
        {"minecraft", "1.12.2"},
        {"configs", QJsonObject{{"filesize", configs.size()},
                                {"sha1", QString::fromLatin1(QCryptographicHash::hash(configs, QCryptographicHash::Sha1).toHex())}}},
        {"mods", modList}};
    // Left out of the arrivals, since it is fetched anew in warm runs too and would spoil the
    // count of conditional requests; curl still fetches it, as its address is in the pack.
    serveFile(versionPath + "Configs.json", QJsonDocument(manifest).toJson(QJsonDocument::Compact), false);
    return pack;
}

// The game's metadata the install looks up.
void serveMeta(TestHttpServer& server)
{
    // Serialized once, because the index document carries the SHA-256 of this list and the very
    // same bytes must be served below.
    const QByteArray list = MetaTests::bytes(
        MetaTests::listDocument("net.minecraft", QJsonArray{MetaTests::versionEntry("1.12.2", 100, "release")}, "Minecraft"));
    server.serve("/meta/index.json", TestHttpServer::Reply::ok(MetaTests::bytes(MetaTests::indexDocument(
                                         {MetaTests::package("net.minecraft", "Minecraft", MetaTests::sha256(list))}))));
    server.serve("/meta/net.minecraft/index.json", TestHttpServer::Reply::ok(list));
    server.serve("/meta/net.minecraft/1.12.2.json",
                 TestHttpServer::Reply::ok(MetaTests::bytes(MetaTests::versionDocument("net.minecraft", "1.12.2", 100, "Minecraft"))));
}

// Answers nothing is asked of: the pack has no optional mods and no message.
class Unattended : public ATLauncher::UserInteractionSupport {
public:
    std::optional<QStringList> chooseOptionalMods(const ATLauncher::PackVersion&, QList<ATLauncher::VersionMod>) override
    {
        // An optional that holds an empty list, not an empty optional: the question is answered,
        // with nothing chosen.
        return QStringList{};
    }
    QString chooseVersion(Meta::VersionList::Ptr, QString) override { return {}; }
    void displayMessage(QString) override {}
};

// The download cache and metadata index the install uses; a new one starts cold.
struct Caches {
    std::unique_ptr<HttpMetaCache> cache;
    std::unique_ptr<Meta::Index> index;
    // The order matters. The plain pointers held by the network and the environment are cleared
    // before the objects behind them are destroyed, and the folder is deleted while no cache
    // object exists, so the new one starts on an empty folder. The index is created only once the
    // network has its new cache.
    void reset(const QString& folder, TestNetEnvironment& network, TestInstanceEnvironment& environment)
    {
        network.cache = nullptr;
        environment.index = nullptr;
        index.reset();
        cache.reset();
        FS::deletePath(folder);
        cache = std::make_unique<HttpMetaCache>();
        cache->addBase(QStringLiteral("meta"), QDir(folder).filePath(QStringLiteral("meta")));
        cache->addBase(QStringLiteral("ATLauncherPacks"), QDir(folder).filePath(QStringLiteral("ATLauncherPacks")));
        network.cache = cache.get();
        index = std::make_unique<Meta::Index>();
        environment.index = index.get();
    }
};

// Gathered over all installs: the longest gap covers cold and warm runs, the phases and the width
// only cold ones, and the two request counts are sums over the warm ones.
struct Measured {
    qint64 longestGapMs = 0;
    // The install's status when it happened.
    QString gapStatus;
    // Milliseconds of each status of the cold runs.
    QMap<QString, QList<double>> coldPhases;
    int mostInFlight = 0;
    int warmRequests = 0;
    int warmConditional = 0;
};

// Runs one whole install through the list's staging and returns when the task has ended. Meanwhile
// one connection times the task's statuses and another watches the event loop for stalls.
void installOnce(InstanceList& list, Arrivals& arrivals, int latencyMs, Measured& measured, bool warm)
{
    arrivals.clear();
    auto task = std::make_unique<ATLauncher::PackInstallTask>(new Unattended, PackName, QStringLiteral("1.0"));
    task->setName(PackName);
    task->setIconKey(QStringLiteral("atlauncher"));
    Task::Ptr staging = list.wrapInstanceTask(std::move(task));
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setInterval(10);
    QString status;
    QElapsedTimer phase;
    phase.start();
    // A new status closes the phase before it: if the text changes after 300 ms, 300 is appended
    // under the old text and the clock starts again. The first status finds no earlier text and
    // leaves the clock running, so its phase includes the time since the clock was started.
    QObject::connect(staging.get(), &Task::status, [&](const QString& text) {
        if (!warm && !status.isEmpty())
            measured.coldPhases[status].append(double(phase.restart()));
        status = text;
    });
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Work that blocks this thread delays the tick, so the time since the previous tick shows
        // the stall. The status noted is the one current when the late tick arrives.
        const qint64 gap = sinceTick.restart();
        if (gap > measured.longestGapMs) {
            measured.longestGapMs = gap;
            measured.gapStatus = status;
        }
    });
    sinceTick.start();
    probe.start();
    BenchSupport::runTask(*staging);
    probe.stop();
    // The last status has no successor to close its phase, so that is done here.
    if (!warm)
        measured.coldPhases[status].append(double(phase.elapsed()));
    // A 304 goes out without the delay, so only the cold run tells the width.
    if (!warm)
        measured.mostInFlight = std::max(measured.mostInFlight, arrivals.mostWithin(latencyMs));
    else {
        measured.warmRequests += arrivals.requests;
        measured.warmConditional += arrivals.conditional;
    }
}

// Counts the files the blocked-files dialog hashes, from its log; every other message is dropped.
QAtomicInt filesHashed;
// Tied to the wording of the dialog's log message: if that text changes, the count stays at 0. The
// counter is atomic because Qt may call a message handler from any thread.
void countHashes(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QLatin1String("adding a Hash task for")))
        ++filesHashed;
}

// Keeps the event loop turning until the condition holds or the time is up, and then tests it once
// more for the result. With a condition that is never true it acts as a pause during which the
// dialog goes on working.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        BenchSupport::fail(QStringLiteral("cannot write %1").arg(path));
}

// 20 records; a downloads folder of 2,000 files, 10 of them named for records (2 by the lax name only).
// Then 50 unrelated files touched while it watches, then the other 10 records' files written.
void benchDialog()
{
    GridTests::AppData data;
    if (!data.prepare())
        BenchSupport::fail("cannot make the dialog's data folder");
    const QString downloads = data.path(QStringLiteral("Downloads"));
    QDir().mkpath(downloads);
    QDir().mkpath(data.path(QStringLiteral("central")));
    // Set before the dialog is created, so that it finds these folders and switches from the
    // start.
    data.settings()->set(QStringLiteral("DownloadsDir"), downloads);
    data.settings()->set(QStringLiteral("CentralModsDir"), data.path(QStringLiteral("central")));
    data.settings()->set(QStringLiteral("DownloadsDirWatchRecursive"), false);
    data.settings()->set(QStringLiteral("MoveModsFromDownloadsDir"), false);
    QList<BlockedMod> mods;
    QList<QByteArray> contents;
    for (int i = 0; i < 20; ++i) {
        // Seed and size differ for each record, from 256 KiB to 332 KiB, so every record has its
        // own SHA-1 and its own file.
        contents.append(BenchSupport::sampleData(256 * 1024 + i * 4096, quint32(200 + i)));
        BlockedMod mod;
        mod.name = QStringLiteral("Blocked-Mod_%1.jar").arg(i);
        mod.websiteUrl = QStringLiteral("https://www.curseforge.com/minecraft/mc-mods/blocked-%1/download/%1").arg(i);
        mod.hash = Hashing::hash(contents.last(), Hashing::Algorithm::Sha1);
        mod.targetFolder = QStringLiteral("mods");
        mods.append(mod);
    }
    // All 1,990 unrelated files share this content, and their names resemble no record, so hashing
    // one of them would be wasted work.
    const QByteArray unrelated = BenchSupport::sampleData(64 * 1024, 7);
    for (int i = 0; i < 1990; ++i)
        writeFile(QDir(downloads).filePath(QStringLiteral("download-%1.jar").arg(i)), unrelated);
    // Two by the lax name: spaces for the dash and the underscore.
    for (int i = 0; i < 10; ++i)
        writeFile(QDir(downloads).filePath(i < 2 ? QStringLiteral("Blocked Mod %1.jar").arg(i) : mods.at(i).name), contents.at(i));

    // Installed after the files are written and before the dialog is created, so that its first
    // scan is counted in full.
    const QtMessageHandler previous = qInstallMessageHandler(countHashes);
    // Relies on the dialog marking matches in the very list it is given, since progress is read
    // from there.
    const auto found = [&mods] {
        return int(std::count_if(mods.cbegin(), mods.cend(), [](const BlockedMod& mod) { return mod.matched; }));
    };
    QElapsedTimer clock;
    clock.start();
    BlockedModsDialog dialog(nullptr, QStringLiteral("Blocked mods found"), QString(), mods, QStringLiteral("sha1"));
    dialog.show();
    StallProbe probe;
    if (!waitFor([&] { return found() == 10; }, 60000))
        BenchSupport::fail(QStringLiteral("the dialog found %1 of the 10 files").arg(found()));
    const double firstTen = double(clock.elapsed());
    const int hashedFirst = filesHashed;

    // Handles events still pending from the first scan before the new starting count is taken, so
    // that their hashes are not blamed on the touched files.
    QCoreApplication::processEvents();
    const int before = filesHashed;
    for (int i = 0; i < 50; ++i) {
        // The numbers 0, 7, up to 343 all name existing files; the appended digits change both
        // their content and their size.
        writeFile(QDir(downloads).filePath(QStringLiteral("download-%1.jar").arg(i * 7)), unrelated + QByteArray::number(i));
        waitFor([] { return false; }, 10);
    }
    // Leaves half a second for delayed reactions to the last touches before the hashes are
    // counted.
    waitFor([] { return false; }, 500);
    const int hashedByTouches = filesHashed - before;

    clock.restart();
    for (int i = 10; i < 20; ++i)
        writeFile(QDir(downloads).filePath(mods.at(i).name), contents.at(i));
    // Nothing here clicks a button: the wait ends only when the dialog accepts by itself after the
    // missing files appear.
    if (!waitFor([&] { return dialog.result() == QDialog::Accepted; }, 60000))
        BenchSupport::fail(QStringLiteral("the dialog did not accept by itself (%1 of 20 found)").arg(found()));
    const double rest = double(clock.elapsed());
    qInstallMessageHandler(previous);

    const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    BenchSupport::out() << "\nblocked-files dialog, 20 records, a downloads folder of 2,000 files (10 named for records, 2 by the lax "
                           "name):\n"
                        << QString("    the 10 found after %1 ms, files hashed %2 (bound 10 to 12: %3)\n")
                               .arg(firstTen, 0, 'f', 0)
                               .arg(hashedFirst)
                               .arg(verdict(hashedFirst >= 10 && hashedFirst <= 12))
                        << QString("    50 unrelated files touched at 10 ms intervals: %1 more hashed (bound 0: %2)\n")
                               .arg(hashedByTouches)
                               .arg(verdict(hashedByTouches == 0))
                        << QString("    the other 10 written: accepted by itself after %1 ms, %2 files hashed in all\n")
                               .arg(rest, 0, 'f', 0)
                               .arg(int(filesHashed))
                        << QString("    longest gap of the 5 ms timer: %1 ms\n").arg(probe.longestMs());
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    BenchSupport::servicesAtLoopback(app);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"mods", "Mods in the pack.", "N", "300"});
    parser.addOption({"runs", "Runs of each, by turns with the reference.", "N", "3"});
    parser.addOption({"no-dialog", "Leave the blocked-files dialog out."});
    parser.addOption({"no-install", "Leave the install out."});
    parser.addOption({"latency", "Milliseconds before the server answers a request.", "MS", "20"});
    parser.process(app);
    // Text that is not a number converts to 0, so it ends up as 1 here, just as 0 and negative
    // numbers do.
    const int mods = std::max(1, parser.value("mods").toInt());
    const int runs = std::max(1, parser.value("runs").toInt());
    const int latency = parser.value("latency").toInt();
    BenchSupport::dropMessages();

    const QString curl = Curl::program();
    if (curl.isEmpty())
        BenchSupport::fail("curl is not installed");

    if (parser.isSet("no-install")) {
        benchDialog();
        return 0;
    }
    InstanceTests::DataDir data;
    if (!data.prepare())
        BenchSupport::fail("cannot make the data folder");
    // Keeps the game's own files out of the install, so that it moves the same data as curl.
    data.global()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);

    LoopbackServer loopback;
    Arrivals arrivals;
    serveMeta(loopback.server());
    const Pack pack = servePack(loopback.server(), data.path(QStringLiteral("served")), mods, latency, arrivals);
    TestNetEnvironment network;
    // The same width is handed to curl below, which keeps the comparison even.
    network.concurrentDownloads = DownloadWidth;
    network.addresses.atlDownloadServerUrl = loopback.server().url(Atl).toString();
    network.addressOverrides.insert(QStringLiteral("MetaURLOverride"), loopback.server().url(QStringLiteral("/meta/")).toString());
    Caches caches;
    const QString cacheFolder = data.path(QStringLiteral("cache"));
    // Gives the network and the environment a cache and an index before the instance list is
    // created; each cold install resets them again.
    caches.reset(cacheFolder, network, data.environment());

    // The relative folder has to resolve to the same place as the installed path below, or the
    // clean-up between runs would miss the instance.
    InstanceList list(data.global(), {QStringLiteral("instances")}, nullptr);
    list.loadList();
    const QString installed = data.path(QStringLiteral("instances/") + PackName);

    const QString curlFolder = data.path(QStringLiteral("curl"));
    QList<std::pair<QUrl, QString>> transfers;
    for (qsizetype i = 0; i < pack.urls.size(); ++i)
        transfers.append({pack.urls.at(i), QDir(curlFolder).filePath(QStringLiteral("file-%1").arg(i))});
    const QString curlConfig = Curl::writeConfig(data.path(), transfers);

    Measured measured;
    // Counts the calls of the preparation function, which must come exactly once before each
    // contender. The remainder by 3 then tells them apart: 0 is curl, 1 the cold install, 2 the
    // warm one. A further contender changes both numbers in that test.
    int next = 0;
    const QList<QList<double>> times = BenchSupport::timesByTurns(
        runs,
        {[&] {
             // Download first, then hash what arrived: the reference does both jobs, as the
             // manifest gives the install a hash for each file.
             Curl::run(curl, curlConfig, DownloadWidth);
             BenchSupport::runTool(QStringLiteral("sh"),
                                   {QStringLiteral("-c"), QStringLiteral("md5sum '%1'/* > /dev/null").arg(curlFolder)});
         },
         [&] { installOnce(list, arrivals, latency, measured, false); }, [&] { installOnce(list, arrivals, latency, measured, true); }},
        [&] {
            // Removes the last instance so that each install creates it afresh under the same
            // name. The download cache is left alone here, which is what makes the third contender
            // warm.
            FS::deletePath(installed);
            FS::deletePath(curlFolder);
            QDir().mkpath(curlFolder);
            // The cold install, second of each turn, starts without a download cache.
            if (next++ % 3 == 1)
                caches.reset(cacheFolder, network, data.environment());
            // Read again after the deletion, so that the list no longer holds the instance just
            // removed.
            list.loadList();
        });
    FS::deletePath(installed);

    // Compares within each turn before taking the median, so a slow spell that hits both sides
    // cancels out. With curl at 1000, 2000 and 1000 ms and an install at 1200, 2200 and 1500 ms,
    // the ratios are 1.2, 1.1 and 1.5 and the result is 1.2, while the medians alone would give
    // 1.5.
    const auto medianRatio = [&times](int ours) {
        QList<double> ratios;
        for (qsizetype turn = 0; turn < times.at(0).size(); ++turn)
            ratios.append(times.at(ours).at(turn) / times.at(0).at(turn));
        return BenchSupport::median(ratios);
    };
    const double coldRatio = medianRatio(1);
    const double warmRatio = medianRatio(2);
    BenchSupport::out() << QString(
                               "install %1 mods (%2 extract) and a 5 MiB Configs.zip, %3 MiB, %4 ms per request, width %5, vs "
                               "curl --parallel-max %5 + md5sum\n")
                               .arg(mods)
                               .arg(std::min(mods, ExtractMods))
                               .arg(pack.bytes / (1024 * 1024))
                               .arg(latency)
                               .arg(DownloadWidth);
    BenchSupport::spreadRow(QStringLiteral("cold"), times.at(1), times.at(0));
    BenchSupport::spreadRow(QStringLiteral("warm"), times.at(2), times.at(0));
    const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    BenchSupport::out()
        << QString("median ratios: cold %1x, warm %2x (bound 1.3x: %3, %4)\n")
               .arg(coldRatio, 0, 'f', 2)
               .arg(warmRatio, 0, 'f', 2)
               .arg(verdict(coldRatio <= 1.3), verdict(warmRatio <= 1.3))
        << QString("warm runs: %1 of %2 archive and mod requests conditional (bound all: %3; the manifest is always fetched anew)\n")
               .arg(measured.warmConditional)
               .arg(measured.warmRequests)
               .arg(verdict(measured.warmConditional == measured.warmRequests))
        << QString("cold runs, most requests arriving within one %1 ms delay (so in flight together): %2 (bound %3: %4)\n")
               .arg(latency)
               .arg(measured.mostInFlight)
               .arg(DownloadWidth)
               .arg(verdict(measured.mostInFlight <= DownloadWidth))
        << QString("longest gap of the 10 ms timer: %1 ms, during \"%2\" (bound 100 ms: %3)\n")
               .arg(measured.longestGapMs)
               .arg(measured.gapStatus, verdict(measured.longestGapMs <= 100));
    BenchSupport::out() << "cold runs by status (min / median / max ms):\n";
    // The map is sorted by status text, so the phases appear in alphabetical order and not in the
    // order they ran.
    for (auto it = measured.coldPhases.cbegin(); it != measured.coldPhases.cend(); ++it)
        BenchSupport::out() << "    " << it.key() << ": " << BenchSupport::spread(it.value()) << "\n";
    if (!parser.isSet("no-dialog"))
        benchDialog();
    return 0;
}
