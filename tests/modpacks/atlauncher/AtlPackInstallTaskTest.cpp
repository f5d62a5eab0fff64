// The ATLauncher pack install against a loopback download server and metadata service: the manifest
// fetch, the message, the configs archive, the mods' placement and the checks of what the manifest names.

#include "../../archive/ArchiveFixtures.h"
#include "../../instances/InstanceTestSupport.h"
#include "../../meta/MetaTestSupport.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "instances/InstanceList.h"
#include "meta/Index.h"
#include "modpacks/BlockedMod.h"
#include "modpacks/atlauncher/PackInstallTask.h"
#include "net/HttpMetaCache.h"
#include "settings/INIFile.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

using namespace ATLauncher;
using namespace InstanceTests;

namespace {

// Records what the installer asks and answers from a script.
class ScriptedSupport : public UserInteractionSupport {
public:
    // What the installer is told and what it asked. It lives outside the support object, so a test
    // can set the answers before an install and read the records after it.
    struct Script {
        QStringList messages;
        QList<QStringList> optionalOffers;
        // An empty list means that no optional mod was chosen. No value at all means that the user
        // cancelled, which aborts the install.
        std::optional<QStringList> optionalAnswer = QStringList{};
        // Left empty, it stands for a closed version dialog, and the install fails with "No
        // version was chosen."
        QString versionAnswer;
        QStringList versionCalls;
        // What the requests were when the message showed.
        std::function<void()> onMessage;
    };
    // Keeps only the pointer, so the script has to outlive the installer that uses this object.
    explicit ScriptedSupport(Script* script) : m_script(script) {}
    // Records the names offered in one call as one list. The answer comes straight from the script
    // and is not checked against the offer, so a test can also answer with a name that was not
    // offered.
    std::optional<QStringList> chooseOptionalMods(const PackVersion&, QList<VersionMod> mods) override
    {
        QStringList names;
        for (const VersionMod& mod : mods)
            names.append(mod.name);
        m_script->optionalOffers.append(names);
        return m_script->optionalAnswer;
    }
    // Records only the game version it was asked with. The version list itself is ignored.
    QString chooseVersion(Meta::VersionList::Ptr, QString minecraftVersion) override
    {
        m_script->versionCalls.append(minecraftVersion);
        return m_script->versionAnswer;
    }
    void displayMessage(QString message) override
    {
        m_script->messages.append(message);
        // Runs within the call, so the hook sees the state at the moment of the message. The check
        // is needed because calling an empty std::function throws.
        if (m_script->onMessage)
            m_script->onMessage();
    }

private:
    Script* m_script;
};

// The digest as lower-case hex, the form in which both the manifest and the names of cached files
// carry it.
QByteArray md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// A manifest entry for a file on the download server, with the checksum of content. For "f.jar"
// the url is "mods/f.jar", which is requested as /containers/atl/mods/f.jar. A test that wants a
// checksum error serves other bytes than those passed here.
QJsonObject mod(const QString& name, const QString& type, const QString& file, const QByteArray& content)
{
    return {{"name", name},         {"version", "1"}, {"url", "mods/" + file}, {"file", file}, {"md5", QString::fromLatin1(md5(content))},
            {"download", "server"}, {"type", type},   {"client", true}};
}

// A file the platform serves only through its web page.
QJsonObject browserMod(const QString& name, const QString& type, const QString& file, const QByteArray& content, const QString& page)
{
    // Differs from mod() in two keys. "url" is now the page to show to the user instead of a path
    // to fetch.
    QJsonObject entry = mod(name, type, file, content);
    entry.insert("download", "browser");
    entry.insert("url", page);
    return entry;
}

}  // namespace

// Each test serves a manifest, calls install() and looks at the committed instance, the request
// log and the warnings. One loopback server plays both the download server, under
// /containers/atl/, and the metadata service, under /meta/. It lives for the whole class, while
// init() renews the cache, the metadata index, the instance list and the data directory.
class AtlPackInstallTaskTest : public QObject {
    Q_OBJECT

    DataDir m_data;
    TestHttpServer m_server;
    TestNetEnvironment m_network;
    std::unique_ptr<HttpMetaCache> m_cache;
    std::unique_ptr<Meta::Index> m_index;
    std::unique_ptr<InstanceList> m_list;
    // Holds the last install until the next install() or init(), so its result and warnings can
    // still be read afterwards.
    Task::Ptr m_staging;
    ScriptedSupport::Script m_script;
    // Set by the aborted signal, because install() returns true for an aborted run as well.
    bool m_aborted = false;

    // Points into the committed instance. The folder is "Pack" because install() gives the task
    // that name, whatever pack it installs.
    QString instancePath(const QString& relative = QString()) const
    {
        return m_data.path(QStringLiteral("instances/Pack/%1").arg(relative));
    }
    // The pack's own requests by path. Those to the metadata service are left out, so a size of 1
    // means that nothing but the manifest was fetched.
    QStringList requests() const
    {
        QStringList paths;
        for (const TestHttpServer::Received& request : m_server.received())
            if (!request.url.path().startsWith(QLatin1String("/meta/")))
                paths.append(request.url.path());
        return paths;
    }
    // Reads instance.cfg from disk on each call, so it sees what was written and not what some
    // object still holds.
    QVariant setting(const QString& key) const
    {
        INIFile ini;
        ini.loadFile(instancePath("instance.cfg"));
        return ini.value(key);
    }
    // Adds version "1.0" and game version "1.12.2" unless the test gives its own. The pack
    // argument is the name as it stands in the URL, without the spaces and punctuation of the
    // display name.
    void serveManifest(QJsonObject manifest, const QString& pack = QStringLiteral("Pack"))
    {
        if (!manifest.contains("version"))
            manifest.insert("version", "1.0");
        if (!manifest.contains("minecraft"))
            manifest.insert("minecraft", "1.12.2");
        m_server.serve(QStringLiteral("/containers/atl/packs/%1/versions/1.0/Configs.json").arg(pack),
                       TestHttpServer::Reply::ok(QJsonDocument(manifest).toJson()));
    }
    // The path is relative to the download server's root, like the "url" of a manifest entry.
    void serveFile(const QString& path, const QByteArray& content)
    {
        m_server.serve("/containers/atl/" + path, TestHttpServer::Reply::ok(content));
    }

    // prefill runs as the install starts, with the staging folder.
    bool install(const QString& packName = QStringLiteral("Pack"),
                 InstallMode mode = InstallMode::Install,
                 const std::function<void(PackInstallTask*)>& onStart = {})
    {
        // The version is fixed to "1.0", which matches the path that serveManifest() uses.
        auto task = std::make_unique<PackInstallTask>(new ScriptedSupport(&m_script), packName, QStringLiteral("1.0"), mode);
        // The raw pointer is captured here, before the task is moved into the staging wrapper. By
        // the time started is emitted the staging folder is known.
        if (onStart)
            connect(task.get(), &Task::started, this, [raw = task.get(), onStart] { onStart(raw); });
        task->setName(QStringLiteral("Pack"));
        task->setIconKey(QStringLiteral("atlauncher"));
        m_staging = m_list->wrapInstanceTask(std::move(task));
        // Cleared for each run, since some tests install twice and an earlier abort must not count
        // for the second.
        m_aborted = false;
        connect(m_staging.get(), &Task::aborted, this, [this] { m_aborted = true; });
        // True says only that the run came to an end, be it success, failure or abort. The tests
        // ask m_staging for the outcome.
        return runToEnd(*m_staging);
    }

private Q_SLOTS:
    // The metadata is the same for all tests and is served once. The index names each version list
    // by its SHA-256, so the bytes hashed have to be the very bytes served, which is why each list
    // is kept in a variable.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_network.addresses.atlDownloadServerUrl = m_server.url("/containers/atl/").toString();
        // Sends the metadata requests to the loopback server too, under a prefix by which
        // requests() can tell them apart.
        m_network.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_server.url("/meta/").toString());
        const QByteArray list = MetaTests::bytes(
            MetaTests::listDocument("net.minecraft", QJsonArray{MetaTests::versionEntry("1.12.2", 100, "release")}, "Minecraft"));
        // The entry requires Minecraft 1.12.2, which is the game version serveManifest() fills in,
        // so the loader fits the default pack.
        const QJsonArray forgeVersions{MetaTests::versionEntry(
            "14.23.5", 300, "release", {{"requires", QJsonArray{MetaTests::requirement("net.minecraft", "1.12.2")}}})};
        const QByteArray forge = MetaTests::bytes(MetaTests::listDocument("net.minecraftforge", forgeVersions, "Forge"));
        // Two versions let the loader tests tell "latest", which is 0.15.1, from a version picked
        // by the user, 0.15.0.
        const QByteArray fabric = MetaTests::bytes(MetaTests::listDocument(
            "net.fabricmc.fabric-loader",
            QJsonArray{MetaTests::versionEntry("0.15.1", 300, "release"), MetaTests::versionEntry("0.15.0", 200, "release")},
            "Fabric Loader"));
        const QByteArray liteLoader = MetaTests::bytes(MetaTests::listDocument(
            "com.mumfrey.liteloader", QJsonArray{MetaTests::versionEntry("1.12.2-SNAPSHOT", 300, "release")}, "LiteLoader"));
        m_server.serve("/meta/com.mumfrey.liteloader/index.json", TestHttpServer::Reply::ok(liteLoader));
        // The version file is served as well as the list, for the test that turns a LiteLoader
        // library into this component.
        m_server.serve("/meta/com.mumfrey.liteloader/1.12.2-SNAPSHOT.json",
                       TestHttpServer::Reply::ok(
                           MetaTests::bytes(MetaTests::versionDocument("com.mumfrey.liteloader", "1.12.2-SNAPSHOT", 300, "LiteLoader"))));
        m_server.serve("/meta/net.fabricmc.fabric-loader/index.json", TestHttpServer::Reply::ok(fabric));
        m_server.serve("/meta/index.json",
                       TestHttpServer::Reply::ok(MetaTests::bytes(MetaTests::indexDocument(
                           {MetaTests::package("net.minecraft", "Minecraft", MetaTests::sha256(list)),
                            MetaTests::package("net.minecraftforge", "Forge", MetaTests::sha256(forge)),
                            MetaTests::package("net.fabricmc.fabric-loader", "Fabric Loader", MetaTests::sha256(fabric)),
                            MetaTests::package("com.mumfrey.liteloader", "LiteLoader", MetaTests::sha256(liteLoader))}))));
        m_server.serve("/meta/net.minecraft/index.json", TestHttpServer::Reply::ok(list));
        // The game brings guava 17.0, which a pack's library of that version must not repeat.
        QJsonObject game = MetaTests::versionDocument("net.minecraft", "1.12.2", 100, "Minecraft");
        game.insert("libraries", QJsonArray{QJsonObject{{"name", "com.google.guava:guava:17.0"}}});
        m_server.serve("/meta/net.minecraft/1.12.2.json", TestHttpServer::Reply::ok(MetaTests::bytes(game)));
        m_server.serve("/meta/net.minecraftforge/index.json", TestHttpServer::Reply::ok(forge));
        // Forge brings its own tweaker, which a pack's arguments must not repeat.
        QJsonObject forgeVersion = MetaTests::versionDocument("net.minecraftforge", "14.23.5", 300, "Forge");
        forgeVersion.insert("+tweakers", QJsonArray{"net.minecraftforge.fml.common.launcher.FMLTweaker"});
        m_server.serve("/meta/net.minecraftforge/14.23.5.json", TestHttpServer::Reply::ok(MetaTests::bytes(forgeVersion)));
    }

    void init()
    {
        // Takes things down in the reverse order of their making: the staged task first, then the
        // list that made it, then the index.
        m_staging.reset();
        m_list.reset();
        m_index.reset();
        // The environment has only a plain pointer to the cache. It is cleared before the cache is
        // freed, so nothing can reach a deleted object in between.
        m_network.cache = nullptr;
        m_cache.reset();
        // Back to the default answers: no optional mod chosen and no version picked.
        m_script = {};
        // The environment belongs to m_data and stays across tests, so its records and the
        // blocked-mods answer are emptied by hand.
        m_data.environment().asked.clear();
        m_data.environment().blockedModsAnswer = {};
        QVERIFY(m_data.prepare());
        m_data.global()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        m_cache = std::make_unique<HttpMetaCache>();
        // The two cache areas the install needs. The second folder is where the tests look for
        // downloaded mods and config archives.
        m_cache->addBase(QStringLiteral("meta"), m_data.path(QStringLiteral("meta")));
        m_cache->addBase(QStringLiteral("ATLauncherPacks"), m_data.path(QStringLiteral("cache/ATLauncherPacks")));
        m_network.cache = m_cache.get();
        // A fresh index has no version lists loaded, so no test depends on what an earlier one
        // fetched.
        m_index = std::make_unique<Meta::Index>();
        m_data.environment().index = m_index.get();
        m_list = std::make_unique<InstanceList>(m_data.global(), QStringList{QStringLiteral("instances")}, nullptr);
        // The list has to be loaded before it can take the installs that the tests hand to it.
        m_list->loadList();
        // Done last, so the log starts empty for the test.
        m_server.clearReceived();
    }

    // The display name "Pack: Name!" becomes "PackName" in the URL and in ManagedPackID, while
    // ManagedPackName keeps it as given.
    void aPackBecomesAManagedInstance()
    {
        serveManifest({{"noConfigs", true}, {"messages", QJsonObject{{"install", "Read me"}}}}, QStringLiteral("PackName"));
        QList<QStringList> requestsAtMessage;
        // Copies the request log at the moment of the message, which shows that the manifest has
        // been fetched by then and nothing else has.
        m_script.onMessage = [this, &requestsAtMessage] { requestsAtMessage.append(requests()); };
        QVERIFY(install(QStringLiteral("Pack: Name!")));
        // The hook refers to a local of this test, while m_script lives on, so it is removed
        // before the local goes out of scope.
        m_script.onMessage = {};
        QCOMPARE(requestsAtMessage, QList<QStringList>{QStringList{"/containers/atl/packs/PackName/versions/1.0/Configs.json"}});
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(requests(), QStringList{"/containers/atl/packs/PackName/versions/1.0/Configs.json"});
        QCOMPARE(m_script.messages, QStringList{"Read me"});
        QCOMPARE(setting("ManagedPack").toBool(), true);
        QCOMPARE(setting("ManagedPackType").toString(), QStringLiteral("atlauncher"));
        QCOMPARE(setting("ManagedPackID").toString(), QStringLiteral("PackName"));
        QCOMPARE(setting("ManagedPackName").toString(), QStringLiteral("Pack: Name!"));
        QCOMPARE(setting("ManagedPackVersionID").toString(), QStringLiteral("1.0"));
        QCOMPARE(setting("ManagedPackVersionName").toString(), QStringLiteral("1.0"));
        QVERIFY(TestSupport::readFile(instancePath("tvs-pack.json")).contains("net.minecraft"));
    }

    // Each row is a manifest body, an install mode and the exact error. The bodies are served as
    // they stand, because one of them is no JSON text at all.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown game version") << QByteArray(R"({"version": "1.0", "minecraft": "1.99", "noConfigs": true})") << 0
                                              << "Failed to get local metadata index for 'net.minecraft' v1.99";
        // The length is given because the data contains zero bytes. Without it the array would end
        // after the fifth byte.
        QTest::newRow("binary json") << QByteArray("qbjs\x01\x00\x00\x00", 8) << 0
                                     << "ATLauncher pack manifest: Invalid JSON. Binary JSON unsupported";
        // The column is an int so that it can hold 5, which the test casts to InstallMode and the
        // installer refuses.
        QTest::newRow("mode 5") << QByteArray(R"({"version": "1.0", "minecraft": "1.12.2", "noConfigs": true})") << 5
                                << "Unsupported installation mode";
        QTest::newRow("unknown loader") << QByteArray(
                                               R"({"version": "1.0", "minecraft": "1.12.2", "loader": {"type": "quilt", "metadata": {}}})")
                                        << 0 << "Unknown loader: quilt";
        // The type is matched with its case: "mods" is a known type, "Mods" is not.
        QTest::newRow("unknown mod type")
            << QByteArray(R"({"version": "1.0", "minecraft": "1.12.2", "noConfigs": true, "mods": [{"name": "A", "version": "1",
                "url": "a.jar", "file": "a.jar", "md5": "", "download": "server", "type": "Mods", "client": true}]})")
            << 0 << "Unknown mod type: Mods";
    }
    void failures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, mode);
        m_server.serve("/containers/atl/packs/Pack/versions/1.0/Configs.json", TestHttpServer::Reply::ok(body));
        QVERIFY(install(QStringLiteral("Pack"), InstallMode(mode)));
        QVERIFY(!m_staging->wasSuccessful());
        // QTEST compares with the "error" column directly, so that column needs no QFETCH.
        QTEST(m_staging->failReason(), "error");
        // A failed install commits nothing, so the instance folder must not exist.
        QVERIFY(!QFileInfo::exists(instancePath()));
    }

    // A manifest without "noConfigs" makes the installer fetch Configs.zip and unpack it into the
    // game folder. The archive stays in the cache under the pack's name and version, as
    // Configs/Pack/1.0.zip.
    void configsLandInTheGameFolder()
    {
        const QString archive = m_data.path("Configs.zip");
        ArchiveFixtures::write(archive, {ArchiveFixtures::makeFile("config/a.cfg", "a=1")});
        const QByteArray content = TestSupport::readFile(archive);
        // Size and SHA-1 are taken from the very bytes that are served, so the check has to pass.
        serveManifest(
            {{"configs", QJsonObject{{"filesize", content.size()},
                                     {"sha1", QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex())}}}});
        serveFile("packs/Pack/versions/1.0/Configs.zip", content);
        QVERIFY(install());
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QVERIFY(requests().contains("/containers/atl/packs/Pack/versions/1.0/Configs.zip"));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/config/a.cfg")), QByteArray("a=1"));
        QVERIFY(QFileInfo::exists(m_data.path("cache/ATLauncherPacks/Configs/Pack/1.0.zip")));
    }

    // The size of 3 is right for "abc", so only the digest can be at fault. A checksum that does
    // not match ends the install, unlike an archive that cannot be unpacked.
    void wrongConfigsChecksumFails()
    {
        serveManifest({{"configs", QJsonObject{{"filesize", 3}, {"sha1", QString(40, QLatin1Char('0'))}}}});
        serveFile("packs/Pack/versions/1.0/Configs.zip", "abc");
        QVERIFY(install());
        QVERIFY(!m_staging->wasSuccessful());
        QVERIFY2(m_staging->failReason().contains("Checksum mismatch"), qPrintable(m_staging->failReason()));
    }

    // An archive that downloads but cannot be unpacked gives one warning and the install still
    // succeeds. The manifest states 3 bytes while 9 arrive, and that does not fail the download
    // either.
    void corruptConfigsWarn()
    {
        serveManifest({{"configs", QJsonObject{{"filesize", 3}, {"sha1", ""}}}});
        serveFile("packs/Pack/versions/1.0/Configs.zip", "not a zip");
        QVERIFY(install());
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(m_staging->warnings().size(), 1);
        QVERIFY(m_staging->warnings().at(0).startsWith("Failed to extract configs: "));
    }

    // "placed" is the path below the instance folder. Two values are special: "jarmods/" for a
    // file whose final name is not predicted, and an empty one for types that are accepted but not
    // downloaded.
    void modsArePlaced_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("placed");
        QTest::newRow("mods") << "mods"
                              << "minecraft/mods/f.jar";
        // Such a file goes into a folder named after the game version, here mods/1.12.2. The type
        // is spelled "depandency" on purpose of the lookup; manifestTargetsStayInTheGameFolder has
        // a row with "dependency".
        QTest::newRow("dependency") << "depandency"
                                    << "minecraft/mods/1.12.2/f.jar";
        QTest::newRow("ic2lib") << "ic2lib"
                                << "minecraft/mods/ic2/f.jar";
        QTest::newRow("denlib") << "denlib"
                                << "minecraft/mods/denlib/f.jar";
        QTest::newRow("coremods") << "coremods"
                                  << "minecraft/coremods/f.jar";
        QTest::newRow("plugins") << "plugins"
                                 << "minecraft/plugins/f.jar";
        // The folder has a capital F, unlike the type, which matters on file systems that tell
        // case apart.
        QTest::newRow("flan") << "flan"
                              << "minecraft/Flan/f.jar";
        QTest::newRow("texturepack") << "texturepack"
                                     << "minecraft/texturepacks/f.jar";
        QTest::newRow("resourcepack") << "resourcepack"
                                      << "minecraft/resourcepacks/f.jar";
        QTest::newRow("shaderpack") << "shaderpack"
                                    << "minecraft/shaderpacks/f.jar";
        QTest::newRow("jar") << "jar"
                             << "jarmods/";
        // This type and the two below raise no error, in contrast to an unknown one, but their
        // files are not fetched.
        QTest::newRow("root") << "root"
                              << "";
        QTest::newRow("mcpc") << "mcpc"
                              << "";
        QTest::newRow("millenaire") << "millenaire"
                                    << "";
    }
    void modsArePlaced()
    {
        QFETCH(QString, type);
        QFETCH(QString, placed);
        serveManifest({{"noConfigs", true}, {"mods", QJsonArray{mod("F", type, "f.jar", "F!")}}});
        serveFile("mods/f.jar", "F!");
        QVERIFY(install());
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        if (placed.isEmpty()) {
            // f.jar is served, so a single request shows that the installer did not ask for it.
            QCOMPARE(requests().size(), 1);
        } else if (placed == QLatin1String("jarmods/")) {
            // The test counts the files and looks for the component, since a jar mod counts only
            // when the component list names it too.
            QCOMPARE(QDir(instancePath("jarmods")).entryList(QDir::Files).size(), 1);
            QVERIFY(TestSupport::readFile(instancePath("tvs-pack.json")).contains("custom.jarmod."));
        } else {
            QCOMPARE(TestSupport::readFile(instancePath(placed)), QByteArray("F!"));
            // A cached file is named after its stem, its checksum and its suffix: f.jar becomes
            // "f-<md5>.jar". Two files of the same name with different content thus get separate
            // cache entries.
            QVERIFY(QFileInfo::exists(m_data.path("cache/ATLauncherPacks/f-" + md5("F!") + ".jar")));
        }
    }

    // The callback puts an older f.jar into the staging folder before the mods are placed, so
    // placing the new one has to overwrite it.
    void anExistingTargetIsReplaced()
    {
        serveManifest({{"noConfigs", true}, {"mods", QJsonArray{mod("F", "mods", "f.jar", "F!")}}});
        serveFile("mods/f.jar", "F!");
        const auto prefill = [](PackInstallTask* task) {
            TestSupport::writeFile(QDir(task->stagingPath()).filePath("minecraft/mods/f.jar"), "old");
        };
        QVERIFY(install(QStringLiteral("Pack"), InstallMode::Install, prefill));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/mods/f.jar")), QByteArray("F!"));
    }

    // One archive with inner/x.jar and a/b.cfg is used in three ways: one folder of it, the whole,
    // and a single file. The bytes and checksum are the same each time, but the stems e, r and d
    // keep the cache entries apart.
    void archivesAreUnpacked()
    {
        const QString archive = m_data.path("e.zip");
        ArchiveFixtures::write(archive, {ArchiveFixtures::makeFile("inner/x.jar", "X"), ArchiveFixtures::makeFile("a/b.cfg", "B")});
        const QByteArray content = TestSupport::readFile(archive);
        QJsonObject extract = mod("E", "extract", "e.zip", content);
        extract.insert("extractTo", "mods");
        // "%s%" stands for a path separator, so this is "/inner/". Only that folder is unpacked
        // and its own name is dropped: inner/x.jar lands at mods/x.jar.
        extract.insert("extractFolder", "%s%inner%s%");
        // Needs no target keys. The whole archive goes below resourcepacks/extracted with its
        // folders kept.
        QJsonObject resources = mod("R", "resourcepackextract", "r.zip", content);
        QJsonObject decomp = mod("D", "decomp", "d.zip", content);
        serveFile("mods/d.zip", content);
        decomp.insert("decompType", "mods");
        // Takes this one file out of the archive and keeps its path below the target, so it lands
        // at mods/a/b.cfg.
        decomp.insert("decompFile", "a/b.cfg");
        serveManifest({{"noConfigs", true}, {"mods", QJsonArray{extract, resources, decomp}}});
        serveFile("mods/e.zip", content);
        serveFile("mods/r.zip", content);
        QVERIFY(install());
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/mods/x.jar")), QByteArray("X"));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/resourcepacks/extracted/inner/x.jar")), QByteArray("X"));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/mods/a/b.cfg")), QByteArray("B"));
    }

    // A Forge entry of type "jar" becomes a loader component when the metadata lists its version.
    // Otherwise it is installed as an ordinary jar mod.
    void forgeModBecomesAComponent_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("component");
        QTest::newRow("known to the metadata") << "14.23.5" << true;
        QTest::newRow("unknown: a jar mod") << "1.0.0" << false;
    }
    void forgeModBecomesAComponent()
    {
        QFETCH(QString, version);
        QFETCH(bool, component);
        QJsonObject forge = mod("Minecraft Forge", "jar", "forge.jar", "F");
        // Replaces the "1" that mod() fills in, since the version decides between the two
        // outcomes.
        forge.insert("version", version);
        serveManifest({{"noConfigs", true}, {"mods", QJsonArray{forge}}});
        serveFile("mods/forge.jar", "F");
        QVERIFY(install());
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        const QByteArray pack = TestSupport::readFile(instancePath("tvs-pack.json"));
        QCOMPARE(pack.contains("net.minecraftforge"), component);
        // Exactly one of the two must be there. Both together would bring Forge into the game
        // twice.
        QCOMPARE(pack.contains("custom.jarmod."), !component);
        QCOMPARE(QFileInfo::exists(instancePath("jarmods")), !component);
    }

    // Each refused row climbs out through another part of the manifest: the file name, the game
    // version, the file to decompress or the folder to extract.
    void manifestTargetsStayInTheGameFolder_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("minecraft");
        QTest::addColumn<bool>("refused");
        QJsonObject decomp = mod("D", "decomp", "d.zip", "D");
        decomp.insert("decompType", "mods");
        decomp.insert("decompFile", "../../x.cfg");
        QJsonObject extract = mod("E", "extract", "d.zip", "D");
        extract.insert("extractTo", "mods");
        // The climbing part is in "extractFolder", while "extractTo" names an ordinary target.
        extract.insert("extractFolder", "/../../");
        QTest::newRow("climbing file") << mod("A", "mods", "../../e.jar", "A") << "1.12.2" << true;
        // The game version is a folder in the target path of this type, mods/<version>/, so it can
        // climb just as a file name can.
        QTest::newRow("climbing game version") << mod("A", "dependency", "a.jar", "A") << "../.." << true;
        QTest::newRow("climbing decompressed file") << decomp << "1.12.2" << true;
        QTest::newRow("climbing extract folder") << extract << "1.12.2" << true;
        // The whole name is "..", which would name the parent folder instead of a file in it.
        QTest::newRow("dot dot file") << mod("A", "mods", "..", "A") << "1.12.2" << true;
        // The control row: the same steps with a plain name must succeed, so the check does not
        // refuse everything.
        QTest::newRow("normal") << mod("A", "mods", "a.jar", "A") << "1.12.2" << false;
    }
    void manifestTargetsStayInTheGameFolder()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, minecraft);
        QFETCH(bool, refused);
        const QString archive = m_data.path("d.zip");
        ArchiveFixtures::write(archive, {ArchiveFixtures::makeFile("x.cfg", "X")});
        serveManifest({{"noConfigs", true}, {"minecraft", minecraft}, {"mods", QJsonArray{entry}}});
        serveFile("mods/" + entry.value("file").toString(), "A");
        QVERIFY(install());
        QCOMPARE(!m_staging->wasSuccessful(), refused);
        if (refused) {
            QVERIFY2(m_staging->failReason().startsWith("Blocked path traversal in "), qPrintable(m_staging->failReason()));
            // The refusal comes before any download, as only the manifest has been requested.
            QCOMPARE(requests().size(), 1);
        }
        // Looks one by one for the files a climbing name would have put into the data directory,
        // in the allowed row too.
        QVERIFY(!QFileInfo::exists(m_data.path("e.jar")) && !QFileInfo::exists(m_data.path("x.cfg")));
    }

    // With "direct" the url is taken as it stands instead of being resolved against the download
    // server. Its scheme is therefore checked, and a file: URL ends the install before anything
    // but the manifest is requested.
    void onlyWebAddressesAreFetched()
    {
        QJsonObject direct = mod("A", "mods", "a.jar", "A");
        direct.insert("download", "direct");
        direct.insert("url", "file:///etc/hostname");
        serveManifest({{"noConfigs", true}, {"mods", QJsonArray{direct}}});
        QVERIFY(install());
        QCOMPARE(m_staging->failReason(), QStringLiteral("Invalid URL: file:///etc/hostname"));
        QCOMPARE(requests().size(), 1);
    }

    // Three mods, of which one is fetched: "Opt" is optional and not chosen, "Server" is not for
    // the client, and "Plain" has no checksum.
    void modChoiceAndChecks()
    {
        QJsonObject optional = mod("Opt", "mods", "o.jar", "O");
        optional.insert("optional", true);
        QJsonObject serverOnly = mod("Server", "mods", "s.jar", "S");
        serverOnly.insert("client", false);
        QJsonObject unchecked = mod("Plain", "mods", "p.jar", "P");
        unchecked.insert("md5", "");
        serveManifest({{"noConfigs", true}, {"mods", QJsonArray{optional, serverOnly, unchecked}}});
        serveFile("mods/p.jar", "P");
        // The answer "opt" does not match the mod's name "Opt", because names are compared with
        // their case. The mod is left out, although something was chosen.
        m_script.optionalAnswer = QStringList{"opt"};
        QVERIFY(install());
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        // Only the optional mod is offered. The other two are decided without asking.
        QCOMPARE(m_script.optionalOffers, QList<QStringList>{QStringList{"Opt"}});
        QCOMPARE(requests().mid(1), QStringList{"/containers/atl/mods/p.jar"});
        QVERIFY(QFileInfo::exists(m_data.path("cache/ATLauncherPacks/p-.jar")));
        // Counts just the files that were downloaded, so it says 1 of 1 although the manifest has
        // three mods.
        QCOMPARE(m_staging->warnings(), QStringList{"1 of 1 files were not verified (the pack gives no checksum for them)"});

        m_script = {};
        // Assigning {} brings back an empty list, which means "none chosen". Taking the value away
        // is what makes the dialog count as cancelled.
        m_script.optionalAnswer.reset();
        m_server.clearReceived();
        QVERIFY(install());
        // The install ran to its end and ended as aborted, having fetched nothing after the
        // manifest.
        QVERIFY(m_aborted);
        QCOMPARE(requests().size(), 1);
    }

    // The names of the local component files. The list is empty too when the instance has no
    // patches folder.
    QStringList patchFiles() const { return QDir(instancePath("patches")).entryList(QDir::Files); }

    void localComponents()
    {
        // One library for each case. The first gets its Maven name from the file name, the second
        // has no known name and is called after its checksum "M", and the third is the guava 17.0
        // that the game already brings.
        const QJsonArray libraries{
            QJsonObject{{"url", "libs/c.jar"}, {"file", "commons-lang3-3.5.jar"}, {"md5", "a"}, {"download", "server"}},
            QJsonObject{{"url", "libs/x.jar"}, {"file", "x.jar"}, {"md5", "M"}, {"download", "server"}},
            QJsonObject{{"url", "libs/g.jar"},
                        {"file", "guava-17.0.jar"},
                        {"server", "com/google/guava/guava/17.0/guava-17.0.jar"},
                        {"md5", "G"},
                        {"download", "server"}}};
        // The library files are not served, and the install still succeeds: it only writes them
        // into a component.
        serveManifest({{"noConfigs", true},
                       {"libraries", libraries},
                       {"mainClass", QJsonObject{{"mainClass", "net.minecraft.launchwrapper.Launch"}}},
                       {"extraArguments", QJsonObject{{"arguments", "--tweakClass foo.Bar --tweakClass=baz.Qux"}}}});
        QVERIFY(install(QStringLiteral("Pack")));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        const QStringList patches = patchFiles();
        // One component for the libraries and one for the pack's main class and arguments.
        QCOMPARE(patches.size(), 2);
        QByteArray librariesFile;
        QByteArray packFile;
        // The rest of the file name is not predictable, so the two files are told apart by
        // "(libraries)" in their text.
        for (const QString& name : patches) {
            QVERIFY(name.startsWith("org.tarvoss.atlauncher."));
            const QByteArray text = TestSupport::readFile(instancePath("patches/" + name));
            (text.contains("(libraries)") ? librariesFile : packFile) = text;
        }
        QVERIFY(librariesFile.contains("org.apache.commons:commons-lang3:3.5"));
        QVERIFY(librariesFile.contains("org.tarvoss.atlauncher:M:1"));
        QVERIFY(!librariesFile.contains("guava"));
        const QJsonObject pack = QJsonDocument::fromJson(packFile).object();
        QCOMPARE(pack.value("name").toString(), QStringLiteral("Pack 1.0"));
        // Both ways of writing the argument are understood, "--tweakClass foo.Bar" and
        // "--tweakClass=baz.Qux", and the order is kept.
        QCOMPARE(pack.value("+tweakers").toArray(), (QJsonArray{"foo.Bar", "baz.Qux"}));
    }

    // A known LiteLoader file turns into the loader's own component instead of a library entry. It
    // is the only library, so no local component is left to write.
    void aLiteLoaderLibraryBecomesItsComponent()
    {
        // The table knows this file as LiteLoader 1.12.2-SNAPSHOT.
        serveManifest({{"noConfigs", true},
                       {"libraries", QJsonArray{QJsonObject{{"url", "libs/l.jar"},
                                                            {"file", "liteloader-1.12.2-SNAPSHOT.jar"},
                                                            {"md5", "1420785ecbfed5aff4a586c5c9dd97eb"},
                                                            {"download", "server"}}}}});
        QVERIFY(install());
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QVERIFY(patchFiles().isEmpty());
        // Stays empty if the component is not in the list, so the comparison below fails in that
        // case as well.
        QString version;
        for (const QJsonValue& entry :
             QJsonDocument::fromJson(TestSupport::readFile(instancePath("tvs-pack.json"))).object().value("components").toArray())
            if (entry.toObject().value("uid").toString() == QLatin1String("com.mumfrey.liteloader"))
                version = entry.toObject().value("version").toString();
        QCOMPARE(version, QStringLiteral("1.12.2-SNAPSHOT"));
    }

    // The Forge component is added through the mod entry, and its metadata already names
    // FMLTweaker. Only the other class of the pack's arguments may remain, as the tweaker would
    // otherwise be listed twice.
    void aTweakerForgeProvidesIsLeftOut()
    {
        QJsonObject forge = mod("Minecraft Forge", "jar", "forge.jar", "F");
        forge.insert("version", "14.23.5");
        serveManifest(
            {{"noConfigs", true},
             {"mods", QJsonArray{forge}},
             {"extraArguments",
              QJsonObject{{"arguments", "--tweakClass net.minecraftforge.fml.common.launcher.FMLTweaker --tweakClass foo.Bar"}}}});
        serveFile("mods/forge.jar", "F");
        QVERIFY(install());
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        const QStringList patches = patchFiles();
        // Without libraries in the manifest there is just the component for the pack itself.
        QCOMPARE(patches.size(), 1);
        const QJsonObject pack = QJsonDocument::fromJson(TestSupport::readFile(instancePath("patches/" + patches.first()))).object();
        QCOMPARE(pack.value("+tweakers").toArray(), QJsonArray{"foo.Bar"});
    }

    // An empty error means that the install succeeds. The second row has such an outcome: a main
    // class that depends on a mod the pack does not contain is left out quietly, with no component
    // written.
    void localComponentFailures_data()
    {
        QTest::addColumn<QJsonObject>("members");
        QTest::addColumn<QString>("error");
        QTest::newRow("browser library")
            << QJsonObject{{"libraries", QJsonArray{QJsonObject{{"url", "l"}, {"file", "x.jar"}, {"md5", "M"}, {"download", "browser"}}}}}
            << "Unknown or unsupported download type: browser";
        QTest::newRow("main class of an absent mod")
            << QJsonObject{{"mainClass", QJsonObject{{"mainClass", "a.B"}, {"depends", "Absent"}}}} << "";
    }
    void localComponentFailures()
    {
        QFETCH(QJsonObject, members);
        QFETCH(QString, error);
        // Keeps the config archive out of it, so the members of the row alone decide the outcome.
        members.insert("noConfigs", true);
        serveManifest(members);
        QVERIFY(install());
        // The fail reason is empty after a success, so this one comparison serves both rows.
        QCOMPARE(m_staging->failReason(), error);
        if (error.isEmpty())
            QVERIFY(patchFiles().isEmpty());
    }

    // "result" has two meanings: with a uid it is the version expected in the component list,
    // without one it is the error the install ends with.
    void loaders_data()
    {
        QTest::addColumn<QJsonObject>("loader");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("result");
        QTest::newRow("forge latest") << QJsonObject{{"type", "forge"}, {"metadata", QJsonObject{{"latest", true}}}} << ""
                                      << "net.minecraftforge"
                                      << "14.23.5";
        // The list holds 0.15.1 and 0.15.0, and the newer one is taken.
        QTest::newRow("fabric latest") << QJsonObject{{"type", "fabric"}, {"metadata", QJsonObject{{"latest", true}}}} << ""
                                       << "net.fabricmc.fabric-loader"
                                       << "0.15.1";
        // Forge has the version 14.23.5 in its list, but it does not count as recommended, and the
        // installer does not fall back to the latest.
        QTest::newRow("forge recommended") << QJsonObject{{"type", "forge"}, {"metadata", QJsonObject{{"recommended", true}}}} << ""
                                           << ""
                                           << "Failed to find version for forge loader: No matching version was found.";
        QTest::newRow("fabric chosen") << QJsonObject{{"type", "fabric"}, {"choose", true}, {"metadata", QJsonObject{}}} << "0.15.0"
                                       << "net.fabricmc.fabric-loader"
                                       << "0.15.0";
        QTest::newRow("fabric none chosen") << QJsonObject{{"type", "fabric"}, {"choose", true}, {"metadata", QJsonObject{}}} << ""
                                            << ""
                                            << "Failed to find version for fabric loader: No version was chosen.";
        // 0.9 is not in the served list. A version fixed by the manifest is taken as it stands.
        QTest::newRow("fixed") << QJsonObject{{"type", "fabric"}, {"metadata", QJsonObject{{"loader", "0.9"}}}} << ""
                               << "net.fabricmc.fabric-loader"
                               << "0.9";
        // With neither a version nor a rule for finding one, the install succeeds without adding
        // the loader.
        QTest::newRow("empty fixed") << QJsonObject{{"type", "forge"}, {"metadata", QJsonObject{}}} << ""
                                     << "net.minecraftforge"
                                     << "(none)";
    }
    void loaders()
    {
        QFETCH(QJsonObject, loader);
        QFETCH(QString, uid);
        QFETCH(QString, result);
        // Only one row gets an answer. For the others the dialog, if it is shown, returns nothing.
        m_script.versionAnswer = QTest::currentDataTag() == QByteArray("fabric chosen") ? QStringLiteral("0.15.0") : QString();
        serveManifest({{"noConfigs", true}, {"loader", loader}});
        QVERIFY(install());
        if (uid.isEmpty()) {
            QCOMPARE(m_staging->failReason(), result);
            return;
        }
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        // Overwritten only when the component is found, so "(none)" in a row says that the loader
        // must be absent.
        QString version = QStringLiteral("(none)");
        for (const QJsonValue& entry :
             QJsonDocument::fromJson(TestSupport::readFile(instancePath("tvs-pack.json"))).object().value("components").toArray())
            if (entry.toObject().value("uid").toString() == uid)
                version = entry.toObject().value("version").toString();
        QCOMPARE(version, result);
        // The dialog was shown once, and for Fabric it was asked without a game version.
        if (loader.value("choose").toBool())
            QCOMPARE(m_script.versionCalls, QStringList{QString()});
    }

    // An update cleans the old game folder before the new files go in. This test sets the
    // manifest's keep and delete rules against the installer's own, and adds a link and a climbing
    // path to the folder.
    void updateCleanUpSparesKeptFilesAndNeverFollowsLinks()
    {
        // A rule has a base folder and a target below it, with "%s%" as the separator. Base
        // "config" with "config%s%foo.cfg" means config/config/foo.cfg, so config/foo.cfg is not
        // touched.
        const auto rule = [](const char* base, const char* target) { return QJsonObject{{"base", base}, {"target", target}}; };
        serveManifest({{"noConfigs", true},
                       {"keeps", QJsonObject{{"folders", QJsonArray{rule("root", "mods%s%abc")}}}},
                       {"deletes", QJsonObject{{"files", QJsonArray{rule("root", "options.txt"), rule("root", "..%s%..%s%outside.txt"),
                                                                    rule("config", "config%s%foo.cfg")}},
                                               {"folders", QJsonArray{rule("root", "scripts%s%")}}}}});
        QVERIFY(TestSupport::writeFile(m_data.path("elsewhere/precious.txt"), "P"));
        // Where the climbing delete rule leads from a game folder two levels below instances/. The
        // file has to survive.
        QVERIFY(TestSupport::writeFile(m_data.path("instances/outside.txt"), "P"));
        // The keep rule works as a prefix: "mods/abc" also spares mods/abcdef.jar. options.txt is
        // kept although a delete rule names it, and some entries in mods, such as VoxelMods, stay
        // without any rule in the manifest.
        const QStringList kept{
            "mods/PortalGunSounds.pak", "mods/rei_minimap/map.dat", "mods/VoxelMods/v.dat", "mods/abcdef.jar", "options.txt", "servers.dat",
            "mods/.index/a.toml",       "config/foo.cfg",           "saves/w/level.dat"};
        // Files in mods, configs and bin go without a rule in the manifest. The last two go by the
        // delete rules for folders and files.
        const QStringList deleted{"mods/old.jar", "mods/sub/old.jar", "configs/a.cfg",
                                  "bin/b.jar",    "scripts/s.zs",     "config/config/foo.cfg"};
        bool linked = false;
        // The old files are put into the staging folder as the task starts, because the clean-up
        // works there and not on a committed instance.
        const auto prefill = [&](PackInstallTask* task) {
            const QString game = QDir(task->stagingPath()).filePath("minecraft/");
            for (const QString& file : kept + deleted)
                TestSupport::writeFile(game + file, "old");
            // The result is kept and checked after the install. If no link had been made, the
            // check for its removal would pass without testing anything.
            linked = QFile::link(m_data.path("elsewhere"), game + "mods/outside");
        };
        QVERIFY(install(QStringLiteral("Pack"), InstallMode::Update, prefill));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QVERIFY(linked);
        for (const QString& file : kept)
            QVERIFY2(QFileInfo::exists(instancePath("minecraft/" + file)), qPrintable(file));
        for (const QString& file : deleted)
            QVERIFY2(!QFileInfo::exists(instancePath("minecraft/" + file)), qPrintable(file));
        // The folder itself stays, only its contents are cleaned.
        QVERIFY(QFileInfo::exists(instancePath("minecraft/mods")));
        // The link goes as a link; what it led to stays.
        QVERIFY(!QFileInfo(instancePath("minecraft/mods/outside")).isSymLink());
        QCOMPARE(TestSupport::readFile(m_data.path("elsewhere/precious.txt")), QByteArray("P"));
        QVERIFY(QFileInfo::exists(m_data.path("instances/outside.txt")));
    }

    // The manifest reply is held back for 300 ms and the abort comes after 50, so it falls into
    // the fetch. The task refuses it by returning false and then finishes as usual.
    void abortDuringTheManifestFetchIsRefused()
    {
        m_server.serve("/containers/atl/packs/Pack/versions/1.0/Configs.json",
                       TestHttpServer::Reply::late(R"({"version": "1.0", "minecraft": "1.12.2", "noConfigs": true})", 300));
        bool refused = false;
        const auto tryAbort = [&refused](PackInstallTask* task) {
            // The task is the timer's context, so the call is dropped if the task is gone by then.
            // In that case refused stays false and the test fails.
            QTimer::singleShot(50, task, [task, &refused] { refused = !task->abort(); });
        };
        QVERIFY(install(QStringLiteral("Pack"), InstallMode::Install, tryAbort));
        QVERIFY(refused);
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
    }

    // The key belongs to the CurseForge API, whose address is set to another host than the
    // download server. Requests of this install must therefore go out without it.
    void noRequestCarriesAnotherPlatformsKey()
    {
        m_network.flameKey = QStringLiteral("secret-key");
        m_network.addresses.flameApiBaseUrl = QStringLiteral("http://127.0.0.2:9/v1");
        const QString archive = m_data.path("Configs.zip");
        ArchiveFixtures::write(archive, {ArchiveFixtures::makeFile("config/a.cfg", "a=1")});
        serveManifest(
            {{"configs", QJsonObject{{"filesize", 1}, {"sha1", ""}}},
             {"mods", QJsonArray{mod("A", "mods", "a.jar", "A")}},
             {"libraries", QJsonArray{QJsonObject{{"url", "libs/x.jar"}, {"file", "x.jar"}, {"md5", "M"}, {"download", "server"}}}}});
        serveFile("packs/Pack/versions/1.0/Configs.zip", TestSupport::readFile(archive));
        serveFile("mods/a.jar", "A");
        const bool ran = install();
        // Cleared before the first check, since a failing QVERIFY leaves the test at once and the
        // key would stay set for the tests after it.
        m_network.flameKey.clear();
        QVERIFY(ran);
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        // Manifest, configs and one mod. The library is not fetched during the install.
        QCOMPARE(requests().size(), 3);
        // Goes through the whole log instead of requests(), so the metadata requests are checked
        // too.
        for (const TestHttpServer::Received& request : m_server.received())
            QVERIFY2(!request.hasHeader("x-api-key"), qPrintable(request.url.toString()));
    }

    // Of two files that only a browser can fetch, the user has one. It is copied into the
    // instance, the other becomes a warning, and the ordinary mod is downloaded as usual.
    void blockedFilesAreTakenFromTheUsersCopies()
    {
        QVERIFY(TestSupport::writeFile(m_data.path("Downloads/b.jar"), "B"));
        const QJsonObject browser = browserMod("B", "mods", "b.jar", "B", "https://example.org/b");
        const QJsonObject other = browserMod("C", "resourcepack", "c.zip", "C", "https://example.org/c");
        serveManifest({{"noConfigs", true}, {"mods", QJsonArray{browser, other, mod("A", "mods", "a.jar", "A")}}});
        serveFile("mods/a.jar", "A");
        QList<BlockedMod> asked;
        // Plays the dialog for blocked mods: it gets the list by reference, marks the copy it
        // found, and returns true to go on with the install.
        m_data.environment().blockedModsAnswer = [this, &asked](QList<BlockedMod>& mods) {
            asked = mods;
            // The list keeps the order of the manifest, so the first entry is b.jar. c.zip stays
            // unmatched.
            mods[0].matched = true;
            mods[0].localPath = m_data.path("Downloads/b.jar");
            return true;
        };
        QVERIFY(install());
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(m_data.environment().asked, QStringList{"blocked|Blocked mods found|md5"});
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).hash, QString::fromLatin1(md5("B")));
        QCOMPARE(asked.at(1).websiteUrl, QStringLiteral("https://example.org/c"));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/mods/b.jar")), QByteArray("B"));
        // The user's file is copied and not moved.
        QVERIFY(QFileInfo::exists(m_data.path("Downloads/b.jar")));
        // One warning for the file, with its page and target folder, then the count. The 3
        // includes the mod that was downloaded.
        QCOMPARE(m_staging->warnings(),
                 (QStringList{"Missing file c.zip: download it from https://example.org/c and put it into minecraft/resourcepacks",
                              "1 of 3 pack files are missing from the instance."}));
        QCOMPARE(requests().mid(1), QStringList{"/containers/atl/mods/a.jar"});

        // With no answer function set the dialog brings no consent, and the install fails on the
        // first file it cannot download.
        m_data.environment().blockedModsAnswer = {};
        QVERIFY(install());
        QCOMPARE(m_staging->failReason(), QStringLiteral("Unknown download type: browser"));
    }

    // Two installs share one metadata index, since init() renews it only between tests. The second
    // finds Forge's list loaded and must go on without the loading step.
    void theMessageShowsOnceAndALoadedLoaderListIsNotLoadedAgain()
    {
        serveManifest({{"noConfigs", true},
                       {"messages", QJsonObject{{"install", "Hello"}}},
                       {"loader", QJsonObject{{"type", "forge"}, {"metadata", QJsonObject{{"latest", true}}}}}});
        QStringList statuses;
        const auto follow = [&](PackInstallTask* task) {
            // Collects the status texts, the only outward sign here of whether the list was
            // loaded.
            connect(task, &Task::status, this, [&statuses](const QString& status) { statuses.append(status); });
        };
        // The first install loads Forge's version list; the second finds it loaded.
        QVERIFY(install(QStringLiteral("Pack"), InstallMode::Install, follow));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QVERIFY(statuses.contains("Loading mod loader metadata..."));
        // Status texts, messages and requests of the first install are dropped, so the checks
        // below concern the second alone.
        statuses.clear();
        m_script.messages.clear();
        m_server.clearReceived();
        QVERIFY(install(QStringLiteral("Pack"), InstallMode::Install, follow));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        // The message comes once per install, also when the loader step has nothing to wait for.
        QCOMPARE(m_script.messages, QStringList{"Hello"});
        QVERIFY(!statuses.contains("Loading mod loader metadata..."));
    }

    // The config archive arrives slowly, so the abort hits an open download. Unlike during the
    // manifest fetch it is accepted here, and neither an instance nor staging files may remain.
    void abortDuringTheConfigsDownloadLeavesNothing()
    {
        serveManifest({{"configs", QJsonObject{{"filesize", 1}, {"sha1", ""}}}});
        m_server.serve("/containers/atl/packs/Pack/versions/1.0/Configs.zip",
                       TestHttpServer::Reply::slow(QByteArray(256 * 1024, 'c'), 4096, 20));
        const auto abortOnProgress = [](PackInstallTask* task) {
            connect(task, &Task::progress, task, [task](qint64 current) {
                // Waits for the first received bytes, so the abort cannot come before the download
                // has begun.
                if (current > 0)
                    task->abort();
            });
        };
        QVERIFY(install(QStringLiteral("Pack"), InstallMode::Install, abortOnProgress));
        QVERIFY(m_aborted);
        QCOMPARE(m_list->rowCount(), 0);
        QCOMPARE(TestSupport::leftInstanceFiles(m_data.path("instances")), QStringList{});
    }

    // Two troubles in one install, neither of which fails it. The warnings come in a fixed order:
    // the configs, then each absent file, then the count.
    void anInstallWithFilesMissingSaysSo()
    {
        const QJsonObject browser = browserMod("B", "mods", "b.jar", "B", "https://example.org/b");
        serveManifest({{"configs", QJsonObject{{"filesize", 3}, {"sha1", ""}}}, {"mods", QJsonArray{browser}}});
        serveFile("packs/Pack/versions/1.0/Configs.zip", "not a zip");
        // Agrees to go on without having found any file, so b.jar stays absent.
        m_data.environment().blockedModsAnswer = [](QList<BlockedMod>&) { return true; };
        QVERIFY(install());
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        const QStringList warnings = m_staging->warnings();
        QCOMPARE(warnings.size(), 3);
        QVERIFY2(warnings.at(0).startsWith("Failed to extract configs: "), qPrintable(warnings.at(0)));
        QCOMPARE(warnings.mid(1), (QStringList{"Missing file b.jar: download it from https://example.org/b and put it into minecraft/mods",
                                               "1 of 1 pack files are missing from the instance."}));
    }

    // The manifest has the checksum of "expected" while the server sends "other". A wrong file
    // ends the install instead of being placed with a warning.
    void wrongModChecksumFails()
    {
        serveManifest({{"noConfigs", true}, {"mods", QJsonArray{mod("A", "mods", "a.jar", "expected")}}});
        serveFile("mods/a.jar", "other");
        QVERIFY(install());
        QVERIFY2(m_staging->failReason().contains("Checksum mismatch"), qPrintable(m_staging->failReason()));
    }
};

// No GUI application is needed: the dialogs are answered by the script and the test environment,
// and a core event loop is enough for the network.
QTEST_GUILESS_MAIN(AtlPackInstallTaskTest)
#include "AtlPackInstallTaskTest.moc"
