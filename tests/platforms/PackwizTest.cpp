#include "platforms/Packwiz.h"

#include "FileFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using ModPlatform::DependencyType;
using ModPlatform::ResourceProvider;
using ModPlatform::Side;
using Packwiz::V1::Mod;

namespace {

// A Modrinth project and file as the platform readers give them.
std::pair<ModPlatform::IndexedPack, ModPlatform::IndexedVersion> modrinthProject()
{
    ModPlatform::IndexedPack pack;
    pack.addonId = QStringLiteral("AANobbMI");
    pack.provider = ResourceProvider::MODRINTH;
    pack.name = QStringLiteral("Sodium");
    pack.slug = QStringLiteral("sodium");
    pack.side = Side::CLIENT;
    ModPlatform::IndexedVersion version;
    version.addonId = pack.addonId;
    version.fileId = QStringLiteral("mhZtY2lR");
    version.version = QStringLiteral("Sodium 0.5.8");
    version.versionType = ModPlatform::IndexedVersionType::Beta;
    version.mcVersion = {QStringLiteral("1.20.1"), QStringLiteral("1.9"), QStringLiteral("1.20.1"), QStringLiteral("1.20")};
    version.downloadUrl = QStringLiteral("https://cdn.modrinth.com/data/AANobbMI/versions/mhZtY2lR/sodium-fabric-0.5.8%2Bmc1.20.1.jar");
    version.fileName = QStringLiteral("sodium-fabric-0.5.8+mc1.20.1.jar");
    version.loaders = {ModLoaderType::Quilt, ModLoaderType::Fabric, ModLoaderType::NeoForge};
    version.hashType = QStringLiteral("sha512");
    version.hash = QStringLiteral("abc123");
    version.dependencies = {{QVariant(QStringLiteral("P7dR8mSH")), DependencyType::REQUIRED, QStringLiteral("YG53rBmj")},
                            {QVariant(306612), DependencyType::INCOMPATIBLE, QString()}};
    return {pack, version};
}

Mod curseForgeMod(int fileId)
{
    Mod mod;
    mod.slug = QStringLiteral("dynamic-sound-filters");
    mod.name = QStringLiteral("Dynamic Sound Filters");
    mod.fileName = QStringLiteral("DynamicSoundFilters-1.3.0+1.19.jar");
    mod.provider = ResourceProvider::FLAME;
    mod.downloadMode = QStringLiteral("metadata:curseforge");
    mod.fileId = fileId;
    mod.projectId = 392101;
    return mod;
}

}  // namespace

class PackwizTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsRealFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ResourceProvider>("provider");
        QTest::addColumn<QVariant>("projectId");
        QTest::addColumn<QVariant>("fileId");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("mode");
        QTest::newRow("Modrinth") << "sodium.pw.toml" << ResourceProvider::MODRINTH << QVariant("AANobbMI") << QVariant("mhZtY2lR")
                                  << "sodium-fabric-0.5.8+mc1.20.1.jar" << Side::CLIENT << "";
        QTest::newRow("Modrinth with options after update")
            << "xaeros-minimap.pw.toml" << ResourceProvider::MODRINTH << QVariant("1bokaNcj") << QVariant("wzrBVYUb")
            << "Xaeros_Minimap_24.0.3_Fabric_1.20.jar" << Side::BOTH << "";
        QTest::newRow("CurseForge without trailing newline")
            << "dynamic-sound-filters.pw.toml" << ResourceProvider::FLAME << QVariant(392101) << QVariant(3820994)
            << "DynamicSoundFilters-1.3.0+1.19.jar" << Side::BOTH << "metadata:curseforge";
        QTest::newRow("CurseForge client") << "worldeditcui-fabric.pw.toml" << ResourceProvider::FLAME << QVariant(402098)
                                           << QVariant(4083243) << "WorldEditCUI-1.19.2+01.jar" << Side::CLIENT << "metadata:curseforge";
    }
    void readsRealFiles()
    {
        QFETCH(QString, file);
        QFETCH(ResourceProvider, provider);
        QFETCH(QVariant, projectId);
        QFETCH(QVariant, fileId);
        QFETCH(QString, fileName);
        QFETCH(Side, side);
        QFETCH(QString, mode);
        const Mod mod = Packwiz::V1::getIndexForMod(QDir(TestSupport::fixturePath("real/packwiz")), file);
        QVERIFY(mod.isValid());
        QCOMPARE(mod.slug, file);
        QCOMPARE(mod.provider, provider);
        QCOMPARE(mod.projectId, projectId);
        QCOMPARE(mod.projectId.typeId(), projectId.typeId());
        QCOMPARE(mod.fileId, fileId);
        QCOMPARE(mod.fileName, fileName);
        QCOMPARE(mod.side, side);
        QCOMPARE(mod.downloadMode, mode);
        QCOMPARE(mod.hashFormat, QStringLiteral("sha1"));
        QVERIFY(!mod.updateLocked);
    }

    // Locking a real file rewrites it under its own name with every value it had.
    void rewritingKeepsTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(TestSupport::fixturePath("real/packwiz/sodium.pw.toml"), dir.filePath("sodium.pw.toml")));
        Mod mod = Packwiz::V1::getIndexForMod(QDir(dir.path()), "sodium.pw.toml");
        mod.updateLocked = true;
        Packwiz::V1::updateModIndex(QDir(dir.path()), mod);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"sodium.pw.toml"});

        const Mod again = Packwiz::V1::getIndexForMod(QDir(dir.path()), "sodium");
        QVERIFY(again.updateLocked);
        QCOMPARE(again.hash, QStringLiteral("bdd6b8ac84b46ae56a3bbb761ce430c48e42e00d"));
        QCOMPARE(again.downloadUrl, mod.downloadUrl);
        QCOMPARE(again.name, QStringLiteral("Sodium"));
        QCOMPARE(again.projectId, QVariant("AANobbMI"));
    }

    void roundTripOfAPlatformFile()
    {
        QTemporaryDir dir;
        const auto [pack, version] = modrinthProject();
        Mod mod = Packwiz::V1::createModFormat(QDir(dir.path()), pack, version);
        QCOMPARE(mod.versionNumber, QStringLiteral("Sodium 0.5.8"));
        QCOMPARE(mod.side, Side::CLIENT);
        mod.updateLocked = true;
        Packwiz::V1::updateModIndex(QDir(dir.path()), mod);

        const QByteArray text = TestSupport::readFile(dir.filePath("sodium.pw.toml"));
        QVERIFY2(text.contains("mode = 'url'"), text.constData());
        QVERIFY2(text.contains("x-zelthlauncher-loaders = [ 'neoforge', 'fabric', 'quilt' ]"), text.constData());

        const Mod read = Packwiz::V1::getIndexForMod(QDir(dir.path()), "sodium");
        QCOMPARE(read.slug, QStringLiteral("sodium"));
        QCOMPARE(read.fileName, mod.fileName);
        QCOMPARE(read.downloadUrl, QUrl(version.downloadUrl));
        QCOMPARE(read.gameVersions, (QStringList{"1.9", "1.20", "1.20.1"}));
        QCOMPARE(read.loaders, mod.loaders);
        QCOMPARE(read.releaseType, ModPlatform::IndexedVersionType::Beta);
        QCOMPARE(read.hashFormat, QStringLiteral("sha512"));
        QVERIFY(read.updateLocked);
        QCOMPARE(read.dependencies.size(), 2);
        QCOMPARE(read.dependencies[0].version, QStringLiteral("YG53rBmj"));
        QCOMPARE(read.dependencies[1].addonId, QVariant("306612"));
        QCOMPARE(read.dependencies[1].type, DependencyType::INCOMPATIBLE);
        QVERIFY(read.dependencies[1].version.isEmpty());
    }

    void curseForgeFileHasNoAddress()
    {
        QTemporaryDir dir;
        Packwiz::V1::updateModIndex(QDir(dir.path()), curseForgeMod(3820994));
        const QByteArray text = TestSupport::readFile(dir.filePath("dynamic-sound-filters.pw.toml"));
        QVERIFY2(text.contains("url = ''"), text.constData());
        QVERIFY2(text.contains("x-zelthlauncher-dependencies = []"), text.constData());
        const Mod read = Packwiz::V1::getIndexForMod(QDir(dir.path()), "dynamic-sound-filters");
        QCOMPARE(read.fileId, QVariant(3820994));
        QCOMPARE(read.projectId, QVariant(392101));
        QVERIFY(read.dependencies.isEmpty());
    }

    void missingIdsWriteNothing_data()
    {
        QTest::addColumn<bool>("curseForge");
        QTest::newRow("CurseForge file id 0") << true;
        QTest::newRow("Modrinth without version id") << false;
    }
    void missingIdsWriteNothing()
    {
        QFETCH(bool, curseForge);
        QTemporaryDir dir;
        Mod mod = curseForgeMod(0);
        if (!curseForge) {
            mod.provider = ResourceProvider::MODRINTH;
            mod.projectId = QStringLiteral("AANobbMI");
            mod.fileId = QString();
        }
        QTest::ignoreMessage(QtCriticalMsg, "Did not write file dynamic-sound-filters.pw.toml because missing information!");
        Packwiz::V1::updateModIndex(QDir(dir.path()), mod);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void readerEdgeCases_data()
    {
        const QByteArray tail = "\n[download]\nmode = 'url'\n[update.modrinth]\nmod-id = 'A'\nversion = 'B'\n";
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("side in capitals is none") << "side = 'Client'" + tail << "side" << QVariant(int(Side::NONE));
        QTest::newRow("release type in lower case") << "x-zelthlauncher-release-type = 'beta'" + tail << "releaseType" << QVariant(2);
        QTest::newRow("lock as integer") << "x-zelthlauncher-lock-update = 1" + tail << "lock" << QVariant(true);
        QTest::newRow("lock as string") << "x-zelthlauncher-lock-update = 'yes'" + tail << "lock" << QVariant(false);
        QTest::newRow("game versions cleaned") << "x-zelthlauncher-mc-versions = ['1.20', '', 1, '1.19.2', '1.20']" + tail << "versions"
                                               << QVariant(QStringList{"1.19.2", "1.20"});
        QTest::newRow("dependency type in lower case") << "[[x-zelthlauncher-dependencies]]\naddonId = 'X'\ntype = 'required'\n" + tail
                                                       << "dependency" << QVariant(int(DependencyType::REQUIRED));
        QTest::newRow("unknown dependency type") << "[[x-zelthlauncher-dependencies]]\naddonId = 'X'\ntype = 'soft'\n" + tail
                                                 << "dependency" << QVariant(int(DependencyType::UNKNOWN));
        const QByteArray download = "[download]\nmode = 'metadata:curseforge'\n";
        QTest::newRow("file id as whole float") << download + "[update.curseforge]\nfile-id = 5.0\nproject-id = 7\n"
                                                << "fileId" << QVariant(5);
        QTest::newRow("file id as string") << download + "[update.curseforge]\nfile-id = '5'\nproject-id = 7\n"
                                           << "fileId" << QVariant(0);
        QTest::newRow("both providers read as CurseForge")
            << download + "[update.curseforge]\nfile-id = 5\nproject-id = 7\n[update.modrinth]\nmod-id = 'A'\nversion = 'B'\n"
            << "provider" << QVariant(int(ResourceProvider::FLAME));
        QTest::newRow("no download table") << QByteArray("[update.modrinth]\nmod-id = 'A'\nversion = 'B'\n") << "valid" << QVariant(false);
        QTest::newRow("no update table") << download << "valid" << QVariant(false);
        QTest::newRow("no provider") << download + "[update.other]\nid = 1\n"
                                     << "valid" << QVariant(false);
        QTest::newRow("not TOML") << QByteArray("name = \n[") << "valid" << QVariant(false);
        // toml++ reads dotted parts recursively: tens of thousands of them overflow the stack.
        QTest::newRow("deeply dotted header") << "[" + QByteArray("a.").repeated(50000) + "b]" + tail << "valid" << QVariant(false);
        QTest::newRow("deeply dotted key") << QByteArray("a.").repeated(50000) + "b = 1" + tail << "valid" << QVariant(false);
        QTest::newRow("dotted parts below the limit") << QByteArray("a.").repeated(200) + "b = 1" + tail << "valid" << QVariant(true);
    }
    void readerEdgeCases()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("x.pw.toml"), text));
        const Mod mod = Packwiz::V1::getIndexForMod(QDir(dir.path()), "x");
        const QMap<QString, QVariant> fields{
            {"side", int(mod.side)},
            {"releaseType", int(mod.releaseType)},
            {"lock", mod.updateLocked},
            {"versions", mod.gameVersions},
            {"dependency", mod.dependencies.isEmpty() ? -1 : int(mod.dependencies.first().type)},
            {"fileId", mod.fileId},
            {"provider", int(mod.provider)},
            {"valid", mod.isValid()},
        };
        QCOMPARE(fields.value(field), expected);
    }

    // On a case-sensitive file system the file of a slug is found whatever its letter case.
    void namesDifferingInCase()
    {
        QTemporaryDir dir;
        const QDir index(dir.path());
        QVERIFY(QFile::copy(TestSupport::fixturePath("real/packwiz/sodium.pw.toml"), dir.filePath("Sodium.PW.toml")));
        const Mod mod = Packwiz::V1::getIndexForMod(index, "sodium");
        QVERIFY(mod.isValid());
        QCOMPARE(mod.slug, QStringLiteral("sodium"));

        Packwiz::V1::updateModIndex(index, mod);
        QCOMPARE(index.entryList(QDir::Files), QStringList{"sodium.pw.toml"});
        Packwiz::V1::deleteModIndex(index, "SODIUM");
        QVERIFY(index.isEmpty());

        QTest::ignoreMessage(QtCriticalMsg, "Could not find a match for a valid metadata file!");
        QTest::ignoreMessage(QtCriticalMsg, "File: \"gone.pw.toml\"");
        QVERIFY(!Packwiz::V1::getIndexForMod(index, "gone").isValid());
    }

    // A slug from a platform names a file inside the index folder or nothing at all.
    void slugsStayInTheIndexFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("index"));
        const QDir index(dir.filePath("index"));
        QVERIFY(TestSupport::writeFile(dir.filePath("victim.pw.toml"), "keep"));

        Mod mod = curseForgeMod(3820994);
        mod.slug = QStringLiteral("../evil");
        Packwiz::V1::updateModIndex(index, mod);
        Packwiz::V1::deleteModIndex(index, "../victim");
        QVERIFY(!Packwiz::V1::getIndexForMod(index, "../victim").isValid());

        QCOMPARE(TestSupport::entriesBelow(dir.path()), (QStringList{"index", "victim.pw.toml"}));
        QCOMPARE(TestSupport::readFile(dir.filePath("victim.pw.toml")), QByteArray("keep"));
    }
};

QTEST_GUILESS_MAIN(PackwizTest)
#include "PackwizTest.moc"
