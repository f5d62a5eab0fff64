/*
 * Checks how Packwiz::V1 writes, reads, finds, deletes and restores the TOML metadata files of
 * mods, using real files in temporary folders. Helpers build the records, updateModIndex writes
 * them, and the tests then compare either the raw bytes or what getIndexForMod reads back by slug
 * or by project id. Expected log lines are announced with ignoreMessage before the call that logs
 * them, since Qt Test fails a test whose announced line does not come; where lines are counted, a
 * LogCapture is set up before the read. Tests that write files make their own temporary folder, so
 * they share no state.
 */
#include "platforms/Packwiz.h"

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"
#include "TestSupport.h"
#include "XfsVolume.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using ModPlatform::DependencyType;
using ModPlatform::ResourceProvider;
using ModPlatform::Side;
using Packwiz::V1::Mod;

namespace {

// The Sodium file of the exact-output check, as the platform readers give it.
std::pair<ModPlatform::IndexedPack, ModPlatform::IndexedVersion> sodiumRelease()
{
    ModPlatform::IndexedPack pack;
    pack.addonId = QStringLiteral("AANobbMI");
    pack.provider = ResourceProvider::MODRINTH;
    pack.name = QStringLiteral("Sodium");
    pack.slug = QStringLiteral("sodium");
    pack.side = Side::CLIENT;
    ModPlatform::IndexedVersion version;
    version.addonId = pack.addonId;
    version.fileId = QStringLiteral("OihdIimA");
    version.versionNumber = QStringLiteral("0.5.3");
    version.versionType = ModPlatform::IndexedVersionType::Release;
    // Out of order and with a duplicate on purpose: 1.20.4, 1.20.1, 1.20.1 has to reach the file
    // as [ '1.20.1', '1.20.4' ].
    version.mcVersion = {QStringLiteral("1.20.4"), QStringLiteral("1.20.1"), QStringLiteral("1.20.1")};
    version.downloadUrl = QStringLiteral("https://cdn.example/sodium-0.5.jar");
    version.fileName = QStringLiteral("sodium-0.5.jar");
    // Given in the reverse of the order the file must have, which is neoforge, fabric, quilt.
    version.loaders = {ModLoaderType::Quilt, ModLoaderType::Fabric, ModLoaderType::NeoForge};
    version.hashType = QStringLiteral("sha512");
    version.hash = QStringLiteral("abc123");
    return {pack, version};
}

// A later Sodium beta with dependencies, named by its display name only.
std::pair<ModPlatform::IndexedPack, ModPlatform::IndexedVersion> modrinthProject()
{
    auto [pack, version] = sodiumRelease();
    version.fileId = QStringLiteral("mhZtY2lR");
    // With the version number empty, createModFormat has to fall back to the display name set on
    // the next line.
    version.versionNumber.clear();
    version.version = QStringLiteral("Sodium 0.5.8");
    version.versionType = ModPlatform::IndexedVersionType::Beta;
    // Holds 1.9 beside 1.20 because a plain text sort would put 1.20 first; the round trip expects
    // 1.9, 1.20, 1.20.1.
    version.mcVersion = {QStringLiteral("1.20.1"), QStringLiteral("1.9"), QStringLiteral("1.20.1"), QStringLiteral("1.20")};
    // The plus sign is escaped as %2B here but stands plain in the file name, so a reader or
    // writer that decodes the address would show up.
    version.downloadUrl = QStringLiteral("https://cdn.modrinth.com/data/AANobbMI/versions/mhZtY2lR/sodium-fabric-0.5.8%2Bmc1.20.1.jar");
    version.fileName = QStringLiteral("sodium-fabric-0.5.8+mc1.20.1.jar");
    // One id is text with a version, the other a number without one. The number is stored as text,
    // so it comes back as "306612".
    version.dependencies = {{QVariant(QStringLiteral("P7dR8mSH")), DependencyType::REQUIRED, QStringLiteral("YG53rBmj")},
                            {QVariant(306612), DependencyType::INCOMPATIBLE, QString()}};
    return {pack, version};
}

// A Modrinth record of the project, written under its slug.
void writeModrinth(const QDir& index, const QString& slug, const QString& projectId)
{
    // The provider is not set, so the record relies on the default of Mod. The callers vary only
    // slug and project id, which is all that the look-ups compare.
    Mod mod;
    mod.slug = slug;
    mod.name = slug;
    mod.fileName = slug + QStringLiteral(".jar");
    mod.projectId = projectId;
    mod.fileId = QStringLiteral("v1");
    Packwiz::V1::updateModIndex(index, mod);
}

// Fills the volume below the folder until a write of one byte fails.
bool fillUp(const QString& folder)
{
    // The POSIX call takes bytes, so the path is converted to the encoding of the file system
    // first.
    const QByteArray path = QFile::encodeName(QDir(folder).filePath("filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    QByteArray chunk(1 << 20, 'x');
    // Writes in ever smaller chunks: 1048576, 65536, 4096, 256, 16 and 1 bytes, after which 1 / 16
    // is 0 and the loop ends. A size is given up at its first short or failed write, so the
    // smaller ones use up what the larger could not.
    for (qsizetype size = chunk.size(); size > 0; size /= 16) {
        while (::write(fd, chunk.constData(), size) == size) {
        }
    }
    ::fsync(fd);
    // Probed after the fsync, once the buffered data has been sent to the volume, so that the
    // answer tells the space left then. A caller must not go on if one more byte still fits.
    const bool full = ::write(fd, "x", 1) != 1;
    ::close(fd);
    return full;
}

// Builds a complete CurseForge record with numeric ids and no download address. A file id of 0
// counts as missing, which missingIdsWriteNothing uses to get a record that is refused.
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

// Qt Test runs each private slot as a test. A slot ending in _data runs before its namesake and
// fills the table whose columns QFETCH reads by name, so column names and types must agree in
// both.
class PackwizTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What toml++ writes by default, byte for byte: keys in order, plain values before the tables.
    void writesTheExactFile()
    {
        QTemporaryDir dir;
        // The folder does not exist yet, so the write also has to create it.
        const QDir index(dir.filePath(".index"));
        const auto [pack, version] = sodiumRelease();
        Packwiz::V1::updateModIndex(index, Packwiz::V1::createModFormat(index, pack, version));
        // An empty dependency list is written as [] rather than left out, and the text ends
        // without a newline after the last value.
        QCOMPARE(TestSupport::readFile(index.filePath("sodium.pw.toml")),
                 QByteArray("filename = 'sodium-0.5.jar'\n"
                            "name = 'Sodium'\n"
                            "side = 'client'\n"
                            "x-zelthlauncher-dependencies = []\n"
                            "x-zelthlauncher-loaders = [ 'neoforge', 'fabric', 'quilt' ]\n"
                            "x-zelthlauncher-lock-update = false\n"
                            "x-zelthlauncher-mc-versions = [ '1.20.1', '1.20.4' ]\n"
                            "x-zelthlauncher-release-type = 'Release'\n"
                            "x-zelthlauncher-version-number = '0.5.3'\n"
                            "\n"
                            "[download]\n"
                            "hash = 'abc123'\n"
                            "hash-format = 'sha512'\n"
                            "mode = 'url'\n"
                            "url = 'https://cdn.example/sodium-0.5.jar'\n"
                            "\n"
                            "[update.modrinth]\n"
                            "mod-id = 'AANobbMI'\n"
                            "version = 'OihdIimA'"));
    }

    // A filled dependency list becomes an array of tables instead of the inline [] of the
    // exact-output check. Its key sorts after download and update, so its tables close the file.
    void writesDependenciesAsTables()
    {
        QTemporaryDir dir;
        auto [pack, version] = sodiumRelease();
        // The apostrophe cannot stand inside a single-quoted TOML string, so this one value has to
        // switch to double quotes.
        pack.name = QStringLiteral("Xaero's Minimap");
        version.dependencies = {{QVariant(QStringLiteral("P7dR8mSH")), DependencyType::REQUIRED, QStringLiteral("YG53rBmj")},
                                {QVariant(306612), DependencyType::OPTIONAL, QString()}};
        Packwiz::V1::updateModIndex(QDir(dir.path()), Packwiz::V1::createModFormat(QDir(dir.path()), pack, version));
        const QByteArray text = TestSupport::readFile(dir.filePath("sodium.pw.toml"));
        QVERIFY2(text.contains("name = \"Xaero's Minimap\"\n"), text.constData());
        QVERIFY2(text.contains("\n[[x-zelthlauncher-dependencies]]\naddonId = 'P7dR8mSH'\ntype = 'REQUIRED'\nversion = 'YG53rBmj'\n"),
                 text.constData());
        // Matching the very end also shows that a dependency without a version gets no version
        // key, and that the number 306612 is written as text.
        QVERIFY2(text.endsWith("\n[[x-zelthlauncher-dependencies]]\naddonId = '306612'\ntype = 'OPTIONAL'"), text.constData());
        // The inline form must be gone, because TOML does not allow one key to be both a plain
        // value and an array of tables.
        QVERIFY2(!text.contains("x-zelthlauncher-dependencies ="), text.constData());
    }

    void readsRealFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ResourceProvider>("provider");
        // The ids are held as QVariant because Modrinth uses text and CurseForge numbers; the rows
        // give each in the type the reader must return.
        QTest::addColumn<QVariant>("projectId");
        QTest::addColumn<QVariant>("fileId");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("hash");
        QTest::newRow("Modrinth") << "sodium.pw.toml" << ResourceProvider::MODRINTH << QVariant("AANobbMI") << QVariant("mhZtY2lR")
                                  << "sodium-fabric-0.5.8+mc1.20.1.jar" << Side::CLIENT << ""
                                  << "bdd6b8ac84b46ae56a3bbb761ce430c48e42e00d";
        QTest::newRow("Modrinth with options after update")
            << "xaeros-minimap.pw.toml" << ResourceProvider::MODRINTH << QVariant("1bokaNcj") << QVariant("wzrBVYUb")
            << "Xaeros_Minimap_24.0.3_Fabric_1.20.jar" << Side::BOTH << ""
            << "62e0af29ffd984cbe5453ea2c4f64251c4c0f5fb";
        QTest::newRow("CurseForge without trailing newline")
            << "dynamic-sound-filters.pw.toml" << ResourceProvider::FLAME << QVariant(392101) << QVariant(3820994)
            << "DynamicSoundFilters-1.3.0+1.19.jar" << Side::BOTH << "metadata:curseforge"
            << "c32f51cc7e24e7e8298ffd6f068e27d361c3f739";
        QTest::newRow("CurseForge client") << "worldeditcui-fabric.pw.toml" << ResourceProvider::FLAME << QVariant(402098)
                                           << QVariant(4083243) << "WorldEditCUI-1.19.2+01.jar" << Side::CLIENT << "metadata:curseforge"
                                           << "0cdf4bc2c8361e326ec8a4df79532fd09a2d0793";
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
        QFETCH(QString, hash);
        // The name is passed with its ending here, while other tests pass the bare slug; both must
        // lead to the same file.
        const Mod mod = Packwiz::V1::getIndexForMod(QDir(TestSupport::fixturePath("real/packwiz")), file);
        QVERIFY(mod.isValid());
        // The slug of a read record is the name it was asked for, so the ending stays on it.
        QCOMPARE(mod.slug, file);
        QCOMPARE(mod.provider, provider);
        QCOMPARE(mod.projectId, projectId);
        // QVariants of different number types can compare equal: a 64-bit 392101 would pass the
        // line above. The type is therefore checked on its own.
        QCOMPARE(mod.projectId.typeId(), projectId.typeId());
        QCOMPARE(mod.fileId, fileId);
        QCOMPARE(mod.fileName, fileName);
        QCOMPARE(mod.side, side);
        QCOMPARE(mod.downloadMode, mode);
        QCOMPARE(mod.hashFormat, QStringLiteral("sha1"));
        QCOMPARE(mod.hash, hash);
        QVERIFY(!mod.updateLocked);
    }

    // Locking a real file rewrites it under its own name with every value it had.
    void rewritingKeepsTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(TestSupport::fixturePath("real/packwiz/sodium.pw.toml"), dir.filePath("sodium.pw.toml")));
        // Read with the ending, so the slug is "sodium.pw.toml" when it is written back. The
        // ending must not be added a second time, or the folder would hold two files.
        Mod mod = Packwiz::V1::getIndexForMod(QDir(dir.path()), "sodium.pw.toml");
        mod.updateLocked = true;
        Packwiz::V1::updateModIndex(QDir(dir.path()), mod);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"sodium.pw.toml"});

        // Read again from disk by the bare slug, so the values below come from the rewritten file
        // and not from the record in memory.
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
        // Turns the platform data into a record without writing anything; the folder stays empty
        // until updateModIndex.
        Mod mod = Packwiz::V1::createModFormat(QDir(dir.path()), pack, version);
        QCOMPARE(mod.versionNumber, QStringLiteral("Sodium 0.5.8"));
        QCOMPARE(mod.side, Side::CLIENT);
        mod.updateLocked = true;
        Packwiz::V1::updateModIndex(QDir(dir.path()), mod);

        const QByteArray text = TestSupport::readFile(dir.filePath("sodium.pw.toml"));
        // No download mode was given in the platform data, so createModFormat has to supply it.
        QVERIFY2(text.contains("mode = 'url'"), text.constData());
        QVERIFY2(text.contains("x-zelthlauncher-loaders = [ 'neoforge', 'fabric', 'quilt' ]"), text.constData());

        const Mod read = Packwiz::V1::getIndexForMod(QDir(dir.path()), "sodium");
        QCOMPARE(read.slug, QStringLiteral("sodium"));
        QCOMPARE(read.fileName, mod.fileName);
        // Compared with the address as the platform gave it, so the %2B has to survive both
        // writing and reading.
        QCOMPARE(read.downloadUrl, QUrl(version.downloadUrl));
        // The four versions 1.20.1, 1.9, 1.20.1, 1.20 come back as three: the duplicate goes and
        // the rest are ordered by number, where 9 is less than 20.
        QCOMPARE(read.gameVersions, (QStringList{"1.9", "1.20", "1.20.1"}));
        QCOMPARE(read.loaders, mod.loaders);
        QCOMPARE(read.releaseType, ModPlatform::IndexedVersionType::Beta);
        QCOMPARE(read.hashFormat, QStringLiteral("sha512"));
        QVERIFY(read.updateLocked);
        QCOMPARE(read.dependencies.size(), 2);
        QCOMPARE(read.dependencies[0].version, QStringLiteral("YG53rBmj"));
        // It went in as the number 306612 but comes back as text, since dependency ids are quoted
        // in the file.
        QCOMPARE(read.dependencies[1].addonId, QVariant("306612"));
        QCOMPARE(read.dependencies[1].type, DependencyType::INCOMPATIBLE);
        QVERIFY(read.dependencies[1].version.isEmpty());
    }

    void curseForgeFileHasNoAddress()
    {
        QTemporaryDir dir;
        Packwiz::V1::updateModIndex(QDir(dir.path()), curseForgeMod(3820994));
        const QByteArray text = TestSupport::readFile(dir.filePath("dynamic-sound-filters.pw.toml"));
        // A record without an address still gets its url key, with an empty value, right after the
        // mode.
        QVERIFY2(text.contains("mode = 'metadata:curseforge'\nurl = ''\n"), text.constData());
        // CurseForge ids are written as bare integers. In quotes they would be lost, since the
        // reader takes a file id given as text as 0.
        QVERIFY2(text.contains("[update.curseforge]\nfile-id = 3820994\nproject-id = 392101"), text.constData());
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
        // With file id 0 this is the CurseForge row as it stands; the other row swaps in Modrinth
        // ids.
        Mod mod = curseForgeMod(0);
        if (!curseForge) {
            mod.provider = ResourceProvider::MODRINTH;
            mod.projectId = QStringLiteral("AANobbMI");
            // The project id is valid here, so the empty version id alone has to stop the write.
            mod.fileId = QString();
        }
        QTest::ignoreMessage(QtCriticalMsg, "Did not write file dynamic-sound-filters.pw.toml because missing information!");
        Packwiz::V1::updateModIndex(QDir(dir.path()), mod);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void readerEdgeCases_data()
    {
        // Completes a row to a valid Modrinth file. It goes after the keys under test, because in
        // TOML a key that follows a table header belongs to that table; the leading newline ends
        // the line of the key.
        const QByteArray tail = "\n[download]\nmode = 'url'\n[update.modrinth]\nmod-id = 'A'\nversion = 'B'\n";
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        // A critical line the reading logs; empty for none.
        QTest::addColumn<QString>("critical");
        // The side is compared with letter case, unlike the release type and the dependency type
        // in the rows below.
        QTest::newRow("side in capitals is none") << "side = 'Client'" + tail << "side" << QVariant(int(Side::NONE)) << "";
        QTest::newRow("release type in lower case") << "x-zelthlauncher-release-type = 'beta'" + tail << "releaseType" << QVariant(2) << "";
        // A number other than zero counts as a set lock, while text does not, whatever it says.
        QTest::newRow("lock as integer") << "x-zelthlauncher-lock-update = 1" + tail << "lock" << QVariant(true) << "";
        QTest::newRow("lock as string") << "x-zelthlauncher-lock-update = 'yes'" + tail << "lock" << QVariant(false) << "";
        // The empty entry, the duplicate and the number 5 are dropped, and 1.9 sorts before
        // 1.20.10 by number, not by text.
        QTest::newRow("game versions cleaned") << "x-zelthlauncher-mc-versions = ['1.20.10', '', '1.9', '1.20.10', 5]" + tail << "versions"
                                               << QVariant(QStringList{"1.9", "1.20.10"}) << "";
        QTest::newRow("dependency type in lower case") << "[[x-zelthlauncher-dependencies]]\naddonId = 'X'\ntype = 'required'\n" + tail
                                                       << "dependency" << QVariant(int(DependencyType::REQUIRED)) << "";
        // A dependency of a type the reader does not know is kept and marked UNKNOWN rather than
        // dropped.
        QTest::newRow("unknown dependency type") << "[[x-zelthlauncher-dependencies]]\naddonId = 'X'\ntype = 'soft'\n" + tail
                                                 << "dependency" << QVariant(int(DependencyType::UNKNOWN)) << "";
        // Has no update table, so each row built on it adds its own, or shows what happens without
        // one.
        const QByteArray download = "[download]\nmode = 'metadata:curseforge'\n";
        // A float without a fraction is accepted as an id, so 4712866.0 gives the integer 4712866;
        // the same digits in quotes give 0.
        QTest::newRow("file id as whole float") << download + "[update.curseforge]\nfile-id = 4712866.0\nproject-id = 7\n"
                                                << "fileId" << QVariant(4712866) << "";
        QTest::newRow("file id as string") << download + "[update.curseforge]\nfile-id = '4712866'\nproject-id = 7\n"
                                           << "fileId" << QVariant(0) << "";
        // CurseForge takes precedence when both tables are present, even though each of them is
        // complete.
        QTest::newRow("both providers read as CurseForge")
            << download + "[update.curseforge]\nfile-id = 5\nproject-id = 7\n[update.modrinth]\nmod-id = 'A'\nversion = 'B'\n"
            << "provider" << QVariant(int(ResourceProvider::FLAME)) << "";
        QTest::newRow("no download table") << QByteArray("[update.modrinth]\nmod-id = 'A'\nversion = 'B'\n") << "valid" << QVariant(false)
                                           << "No [download] section found on mod metadata!";
        QTest::newRow("no update table") << download << "valid" << QVariant(false) << "No [update] section found on mod metadata!";
        QTest::newRow("no provider") << download + "[update.other]\nid = 1\n"
                                     << "valid" << QVariant(false) << "No mod provider on mod metadata!";
        // A file that does not parse gives an invalid record. The row names no critical line, so
        // none is checked.
        QTest::newRow("not TOML") << QByteArray("name = \n[") << "valid" << QVariant(false) << "";
        // toml++ reads dotted parts recursively: tens of thousands of them overflow the stack.
        QTest::newRow("deeply dotted header") << "[" + QByteArray("a.").repeated(50000) + "b]" + tail << "valid" << QVariant(false) << "";
        QTest::newRow("deeply dotted key") << QByteArray("a.").repeated(50000) + "b = 1" + tail << "valid" << QVariant(false) << "";
        // This key has 201 parts and must still be read, so a limit against deep nesting has to
        // lie above that and below the 50001 parts of the two rows before.
        QTest::newRow("dotted parts below the limit") << QByteArray("a.").repeated(200) + "b = 1" + tail << "valid" << QVariant(true) << "";
    }
    void readerEdgeCases()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        QFETCH(QString, critical);
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("x.pw.toml"), text));
        // Must exist before the read, since it can only count lines logged while it is there.
        LogCapture log;
        const Mod mod = Packwiz::V1::getIndexForMod(QDir(dir.path()), "x");
        // Puts the values under the names used in the field column, enums as their numbers, so one
        // comparison serves rows of different types. The -1 avoids calling first() on an empty
        // list.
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
        // A field name that is not in the map gives an invalid QVariant, so a misspelt row fails
        // instead of passing unseen.
        QCOMPARE(fields.value(field), expected);
        if (!critical.isEmpty())
            QCOMPARE(log.count(QtCriticalMsg, critical), 1);
        // An id of the wrong type reads as 0 quietly; only a missing key is worth a line.
        QCOMPARE(log.count(QtDebugMsg, "Failed to read int property"), 0);
    }

    // On a case-sensitive file system the file of a slug is found whatever its letter case.
    void namesDifferingInCase()
    {
        QTemporaryDir dir;
        const QDir index(dir.path());
        QVERIFY(QFile::copy(TestSupport::fixturePath("real/packwiz/sodium.pw.toml"), dir.filePath("Sodium.PW.toml")));
        // The file on disk is Sodium.PW.toml, so both the slug and the ending differ in case from
        // the name looked for.
        const Mod mod = Packwiz::V1::getIndexForMod(index, "sodium");
        QVERIFY(mod.isValid());
        // The slug follows the name asked for, not the spelling on disk, and so decides the name
        // of the next write.
        QCOMPARE(mod.slug, QStringLiteral("sodium"));

        Packwiz::V1::updateModIndex(index, mod);
        // One file is left, in the spelling of the slug: the write must replace the differently
        // spelled file and not add a second beside it.
        QCOMPARE(index.entryList(QDir::Files), QStringList{"sodium.pw.toml"});
        // Deleting looks the file up in the same way, so a slug in capitals removes the lower-case
        // file.
        Packwiz::V1::deleteModIndex(index, "SODIUM");
        QVERIFY(index.isEmpty());

        // A failed look-up logs two critical lines, the second with the full name it tried. Both
        // have to be announced.
        QTest::ignoreMessage(QtCriticalMsg, "Could not find a match for a valid metadata file!");
        QTest::ignoreMessage(QtCriticalMsg, "File: \"gone.pw.toml\"");
        QVERIFY(!Packwiz::V1::getIndexForMod(index, "gone").isValid());
    }

    // Slugs come from the platforms: whatever they hold, they name a file inside the index folder or nothing.
    void slugsNameFilesInTheIndexFolder_data()
    {
        QTest::addColumn<QString>("slug");
        // The file name the slug must lead to; empty where the slug has to be refused.
        QTest::addColumn<QString>("file");
        QTest::newRow("plain slug") << "sodium"
                                    << "sodium.pw.toml";
        // The ending is already there and is not added again.
        QTest::newRow("already a file name") << "Sodium.pw.toml"
                                             << "Sodium.pw.toml";
        // Each slash turns into a dash, so "../../x" becomes "..-..-x" and, with the ending, one
        // plain file name in the folder.
        QTest::newRow("parent folders") << "../../x"
                                        << "..-..-x.pw.toml";
        QTest::newRow("separator") << "a/b"
                                   << "a-b.pw.toml";
        // With no slash to replace, the two dots would still mean a folder, so the slug is refused
        // as a whole.
        QTest::newRow("parent itself") << ".."
                                       << "";
        QTest::newRow("folder itself") << "."
                                       << "";
    }
    void slugsNameFilesInTheIndexFolder()
    {
        QFETCH(QString, slug);
        QFETCH(QString, file);
        QTemporaryDir dir;
        // Nested this deep so that "../../x" has a real target: from one/two/index it leads to
        // one/x.
        const QDir index(dir.filePath("one/two/index"));
        QVERIFY(index.mkpath("."));
        // Stands exactly where the slug "../../x" would land with its ending if it were used as a
        // path. The last check of the test proves that it was neither overwritten nor deleted.
        QVERIFY(TestSupport::writeFile(dir.filePath("one/x.pw.toml"), "keep"));
        Mod mod = curseForgeMod(3820994);
        mod.slug = slug;
        if (file.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Refusing the metadata file name of"));
        Packwiz::V1::updateModIndex(index, mod);
        // Hidden files are listed too, because "..-..-x.pw.toml" begins with a dot and would
        // otherwise be left out.
        QCOMPARE(index.entryList(QDir::Files | QDir::Hidden), file.isEmpty() ? QStringList() : QStringList{file});
        if (file.isEmpty())
            return;
        // The record keeps the slug as given, and reading or deleting by it finds the same file.
        const Mod read = Packwiz::V1::getIndexForMod(index, slug);
        // The cleaned name exists on disk only; the record still carries "../../x", as the caller
        // gave it.
        QCOMPARE(read.slug, slug);
        QCOMPARE(read.projectId, QVariant(392101));
        Packwiz::V1::deleteModIndex(index, slug);
        QVERIFY(index.isEmpty());
        QCOMPARE(TestSupport::readFile(dir.filePath("one/x.pw.toml")), QByteArray("keep"));
    }

    void namesOfTheReader()
    {
        QTemporaryDir dir;
        const QDir index(dir.path());
        QVERIFY(QFile::copy(TestSupport::fixturePath("real/packwiz/sodium.pw.toml"), index.filePath("x.PW.TOML")));
        // The ending is compared with letter case, so this name gets it appended once more.
        QTest::ignoreMessage(QtCriticalMsg, "Could not find a match for a valid metadata file!");
        QTest::ignoreMessage(QtCriticalMsg, "File: \"x.PW.TOML.pw.toml\"");
        QVERIFY(!Packwiz::V1::getIndexForMod(index, "x.PW.TOML").isValid());

        QTest::ignoreMessage(QtCriticalMsg, "Tried to update metadata of an invalid mod!");
        // An empty slug gives no file name at all, so the write stops with its own message before
        // it touches the folder.
        Mod unnamed = curseForgeMod(3820994);
        unnamed.slug.clear();
        Packwiz::V1::updateModIndex(index, unnamed);
        QCOMPARE(index.entryList(QDir::Files), QStringList{"x.PW.TOML"});
    }

    void findsFilesByProjectId()
    {
        QTemporaryDir dir;
        const QDir index(dir.path());
        QVERIFY(QFile::copy(TestSupport::fixturePath("real/packwiz/sodium.pw.toml"), index.filePath("sodium.pw.toml")));
        // Copied under a different name, to show that the slug of a record found by project id
        // comes from the file on disk.
        QVERIFY(QFile::copy(TestSupport::fixturePath("real/packwiz/worldeditcui-fabric.pw.toml"), index.filePath("worldedit.pw.toml")));
        QVERIFY(TestSupport::writeFile(index.filePath("README"), "not metadata"));

        // The QVariant selects the look-up by project id; a plain string would be taken as a slug.
        QCOMPARE(Packwiz::V1::getIndexForMod(index, QVariant(QStringLiteral("AANobbMI"))).fileName,
                 QStringLiteral("sodium-fabric-0.5.8+mc1.20.1.jar"));
        // Every file is tried; the stray one is logged and passed over. Later look-ups of the batch reuse what was read.
        QCOMPARE(Packwiz::V1::getIndexForMod(index, QVariant(402098)).slug, QStringLiteral("worldedit.pw.toml"));
        // The id is a number in the file, yet the same digits as text must find it too.
        QCOMPARE(Packwiz::V1::getIndexForMod(index, QVariant(QStringLiteral("402098"))).slug, QStringLiteral("worldedit.pw.toml"));
        QVERIFY(!Packwiz::V1::getIndexForMod(index, QVariant(QStringLiteral("unknown"))).isValid());
        // An empty QVariant matches no file, not even when the folder holds valid records.
        QVERIFY(!Packwiz::V1::getIndexForMod(index, QVariant()).isValid());
    }

    void strayFilesAreLoggedAndPassedOver()
    {
        QTemporaryDir dir;
        const QDir index(dir.path());
        QVERIFY(TestSupport::writeFile(index.filePath("README"), "not metadata"));
        writeModrinth(index, "sodium", "AANobbMI");
        LogCapture log;
        // A record found by project id has the full file name as its slug, unlike one asked for by
        // its bare slug.
        QCOMPARE(Packwiz::V1::getIndexForMod(index, QVariant(QStringLiteral("AANobbMI"))).slug, QStringLiteral("sodium.pw.toml"));
        QCOMPARE(log.count(QtCriticalMsg, "Could not find a match for a valid metadata file!"), 1);
        // The stray file is looked up like a slug, so the ending is added to its name and the line
        // tells of README.pw.toml.
        QCOMPARE(log.count(QtCriticalMsg, "README.pw.toml"), 1);
    }

    void firstListedFileOfAProjectWins()
    {
        QTemporaryDir dir;
        const QDir index(dir.path());
        writeModrinth(index, "one", "AANobbMI");
        writeModrinth(index, "two", "AANobbMI");
        // The unsorted order depends on the file system, so the expected name is taken from the
        // same kind of listing instead of being fixed to "one" or "two".
        const QString first = index.entryList(QDir::Files, QDir::Unsorted).first();
        QCOMPARE(Packwiz::V1::getIndexForMod(index, QVariant(QStringLiteral("AANobbMI"))).slug, first);
    }

    // The look-ups of a batch reuse what they read, but never miss a change to the folder.
    void projectIdLookupFollowsTheFolder()
    {
        QTemporaryDir dir;
        const QDir index(dir.path());
        writeModrinth(index, "a", "A");
        // This first look-up reads the folder; the ones after each change below must not answer
        // from what it found.
        QCOMPARE(Packwiz::V1::getIndexForMod(index, QVariant("A")).slug, QStringLiteral("a.pw.toml"));

        // Through these functions: a write and a delete.
        writeModrinth(index, "b", "B");
        QCOMPARE(Packwiz::V1::getIndexForMod(index, QVariant("B")).slug, QStringLiteral("b.pw.toml"));
        Packwiz::V1::deleteModIndex(index, "a");
        QVERIFY(!Packwiz::V1::getIndexForMod(index, QVariant("A")).isValid());

        // Behind their back: a file copied in, and a file replaced by one of another project.
        QVERIFY(QFile::copy(TestSupport::fixturePath("real/packwiz/sodium.pw.toml"), index.filePath("copied.pw.toml")));
        QCOMPARE(Packwiz::V1::getIndexForMod(index, QVariant("AANobbMI")).slug, QStringLiteral("copied.pw.toml"));
        // The new file takes the old name, so the list of names is the same as before. Reusing
        // earlier results by name alone would still find project B here.
        QVERIFY(QFile::remove(index.filePath("b.pw.toml")));
        QVERIFY(QFile::copy(TestSupport::fixturePath("real/packwiz/xaeros-minimap.pw.toml"), index.filePath("b.pw.toml")));
        QVERIFY(!Packwiz::V1::getIndexForMod(index, QVariant("B")).isValid());
        QCOMPARE(Packwiz::V1::getIndexForMod(index, QVariant("1bokaNcj")).slug, QStringLiteral("b.pw.toml"));
    }

    // A write that cannot be completed keeps the file it would have replaced.
    void failedWriteKeepsTheEarlierFile()
    {
        QTemporaryDir work;
        // Declared after the temporary folder that holds it, so it is destroyed first, while that
        // folder still exists.
        TestSupport::XfsVolume volume(work.path());
        if (volume.path().isEmpty())
            QSKIP(qPrintable(volume.skipReason()));
        const QDir index(QDir(volume.path()).filePath(".index"));
        Mod mod = curseForgeMod(3820994);
        // Written while there is still room; this is the version that has to survive.
        Packwiz::V1::updateModIndex(index, mod);
        const QString path = index.filePath("dynamic-sound-filters.pw.toml");
        const QByteArray before = TestSupport::readFile(path);
        // Without this, a first write that failed would compare empty with empty at the end and
        // pass.
        QVERIFY(!before.isEmpty());
        QVERIFY(fillUp(volume.path()));

        mod.updateLocked = true;
        // Makes the new text longer than 4096 bytes, so it cannot slip into a few bytes left over
        // on the full volume.
        mod.name = QString(4096, QLatin1Char('n'));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Could not open file dynamic-sound-filters.pw.toml error:"));
        Packwiz::V1::updateModIndex(index, mod);
        QCOMPARE(TestSupport::readFile(path), before);
        // The lock was set only in the record that could not be written, so an unlocked file
        // proves that the earlier one is still read.
        QVERIFY(!Packwiz::V1::getIndexForMod(index, "dynamic-sound-filters").updateLocked);
        QVERIFY(QFile::remove(QDir(volume.path()).filePath("filler")));
    }

    void backupPutsTheFileBack()
    {
        QTemporaryDir dir;
        const QDir index(dir.path());
        writeModrinth(index, "sodium", "AANobbMI");
        const QByteArray before = TestSupport::readFile(index.filePath("sodium.pw.toml"));
        const auto earlier = Packwiz::V1::backupModIndex(index, "sodium");
        // There is no file for this slug yet, and the backup records just that: restoring it later
        // means removing the file.
        const auto none = Packwiz::V1::backupModIndex(index, "lithium");
        writeModrinth(index, "sodium", "changed");
        writeModrinth(index, "lithium", "gvQqBUqZ");
        // This look-up also makes the project id search read the changed file, so the last check
        // shows that it notices the restore.
        QVERIFY(Packwiz::V1::getIndexForMod(index, QVariant("changed")).isValid());

        Packwiz::V1::restoreModIndex(index, earlier);
        Packwiz::V1::restoreModIndex(index, none);
        // One restore puts the old sodium file back, the other deletes the lithium file written
        // since its backup.
        QCOMPARE(index.entryList(QDir::Files), QStringList{"sodium.pw.toml"});
        QCOMPARE(TestSupport::readFile(index.filePath("sodium.pw.toml")), before);
        QVERIFY(!Packwiz::V1::getIndexForMod(index, QVariant("changed")).isValid());
    }
};

// Starts with a QCoreApplication and no GUI, so the tests also run where there is no display.
QTEST_GUILESS_MAIN(PackwizTest)
#include "PackwizTest.moc"
