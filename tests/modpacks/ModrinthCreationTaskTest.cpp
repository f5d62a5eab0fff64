// The Modrinth pack index as the import reads it, and the import as the instance list's staging runs it:
// the instance it makes, the files it downloads and checks, what it refuses, the questions it asks, and the
// update of an instance an earlier import made.

#include "../instances/InstanceTestSupport.h"
#include "ModrinthFixtures.h"
#include "ScriptedQuestions.h"
#include "TestNetEnvironment.h"
#include "instances/InstanceList.h"
#include "modpacks/ModrinthCreationTask.h"
#include "platforms/Packwiz.h"
#include "settings/INIFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTest>

using InstanceTests::DataDir;
using InstanceTests::runToEnd;
using ModrinthFixtures::sha512Of;

namespace {

// One entry of "files".
struct Entry {
    QString path;
    QByteArray content;
    // A default-constructed value is null, not an object, so entryObject() leaves "env" out of the
    // entry. Only an object, such as optionalEnv, is written.
    QJsonValue env;
    // Empty: the file's address on the main server.
    QStringList downloads;
};

// Takes the hashes and the size from entry.content, not from what the server holds. A test that
// serves other bytes under the same name therefore gets a file that contradicts its index.
QJsonObject entryObject(const Entry& entry, const ModrinthFixtures::Service& service)
{
    QJsonArray downloads;
    // Only the file name goes into the default address: "mods/a.jar" is expected on the main
    // server as "a.jar", the name the tests pass to serveFile() or publish(). Two entries with the
    // same file name in different folders would share one address.
    if (entry.downloads.isEmpty())
        downloads.append(service.fileUrl(QFileInfo(entry.path).fileName()));
    for (const QString& address : entry.downloads)
        downloads.append(address);
    QJsonObject object{{"path", entry.path},
                       {"hashes", QJsonObject{{"sha1", ModrinthFixtures::sha1Of(entry.content)}, {"sha512", sha512Of(entry.content)}}},
                       {"downloads", downloads},
                       {"fileSize", entry.content.size()}};
    if (entry.env.isObject())
        object.insert("env", entry.env);
    return object;
}

// The defaults are what later checks rely on: "v2" comes back as ManagedPackVersionID, and the two
// dependencies as the versions 1.20.1 and 0.15.0 in the component list. Passing other dependencies
// replaces both, it does not add to them.
QJsonObject index(const QJsonArray& files, const QJsonObject& dependencies = {{"minecraft", "1.20.1"}, {"fabric-loader", "0.15.0"}})
{
    return QJsonObject{{"formatVersion", 1},  {"game", "minecraft"}, {"versionId", "v2"},
                       {"name", "Test Pack"}, {"files", files},      {"dependencies", dependencies}};
}

const QJsonObject optionalEnv{{"client", "optional"}, {"server", "optional"}};

// Empty parts are skipped, so the line break at the end of a list file does not count as one more
// path.
QStringList linesOf(const QByteArray& text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The messages logged while it exists, from any thread.
class LoggedMessages {
public:
    // The handler replaces the previous one and does not call it, so messages are collected here
    // instead of being printed. Since s_current holds a single object, only one LoggedMessages may
    // exist at a time.
    LoggedMessages() : m_previous(qInstallMessageHandler(&LoggedMessages::record)) { s_current = this; }
    ~LoggedMessages()
    {
        // The previous handler comes back before s_current is cleared. In the other order, a
        // message logged in between would reach record() with a null pointer.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    // A copy would restore the handler and clear s_current a second time when it is destroyed,
    // while the first object may still be recording.
    LoggedMessages(const LoggedMessages&) = delete;
    LoggedMessages& operator=(const LoggedMessages&) = delete;

    // The texts of the messages of the type.
    QStringList of(QtMsgType type) const
    {
        // Downloads may still log from other threads while a test reads, so the list is walked
        // under the same lock that record() takes. The caller gets its own list and needs no lock.
        QMutexLocker locker(&m_mutex);
        QStringList texts;
        for (const auto& [logged, text] : m_messages) {
            if (logged == type)
                texts.append(text);
        }
        return texts;
    }

private:
    // Qt takes a plain function as its message handler, which has no object to work on. The
    // function is therefore static and finds its object through s_current.
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker locker(&s_current->m_mutex);
        s_current->m_messages.append({type, text});
    }

    inline static LoggedMessages* s_current = nullptr;
    QtMessageHandler m_previous;
    // Mutable so that of(), which is const, can lock it.
    mutable QMutex m_mutex;
    QList<std::pair<QtMsgType, QString>> m_messages;
};

}  // namespace

// Each test describes a pack as JSON, runs it through import() and then looks at three things: the
// outcome in m_staging, the files on disk, and the requests the two local servers received. init()
// rebuilds the list, the settings and the scripted answers before every test function and every
// data row. The servers and the network addresses are set up once and live for the whole run, so a
// test that changes an address has to put it back.
class ModrinthCreationTaskTest : public QObject {
    Q_OBJECT

    DataDir m_data;
    TestNetEnvironment m_network;
    ModrinthFixtures::Service m_service;
    // A second server on another loopback address. Its files stand for downloads from a host that
    // is not the configured one.
    ModrinthFixtures::Service m_elsewhere;
    std::unique_ptr<InstanceList> m_list;
    // The task that the list wrapped around the last import. Tests read success, fail reason and
    // warnings from it after import() has returned.
    Task::Ptr m_staging;
    // Holds the one index file that read() overwrites on each call.
    QTemporaryDir m_scratch;

    TestInstanceEnvironment& environment() { return m_data.environment(); }
    // Both values are filled in by one arg() call, so a percent sign in the id is not taken for a
    // placeholder. With the default id, "minecraft/mods/a.jar" becomes "instances/Test
    // Pack/minecraft/mods/a.jar" in the data folder.
    QString instancePath(const QString& relative = QString(), const QString& id = QStringLiteral("Test Pack")) const
    {
        return m_data.path(QStringLiteral("instances/%1/%2").arg(id, relative));
    }
    // Reads the folders on disk and not the list object, so an empty result means that a failed
    // import left no instance folder behind. The names are sorted, which makes the result
    // comparable.
    QStringList instanceIds() const
    {
        return QDir(m_data.path(QStringLiteral("instances"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList fileRequests()
    {
        // "/files/" has seven characters and mid(7) drops them: "/files/added.jar" gives
        // "added.jar". A file requested twice appears twice. The result is sorted because parallel
        // downloads arrive in no fixed order.
        QStringList paths;
        for (const TestHttpServer::Received& request : m_service.server().received()) {
            if (request.url.path().startsWith(QLatin1String("/files/")))
                paths.append(request.url.path().mid(7));
        }
        paths.sort();
        return paths;
    }
    // Loads instance.cfg from disk again, so the checks see what was written and not what an
    // instance object holds in memory.
    QString setting(const QString& key, const QString& id = QStringLiteral("Test Pack")) const
    {
        INIFile ini;
        ini.loadFile(instancePath("instance.cfg", id));
        return ini.value(key).toString();
    }
    QString component(const QString& uid, const QString& id = QStringLiteral("Test Pack")) const
    {
        const QJsonArray components =
            QJsonDocument::fromJson(TestSupport::readFile(instancePath("tvs-pack.json", id))).object().value("components").toArray();
        for (const QJsonValue& entry : components) {
            if (entry.toObject().value("uid").toString() == uid)
                return entry.toObject().value("version").toString();
        }
        // Tells a component that is absent from the list apart from one whose version is empty.
        return QStringLiteral("(none)");
    }

    // Writes the index (and the archive's other files) into the staging folder of a new import and runs it.
    bool import(const QJsonObject& pack,
                const QMap<QString, QByteArray>& entries = {},
                bool trusted = true,
                const QString& packId = QStringLiteral("packid"),
                const QMap<QString, QString>& links = {})
    {
        auto task = std::make_unique<ModrinthCreationTask>(QString(), trusted, m_data.global(), nullptr, packId, QString());
        task->setName(QStringLiteral("Test Pack"));
        task->setOriginalName(QStringLiteral("Test Pack"), QString());
        task->setIconKey(QStringLiteral("default"));
        // The unique_ptr is given away two lines on, but the staging path is still needed to write
        // the pack's files. The plain pointer is only used before the task runs.
        ModrinthCreationTask* raw = task.get();
        m_staging = m_list->wrapInstanceTask(std::move(task));
        const QDir staging(raw->stagingPath());
        if (!TestSupport::writeFile(staging.filePath("modrinth.index.json"), QJsonDocument(pack).toJson()))
            return false;
        // The keys are paths as in the archive, for example "overrides/config/x.txt", and not
        // paths in the game folder.
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            if (!TestSupport::writeFile(staging.filePath(it.key()), it.value()))
                return false;
        }
        // The key is where the link goes, the value is what it points to. A relative target counts
        // from the link's own folder: "overrides/mods" pointing to "config" leads to
        // "overrides/config". The parent folder is made first, because a link cannot be created in
        // a folder that does not exist.
        for (auto it = links.cbegin(); it != links.cend(); ++it) {
            if (!staging.mkpath(QFileInfo(it.key()).path()) || !QFile::link(it.value(), staging.filePath(it.key())))
                return false;
        }
        // True says that the files were written and the task ran to its end, not that the import
        // succeeded. Tests of refused packs expect true here as well and then ask m_staging for
        // the outcome.
        return runToEnd(*m_staging);
    }

    // An instance "Old" that an earlier import of the pack made, with its stored index and lists.
    void writeEarlierImport(const QJsonObject& oldIndex,
                            const QMap<QString, QByteArray>& gameFiles,
                            const QString& overrides,
                            const QString& clientOverrides,
                            const QString& gameFolder = QStringLiteral("minecraft"))
    {
        // The ManagedPack keys mark the instance as made from a pack, and the pack name is the one
        // import() uses. The version name v1 returns in the update question, and the notes show
        // whether an update keeps the user's own settings.
        QVERIFY(TestSupport::writeFile(instancePath("instance.cfg", "Old"),
                                       "InstanceType=OneSix\nname=Old\nManagedPack=true\nManagedPackType=modrinth\n"
                                       "ManagedPackName=Test Pack\nManagedPackVersionName=v1\nnotes=keep me\n"));
        // An empty object means that the instance has no stored index, which is the case
        // updateWithoutOldIndex() needs. An index with no files is not empty and is written.
        if (!oldIndex.isEmpty())
            QVERIFY(TestSupport::writeFile(instancePath("mrpack/modrinth.index.json", "Old"), QJsonDocument(oldIndex).toJson()));
        QVERIFY(TestSupport::writeFile(instancePath("mrpack/overrides.txt", "Old"), overrides.toUtf8()));
        QVERIFY(TestSupport::writeFile(instancePath("mrpack/client-overrides.txt", "Old"), clientOverrides.toUtf8()));
        // Made even when there are no game files, so that the folder's name alone can be tested,
        // as updateKeepsTheOldGameFolderName() does.
        QVERIFY(QDir().mkpath(instancePath(gameFolder, "Old")));
        for (auto it = gameFiles.cbegin(); it != gameFiles.cend(); ++it)
            QVERIFY(TestSupport::writeFile(instancePath(gameFolder + "/" + it.key(), "Old"), it.value()));
        // init() loaded the list before this folder existed, so it has to be loaded again before
        // the import can find "Old".
        m_list->loadList();
        QVERIFY(m_list->getInstanceById(QStringLiteral("Old")));
    }

    // Calls readIndex() directly, without a staging folder or a task. With packInfo false the
    // index is read the way a stored one from an earlier import is.
    std::expected<ModrinthCreationTask::Index, QString> read(const QJsonObject& object, bool packInfo = true)
    {
        const QString path = m_scratch.filePath("modrinth.index.json");
        // The text matches none of the errors the rows expect, so a failed write does not pass for
        // a refused index there.
        if (!TestSupport::writeFile(path, QJsonDocument(object).toJson()))
            return std::unexpected(QStringLiteral("unwritable"));
        return ModrinthCreationTask::readIndex(path, packInfo);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The servers start first, because the addresses below are taken from them.
        QVERIFY(m_service.start());
        // The configured host is kept without a port, so a second server on the same address could
        // not be told apart by it. Hence the different loopback address.
        QVERIFY(m_elsewhere.start(QStringLiteral("127.0.0.2")));
        // The "/v2" prefix is part of the configured address, and the hit counts in the tests name
        // it too, as in "/v2/version_files".
        m_network.addresses.modrinthApiUrl = m_service.server().url("/v2").toString();
        m_network.addresses.modrinthCdnHost = m_service.server().url().host();
        m_network.addresses.modrinthMrpackHosts = QStringList{m_service.server().url().host()};
    }

    void init()
    {
        // The task goes before the list that wrapped it, and both go before the data folder is
        // prepared again under them.
        m_staging.reset();
        m_list.reset();
        QVERIFY(m_data.prepare());
        // Registered again here because it has to follow prepare(), which every test runs.
        m_data.global()->registerSetting(QStringLiteral("NumberOfConcurrentTasks"), 10);
        m_data.global()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        // The default answers are to refuse untrusted files, to choose no optional file, and to
        // update when an earlier import is found. A test that needs another answer sets it before
        // calling import().
        environment().acceptUntrusted = false;
        environment().optionalChoice = QStringList();
        environment().updateAnswer = UpdateAnswer::Update;
        environment().asked.clear();
        m_list = std::make_unique<InstanceList>(m_data.global(), QStringList{QStringLiteral("instances")}, nullptr);
        m_list->loadList();
        // The servers outlive the tests. Without this, requests from an earlier test or row would
        // still be among those that fileRequests() returns.
        m_service.server().clearReceived();
        m_elsewhere.server().clearReceived();
    }

    // ---- The index ----

    void indexRules_data()
    {
        QTest::addColumn<QJsonObject>("pack");
        QTest::addColumn<QString>("error");
        // For a pack that reads: each file as "path required addresses", then the loaders as "type=version".
        QTest::addColumn<QStringList>("read");
        // Builds the smallest entry these rows need, with no size and no sha1. The default for env
        // is Undefined, which leaves the key out; an empty object is written as one, and a row
        // below tests that difference.
        const auto file = [](const QString& path, const QJsonValue& downloads = QJsonArray{"https://cdn.test/a.jar"},
                             const QJsonValue& env = QJsonValue::Undefined) {
            QJsonObject object{{"path", path}, {"hashes", QJsonObject{{"sha512", "00ff"}}}, {"downloads", downloads}};
            if (!env.isUndefined())
                object.insert("env", env);
            return object;
        };
        const QJsonObject good = index(QJsonArray{file("mods/a.jar")});
        // Changes one key of a copy, so each row differs from a valid pack in a single value and
        // the error can only come from that value.
        const auto with = [&good](const QString& key, const QJsonValue& value) {
            QJsonObject changed = good;
            changed.insert(key, value);
            return changed;
        };
        // The number is the loader's enum value, as indexRules() prints it. It is 4 for
        // "fabric-loader" and 5 for "quilt", so a change in the enum's order changes these texts.
        const QString fabric = QStringLiteral("4=0.15.0");
        QTest::newRow("format version 2") << with("formatVersion", 2) << "Unknown format version: 2" << QStringList();
        QTest::newRow("fractional format version")
            << with("formatVersion", 1.5) << "modrinth.index.json is not an integer" << QStringList();
        QTest::newRow("game with a capital") << with("game", "Minecraft") << "Unknown game: Minecraft" << QStringList();
        QTest::newRow("no files") <<
            [&] {
                QJsonObject o = good;
                o.remove("files");
                return o;
            }() << "modrinth.index.json is missing from its parent object"
                                  << QStringList();
        // The "hashes" object is there but empty, so the error names the missing hash and not the
        // missing object.
        QTest::newRow("no sha512") << index(QJsonArray{QJsonObject{{"path", "a"}, {"hashes", QJsonObject()}}})
                                   << "'sha512' is missing from its parent object" << QStringList();
        // The env names only the server and has no client key, which is enough to drop the file.
        // The entry has no address either, and that raises no error.
        QTest::newRow("server-only file dropped")
            << index(QJsonArray{file("mods/s.jar", QJsonArray(), QJsonObject{{"server", "required"}}), file("mods/a.jar")}) << ""
            << QStringList{"mods/a.jar true 1", fabric};
        QTest::newRow("no env or an empty one: required")
            << index(QJsonArray{file("mods/a.jar"), file("mods/b.jar", QJsonArray{"https://cdn.test/b.jar"}, QJsonObject())}) << ""
            << QStringList{"mods/a.jar true 1", "mods/b.jar true 1", fabric};
        QTest::newRow("backslashes") << index(QJsonArray{file("mods\\a.jar")}) << "" << QStringList{"mods/a.jar true 1", fabric};
        // The expected count is 1 of the 2 addresses given: an unusable address is left out
        // without failing the file. The next row shows that its place in the list does not matter.
        QTest::newRow("bad then good address") << index(QJsonArray{file("mods/a.jar", QJsonArray{"::bad", "https://cdn.test/a.jar"})}) << ""
                                               << QStringList{"mods/a.jar true 1", fabric};
        QTest::newRow("good then bad address") << index(QJsonArray{file("mods/a.jar", QJsonArray{"https://cdn.test/a.jar", "::bad"})}) << ""
                                               << QStringList{"mods/a.jar true 1", fabric};
        // Once every address given has been dropped, the whole index is refused, unlike an entry
        // that has no "downloads" key at all.
        QTest::newRow("only a bad address") << index(QJsonArray{file("mods/a.jar", QJsonArray{"::bad"})})
                                            << "Download URL for mods/a.jar is not a correctly formatted URL" << QStringList();
        // All three are well-formed addresses, so the refusal depends on their scheme and not on
        // their syntax.
        QTest::newRow("file, ftp and data are no download addresses")
            << index(QJsonArray{file("mods/a.jar", QJsonArray{"file:///etc/passwd", "ftp://host/a.jar", "data:,x"})})
            << "Download URL for mods/a.jar is not a correctly formatted URL" << QStringList();
        // Reading accepts the entry with zero addresses, so code that uses the result of
        // readIndex() cannot count on there being a first one.
        QTest::newRow("no downloads passes here") << index(QJsonArray{[&] {
            QJsonObject o = file("mods/a.jar");
            o.remove("downloads");
            return o;
        }()}) << "" << QStringList{"mods/a.jar true 0", fabric};
        QTest::newRow("unknown loader") << index(QJsonArray(), {{"foo-loader", "1"}}) << "Dependency 'foo-loader' is not recognized"
                                        << QStringList();
        // The pack names Minecraft as well, but the only loader expected is the one for quilt: the
        // game's version is not part of the loaders.
        QTest::newRow("quilt without suffix") << index(QJsonArray(), {{"minecraft", "1.20.1"}, {"quilt", "0.20"}}) << ""
                                              << QStringList{"5=0.20"};
        QTest::newRow("number as neoforge") << index(QJsonArray(), {{"neoforge", 47}}) << "NeoForge version is not a string"
                                            << QStringList();
        QTest::newRow("number as minecraft") << index(QJsonArray(), {{"minecraft", 1}}) << "Minecraft version is not a string"
                                             << QStringList();
        // The optional file comes first in the index and last in the result, because
        // withOptional() adds it after the required ones. Nothing was chosen, so its path carries
        // ".disabled" and it does not count as required.
        QTest::newRow("optional without the dialog")
            << index(QJsonArray{file("mods/opt.jar", QJsonArray{"https://cdn.test/o.jar"}, optionalEnv), file("mods/a.jar")}) << ""
            << QStringList{"mods/a.jar true 1", "mods/opt.jar.disabled false 1", fabric};
    }
    void indexRules()
    {
        QFETCH(QJsonObject, pack);
        QFETCH(QString, error);
        QFETCH(QStringList, read);
        const auto result = this->read(pack);
        if (!error.isEmpty()) {
            // A row expects either an error or a list of files. Rows with an error stop here and
            // leave their third column empty.
            QVERIFY(!result);
            QCOMPARE(result.error(), error);
            return;
        }
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QStringList seen;
        QList<ModrinthCreationTask::File> files = result->files;
        // The files of the result do not include the optional ones; those are added here, as they
        // stand after no choice was made.
        files.append(ModrinthCreationTask::withOptional(*result));
        for (const auto& file : files)
            seen.append(QStringLiteral("%1 %2 %3").arg(file.path).arg(file.required ? "true" : "false").arg(file.downloads.size()));
        for (const auto& [loader, version] : result->loaders)
            seen.append(QStringLiteral("%1=%2").arg(loader.value()).arg(version));
        QCOMPARE(seen, read);
        // The hash is kept as raw bytes. "00ff" becomes the two bytes 0x00 and 0xff, not four
        // characters of text.
        if (!files.isEmpty())
            QCOMPARE(files.first().hash, QByteArray::fromHex("00ff"));
    }

    // The stored index of an earlier import is read without the pack values.
    void indexWithoutPackValuesNeedsNoDependencies()
    {
        QJsonObject pack = index(QJsonArray());
        pack.remove("dependencies");
        const auto result = read(pack, false);
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        // The index does contain a name, so an empty one shows that the pack values were skipped
        // and not merely absent.
        QCOMPARE(result->name, QString());
        // The same object fails once the pack values are asked for, which ties the refusal to the
        // missing dependencies.
        QVERIFY(!read(pack, true));
    }

    // ---- The import ----

    void aTrustedPackBecomesAnInstance()
    {
        const QByteArray a = "mod a";
        const QByteArray b = "mod b";
        const QByteArray pack = "resource pack";
        const QByteArray optional = "optional";
        // publish() also makes the file known to the version lookup, while serveFile() only offers
        // its bytes. The resource pack is only served, and the import still ends without a
        // warning, because only mods are looked up.
        m_service.publish("P7dR8mSH", "a.jar", a);
        m_service.publish("AANobbMI", "b.jar", b);
        m_service.serveFile("pack.zip", pack);
        m_service.publish("YL57xq9U", "opt.jar", optional);
        const QJsonArray files{entryObject({"mods/a.jar", a}, m_service), entryObject({"mods/b.jar", b}, m_service),
                               entryObject({"resourcepacks/pack.zip", pack}, m_service),
                               entryObject({"mods/opt.jar", optional, optionalEnv}, m_service)};
        // The two override folders are both merged into the game folder. Each leaves its own list,
        // so that a later update can remove what it brought.
        QVERIFY(import(index(files), {{"overrides/config/x.txt", "x"}, {"client-overrides/options.txt", "o"}}));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));

        QCOMPARE(TestSupport::readFile(instancePath("minecraft/mods/a.jar")), a);
        // No optional file was chosen, but it is downloaded all the same and placed under a name
        // that keeps it disabled.
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/mods/opt.jar.disabled")), optional);
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/resourcepacks/pack.zip")), pack);
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/config/x.txt")), QByteArray("x"));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/options.txt")), QByteArray("o"));
        // The index moves from the top of the staging folder into "mrpack", where an update looks
        // for it.
        QVERIFY(QFileInfo::exists(instancePath("mrpack/modrinth.index.json")));
        QVERIFY(!QFileInfo::exists(instancePath("modrinth.index.json")));
        // The paths are relative to the game folder, without the "overrides/" prefix they had in
        // the archive.
        QCOMPARE(linesOf(TestSupport::readFile(instancePath("mrpack/overrides.txt"))), QStringList{"config/x.txt"});
        QCOMPARE(linesOf(TestSupport::readFile(instancePath("mrpack/client-overrides.txt"))), QStringList{"options.txt"});
        QCOMPARE(component("net.minecraft"), QStringLiteral("1.20.1"));
        QCOMPARE(component("net.fabricmc.fabric-loader"), QStringLiteral("0.15.0"));
        QCOMPARE(setting("ManagedPackType"), QStringLiteral("modrinth"));
        QCOMPARE(setting("ManagedPackID"), QStringLiteral("packid"));
        QCOMPARE(setting("ManagedPackVersionID"), QStringLiteral("v2"));
        // import() set the key to "default", so the import itself chose this icon.
        QCOMPARE(setting("iconKey"), QStringLiteral("modrinth"));
        // The only question is the one about the optional file, shown without ".disabled". A
        // trusted pack whose files are all on the configured host raises no question about
        // untrusted files.
        QCOMPARE(environment().asked, QStringList{"optional|mods/opt.jar"});

        // Locked metadata for the mods the index named, none for the resource pack.
        const QDir metadata(instancePath("minecraft/mods/.index"));
        // Three metadata files for three mods: the disabled optional one gets its own as well.
        QCOMPARE(metadata.entryList(QDir::Files, QDir::Name), (QStringList{"fabric-api.pw.toml", "iris.pw.toml", "sodium.pw.toml"}));
        QVERIFY(Packwiz::V1::getIndexForMod(metadata, "sodium").updateLocked);
        QVERIFY(!QDir(instancePath("minecraft/resourcepacks/.index")).exists());
        // One request for the versions and one for the projects cover all three mods together, not
        // one request per mod.
        QCOMPARE(m_service.server().hits("/v2/version_files"), 1);
        QCOMPARE(m_service.server().hits("/v2/projects"), 1);
        // Every download names its reason.
        for (const TestHttpServer::Received& request : m_service.server().received()) {
            if (request.url.path().startsWith("/files/"))
                QCOMPARE(QJsonDocument::fromJson(request.header("modrinth-download-meta")).object().value("reason").toString(),
                         QStringLiteral("modpack"));
        }
        QCOMPARE(m_staging->warnings(), QStringList());
    }

    // An index of a hundred thousand files must not write a warning per address: one line says what was
    // read, and the addresses go to the debug level.
    void theIndexIsLoggedInOneLine()
    {
        QJsonArray files;
        for (const char* name : {"a.jar", "b.jar", "c.jar"}) {
            m_service.serveFile(name, name);
            // Each file has two addresses, so three files give six that could show up in the log.
            // Each file's content is its own name.
            files.append(
                entryObject({QStringLiteral("mods/") + name, name, {}, {m_service.fileUrl(name), m_service.fileUrl(name)}}, m_service));
        }
        LoggedMessages messages;
        QVERIFY(import(index(files)));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        // No level from info upwards may mention a download address. Debug messages are left out
        // here and checked at the end.
        for (QtMsgType level : {QtWarningMsg, QtCriticalMsg, QtInfoMsg}) {
            for (const QString& text : messages.of(level))
                QVERIFY2(!text.contains(QStringLiteral("/files/")), qPrintable(text));
        }
        // Exactly one info message may name the index, and its end gives both counts.
        QStringList summaries = messages.of(QtInfoMsg).filter(QStringLiteral("modrinth.index.json"));
        QCOMPARE(summaries.size(), 1);
        QVERIFY2(summaries.first().endsWith(QStringLiteral("modrinth.index.json: 3 files, 0 of them optional")),
                 qPrintable(summaries.first()));
        QVERIFY(messages.of(QtDebugMsg).filter(m_service.fileUrl("b.jar")).size() >= 1);
    }

    // Nothing the pack places is made through a link, not even one that stays inside the game folder.
    void noFileIsPlacedThroughALink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("refused");
        // Here the mod's own path holds no link, but the folder above it does. The refusal still
        // names the mod's full path.
        QTest::newRow("its folder") << "overrides/mods"
                                    << "config"
                                    << "mods/a.jar";
        // The target counts from "overrides/mods", so it is the pack's own
        // "overrides/config/a.cfg". Downloading through the link would replace that file.
        QTest::newRow("the file itself") << "overrides/mods/a.jar"
                                         << "../config/a.cfg"
                                         << "mods/a.jar";
        // The link comes from "overrides" and the file below it from "client-overrides". Only
        // merging the two brings them together, and the refusal names the folder that is the link,
        // not the file.
        QTest::newRow("a client override's folder") << "overrides/cfg"
                                                    << "config"
                                                    << "cfg";
    }
    void noFileIsPlacedThroughALink()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(QString, refused);
        m_service.serveFile("a.jar", "a");
        QVERIFY(import(index(QJsonArray{entryObject({"mods/a.jar", "a"}, m_service)}),
                       {{"overrides/config/a.cfg", "the pack's"}, {"client-overrides/cfg/b.cfg", "b"}}, true, QStringLiteral("packid"),
                       {{link, target}}));
        QCOMPARE(m_staging->failReason(),
                 QStringLiteral("The modpack is trying to place a file through a link (%1). This is a security risk and isn't allowed.")
                     .arg(refused));
        // The refusal comes before the first download, so the mod was not requested even when the
        // link concerned another file.
        QCOMPARE(fileRequests(), QStringList());
        QCOMPARE(instanceIds(), QStringList());
    }

    void wrongBytesCommitNothing()
    {
        // The index carries the size and the hashes of "mod a", while the server answers with
        // other bytes.
        m_service.serveFile("a.jar", "other bytes");
        QVERIFY(import(index(QJsonArray{entryObject({"mods/a.jar", "mod a"}, m_service)})));
        QVERIFY(!m_staging->wasSuccessful());
        // Only the start of the message is compared, up to the reason in brackets.
        QVERIFY2(m_staging->failReason().startsWith("1 of 1 pack files could not be downloaded: mods/a.jar ("),
                 qPrintable(m_staging->failReason()));
        QCOMPARE(instanceIds(), QStringList());
    }

    // The index gives each file's size: a body beyond it fails that file as soon as it shows, however
    // much more the server would send.
    void aFileLargerThanItsIndexSaysFails()
    {
        // The server offers 2^30 bytes where the index announces 5, the length of "mod a". The 5
        // returns in the expected message.
        m_service.server().serve("/files/a.jar", TestHttpServer::Reply::generated(qint64(1) << 30));
        QVERIFY(import(index(QJsonArray{entryObject({"mods/a.jar", "mod a"}, m_service)})));
        QVERIFY(!m_staging->wasSuccessful());
        QCOMPARE(m_staging->failReason(),
                 QStringLiteral("1 of 1 pack files could not be downloaded: mods/a.jar (The file is larger than announced (5 bytes))"));
        QCOMPARE(instanceIds(), QStringList());
    }

    // A loader without component only warns; a pack without mods still runs the (empty) metadata stage.
    void unsupportedLoaderAndNoMods()
    {
        m_service.serveFile("c.txt", "c");
        QVERIFY(import(index(QJsonArray{entryObject({"config/c.txt", "c"}, m_service)}, {{"minecraft", "1.20.1"}, {"datapack", "1"}})));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        // "datapack" is a name the reader recognises, so the index passes and only installing the
        // loader is skipped. A name it does not know, such as "foo-loader" above, fails the whole
        // index.
        QCOMPARE(m_staging->warnings(), QStringList{"Cannot install unsupported loader: Data Pack"});
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/config/c.txt")), QByteArray("c"));
        QCOMPARE(m_service.server().hits("/v2/version_files"), 1);
    }

    void modsModrinthDoesNotKnowWarn()
    {
        m_service.publish("P7dR8mSH", "a.jar", "mod a");
        // Served but not published, so the file can be downloaded while the lookup finds nothing
        // for it. The mod is installed, and the warning counts it as 1 of 2.
        m_service.serveFile("u.jar", "unknown");
        QVERIFY(
            import(index(QJsonArray{entryObject({"mods/a.jar", "mod a"}, m_service), entryObject({"mods/u.jar", "unknown"}, m_service)})));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        QCOMPARE(m_staging->warnings(),
                 QStringList{"1 of 2 mods could not be identified on Modrinth; updates will not be offered for them."});
    }

    void pathsLeavingTheGameFolderAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << "..";
        QTest::newRow("parent file") << "../e.jar";
        QTest::newRow("climbing") << "mods/../../e.jar";
        QTest::newRow("backslash parent") << "..\\e.jar";
        QTest::newRow("absolute") << "/abs.jar";
        QTest::newRow("drive") << "C:/x.jar";
        QTest::newRow("empty") << "";
        // "opt:" is a marker for the test function, which cuts it off and makes the entry
        // optional. It is not part of the path.
        QTest::newRow("optional climbing") << "opt:../e.jar";
    }
    void pathsLeavingTheGameFolderAreRefused()
    {
        QFETCH(QString, path);
        Entry entry{path, "e"};
        if (path.startsWith("opt:")) {
            entry.path = path.mid(4);
            entry.env = optionalEnv;
        }
        // The address is given explicitly because the default is built from the path's file name,
        // which is empty for the row "empty". With a working download in every row, the path is
        // the only reason to fail.
        entry.downloads = QStringList{m_service.fileUrl("e.jar")};
        m_service.serveFile("e.jar", "e");
        QVERIFY(import(index(QJsonArray{entryObject(entry, m_service)})));
        // The message shows the path after it was read: "..\\e.jar" appears as "../e.jar", and the
        // optional "../e.jar" as "../e.jar.disabled".
        const QString shown = QString(entry.path).replace('\\', '/') + (entry.env.isObject() ? ".disabled" : "");
        QCOMPARE(m_staging->failReason(),
                 QStringLiteral("One of the files has a path that leads to an arbitrary location (%1). This is a security risk and "
                                "isn't allowed.")
                     .arg(shown));
        // Counts every request and not just downloads, so the lookup did not run either.
        QCOMPARE(m_service.server().received().size(), 0);
        // These are the places above an instance where a climbing path could have put the file.
        QVERIFY(!QFileInfo::exists(m_data.path("e.jar")));
        QVERIFY(!QFileInfo::exists(m_data.path("instances/e.jar")));
    }

    // The second address replaces a failed first one; the job's result is the replacement's, and a third
    // address is never tried.
    void fallbackAddress_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QList<int>>("hits");
        QTest::newRow("404, 404") << QList<int>{404, 404} << false << QList<int>{1, 1};
        QTest::newRow("404, ok") << QList<int>{404, 200} << true << QList<int>{1, 1};
        // The third address would have worked, yet the import fails and its count stays 0: there
        // is one replacement, not a walk through the list.
        QTest::newRow("404, 404, ok") << QList<int>{404, 404, 200} << false << QList<int>{1, 1, 0};
        // A status of 0 is the test's own sign for a 200 answer with the wrong content. Only the
        // first address has an expected count, so the number of requests to the second is left
        // open.
        QTest::newRow("404, wrong bytes") << QList<int>{404, 0} << false << QList<int>{1};
    }
    void fallbackAddress()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(bool, succeeds);
        QFETCH(QList<int>, hits);
        const QByteArray content = "fallback content";
        Entry entry{"config/f.txt", content};
        for (int i = 0; i < statuses.size(); ++i) {
            const QString name = QStringLiteral("f%1.txt").arg(i);
            const int status = statuses.at(i);
            // 200 sends the content the index describes, 0 sends other bytes with a good status,
            // and any other number is sent as the status itself.
            m_service.server().serve("/files/" + name, status == 200 ? TestHttpServer::Reply::ok(content)
                                                       : status == 0 ? TestHttpServer::Reply::ok("wrong")
                                                                     : TestHttpServer::Reply::withStatus(status));
            entry.downloads.append(m_service.fileUrl(name));
        }
        QVERIFY(import(index(QJsonArray{entryObject(entry, m_service)})));
        QCOMPARE(m_staging->wasSuccessful(), succeeds);
        // Runs over the expected counts and not over the addresses, so a row may list fewer counts
        // than it has addresses.
        for (int i = 0; i < hits.size(); ++i)
            QCOMPARE(m_service.server().hits(QStringLiteral("/files/f%1.txt").arg(i)), hits.at(i));
        if (succeeds)
            QCOMPARE(TestSupport::readFile(instancePath("minecraft/config/f.txt")), content);
        else
            QCOMPARE(instanceIds(), QStringList());
    }

    void untrustedFilesAreAskedAbout_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("asked");
        // near.jar is missing from the question because it is on the configured host. bundled.jar
        // has no address at all: it comes from the overrides, and it is asked about only when the
        // pack itself is not trusted.
        QTest::newRow("from a file, refused") << false << false << "untrusted|mods/far.jar\nmods/bundled.jar";
        QTest::newRow("from a file, accepted") << false << true << "untrusted|mods/far.jar\nmods/bundled.jar";
        // Trust in the pack removes the bundled file from the question, but not a file on another
        // host.
        QTest::newRow("trusted, host elsewhere") << true << false << "untrusted|mods/far.jar";
    }
    void untrustedFilesAreAskedAbout()
    {
        QFETCH(bool, trusted);
        QFETCH(bool, accept);
        QFETCH(QString, asked);
        environment().acceptUntrusted = accept;
        m_elsewhere.serveFile("far.jar", "far");
        m_service.serveFile("near.jar", "near");
        const QJsonArray files{
            entryObject({"mods/far.jar", "far", {}, {m_elsewhere.fileUrl("far.jar"), m_elsewhere.fileUrl("far.jar")}}, m_service),
            entryObject({"mods/near.jar", "near"}, m_service)};
        QVERIFY(import(index(files), {{"overrides/mods/bundled.jar", "bundled"}}, trusted));
        QCOMPARE(environment().asked, QStringList{asked});
        QCOMPARE(m_staging->wasSuccessful(), accept);
        // After a refusal the other server has not been contacted; the question comes before the
        // download.
        QCOMPARE(m_elsewhere.server().hits("/files/far.jar"), accept ? 1 : 0);
    }

    // Plain http to a host that is not this machine is untrusted even on the configured host names.
    void plainHttpIsUntrusted()
    {
        // The test needs a host that is not this machine, because the local servers themselves
        // speak plain http. Nothing is fetched from it, as the default answer refuses.
        m_network.addresses.modrinthCdnHost = QStringLiteral("cdn.modrinth.test");
        const QJsonArray files{
            entryObject({"mods/a.jar", "a", {}, {"http://cdn.modrinth.test/a.jar", "https://cdn.modrinth.test/a.jar"}}, m_service),
            entryObject({"mods/b.jar", "b", {}, {"https://cdn.modrinth.test/b.jar"}}, m_service)};
        QVERIFY(import(index(files), {}, false));
        // Put back before the checks below, because a failed check leaves the function at once and
        // initTestCase() sets the address only once per run.
        m_network.addresses.modrinthCdnHost = m_service.server().url().host();
        QCOMPARE(environment().asked, QStringList{"untrusted|mods/a.jar"});
        QVERIFY(!m_staging->wasSuccessful());
    }

    // ---- Updates ----

    void updateReplacesWhatTheNewVersionDrops()
    {
        const QByteArray kept = "kept";
        const QByteArray dropped = "dropped";
        const QByteArray added = "added";
        // Besides two mods, the old index names "." and "config/..", which both lead to the game
        // folder itself. Removing them like ordinary files would take the user's files along.
        const QJsonObject old =
            index(QJsonArray{entryObject({"mods/kept.jar", kept}, m_service), entryObject({"mods/dropped.jar", dropped}, m_service),
                             entryObject({".", "dot"}, m_service), entryObject({"config/..", "up"}, m_service)});
        // The dropped mod is there under both names, since a mod may have been disabled after the
        // import. The list of overrides holds the same two paths to the game folder and an empty
        // line, and none of them may remove anything else.
        writeEarlierImport(old,
                           {{"mods/kept.jar", kept},
                            {"mods/dropped.jar", dropped},
                            {"mods/dropped.jar.disabled", dropped},
                            {"config/old.txt", "old override"},
                            {"config/mine.txt", "user's"},
                            {"oldoptions.txt", "client"}},
                           "config/old.txt\n.\nconfig/..\n\n", "oldoptions.txt\n");
        m_service.serveFile("added.jar", added);
        QVERIFY(
            import(index(QJsonArray{entryObject({"mods/kept.jar", kept}, m_service), entryObject({"mods/added.jar", added}, m_service)}),
                   {{"overrides/config/new.txt", "new"}}));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        // The update went into the existing folder, and no second instance appeared beside it.
        QCOMPARE(instanceIds(), QStringList{"Old"});
        // kept.jar has the same content in both versions and is not requested again.
        QCOMPARE(fileRequests(), QStringList{"added.jar"});
        const auto has = [this](const QString& path) { return QFileInfo::exists(instancePath("minecraft/" + path, "Old")); };
        QVERIFY(has("mods/kept.jar"));
        QVERIFY(has("mods/added.jar"));
        QVERIFY(!has("mods/dropped.jar"));
        QVERIFY(!has("mods/dropped.jar.disabled"));
        QVERIFY(!has("config/old.txt"));
        QVERIFY(!has("oldoptions.txt"));
        // This file is in neither the old index nor the old lists, so it stays, although an
        // override next to it was removed.
        QVERIFY(has("config/mine.txt"));
        QVERIFY(has("config/new.txt"));
        QCOMPARE(setting("notes", "Old"), QStringLiteral("keep me"));
        // The text is built from the version name stored in the earlier import, which
        // writeEarlierImport() set to v1.
        QCOMPARE(environment().asked.first(), QStringLiteral(" (version v1)"));
        QCOMPARE(environment().updateAskedAbout, QStringList{"Old"});
        const auto sent = m_service.server().received("/files/added.jar");
        // The same header said "modpack" for a new instance; an update gives its own reason.
        QCOMPARE(QJsonDocument::fromJson(sent.first().header("modrinth-download-meta")).object().value("reason").toString(),
                 QStringLiteral("update"));
    }

    void updateWithoutOldIndex_data()
    {
        // The button travels through the table as an int and is turned back into the enum for the
        // scripted answer.
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("OK") << int(UserQuestions::Ok) << true;
        QTest::newRow("Cancel") << int(UserQuestions::Cancel) << false;
    }
    void updateWithoutOldIndex()
    {
        QFETCH(int, button);
        QFETCH(bool, succeeds);
        writeEarlierImport({}, {{"mods/old.jar", "old"}}, "", "");
        ScriptedQuestions questions({ScriptedQuestions::button(UserQuestions::Button(button))});
        m_service.serveFile("a.jar", "a");
        QVERIFY(import(index(QJsonArray{entryObject({"mods/a.jar", "a"}, m_service)})));
        QCOMPARE(m_staging->wasSuccessful(), succeeds);
        QCOMPARE(questions.asked().size(), 1);
        QCOMPARE(questions.asked().first().title, QStringLiteral("No index file."));
        // Without the old index the import cannot tell that this mod came from the pack, so it
        // remains even after a successful update.
        QVERIFY(QFileInfo::exists(instancePath("minecraft/mods/old.jar", "Old")));
        QCOMPARE(QFileInfo::exists(instancePath("minecraft/mods/a.jar", "Old")), succeeds);
    }

    // An export of an ordinary instance, imported again, is no update of it: only an instance made from a
    // pack is one.
    void anOrdinaryInstanceOfThePacksNameIsNoEarlierImport()
    {
        // This has the same name as the pack but none of the ManagedPack keys, and the import
        // below passes an empty pack id.
        QVERIFY(TestSupport::writeFile(instancePath("instance.cfg"), "InstanceType=OneSix\nname=Test Pack\nnotes=mine\n"));
        QVERIFY(TestSupport::writeFile(instancePath("minecraft/options.txt"), "mine"));
        m_list->loadList();
        m_service.serveFile("a.jar", "a");
        QVERIFY(import(index(QJsonArray{entryObject({"mods/a.jar", "a"}, m_service)}), {}, true, QString()));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        // No update question was asked at all, although the default answer would have been to
        // update.
        QCOMPARE(environment().asked, QStringList());
        // The name's folder is taken, so the new instance gets another one and the first keeps its
        // files, as the checks below show.
        QCOMPARE(instanceIds().size(), 2);
        QCOMPARE(setting("notes"), QStringLiteral("mine"));
        QCOMPARE(TestSupport::readFile(instancePath("minecraft/options.txt")), QByteArray("mine"));
        QVERIFY(!QFileInfo::exists(instancePath("minecraft/mods/a.jar")));
    }

    void updateKeepsTheOldGameFolderName()
    {
        // The index has no files but is still written, so the question about a missing index does
        // not come up.
        writeEarlierImport(index(QJsonArray()), {}, "", "", ".minecraft");
        m_service.serveFile("a.jar", "a");
        QVERIFY(import(index(QJsonArray{entryObject({"mods/a.jar", "a"}, m_service)}), {{"overrides/config/x.txt", "x"}}));
        QVERIFY2(m_staging->wasSuccessful(), qPrintable(m_staging->failReason()));
        // Both the download and the override have to land in the folder the instance already uses,
        // although a new import names it "minecraft".
        QVERIFY(QFileInfo::exists(instancePath(".minecraft/mods/a.jar", "Old")));
        QVERIFY(QFileInfo::exists(instancePath(".minecraft/config/x.txt", "Old")));
        QVERIFY(!QFileInfo::exists(instancePath("minecraft", "Old")));
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(ModrinthCreationTaskTest)
#include "ModrinthCreationTaskTest.moc"
