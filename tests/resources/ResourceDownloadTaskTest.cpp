/*
 * Drives a resource download task against a local HTTP server and a temporary instance folder,
 * then compares the files on disk, the metadata file and the failure reason. A typical test lists
 * an older jar through the folder model, builds a task from a pack and a version, runs it to its
 * end and looks at what changed. The order matters: old file and metadata first, then a scan, then
 * the task, because the older entry is one that the model already lists. The server and the
 * network environment are shared by the tests and reset before each row.
 */
#include "resources/ResourceDownloadTask.h"

#include "FileFixtures.h"
#include "ModJars.h"
#include "ResourceTestSupport.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include "resources/ModFolderModel.h"
#include "resources/ShaderPackFolderModel.h"
#include "utils/Hashing.h"

using Reply = TestHttpServer::Reply;
using TestSupport::readFile;
using TestSupport::runToEnd;
using TestSupport::writeFile;

namespace {

// This is both the body served and the data hashed for a right checksum. It has to differ from the
// old jar's contents, or a test could not tell which of the two files is in place.
const QByteArray NewJar = "the new jar";

QString digest(const QByteArray& data, Hashing::Algorithm algorithm)
{
    return Hashing::hash(data, algorithm);
}

QString sha512(const QByteArray& data)
{
    return digest(data, Hashing::Algorithm::Sha512);
}

// The project id equals the one withOldJar() writes and the slug equals the name of its metadata
// file, so a download of this pack meets the older entry as the same project.
ModPlatform::IndexedPack::Ptr sodium()
{
    auto pack = std::make_shared<ModPlatform::IndexedPack>();
    pack->addonId = QStringLiteral("AANobbMI");
    pack->provider = ModPlatform::ResourceProvider::MODRINTH;
    pack->name = QStringLiteral("Sodium");
    pack->slug = QStringLiteral("sodium");
    return pack;
}

// A Modrinth file of Sodium served by the test server under its name, with its right sha512.
ModPlatform::IndexedVersion sodiumFile(const TestHttpServer& server, const QString& fileName)
{
    ModPlatform::IndexedVersion version;
    version.addonId = QStringLiteral("AANobbMI");
    version.fileId = QStringLiteral("OihdIimA");
    version.fileName = fileName;
    version.downloadUrl = server.url("/files/" + fileName).toString();
    version.hashType = QStringLiteral("sha512");
    // The hash fits the reply that init() sets up; tests of a failing check overwrite it in their
    // own copy.
    version.hash = sha512(NewJar);
    return version;
}

// An instance folder whose mods folder may hold an older Sodium jar with its metadata file.
struct Instance {
    // Members are built in the order declared and the folders below take their paths from root, so
    // root has to stay first. On destruction the model goes before the folder it watches over is
    // deleted.
    QTemporaryDir root;
    ResourceTests::TestInstance instance{root.path()};
    QDir mods{root.filePath("minecraft/mods")};
    QDir index{root.filePath("minecraft/mods/.index")};
    ModFolderModel model{mods, &instance, true, true, QStringLiteral("mods")};

    QString indexFile() const { return index.filePath("sodium.pw.toml"); }
    // The older file and its metadata, then the model's first scan.
    bool withOldJar(const QString& fileName)
    {
        Packwiz::V1::Mod old = ResourceTests::metadataFor("sodium", fileName);
        old.name = QStringLiteral("Sodium");
        old.projectId = QStringLiteral("AANobbMI");
        Packwiz::V1::updateModIndex(index, old);
        // File and metadata are both written before the scan, so that the model knows the old jar
        // together with its project. If the write fails, no scan is started and the caller's check
        // fails.
        return writeFile(mods.filePath(fileName), "the old jar") && scanned();
    }
    bool scanned()
    {
        // The spy exists before the update starts, so the signal cannot slip by. The result is
        // false when no signal comes within the spy's default waiting time.
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        model.update();
        return finished.wait();
    }
};

}  // namespace

class ResourceDownloadTaskTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_environment.retryLimit = 1;
    }
    void init()
    {
        // QTest calls this before each data row. It undoes what the row before may have left:
        // recorded requests, a handler that answers with an error or slowly, and the CDN host that
        // one test sets.
        m_server.clearReceived();
        m_server.serve("/files/sodium-0.5.jar", Reply::ok(NewJar));
        m_environment.addresses.modrinthCdnHost.clear();
    }

    // The folder lists a project by its metadata file: it is written only once the file is in place.
    void writesTheMetadataOnceTheFileIsInPlace()
    {
        Instance dir;
        // Starts as true, so the test also fails if the handler is not called. It is atomic so
        // that the handler may run on another thread than the test.
        std::atomic_bool metadataFirst = true;
        const QString indexFile = dir.indexFile();
        // The handler runs while the task is still waiting for the bytes, which is the moment to
        // look for a metadata file written too early. It replaces the plain reply from init() for
        // this test.
        m_server.serve("/files/sodium-0.5.jar", [&](const TestHttpServer::Received&) {
            metadataFirst = QFile::exists(indexFile);
            return Reply::ok(NewJar);
        });
        ResourceDownloadTask task(sodium(), sodiumFile(m_server, "sodium-0.5.jar"), &dir.model, true, "standalone");
        QCOMPARE(task.getName(), QStringLiteral("Sodium"));
        QCOMPARE(task.getFilename(), QStringLiteral("sodium-0.5.jar"));
        QCOMPARE(task.getVersion().fileId, QVariant("OihdIimA"));
        QVERIFY(runToEnd(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QVERIFY(!metadataFirst);
        QCOMPARE(readFile(dir.mods.filePath("sodium-0.5.jar")), NewJar);
        QCOMPARE(Packwiz::V1::getIndexForMod(dir.index, "sodium").fileName, QStringLiteral("sodium-0.5.jar"));
    }

    void checksums_data()
    {
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("right sha512") << "sha512" << sha512(NewJar) << true;
        // This is a well-formed digest of other contents, so the row fails on the comparison and
        // not on the form of the hash.
        QTest::newRow("wrong sha512") << "sha512" << sha512("other") << false;
        QTest::newRow("right sha1") << "sha1" << digest(NewJar, Hashing::Algorithm::Sha1) << true;
        QTest::newRow("wrong sha1") << "sha1" << digest("other", Hashing::Algorithm::Sha1) << false;
        QTest::newRow("wrong md5") << "md5" << digest("other", Hashing::Algorithm::Md5) << false;
        // The value is not computed from the jar, unlike those of the other algorithms, and the
        // download is still expected to succeed.
        QTest::newRow("fingerprint is not checked") << "murmur2"
                                                    << "12345" << true;
        QTest::newRow("no hash") << "sha512"
                                 << "" << true;
    }
    void checksums()
    {
        QFETCH(QString, algorithm);
        QFETCH(QString, hash);
        QFETCH(bool, succeeds);
        Instance dir;
        // The old jar has the same name as the new one. A wrong checksum must therefore be found
        // before the old file is replaced, which the comparison of contents below shows.
        QVERIFY(dir.withOldJar("sodium-0.5.jar"));
        auto version = sodiumFile(m_server, "sodium-0.5.jar");
        version.hashType = algorithm;
        version.hash = hash;
        ResourceDownloadTask task(sodium(), version, &dir.model, true, "update");
        QVERIFY(runToEnd(task));
        QCOMPARE(task.wasSuccessful(), succeeds);
        QCOMPARE(readFile(dir.mods.filePath("sodium-0.5.jar")), succeeds ? NewJar : QByteArray("the old jar"));
        // The reason has to speak of the checksum, so that a failure with another cause does not
        // pass for a refused hash.
        if (!succeeds)
            QVERIFY2(task.failReason().contains("checksum", Qt::CaseInsensitive), qPrintable(task.failReason()));
    }

    void replacesTheOlderFileOfTheProject_data()
    {
        QTest::addColumn<QString>("oldFile");
        QTest::addColumn<bool>("writeMetadata");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("older version removed") << "sodium-0.4.jar" << true << QStringList{".index", "sodium-0.5.jar"};
        QTest::newRow("same name overwritten") << "sodium-0.5.jar" << true << QStringList{".index", "sodium-0.5.jar"};
        // With writeMetadata off the older jar stays beside the new one, and the metadata file
        // goes on naming sodium-0.4.jar.
        QTest::newRow("without metadata nothing is removed")
            << "sodium-0.4.jar" << false << QStringList{".index", "sodium-0.4.jar", "sodium-0.5.jar"};
    }
    void replacesTheOlderFileOfTheProject()
    {
        QFETCH(QString, oldFile);
        QFETCH(bool, writeMetadata);
        QFETCH(QStringList, files);
        Instance dir;
        QVERIFY(dir.withOldJar(oldFile));
        ResourceDownloadTask task(sodium(), sodiumFile(m_server, "sodium-0.5.jar"), &dir.model, writeMetadata, "update");
        // Writing metadata is what makes the task one of several steps; without it the download
        // stands alone.
        QCOMPARE(task.isMultiStep(), writeMetadata);
        QVERIFY(runToEnd(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        // Hidden is needed to see .index, whose name starts with a dot. The list comes sorted by
        // name, so the expected lists are written in that order.
        QCOMPARE(dir.mods.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), files);
        QCOMPARE(readFile(dir.mods.filePath("sodium-0.5.jar")), NewJar);
        QCOMPARE(Packwiz::V1::getIndexForMod(dir.index, "sodium").fileName, writeMetadata ? "sodium-0.5.jar" : oldFile);
    }

    // A metadata file is outside input (packs ship them): its file name never removes anything but a listed entry.
    void tamperedOlderFileNameRemovesNothingOutside()
    {
        Instance dir;
        // The mods folder is minecraft/mods below the root, so ../../victim leads from there to
        // exactly this file.
        const QString victim = QDir(dir.root.path()).filePath("victim");
        QVERIFY(writeFile(victim, "keep"));
        Packwiz::V1::Mod old = ResourceTests::metadataFor("sodium", "../../victim");
        old.projectId = QStringLiteral("AANobbMI");
        Packwiz::V1::updateModIndex(dir.index, old);
        // The scan has to come after the metadata is written, so that the model has had the chance
        // to take up the odd name before the download starts.
        QVERIFY(dir.scanned());
        ResourceDownloadTask task(sodium(), sodiumFile(m_server, "sodium-0.5.jar"), &dir.model, true, "update");
        QVERIFY(runToEnd(task));
        // The odd entry does not stop the download; it is the removal of the older file that must
        // not happen.
        QVERIFY(task.wasSuccessful());
        QCOMPARE(readFile(victim), QByteArray("keep"));
    }

    // A download that does not happen leaves the folder as it was, the metadata file included.
    void failedDownloadLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<bool>("oldJar");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<bool>("serverFails");
        // Part of the job's reason, which the task fails with.
        QTest::addColumn<QString>("reason");
        QTest::newRow("server error") << true << sha512(NewJar) << true << "Error transferring";
        QTest::newRow("wrong sha512") << true << sha512("other") << false << "checksum";
        // Without an earlier file the folder must end up empty of both jar and metadata, so the
        // failure may not leave a new metadata file behind.
        QTest::newRow("server error, no earlier metadata") << false << sha512(NewJar) << true << "Error transferring";
    }
    void failedDownloadLeavesTheFolderAsItWas()
    {
        QFETCH(bool, oldJar);
        QFETCH(QString, hash);
        QFETCH(bool, serverFails);
        QFETCH(QString, reason);
        Instance dir;
        if (oldJar)
            QVERIFY(dir.withOldJar("sodium-0.4.jar"));
        // Read after the scan and before the download, so that a difference found later can come
        // from the task alone.
        const QByteArray metadata = readFile(dir.indexFile());
        // Replaces the good reply from init(), which puts it back for the next row. The hash stays
        // right in these rows, so the server's answer is the cause of the failure.
        if (serverFails)
            m_server.serve("/files/sodium-0.5.jar", Reply::withStatus(500, "broken"));
        auto version = sodiumFile(m_server, "sodium-0.5.jar");
        version.hash = hash;
        ResourceDownloadTask task(sodium(), version, &dir.model, true, "update");
        QVERIFY(runToEnd(task));
        QVERIFY(!task.wasSuccessful());
        QVERIFY2(task.failReason().contains(reason, Qt::CaseInsensitive), qPrintable(task.failReason()));
        // Existence is compared apart from the contents, because a missing file and an empty one
        // may read alike.
        QCOMPARE(QFile::exists(dir.indexFile()), oldJar);
        QCOMPARE(readFile(dir.indexFile()), metadata);
        QCOMPARE(dir.mods.entryList(QDir::Files), oldJar ? QStringList{"sodium-0.4.jar"} : QStringList());
    }

    // While the file comes, and after the download is given up, the folder's metadata is the old one.
    void abortedDownloadLeavesTheMetadataAsItWas()
    {
        Instance dir;
        QVERIFY(dir.withOldJar("sodium-0.4.jar"));
        const QByteArray metadata = readFile(dir.indexFile());
        // A slow reply keeps the download open long enough to look at the folder and to abort
        // midway.
        m_server.serve("/files/sodium-0.5.jar", Reply::slow(NewJar, 1, 200));
        ResourceDownloadTask task(sodium(), sodiumFile(m_server, "sodium-0.5.jar"), &dir.model, true, "update");
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        // Waits until the server has seen the request, so that the abort meets a download under
        // way and not a task that has yet to begin.
        QTRY_COMPARE(m_server.hits("/files/sodium-0.5.jar"), 1);
        QCOMPARE(readFile(dir.indexFile()), metadata);
        QVERIFY(task.abort());
        // The task may end inside abort() or later. A spy's wait() sees signals that come after
        // the call, so the count is checked first to avoid waiting for one already sent.
        QVERIFY(finished.size() == 1 || finished.wait());
        QCOMPARE(readFile(dir.indexFile()), metadata);
        QCOMPARE(dir.mods.entryList(QDir::Files), QStringList{"sodium-0.4.jar"});
    }

    // Names and addresses from a platform: only a plain file name, only http and https.
    void refusesBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("reason");
        // Rows about names share this http address, so the name is their one cause of refusal.
        // Rows about addresses use the plain name x.jar and expect the address to be quoted in the
        // reason.
        const QString web = "http://127.0.0.1:1/x.jar";
        QTest::newRow("folder in the name") << "a/b.jar" << web << "not a plain file name";
        QTest::newRow("parent in the name") << "../x.jar" << web << "not a plain file name";
        QTest::newRow("backslash") << "..\\x.jar" << web << "not a plain file name";
        QTest::newRow("dot") << "." << web << "not a plain file name";
        QTest::newRow("dot dot") << ".." << web << "not a plain file name";
        QTest::newRow("empty") << "" << web << "not a plain file name";
        QTest::newRow("local file") << "x.jar"
                                    << "file:///etc/hostname"
                                    << "file:///etc/hostname";
        QTest::newRow("ftp") << "x.jar"
                             << "ftp://127.0.0.1/x.jar"
                             << "ftp://127.0.0.1/x.jar";
        QTest::newRow("data") << "x.jar"
                              << "data:text/plain,x"
                              << "data:text/plain,x";
        QTest::newRow("resource") << "x.jar"
                                  << "qrc:/x.jar"
                                  << "qrc:/x.jar";
    }
    void refusesBeforeAnyRequest()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, url);
        QFETCH(QString, reason);
        Instance dir;
        // The helper's own address and name are both replaced, while its hash and ids stay valid.
        auto version = sodiumFile(m_server, "x.jar");
        version.fileName = fileName;
        version.downloadUrl = url;
        ResourceDownloadTask task(sodium(), version, &dir.model, true, "update");
        QVERIFY(runToEnd(task));
        QVERIFY(!task.wasSuccessful());
        QVERIFY2(task.failReason().contains(reason), qPrintable(task.failReason()));
        // The listing covers the whole root: the refusal comes before the index folder or any file
        // is made.
        QCOMPARE(TestSupport::entriesBelow(dir.root.path()), (QStringList{"minecraft", "minecraft/mods"}));
        QVERIFY(m_server.received().isEmpty());
    }

    void withoutAFolderNothingRuns()
    {
        // The name comes from the pack and can be asked for without a model. Running the task has
        // to end in a failure with a reason, not in a crash or a request.
        ResourceDownloadTask task(sodium(), sodiumFile(m_server, "sodium-0.5.jar"), nullptr, true, "standalone");
        QCOMPARE(task.getName(), QStringLiteral("Sodium"));
        QVERIFY(runToEnd(task));
        QVERIFY2(task.failReason().contains("no folder"), qPrintable(task.failReason()));
        QVERIFY(m_server.received().isEmpty());
    }

    void shaderSettingsFollowTheNewPack_data()
    {
        QTest::addColumn<bool>("newSettingsExist");
        QTest::addColumn<QStringList>("files");
        // The settings file is named after its pack with .txt added, so old.zip.txt becomes
        // new.zip.txt and no old one is left.
        QTest::newRow("moved") << false << QStringList{"new.zip", "new.zip.txt", "shaders.pw.toml"};
        // Settings that already belong to the new name win; the old file then stays where it is
        // instead of being lost.
        QTest::newRow("new one kept") << true << QStringList{"new.zip", "new.zip.txt", "old.zip.txt", "shaders.pw.toml"};
    }
    void shaderSettingsFollowTheNewPack()
    {
        QFETCH(bool, newSettingsExist);
        QFETCH(QStringList, files);
        QTemporaryDir root;
        ResourceTests::TestInstance instance(root.path());
        const QDir shaders(root.filePath("shaderpacks"));
        ShaderPackFolderModel model(shaders, &instance, true, true);
        // Here the index folder is the content folder itself, which is why shaders.pw.toml appears
        // among the expected files.
        QCOMPARE(model.indexDir().absolutePath(), shaders.absolutePath());
        Packwiz::V1::Mod old = ResourceTests::metadataFor("shaders", "old.zip");
        Packwiz::V1::updateModIndex(model.indexDir(), old);
        // A real pack, which the model keeps listed once it has read it.
        QVERIFY(ModJars::write(shaders.filePath("old.zip"), {{"shaders/final.fsh", "x"}}));
        QVERIFY(writeFile(shaders.filePath("old.zip.txt"), "settings"));
        if (newSettingsExist)
            QVERIFY(writeFile(shaders.filePath("new.zip.txt"), "new settings"));
        QSignalSpy scanned(&model, &ResourceFolderModel::updateFinished);
        model.update();
        QVERIFY(scanned.wait());

        // Slug and project id are taken over from the old metadata, so that new.zip counts as the
        // next file of that pack and not as a second project.
        auto pack = sodium();
        pack->slug = QStringLiteral("shaders");
        pack->addonId = old.projectId;
        m_server.serve("/files/new.zip", Reply::ok(NewJar));
        ResourceDownloadTask task(pack, sodiumFile(m_server, "new.zip"), &model, true, "update");
        QVERIFY(runToEnd(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(shaders.entryList(QDir::Files), files);
        // The name list is the same for a moved file and a kept one, as far as new.zip.txt goes;
        // the contents tell which it is.
        QCOMPARE(readFile(shaders.filePath("new.zip.txt")), newSettingsExist ? QByteArray("new settings") : QByteArray("settings"));
    }

    void tellsTheFileServerWhy_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("loaders");
        QTest::addColumn<QByteArray>("header");
        // Forge is added first and neoforge is still expected, so the choice follows a fixed
        // preference and not the order of the components. The next row does the same with Quilt
        // and Fabric.
        QTest::newRow("NeoForge before Forge") << "update" << QStringList{"net.minecraftforge", "net.neoforged"}
                                               << QByteArray(R"({"game_version":"1.20.1","loader":"neoforge","reason":"update"})");
        QTest::newRow("Fabric before Quilt") << "dependency" << QStringList{"org.quiltmc.quilt-loader", "net.fabricmc.fabric-loader"}
                                             << QByteArray(R"({"game_version":"1.20.1","loader":"fabric","reason":"dependency"})");
        // The loader key is left out altogether when there is none, and not sent empty.
        QTest::newRow("no loader") << "standalone" << QStringList{} << QByteArray(R"({"game_version":"1.20.1","reason":"standalone"})");
        QTest::newRow("no reason, no header") << "" << QStringList{"net.neoforged"} << QByteArray();
    }
    void tellsTheFileServerWhy()
    {
        QFETCH(QString, reason);
        QFETCH(QStringList, loaders);
        QFETCH(QByteArray, header);
        // The header is tied to the CDN host, so the test server has to pass for it. init() clears
        // the setting again before the next row.
        m_environment.addresses.modrinthCdnHost = QStringLiteral("127.0.0.1");
        Instance dir;
        dir.instance.setGameVersion("1.20.1");
        for (const QString& uid : loaders)
            dir.instance.addComponent(uid, "1.0");
        ResourceDownloadTask task(sodium(), sodiumFile(m_server, "sodium-0.5.jar"), &dir.model, false, reason);
        QVERIFY(runToEnd(task));
        QVERIFY(task.wasSuccessful());
        const auto sent = m_server.received("/files/sodium-0.5.jar");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().hasHeader("modrinth-download-meta"), !header.isEmpty());
        // Both sides are parsed first, so spacing and the order of the keys do not matter.
        if (!header.isEmpty())
            QCOMPARE(QJsonDocument::fromJson(sent.first().header("modrinth-download-meta")), QJsonDocument::fromJson(header));
    }
};

QTEST_GUILESS_MAIN(ResourceDownloadTaskTest)
#include "ResourceDownloadTaskTest.moc"
