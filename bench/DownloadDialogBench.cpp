// The download dialog over a loopback server that answers every search after 80 ms with 25 hits of about
// 30 KB: 12 characters typed at 60 ms intervals (the requests sent, the time from the last key to the
// rows), the same word with a 400 ms pause in its middle, and the longest stall of the GUI thread seen by
// a 5 ms timer; then the filter widget over 800 game versions (built and shown) and the time from a
// tick in it to the new search's request. Then the texture-pack search: with the game's version list held
// back, the time to its request and the GUI thread's longest stall meanwhile, and with the list loaded the
// time to build it; the mod model's version check over 5,000 versions, the installed-mods check of 25
// results against 1,000 mods with metadata, and the mod dialog with both pages built and shown.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../tests/ui/download/TestResourcePage.h"
#include "BenchApplication.h"
#include "BenchSupport.h"
#include "LoopbackServer.h"
#include "StallProbe.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "net/HttpMetaCache.h"
#include "platforms/Packwiz.h"
#include "settings/SettingsObject.h"
#include "ui/download/ModFilterWidget.h"
#include "ui/download/ModModel.h"
#include "ui/download/TexturePackResourceModel.h"

using BenchSupport::out;
using Reply = TestHttpServer::Reply;

namespace {

// The delay handed to the server's search answer and printed beside the typing results, so the
// printed figure follows a change made here.
constexpr int delayMs = 80;

// The answer ignores the query, so each search gets the same 25 rows. Descriptions alone make 25 *
// 1,100 = 27,500 bytes; names and keys bring it to about 30 KB. total_hits equals limit, so the
// answer announces no second page.
QByteArray searchPage()
{
    QJsonArray hits;
    for (int i = 0; i < 25; ++i)
        hits.append(QJsonObject{{"project_id", QStringLiteral("p%1").arg(i)},
                                {"slug", QStringLiteral("p%1").arg(i)},
                                {"title", QStringLiteral("Pack number %1").arg(i)},
                                {"description", QString(1100, QLatin1Char('d'))},
                                {"project_type", "resourcepack"}});
    return QJsonDocument(QJsonObject{{"hits", hits}, {"offset", 0}, {"limit", 25}, {"total_hits", 25}}).toJson();
}

// Version names stay distinct because the index is split into tens and ones: 0 gives 1.0.0 and 799
// gives 1.79.9. Release times rise by one day (86,400 s) per entry, and every fourth entry is a
// snapshot, 200 of 800. The time is summed as int, which holds for counts up to about 9,800.
QByteArray gameVersions(int count)
{
    QJsonArray versions;
    for (int i = 0; i < count; ++i)
        versions.append(QJsonObject{{"version", QStringLiteral("1.%1.%2").arg(i / 10).arg(i % 10)},
                                    {"releaseTime", QDateTime::fromSecsSinceEpoch(1300000000 + i * 86400, Qt::UTC).toString(Qt::ISODate)},
                                    {"type", i % 4 ? "release" : "snapshot"}});
    return QJsonDocument(QJsonObject{{"formatVersion", 1}, {"uid", "net.minecraft"}, {"name", "Minecraft"}, {"versions", versions}})
        .toJson();
}

// Waits by running the event loop, so timers and network answers go on meanwhile; a plain sleep
// would freeze the thread and show up as a stall in the probe. Zero or less returns without
// handling an event.
void waitMs(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Types the word with the pause (ms) after the character at that position; the time from the last key
// to the rows, the requests and the longest stall.
void typingRun(TestHttpServer& server, TestResourcePage& page, const QString& word, int pauseAt, int pauseMs)
{
    // The request count printed below covers this run alone, and the emptied model makes a row
    // count above zero a sign of new rows. Both must happen before the first key.
    server.clearReceived();
    page.testModel()->clearData();
    page.form()->searchEdit->clear();
    StallProbe probe;
    QElapsedTimer sinceLast;
    for (int i = 0; i < word.size(); ++i) {
        // Each character passes through toLatin1(), so the word has to stay within plain Latin
        // letters. It must not be empty either, since the clock is first started in this loop.
        QTest::keyClick(page.form()->searchEdit, word.at(i).toLatin1());
        // Restarted at every key, so after the loop it counts from the last one, including the
        // wait that follows that key.
        sinceLast.start();
        // A pauseAt of -1 matches no position and leaves all gaps at 60 ms. A value of 5 pauses
        // after the sixth key, when "faithf" stands in the field.
        waitMs(i == pauseAt ? pauseMs : 60);
    }
    // The rows of the search that follows the last key, not of one the pause started.
    while (sinceLast.elapsed() < 350 || page.testModel()->rowCount() == 0 || page.testModel()->isSearching()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Ends the bench when an answer never comes, rather than spinning here for good.
        if (sinceLast.elapsed() > 10000)
            qFatal("no rows");
    }
    // Taken before the extra wait below, so that wait is not part of it. The loop above keeps it
    // at 350 ms or more.
    const qint64 rowsAfter = sinceLast.elapsed();
    // Gives late requests time to arrive and the probe time to see stalls after the rows came;
    // both are read only after this.
    waitMs(100);
    // The labels are fixed text chosen by the sign of pauseAt alone. A run with another word
    // length or pause needs its own label.
    out() << QStringLiteral("  %1: %2 requests, rows %3 ms after the last key, longest stall %4 ms\n")
                 .arg(pauseAt < 0 ? QStringLiteral("12 characters at 60 ms") : QStringLiteral("with a 400 ms pause"))
                 .arg(server.hits(QStringLiteral("/v2/search")))
                 .arg(rowsAfter)
                 .arg(probe.longestMs());
}

// The time from the texture-pack search to its request's arrival, and the longest stall meanwhile.
void texturePackSearch(TestHttpServer& server, const QString& label)
{
    // Without this the wait for a request below would end at once on the requests of an earlier
    // call.
    server.clearReceived();
    // A new model for each call, so nothing held in the model itself carries over from one
    // measurement to the next.
    ResourceDownload::TexturePackResourceModel model(nullptr, &ModrinthAPI::get(), QStringLiteral("Modrinth"),
                                                     QStringLiteral("ModrinthPacks"));
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    model.searchWithTerm(QString(""), 0);
    // The time the call itself holds the GUI thread. The request may leave later, from the event
    // loop, so its arrival is timed separately.
    const double built = clock.nsecsElapsed() / 1e6;
    while (server.hits(QStringLiteral("/v2/search")) == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // The limit has to stay above the 5.5 s for which the version list is held back, or the
        // first measurement could abort.
        if (clock.elapsed() > 10000)
            qFatal("no texture-pack request");
    }
    out() << QStringLiteral("  %1: search() returned after %2 ms, request after %3 ms, longest stall %4 ms\n")
                 .arg(label)
                 .arg(built, 0, 'f', 3)
                 .arg(clock.elapsed())
                 .arg(probe.longestMs());
    // Lets the search finish while its model still exists, and keeps its answer out of the next
    // measurement.
    while (model.isSearching())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void modModelChecks(MinecraftInstance& instance)
{
    // Declared before the instance, so the folder is removed only after the instance that uses it
    // is gone.
    QTemporaryDir data;
    const QString root = data.filePath(QStringLiteral("instances/many"));
    auto many = DownloadDialogs::instanceOf(root, QStringLiteral("Many"),
                                            {{QStringLiteral("net.minecraft"), QStringLiteral("1.20.1")},
                                             {QStringLiteral("net.fabricmc.fabric-loader"), QStringLiteral("0.14.22")}});
    ResourceFolderModel* mods = many->loaderModList();
    // Each mod gets a metadata file and a jar under the same file name, which ties the two
    // together. The ids run from installed0 to installed999; the search results further down are
    // picked from them.
    for (int i = 0; i < 1000; ++i) {
        ModPlatform::IndexedPack pack;
        pack.addonId = QStringLiteral("installed%1").arg(i);
        pack.provider = ModPlatform::ResourceProvider::MODRINTH;
        pack.name = pack.slug = pack.addonId.toString();
        ModPlatform::IndexedVersion version;
        version.addonId = pack.addonId;
        version.fileId = pack.addonId.toString() + QStringLiteral("-f");
        version.fileName = pack.slug + QStringLiteral(".jar");
        version.version = QStringLiteral("1.0");
        Packwiz::V1::updateModIndex(mods->indexDir(), Packwiz::V1::createModFormat(mods->indexDir(), pack, version));
        TestSupport::writeFile(mods->dir().filePath(version.fileName));
    }
    QElapsedTimer scan;
    scan.start();
    mods->update();
    // The rows arrive through the event loop. After 60 s the bench goes on with what it has, and
    // the mod count printed at the end shows whether the scan was complete.
    while (mods->rowCount() < 1000 && scan.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    ResourceDownload::ModModel model(*many, mods, &ModrinthAPI::get(), QStringLiteral("Modrinth"), QStringLiteral("ModrinthPacks"));
    auto filter = std::make_shared<ModFilterWidget::Filter>();
    filter->versions = {Version(QStringLiteral("1.20.1"))};
    filter->releases = {ModPlatform::IndexedVersionType::Release, ModPlatform::IndexedVersionType::Beta};
    filter->side = 1;
    filter->hideInstalled = true;
    model.setFilter(filter);

    QList<ModPlatform::IndexedVersion> versions;
    // A mix that gives the filter different cases. Every third version is for Forge, 1,667 of
    // 5,000, the others for Fabric. The filter's 1.20.1 stands second in each version list, behind
    // a varying entry: index 4 gives Fabric, 1.4 and 1.20.1, and release type 2.
    for (int i = 0; i < 5000; ++i) {
        ModPlatform::IndexedVersion version;
        version.loaders = {i % 3 ? ModLoaderType::Fabric : ModLoaderType::Forge};
        version.mcVersion = {QStringLiteral("1.%1").arg(i % 21), QStringLiteral("1.20.1")};
        version.versionType = ModPlatform::IndexedVersionType(1 + i % 3);
        versions.append(version);
    }
    QElapsedTimer clock;
    clock.start();
    int offered = 0;
    // Adding up the results counts the accepted versions. The sum is printed, so each call's
    // result is used.
    for (const auto& version : versions)
        offered += model.checkVersionFilters(version);
    const double versionCheck = clock.nsecsElapsed() / 1e6;

    QList<ModPlatform::IndexedPack::Ptr> hits;
    for (int i = 0; i < 25; ++i) {
        auto pack = std::make_shared<ModPlatform::IndexedPack>();
        // Picks ids spread over the whole folder, from installed7 to installed967 in steps of 40.
        // All 25 are therefore among the 1,000 installed mods; more results or a wider step would
        // run past them.
        pack->addonId = QStringLiteral("installed%1").arg(i * 40 + 7);
        pack->provider = ModPlatform::ResourceProvider::MODRINTH;
        hits.append(pack);
    }
    int listed = 0;
    // Restarts the clock shared with the version check, whose time is already stored. The count is
    // reset as well, so the printed one belongs to the last check and is not a sum of both.
    const auto installedCheck = [&] {
        clock.restart();
        listed = 0;
        for (const auto& pack : hits)
            listed += model.checkFilters(pack);
        return clock.nsecsElapsed() / 1e6;
    };
    // The first check reads the folder's metadata; the next ones use what it read.
    const double firstCheck = installedCheck();
    const double nextCheck = installedCheck();
    out() << QStringLiteral(
                 "Mod search model\n  version check over 5,000 versions: %1 ms (%2 offered)\n"
                 "  installed check of 25 results against %3 mods with metadata: %4 ms, %5 ms once read (%6 listed)\n")
                 .arg(versionCheck, 0, 'f', 3)
                 .arg(offered)
                 .arg(mods->rowCount())
                 .arg(firstCheck, 0, 'f', 3)
                 .arg(nextCheck, 0, 'f', 3)
                 .arg(listed);
    Q_UNUSED(instance);
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is built, so this must come first.
    // A value already set is kept, which allows a run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    BenchSupport::servicesAtLoopback(app);
    BenchSupport::dropMessages();
    QTemporaryDir data;
    if (!DownloadDialogs::startApplication(data.path()))
        qFatal("no data folder");
    // Its folders lie in the temporary folder, so each run starts with an empty cache. The
    // environment keeps a pointer to it, hence its place before the environment. "ModrinthPacks"
    // is the name the models above pass as well.
    HttpMetaCache cache;
    for (const char* base : {"ModrinthPacks", "FlameMods", "meta"})
        cache.addBase(QLatin1String(base), data.filePath(QStringLiteral("cache/") + QLatin1String(base)));
    LoopbackServer loopback;
    TestHttpServer& server = loopback.server();
    TestNetEnvironment environment;
    environment.cache = &cache;
    // Repeated requests would blur the counts and lengthen the waits.
    environment.retryLimit = 0;
    environment.addresses.modrinthApiUrl = server.url(QStringLiteral("/v2")).toString();
    environment.addresses.flameApiBaseUrl = server.url(QStringLiteral("/v1")).toString();
    environment.flameKey = QStringLiteral("bench-key");
    // Held back longer than the search waits, then failing.
    environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), server.url(QStringLiteral("/held/")).toString());
    server.serve(QStringLiteral("/held/index.json"), Reply::late("{}", 5500));
    const QByteArray page = searchPage();
    server.serve(QStringLiteral("/v2/search"), Reply::slow(page, int(page.size()), delayMs));
    server.serve(QStringLiteral("/meta/index.json"),
                 Reply::ok(R"({"formatVersion":1,"packages":[{"uid":"net.minecraft","name":"Minecraft"}]})"));
    server.serve(QStringLiteral("/meta/net.minecraft/index.json"), Reply::ok(gameVersions(800)));

    auto instance = DownloadDialogs::fabricInstance(data.filePath(QStringLiteral("instances/fabric")));
    out() << QStringLiteral("Texture-pack search\n");
    // Must stay ahead of the loading of the version list below; once that is in memory, nothing
    // would be held back.
    texturePackSearch(server, QStringLiteral("version list held back"));
    // Time for the held-back answer to arrive and fail before the address moves to the working
    // list.
    waitMs(2000);
    environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), server.url(QStringLiteral("/meta/")).toString());
    // Loading ends before the next two searches start, so their times hold no download of the
    // list.
    launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"))->waitToLoad();
    texturePackSearch(server, QStringLiteral("version list loaded, first search"));
    texturePackSearch(server, QStringLiteral("version list loaded, next search"));
    // Declared before the dialogs, so it is destroyed after them. A QWidget deletes its children,
    // and in the opposite order a dialog would be freed twice.
    QWidget parent;
    parent.resize(1200, 900);
    std::unique_ptr<ResourceDownload::ResourceDownloadDialog> dialog(
        DownloadDialogs::packDialog(&parent, instance.get(), instance->resourcePackList()));
    dialog->show();
    // The cost of first showing the window thus stays out of the typing runs.
    QTest::qWaitForWindowExposed(dialog.get());
    TestResourcePage& first = *DownloadDialogs::page(dialog.get(), 0);
    out() << QStringLiteral("Search answer: %1 KB after %2 ms\nTyping into the page\n").arg(page.size() / 1024).arg(delayMs);
    typingRun(server, first, QStringLiteral("faithfulpack"), -1, 0);
    typingRun(server, first, QStringLiteral("faithfulpack"), 5, 400);

    // Keeps the loading of the versions out of the widget's build time.
    launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"))->waitToLoad();
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<ModFilterWidget> filter(ModFilterWidget::create(instance.get(), true, &ModrinthAPI::get()));
    filter->show();
    // Handles the events that show() queued, so the time covers more than construction.
    QCoreApplication::processEvents();
    const qint64 built = clock.elapsed();
    // Connected after the build, so signals sent while the widget is set up start no search.
    QObject::connect(filter.get(), &ModFilterWidget::filterChanged, &first, [&first] { first.triggerSearch(); });
    auto boxes = filter->findChild<QGroupBox*>(QStringLiteral("loaderGroup"))->findChildren<QCheckBox*>();
    // The loop below ends on any request, whatever its path. Work still under way must therefore
    // settle before the record is cleared.
    waitMs(300);
    server.clearReceived();
    QElapsedTimer tick;
    tick.start();
    // setChecked() signals only on a change, so the first loader box has to start unticked;
    // otherwise no search starts and the wait ends in the abort.
    boxes.first()->setChecked(true);
    while (server.received().isEmpty()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (tick.elapsed() > 5000)
            qFatal("no request");
    }
    const double toRequest = tick.nsecsElapsed() / 1e6;
    out() << QStringLiteral("Filter widget over 800 game versions\n  built and shown in %1 ms\n  tick to the request's arrival: %2 ms\n")
                 .arg(built)
                 .arg(toRequest, 0, 'f', 2);

    modModelChecks(*instance);

    // Empty category lists, each in the form its service uses: a bare array for one, an object
    // with a data array for the other.
    server.serve(QStringLiteral("/v2/tag/category"), Reply::ok("[]"));
    server.serve(QStringLiteral("/v1/categories"), Reply::ok(R"({"data":[]})"));
    // Set before updateCapabilities(), and both before the dialog is created. The printed page
    // count shows whether both pages were made.
    launcherApplication()->settings()->set(QStringLiteral("FlameKeyOverride"), QStringLiteral("bench-key"));
    launcherApplication()->updateCapabilities();
    QElapsedTimer shown;
    shown.start();
    std::unique_ptr<ResourceDownload::ResourceDownloadDialog> mods(
        ResourceDownload::ResourceDownloadDialog::createMod(&parent, instance->loaderModList(), instance.get(), true));
    mods->show();
    QCoreApplication::processEvents();
    out() << QStringLiteral("Mod dialog with %1 pages built and shown: %2 ms\n")
                 .arg(mods->getPages().size())
                 .arg(shown.nsecsElapsed() / 1e6, 0, 'f', 1);
    return 0;
}
