// The CurseForge and Modrinth pack exports of an instance: which files the pack names and how it finds
// them, the manifest, mod list and index they write, what goes under "overrides/", and a Modrinth pack
// exported and imported again.

#include "../instances/RealGameInstance.h"
#include "ArchiveFixtures.h"
#include "FlameFixtures.h"
#include "ModrinthFixtures.h"
#include "TestNetEnvironment.h"
#include "archive/ArchiveReader.h"
#include "instances/InstanceList.h"
#include "modpacks/FlamePackExportTask.h"
#include "modpacks/ModrinthCreationTask.h"
#include "modpacks/ModrinthPackExportTask.h"
#include "platforms/Packwiz.h"
#include "utils/Hashing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using InstanceTests::DataDir;
using InstanceTests::runToEnd;
using ModrinthFixtures::sha512Of;
using TVSZip::ArchiveReader;

namespace {

// Builds a jar holding nothing but a fabric.mod.json. A different id gives different bytes, so
// each jar gets its own hash or fingerprint. Both arguments are pasted into the JSON unescaped and
// must hold no quotes or backslashes. Two calls with equal arguments have to give equal bytes, as
// some tests build a jar again to compare it.
QByteArray modJar(const QByteArray& id, const QByteArray& author = "Au")
{
    // The folder and the archive in it are deleted on return, so the bytes are read back before
    // that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.zip"));
    ArchiveFixtures::write(path,
                           {ArchiveFixtures::makeFile("fabric.mod.json", R"({"schemaVersion": 1, "id": ")" + id + R"(", "name": ")" + id +
                                                                             R"(", "version": "1.0", "authors": [")" + author + R"("]})")});
    return TestSupport::readFile(path);
}

// The fingerprint as decimal text, computed by the same Hashing code the launcher has. The lookup
// replies need it as a number and convert it with toLongLong().
QString fingerprintOf(const QByteArray& data)
{
    return Hashing::hash(data, Hashing::Algorithm::Murmur2);
}

// The archive's entries (names) and the bytes of one of them.
QStringList namesIn(const QString& archive)
{
    ArchiveReader reader(archive);
    if (!reader.collectFiles())
        return {};
    QStringList names = reader.getFiles();
    // Sorted, so that a comparison does not depend on the order in which the export wrote the
    // entries.
    names.sort();
    return names;
}
QByteArray entryOf(const QString& archive, const QString& name)
{
    ArchiveReader reader(archive);
    // An absent entry reads as "(missing)", which is no valid JSON and parses to an empty object,
    // so a full manifest or index comparison fails on it.
    return reader.readFile(name).value_or(QByteArray("(missing)"));
}

// A project as the /v1/mods reply lists it. An empty author gives an empty "authors" array, the
// case in which the mod list leaves out "(by ...)".
QJsonObject flameProject(int id, const QString& name, const QString& author)
{
    QJsonObject project = FlameFixtures::Service::projectObject(id, 6);
    project.insert("name", name);
    project.insert("authors", author.isEmpty() ? QJsonArray() : QJsonArray{QJsonObject{{"name", author}, {"url", "https://a.test"}}});
    return project;
}

}  // namespace

// Each test puts files into a real instance with put(), runs an export against the loopback
// service and reads the resulting zip. The service and its addresses are set up once for the
// class, while init() renews the data directory, the instance and the request log for each test.
class PackExportTaskTest : public QObject {
    Q_OBJECT

    DataDir m_data;
    TestNetEnvironment m_network;
    ModrinthFixtures::Service m_service;
    // Opened out of m_data and declared after it, so it is destroyed first. The export tasks hold
    // a bare pointer to it, so it must outlive them.
    std::unique_ptr<MinecraftInstance> m_instance;
    // The archive to write. It lies beside the instances folder and not in the game folder, so an
    // export cannot pick up its own output.
    QString m_output;

    // Without an argument this is the game folder itself. It reads m_instance, so openInstance()
    // has to come first.
    QString game(const QString& relative = QString()) const { return QDir(m_instance->gameRoot()).filePath(relative); }
    // A failing QVERIFY in a helper leaves only the helper. The failure is recorded, but the
    // calling test runs on.
    void put(const QString& relative, const QByteArray& content) { QVERIFY(TestSupport::writeFile(game(relative), content)); }
    // Stores the mod's metadata the way the launcher keeps it, as mods/.index/<slug>.pw.toml. The
    // export can then name the file without looking it up.
    void writeMetadata(Packwiz::V1::Mod mod)
    {
        Packwiz::V1::updateModIndex(QDir(game("mods/.index")), mod);
        QVERIFY(QFileInfo::exists(game("mods/.index/" + mod.slug + ".pw.toml")));
    }
    // Opens the instance "Exp" with the given components on top of the game version. An empty
    // component list gives a plain Minecraft instance, whose Modrinth index depends on "minecraft"
    // alone.
    void openInstance(const QList<QByteArray>& components = {"{'uid': 'net.minecraftforge', 'version': '47.2.0'}"},
                      const QString& version = QStringLiteral("1.20.1"))
    {
        m_instance = RealGame::open(m_data, QStringLiteral("instances/Exp"), version, {}, components);
        QVERIFY(m_instance);
        // The tests write into the game folder, so it is made here. mkpath also succeeds when the
        // folder is already there.
        QVERIFY(QDir().mkpath(game()));
    }
    std::unique_ptr<FlamePackExportTask> flameExport(bool optionalFiles = true, int ram = 0)
    {
        FlamePackExportOptions options;
        options.name = "P";
        options.version = "1";
        options.author = "A";
        options.optionalFiles = optionalFiles;
        options.instance = m_instance.get();
        options.output = m_output;
        // With 0 the manifest gets no "recommendedRam" key, as the full comparison in
        // curseForgePack shows. With 4096 it does.
        options.recommendedRam = ram;
        return std::make_unique<FlamePackExportTask>(std::move(options));
    }
    // Uses the same pack name "P" and version "1" as flameExport. The default null summary leaves
    // the "summary" key out of the index.
    std::unique_ptr<ModrinthPackExportTask> modrinthExport(bool optionalFiles = true, const QString& summary = QString())
    {
        return std::make_unique<ModrinthPackExportTask>("P", "1", summary, optionalFiles, m_instance.get(), m_output, nullptr);
    }
    // The requests in the order of arrival, as "POST /v1/mods". Host and query are dropped, so the
    // port does not matter to the comparisons.
    QStringList requests()
    {
        QStringList lines;
        for (const TestHttpServer::Received& request : m_service.server().received())
            lines.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.url.path());
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The server has to run before its URLs are taken for the addresses below.
        QVERIFY(m_service.start());
        m_network.addresses.flameApiBaseUrl = m_service.server().url("/v1").toString();
        m_network.addresses.modrinthApiUrl = m_service.server().url("/v2").toString();
        // The download URLs in these tests lie on the loopback host, so it has to count as
        // Modrinth's own. Both the export of meta.jar by its metadata URL and the import in the
        // round trip work with such URLs.
        m_network.addresses.modrinthCdnHost = m_service.server().url().host();
        m_network.addresses.modrinthMrpackHosts = QStringList{m_service.server().url().host()};
    }

    void init()
    {
        // The old instance goes before prepare() renews the directory it was opened from.
        m_instance.reset();
        QVERIFY(m_data.prepare());
        m_data.global()->registerSetting(QStringLiteral("NumberOfConcurrentTasks"), 10);
        // The round trip creates an instance, and no game files are served here that could be
        // downloaded after it.
        m_data.global()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        m_output = m_data.path("out.zip");
        // The server outlives the single test, so its log is emptied for requests() to list only
        // what the next export sends.
        m_service.server().clearReceived();
    }

    // ---- CurseForge ----

    void curseForgePack()
    {
        // Three jars take three paths. a.jar is named by its metadata, b.jar by a fingerprint
        // lookup, and c.jar likewise but as a disabled mod.
        openInstance();
        const QByteArray a = modJar("amod");
        const QByteArray b = modJar("bmod");
        const QByteArray c = modJar("cmod");
        put("mods/a.jar", a);
        put("mods/b.jar", b);
        // With optional files allowed, a disabled mod is listed with "required" false, here as
        // project 5, file 6.
        put("mods/c.jar.disabled", c);
        put("config/x.cfg", "x=1");
        Packwiz::V1::Mod metadata;
        metadata.slug = "a";
        // The markup characters have to come out escaped in modlist.html, as "A &amp; &lt;B&gt;".
        metadata.name = "A & <B>";
        metadata.fileName = "a.jar";
        metadata.provider = ModPlatform::ResourceProvider::FLAME;
        metadata.projectId = 1;
        metadata.fileId = 2;
        metadata.downloadMode = "metadata:curseforge";
        writeMetadata(metadata);
        // One exact match of the fingerprint reply. It carries the jar's own fingerprint as a
        // number, which ties project and file to that jar: b.jar gets 3 and 4, c.jar 5 and 6.
        const auto match = [](const QByteArray& data, int project, int file) {
            return QJsonObject{
                {"id", project},
                {"file",
                 QJsonObject{
                     {"id", file}, {"modId", project}, {"isAvailable", true}, {"fileFingerprint", fingerprintOf(data).toLongLong()}}}};
        };
        m_service.server().serve("/v1/fingerprints",
                                 TestHttpServer::Reply::ok(ModrinthFixtures::compact(
                                     {{"data", QJsonObject{{"exactMatches", QJsonArray{match(b, 3, 4), match(c, 5, 6)}}}}})));
        // The second request brings names and authors for the looked-up projects. Project 1 is not
        // in the reply: its name comes from the metadata and its author "Au" from the jar itself.
        m_service.server().serve("/v1/mods", TestHttpServer::Reply::ok(ModrinthFixtures::compact(
                                                 {{"data", QJsonArray{flameProject(3, "Bee", "Bo"), flameProject(5, "Cee", "")}}})));

        auto task = flameExport();
        QVERIFY(runToEnd(*task));
        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));

        // One lookup of each kind, with the fingerprints first, since only their reply tells the
        // project ids to ask for.
        QCOMPARE(requests(), (QStringList{"POST /v1/fingerprints", "POST /v1/mods"}));
        const QJsonObject sent = QJsonDocument::fromJson(m_service.server().received("/v1/fingerprints").first().body).object();
        QStringList prints;
        // Accepts a fingerprint sent as text or as a number. toInteger() has 64 bits, so a 32-bit
        // unsigned hash keeps its value.
        for (const QJsonValue& print : sent.value("fingerprints").toArray())
            prints.append(print.isString() ? print.toString() : QString::number(print.toInteger()));
        prints.sort();
        QStringList expectedPrints{fingerprintOf(b), fingerprintOf(c)};
        expectedPrints.sort();
        // Only b.jar and c.jar are asked about. a.jar has metadata and is not sent.
        QCOMPARE(prints, expectedPrints);
        // The order of the objects in "files" counts in this comparison, the order of keys within
        // an object does not.
        const QJsonObject expected{
            {"author", "A"},
            {"files", QJsonArray{QJsonObject{{"fileID", 2}, {"projectID", 1}, {"required", true}},
                                 QJsonObject{{"fileID", 4}, {"projectID", 3}, {"required", true}},
                                 QJsonObject{{"fileID", 6}, {"projectID", 5}, {"required", false}}}},
            {"manifestType", "minecraftModpack"},
            {"manifestVersion", 1},
            {"minecraft",
             QJsonObject{{"modLoaders", QJsonArray{QJsonObject{{"id", "forge-47.2.0"}, {"primary", true}}}}, {"version", "1.20.1"}}},
            {"name", "P"},
            {"overrides", "overrides"},
            {"version", "1"}};
        QCOMPARE(QJsonDocument::fromJson(entryOf(m_output, "manifest.json")).object(), expected);
        // The URL for project 0 ends in its id. Cutting off that one digit leaves the base, to
        // which "1", "3" and "5" are added below.
        const QString site = ModPlatform::getMetaURL(ModPlatform::ResourceProvider::FLAME, 0).chopped(1);
        QCOMPARE(QString::fromUtf8(entryOf(m_output, "modlist.html")),
                 QStringLiteral("<ul><li><a href=\"%1\">A &amp; &lt;B&gt; (by Au)</a></li>\n"
                                "<li><a href=\"%2\">Bee (by Bo)</a></li>\n"
                                "<li><a href=\"%3\">Cee</a></li>\n</ul>")
                     .arg(site + "1", site + "3", site + "5"));
        // Jars named in the manifest are not packed a second time under "overrides/", but the
        // metadata file of a.jar is.
        QCOMPARE(namesIn(m_output),
                 (QStringList{"manifest.json", "modlist.html", "overrides/config/x.cfg", "overrides/mods/.index/a.pw.toml"}));
    }

    // Each row gives components and a game version, with the loader list and warnings expected
    // from them.
    void curseForgeLoaders_data()
    {
        QTest::addColumn<QList<QByteArray>>("components");
        QTest::addColumn<QString>("gameVersion");
        QTest::addColumn<QJsonArray>("loaders");
        QTest::addColumn<QStringList>("warnings");
        // On 1.20.1 the NeoForge id also carries the game version: "neoforge-" and "1.20.1-" and
        // "47.1.100".
        QTest::newRow("NeoForge on 1.20.1") << QList<QByteArray>{"{'uid': 'net.neoforged', 'version': '47.1.100'}"} << "1.20.1"
                                            << QJsonArray{QJsonObject{{"id", "neoforge-1.20.1-47.1.100"}, {"primary", true}}}
                                            << QStringList();
        // On another game version the id is just "neoforge-" and the loader version, so 20.2.1
        // becomes "neoforge-20.2.1".
        QTest::newRow("NeoForge elsewhere") << QList<QByteArray>{"{'uid': 'net.neoforged', 'version': '20.2.1'}"} << "1.12.2"
                                            << QJsonArray{QJsonObject{{"id", "neoforge-20.2.1"}, {"primary", true}}} << QStringList();
        // LiteLoader has no place in the manifest. It is dropped with a warning, and Fabric stays
        // the primary loader.
        QTest::newRow("Fabric and LiteLoader") << QList<QByteArray>{"{'uid': 'net.fabricmc.fabric-loader', 'version': '0.15.0'}",
                                                                    "{'uid': 'com.mumfrey.liteloader', 'version': '1.12.2'}"}
                                               << "1.12.2" << QJsonArray{QJsonObject{{"id", "fabric-0.15.0"}, {"primary", true}}}
                                               << QStringList{"CurseForge packs do not support LiteLoader"};
    }
    // An instance without mods: no request, an empty list and every file under "overrides/".
    void curseForgeLoaders()
    {
        QFETCH(QList<QByteArray>, components);
        QFETCH(QString, gameVersion);
        QFETCH(QJsonArray, loaders);
        QFETCH(QStringList, warnings);
        openInstance(components, gameVersion);
        put("options.txt", "o");
        auto task = flameExport(true, 4096);
        QVERIFY(runToEnd(*task));
        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
        const QJsonObject manifest = QJsonDocument::fromJson(entryOf(m_output, "manifest.json")).object();
        QCOMPARE(manifest.value("minecraft").toObject().value("modLoaders").toArray(), loaders);
        QCOMPARE(manifest.value("minecraft").toObject().value("recommendedRam").toInt(), 4096);
        QCOMPARE(manifest.value("files").toArray(), QJsonArray());
        QCOMPARE(entryOf(m_output, "modlist.html"), QByteArray("<ul></ul>"));
        QCOMPARE(task->warnings(), warnings);
        QCOMPARE(requests(), QStringList());
        QCOMPARE(namesIn(m_output), (QStringList{"manifest.json", "modlist.html", "overrides/options.txt"}));
    }

    void failedFingerprintLookupStillExports()
    {
        openInstance();
        put("mods/b.jar", modJar("bmod"));
        // A failed lookup costs a CurseForge export only the listing. The jar stays unknown and is
        // packed under "overrides/", so the pack is still complete. A Modrinth export fails in the
        // same situation.
        m_service.server().serve("/v1/fingerprints", TestHttpServer::Reply::withStatus(404));
        auto task = flameExport();
        QVERIFY(runToEnd(*task));
        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
        QCOMPARE(QJsonDocument::fromJson(entryOf(m_output, "manifest.json")).object().value("files").toArray(), QJsonArray());
        QCOMPARE(entryOf(m_output, "overrides/mods/b.jar"), modJar("bmod"));
    }

    // ---- Modrinth ----

    void modrinthPack()
    {
        // Four files cover the cases: meta.jar has metadata, known.jar.disabled is found by its
        // hash, unknown.zip is looked up in vain, and notes.txt is not looked up at all.
        openInstance({"{'uid': 'net.fabricmc.fabric-loader', 'version': '0.15.0'}"});
        const QByteArray fromMetadata = modJar("meta");
        const QByteArray known = modJar("known");
        const QByteArray unknown = modJar("unknown");
        put("mods/meta.jar", fromMetadata);
        put("mods/known.jar.disabled", known);
        put("mods/notes.txt", "text");
        put("resourcepacks/unknown.zip", unknown);
        put("config/c.cfg", "c");
        // Only this file is published. The lookup therefore answers for it and has nothing for
        // unknown.zip, which ends up under "overrides/".
        m_service.publish("AANobbMI", "known.jar", known);
        Packwiz::V1::Mod metadata;
        metadata.slug = "meta";
        metadata.name = "Meta";
        metadata.fileName = "meta.jar";
        metadata.projectId = "P7dR8mSH";
        metadata.fileId = "v1";
        // The side becomes the file's "env": CLIENT gives client "required" and server
        // "unsupported".
        metadata.side = ModPlatform::Side::CLIENT;
        metadata.downloadMode = "url";
        metadata.downloadUrl = QUrl(m_service.fileUrl("meta.jar"));
        writeMetadata(metadata);

        auto task = modrinthExport(true, "A pack");
        QVERIFY(runToEnd(*task));
        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
        QCOMPARE(requests(), QStringList{"POST /v2/version_files"});
        const QJsonArray sentHashes =
            QJsonDocument::fromJson(m_service.server().received().first().body).object().value("hashes").toArray();
        // Sent in this order, mods before resource packs. meta.jar is left out because its
        // metadata already has a download URL, and notes.txt because it is no mod file.
        QCOMPARE(sentHashes, (QJsonArray{sha512Of(known), sha512Of(unknown)}));

        const QByteArray text = entryOf(m_output, "modrinth.index.json");
        // Compact, with each file's keys in order.
        QVERIFY(!text.contains('\n'));
        // The parsed comparison below cannot see the order of keys, so it is checked on the text.
        // "[^}]*" is enough for "env" and "hashes", since neither holds a nested object.
        static const QRegularExpression fileKeys(
            QStringLiteral("\\{\"downloads\":\\[[^\\]]*\\],\"env\":\\{[^}]*\\},\"fileSize\":\\d+,"
                           "\"hashes\":\\{[^}]*\\},\"path\":\"[^\"]*\"\\}"));
        QCOMPARE(QString::fromUtf8(text).count(fileKeys), 2);
        // The disabled mod is listed as "mods/known.jar", without its suffix, and is "optional" on
        // both sides. The entry for known.jar comes before the one for meta.jar.
        const QJsonObject expected{
            {"dependencies", QJsonObject{{"minecraft", "1.20.1"}, {"fabric-loader", "0.15.0"}}},
            {"files",
             QJsonArray{
                 QJsonObject{{"downloads", QJsonArray{m_service.fileUrl("known.jar")}},
                             {"env", QJsonObject{{"client", "optional"}, {"server", "optional"}}},
                             {"fileSize", known.size()},
                             {"hashes", QJsonObject{{"sha1", ModrinthFixtures::sha1Of(known)}, {"sha512", sha512Of(known)}}},
                             {"path", "mods/known.jar"}},
                 QJsonObject{{"downloads", QJsonArray{m_service.fileUrl("meta.jar")}},
                             {"env", QJsonObject{{"client", "required"}, {"server", "unsupported"}}},
                             {"fileSize", fromMetadata.size()},
                             {"hashes", QJsonObject{{"sha1", ModrinthFixtures::sha1Of(fromMetadata)}, {"sha512", sha512Of(fromMetadata)}}},
                             {"path", "mods/meta.jar"}}}},
            {"formatVersion", 1},
            {"game", "minecraft"},
            {"name", "P"},
            {"summary", "A pack"},
            {"versionId", "1"}};
        QCOMPARE(QJsonDocument::fromJson(text).object(), expected);
        QCOMPARE(namesIn(m_output), (QStringList{"modrinth.index.json", "overrides/config/c.cfg", "overrides/mods/.index/meta.pw.toml",
                                                 "overrides/mods/notes.txt", "overrides/resourcepacks/unknown.zip"}));
    }

    // Without optional files a disabled mod keeps its ".disabled" name and is listed as required,
    // so whoever installs the pack gets it disabled again.
    void modrinthDisabledFilesWithoutOptional()
    {
        openInstance({});
        // The content need not be a real jar, since the lookup goes by the hash of the bytes.
        put("mods/known.jar.disabled", "known");
        m_service.publish("AANobbMI", "known.jar", "known");
        auto task = modrinthExport(false);
        QVERIFY(runToEnd(*task));
        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
        const QJsonObject index = QJsonDocument::fromJson(entryOf(m_output, "modrinth.index.json")).object();
        const QJsonObject file = index.value("files").toArray().first().toObject();
        QCOMPARE(file.value("path").toString(), QStringLiteral("mods/known.jar.disabled"));
        QCOMPARE(file.value("env").toObject(), (QJsonObject{{"client", "required"}, {"server", "required"}}));
        QVERIFY(!index.contains("summary"));
        QCOMPARE(index.value("dependencies").toObject(), (QJsonObject{{"minecraft", "1.20.1"}}));
    }

    // A lookup that fails makes the whole Modrinth export fail, and no archive is left at the
    // output path.
    void modrinthLookupFailureFailsTheExport()
    {
        openInstance({});
        put("mods/a.jar", "a");
        m_service.server().serve("/v2/version_files", TestHttpServer::Reply::withStatus(404));
        auto task = modrinthExport();
        QVERIFY(runToEnd(*task));
        QVERIFY(!task->wasSuccessful());
        QVERIFY(!QFileInfo::exists(m_output));
    }

    // Three mods Modrinth knows, a config and a disabled mod, exported and imported again as a trusted pack.
    void modrinthRoundTrip()
    {
        openInstance({"{'uid': 'net.fabricmc.fabric-loader', 'version': '0.15.0'}"});
        const QList<std::pair<QString, QString>> mods{{"P7dR8mSH", "a.jar"}, {"AANobbMI", "b.jar"}, {"YL57xq9U", "c.jar"}};
        for (const auto& [project, name] : mods) {
            put("mods/" + name, modJar(name.toUtf8()));
            m_service.publish(project, name, modJar(name.toUtf8()));
        }
        // Not published, so the lookup does not know it and it travels under "overrides/" with its
        // name unchanged.
        put("mods/off.jar.disabled", modJar("off"));
        put("config/c.cfg", "setting=1");
        auto task = modrinthExport(false);
        QVERIFY(runToEnd(*task));
        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
        QCOMPARE(namesIn(m_output), (QStringList{"modrinth.index.json", "overrides/config/c.cfg", "overrides/mods/off.jar.disabled"}));

        InstanceList list(m_data.global(), QStringList{QStringLiteral("instances")}, nullptr);
        list.loadList();
        auto import = std::make_unique<ModrinthCreationTask>(QString(), true, m_data.global(), nullptr, "packid", QString());
        import->setName("Again");
        import->setOriginalName("Again", QString());
        import->setIconKey("default");
        // Taken before the move below. The pointer stays valid while staging holds the task.
        ModrinthCreationTask* raw = import.get();
        // Wrapping gives the import its staging folder, so it has to come before the pack is
        // unpacked there.
        Task::Ptr staging = list.wrapInstanceTask(std::move(import));
        ArchiveReader reader(m_output);
        QVERIFY(reader.collectFiles());
        // The import finds the pack already unpacked in its staging folder, so the test does the
        // unpacking itself.
        for (const QString& name : reader.getFiles())
            QVERIFY(TestSupport::writeFile(QDir(raw->stagingPath()).filePath(name), *reader.readFile(name)));
        QVERIFY(runToEnd(*staging));
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));

        const QString again = m_data.path("instances/Again/minecraft");
        // Metadata files are left out. The exported instance has none, so those written by an
        // import must not count as a difference.
        const auto listing = [](const QString& root) {
            QStringList lines = ArchiveFixtures::contentsBelow(root);
            lines.removeIf([](const QString& line) { return line.startsWith("mods/.index/"); });
            return lines;
        };
        QCOMPARE(listing(again), listing(game()));
        // The components as "uid=version" in the order of the file, so a changed order shows up as
        // well.
        const auto versions = [this](const QString& instance) {
            QStringList lines;
            const QJsonDocument list = QJsonDocument::fromJson(TestSupport::readFile(m_data.path(instance + "/tvs-pack.json")));
            for (const QJsonValue& component : list.object().value("components").toArray())
                lines.append(component.toObject().value("uid").toString() + "=" + component.toObject().value("version").toString());
            return lines;
        };
        QCOMPARE(versions("instances/Again"), versions("instances/Exp"));
        // The fixed list makes sure that the comparison above did not merely match two empty
        // lists.
        QCOMPARE(versions("instances/Again"), (QStringList{"net.minecraft=1.20.1", "net.fabricmc.fabric-loader=0.15.0"}));
    }
};

// Runs the test methods in an application object. The class is declared in a .cpp file, so its moc
// output has to be included below.
QTEST_MAIN(PackExportTaskTest)
#include "PackExportTaskTest.moc"
