/*
 * Checks that identify() tells what kind of content an archive holds from the entries inside it.
 * Each row of the table lists the entries of one archive, which archives() writes to a folder
 * shared by the whole class and then has identified. The rows cover the plain cases, the
 * precedence between kinds when an archive fits several, and near misses that have to stay
 * UNKNOWN. A last test covers paths that are not regular files.
 */
#include "resources/ResourceUtils.h"

#include "FileFixtures.h"
#include "ModJars.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Lets Qt Test store the entry lists in a table column and fetch them again in the test.
Q_DECLARE_METATYPE(ModJars::Entries)

using ModPlatform::ResourceType;

namespace {

// A minimal pack.mcmeta that declares a format, for rows where the other entries decide the
// result.
const QByteArray McMeta = R"({"pack": {"pack_format": 15, "description": "A pack"}})";

QByteArray realMcMeta(const QString& name)
{
    return TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("real/packmeta/") + name));
}

}  // namespace

class ResourceUtilsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void archives_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ModJars::Entries>("entries");
        QTest::addColumn<ResourceType>("type");
        const QByteArray resourceMeta = realMcMeta(QStringLiteral("resourcepack-bushy-leaves-f46.pack.mcmeta"));
        const QByteArray dataMeta = realMcMeta(QStringLiteral("datapack-abbie-default-f15.pack.mcmeta"));
        QTest::newRow("mod") << "mod.jar" << ModJars::Entries{{"fabric.mod.json", ModJars::fabricModJson()}} << ResourceType::MOD;
        // The mod file wins even though it comes last and the other two entries alone would make a
        // resource pack.
        QTest::newRow("mod carrying pack.mcmeta")
            << "mod.jar"
            << ModJars::Entries{{"pack.mcmeta", McMeta}, {"assets/modid/icon.png", "png"}, {"fabric.mod.json", ModJars::fabricModJson()}}
            << ResourceType::MOD;
        QTest::newRow("resource pack") << "pack.zip" << ModJars::Entries{{"pack.mcmeta", resourceMeta}, {"assets/minecraft/x.png", "png"}}
                                       << ResourceType::RESOURCE_PACK;
        // With both folders present, assets win over data, although the data entry comes first in
        // the archive.
        QTest::newRow("resource pack with data too")
            << "pack.zip" << ModJars::Entries{{"pack.mcmeta", McMeta}, {"data/x/a.json", "{}"}, {"assets/x/a.png", "png"}}
            << ResourceType::RESOURCE_PACK;
        QTest::newRow("data pack") << "pack.zip"
                                   << ModJars::Entries{{"pack.mcmeta", dataMeta}, {"data/quor/functions/load.mcfunction", "say hi"}}
                                   << ResourceType::DATA_PACK;
        // The pack checks accept any pack.mcmeta declaring a format: what the pack holds decides its kind.
        QTest::newRow("pack holding neither assets nor data")
            << "pack.zip" << ModJars::Entries{{"pack.mcmeta", McMeta}, {"readme.txt", "hi"}} << ResourceType::UNKNOWN;
        // Only entries below "data/" count; a file with that bare name does not make a data pack.
        QTest::newRow("a file named data") << "pack.zip" << ModJars::Entries{{"pack.mcmeta", McMeta}, {"data", "x"}}
                                           << ResourceType::UNKNOWN;
        QTest::newRow("data pack declaring only a range")
            << "pack.zip"
            << ModJars::Entries{{"pack.mcmeta", realMcMeta(QStringLiteral("datapack-animated_java-f71-min_max_107.pack.mcmeta"))},
                                {"data/a/b.json", "{}"}}
            << ResourceType::DATA_PACK;
        // The data entry is the same as in the row before, so the lacking format alone turns the
        // result to UNKNOWN.
        QTest::newRow("pack without a format")
            << "pack.zip"
            << ModJars::Entries{{"pack.mcmeta", realMcMeta(QStringLiteral("datapack-shulker-rush-no-pack_format.pack.mcmeta"))},
                                {"data/a/b.json", "{}"}}
            << ResourceType::UNKNOWN;
        // A pack.mcmeta that cannot be parsed counts for nothing, and the assets entry does not
        // make up for it.
        QTest::newRow("invalid pack.mcmeta") << "pack.zip"
                                             << ModJars::Entries{{"pack.mcmeta",
                                                                  realMcMeta(QStringLiteral(
                                                                      "resourcepack-bushy-leaves-INVALID-unescaped-quotes.pack.mcmeta"))},
                                                                 {"assets/minecraft/x.png", "png"}}
                                             << ResourceType::UNKNOWN;
        QTest::newRow("texture pack") << "old.zip" << ModJars::Entries{{"pack.txt", "Old pack"}, {"terrain.png", "png"}}
                                      << ResourceType::TEXTURE_PACK;
        // The file has to hold some text; its mere presence does not make a texture pack.
        QTest::newRow("empty pack.txt") << "old.zip" << ModJars::Entries{{"pack.txt", ""}} << ResourceType::UNKNOWN;
        // pack.txt is looked for at the top of the archive, unlike level.dat and the shaders
        // folder, which may sit one folder down.
        QTest::newRow("pack.txt in a sub-folder") << "old.zip" << ModJars::Entries{{"old/pack.txt", "Old"}} << ResourceType::UNKNOWN;
        QTest::newRow("world") << "world.zip" << ModJars::Entries{{"MyWorld/level.dat", "nbt"}, {"MyWorld/region/r.0.0.mca", "r"}}
                               << ResourceType::WORLD;
        // Two folders deep is accepted because the first one is "saves". The next row has the same
        // depth below another folder and is rejected.
        QTest::newRow("world below saves") << "world.zip" << ModJars::Entries{{"saves/MyWorld/level.dat", "nbt"}} << ResourceType::WORLD;
        QTest::newRow("level.dat too deep") << "world.zip" << ModJars::Entries{{"MyWorld/region/level.dat", "nbt"}}
                                            << ResourceType::UNKNOWN;
        QTest::newRow("shader pack") << "shaders.zip" << ModJars::Entries{{"shaders/composite.fsh", "void main() {}"}}
                                     << ResourceType::SHADER_PACK;
        QTest::newRow("shader pack one folder down")
            << "shaders.zip" << ModJars::Entries{{"Pack/shaders/final.fsh", "x"}} << ResourceType::SHADER_PACK;
        QTest::newRow("nothing known") << "misc.zip" << ModJars::Entries{{"readme.txt", "hello"}} << ResourceType::UNKNOWN;
    }
    void archives()
    {
        QFETCH(QString, file);
        QFETCH(ModJars::Entries, entries);
        QFETCH(ResourceType, type);
        // The row's name goes into the file name, since rows share the folder and many use the
        // same file: "data pack" becomes "data-pack-pack.zip". The suffix stays at the end.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u'-' + file);
        QVERIFY(ModJars::write(path, entries));
        QCOMPARE(ResourceUtils::identify(QFileInfo(path)), type);
    }

    // Only regular files are looked at, even a folder holding a valid pack.
    void foldersAndMissingFilesAreUnknown()
    {
        const QString folder = m_dir.filePath(QStringLiteral("folder-pack"));
        // Zipped, these two entries would make a resource pack, so the UNKNOWN below is due to the
        // path being a folder.
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/pack.mcmeta"), McMeta));
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/assets/minecraft/x.png"), "png"));
        QCOMPARE(ResourceUtils::identify(QFileInfo(folder)), ResourceType::UNKNOWN);
        // A path with nothing behind it gives the same answer as a folder, and not an error.
        QCOMPARE(ResourceUtils::identify(QFileInfo(m_dir.filePath(QStringLiteral("missing.zip")))), ResourceType::UNKNOWN);
    }
};

QTEST_GUILESS_MAIN(ResourceUtilsTest)
#include "ResourceUtilsTest.moc"
