/*
 * Checks how a Resource reads a file or folder on disk and acts on it, from its type, size and
 * sort order to renaming, metadata, links and removal. Tests that touch the disk build their
 * entries in a fresh QTemporaryDir, mostly through make(), which writes the entry and returns a
 * Resource over it. Metadata comes from metadataFor(), which derives its fields from a slug, and a
 * TestInstance supplies the game version where one matters. A function ending in _data() fills a
 * table, and Qt runs the test of the same name once per row.
 */
#include "resources/Resource.h"

#include "FileFixtures.h"
#include "ResourceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Makes the entry: a folder when the name ends in "/", else a file of that many bytes.
Resource::Ptr make(const QTemporaryDir& dir, const QString& entry, int bytes = 4)
{
    // The slash is cut off before QFileInfo sees the path, since the file name of "pack/" would be
    // empty. mkpath() also succeeds on an existing folder, so a folder may be made after its
    // contents.
    if (entry.endsWith(QLatin1Char('/'))) {
        QDir().mkpath(dir.filePath(entry));
        return std::make_shared<Resource>(QFileInfo(dir.filePath(entry.chopped(1))));
    }
    TestSupport::writeFile(dir.filePath(entry), QByteArray(bytes, 'x'));
    return std::make_shared<Resource>(QFileInfo(dir.filePath(entry)));
}

}  // namespace

class ResourceTest : public QObject {
    Q_OBJECT

private slots:
    void typeFromTheName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<ResourceType>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("jar") << "Foo.jar" << false << ResourceType::ZIPFILE << "Foo" << true;
        QTest::newRow("zip") << "Foo.zip" << false << ResourceType::ZIPFILE << "Foo" << true;
        QTest::newRow("nilmod") << "Foo.nilmod" << false << ResourceType::ZIPFILE << "Foo" << true;
        QTest::newRow("litemod") << "Foo.litemod" << false << ResourceType::LITEMOD << "Foo" << true;
        // The ".disabled" ending is taken off first and the rest decides the type, so
        // "Foo.jar.disabled" is a ZIPFILE named "Foo" that is not enabled.
        QTest::newRow("disabled jar") << "Foo.jar.disabled" << false << ResourceType::ZIPFILE << "Foo" << false;
        // Suffixes are matched by exact case. "Foo.JAR" is therefore a plain single file, and its
        // name keeps the suffix.
        QTest::newRow("suffix in capitals") << "Foo.JAR" << false << ResourceType::SINGLEFILE << "Foo.JAR" << true;
        // The same holds for the disabled ending: in capitals it is part of the name, and the file
        // counts as enabled.
        QTest::newRow("disabled in capitals") << "Foo.jar.DISABLED" << false << ResourceType::SINGLEFILE << "Foo.jar.DISABLED" << true;
        QTest::newRow("other file") << "options.txt" << false << ResourceType::SINGLEFILE << "options.txt" << true;
        QTest::newRow("folder") << "pack" << true << ResourceType::FOLDER << "pack" << true;
        // Being a folder outranks the suffix, and a folder's name is not shortened.
        QTest::newRow("folder named like a jar") << "pack.jar" << true << ResourceType::FOLDER << "pack.jar" << true;
    }
    void typeFromTheName()
    {
        QFETCH(QString, path);
        QFETCH(bool, folder);
        QFETCH(ResourceType, type);
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        const QString full = dir.filePath(path);
        QVERIFY(folder ? QDir().mkpath(full) : TestSupport::writeFile(full));
        const Resource resource{QFileInfo(full)};
        QCOMPARE(resource.type(), type);
        QCOMPARE(resource.name(), name);
        QCOMPARE(resource.enabled(), enabled);
        // The id is the complete file name, including the suffixes that name() drops:
        // "Foo.jar.disabled" against "Foo".
        QCOMPARE(resource.internalId(), path);
        QCOMPARE(resource.fileinfo().absoluteFilePath(), QFileInfo(full).absoluteFilePath());
        QVERIFY(resource.valid());
    }

    void missingPathIsUnknown()
    {
        QTemporaryDir dir;
        // The id comes from the path alone, so it is there even when nothing exists at that path.
        // The type needs the file and stays UNKNOWN, which makes the resource invalid.
        const Resource resource{QFileInfo(dir.filePath("gone.jar"))};
        QCOMPARE(resource.type(), ResourceType::UNKNOWN);
        QVERIFY(!resource.valid());
        QCOMPARE(resource.internalId(), QStringLiteral("gone.jar"));
    }

    void setFileParsesAgain()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("a.jar")));
        Resource resource{QFileInfo(dir.filePath("a.jar"))};
        // The rename happens behind the object's back, so it keeps the old path until setFile()
        // gives it the new one and makes it work out type and state again.
        QVERIFY(QFile::rename(dir.filePath("a.jar"), dir.filePath("a.jar.disabled")));
        resource.setFile(QFileInfo(dir.filePath("a.jar.disabled")));
        QCOMPARE(resource.internalId(), QStringLiteral("a.jar.disabled"));
        QCOMPARE(resource.type(), ResourceType::ZIPFILE);
        QVERIFY(!resource.enabled());
    }

    void sizes_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        // The value has two meanings: the number of entries for a folder, the number of bytes for
        // a file.
        QTest::newRow("empty folder") << QStringList{"pack/"} << "0 items" << qint64(0);
        QTest::newRow("one entry") << QStringList{"pack/", "pack/a"} << "1 item" << qint64(1);
        // Only direct, visible entries count: "a" and "b" make 2, and ".hidden" is left out.
        QTest::newRow("files and folders") << QStringList{"pack/", "pack/a", "pack/b/", "pack/.hidden"} << "2 items" << qint64(2);
        QTest::newRow("file") << QStringList{"pack"} << "2.0 kB" << qint64(2048);
    }
    void sizes()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QTemporaryDir dir;
        // The contents are made before the resource, so that the folder is already filled when the
        // Resource is built over it. The first entry is the one under test.
        for (const QString& entry : entries.mid(1))
            make(dir, entry);
        // The byte count matters for the file row alone, where 2048 bytes read as "2.0 kB". make()
        // ignores it for folders.
        const auto resource = make(dir, entries.first(), 2048);
        QCOMPARE(resource->sizeValue(), value);
        QCOMPARE(resource->sizeText(), text);
    }

    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<SortType>("key");
        QTest::addColumn<int>("order");
        // Without the article and without regard to case, "The Mod" and "mod" are the same name,
        // so the result is 0.
        QTest::newRow("article dropped") << "The Mod.jar"
                                         << "mod.jar" << SortType::NAME << 0;
        QTest::newRow("misspelt article dropped") << "Teh mod.jar"
                                                  << "MOD.jar" << SortType::NAME << 0;
        // The article must be a whole word. If "The" were cut from "Theory", the rest would equal
        // "ory" and give 0 instead of 1.
        QTest::newRow("word starting like the article") << "Theory.jar"
                                                        << "ory.jar" << SortType::NAME << 1;
        // With no word after it, "the" is the name itself and is kept, so it sorts after "he".
        QTest::newRow("article alone") << "the.jar"
                                       << "he.jar" << SortType::NAME << 1;
        // Folders come before files whatever the sizes are. The next row swaps the two sides, to
        // show that the order is the same from either end.
        QTest::newRow("folder before a larger file") << "pack/"
                                                     << "big.zip" << SortType::SIZE << -1;
        QTest::newRow("file after a folder") << "big.zip"
                                             << "pack/" << SortType::SIZE << 1;
        // Between two files the bytes decide: 100 for "big.zip" against 4 for "a.jar".
        QTest::newRow("larger file after") << "big.zip"
                                           << "a.jar" << SortType::SIZE << 1;
        // By name "a" would come first, so the 1 can only come from the enabled state.
        QTest::newRow("enabled after disabled") << "a.jar"
                                                << "b.jar.disabled" << SortType::ENABLED << 1;
        // The base class has no side to compare and falls back to the enabled state, where
        // disabled comes first.
        QTest::newRow("keys of subclasses compare enabled") << "a.jar.disabled"
                                                            << "b.jar" << SortType::SIDE << -1;
        QTest::newRow("file name") << "a.jar"
                                   << "b.jar" << SortType::FILE_NAME << -1;
        // Neither file has metadata, so both versions are equal. The result stays 0 because the
        // names are not used to break the tie.
        QTest::newRow("without versions") << "a.jar"
                                          << "b.jar" << SortType::VERSION << 0;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(SortType, key);
        QFETCH(int, order);
        QTemporaryDir dir;
        // Names starting with "big" get 100 bytes and other files 4, which is what the size rows
        // rely on.
        const auto left = make(dir, a, a.startsWith(QLatin1String("big")) ? 100 : 4);
        const auto right = make(dir, b, b.startsWith(QLatin1String("big")) ? 100 : 4);
        const int result = left->compare(*right, key);
        // The result is reduced to its sign, so compare() is free to return any positive or
        // negative number.
        QCOMPARE(result > 0 ? 1 : (result < 0 ? -1 : 0), order);
    }

    void enableAndDisable()
    {
        QTemporaryDir dir;
        const auto resource = make(dir, "a.jar");
        // The return value tells whether something changed. Asking for the state the file is
        // already in gives false.
        QVERIFY(!resource->enable(EnableAction::ENABLE));
        QVERIFY(resource->enable(EnableAction::TOGGLE));
        QCOMPARE(resource->internalId(), QStringLiteral("a.jar.disabled"));
        QVERIFY(!resource->enabled());
        QVERIFY(!resource->enable(EnableAction::DISABLE));
        QVERIFY(resource->enable(EnableAction::TOGGLE));
        QCOMPARE(resource->internalId(), QStringLiteral("a.jar"));
        QVERIFY(resource->enabled());
        QVERIFY(QFile::exists(dir.filePath("a.jar")));

        // A disabled twin keeps its name; the file being disabled moves aside.
        const auto twin = make(dir, "a.jar.disabled");
        // Both "a.jar" and "a.jar.disabled" exist now, so the usual target name is taken. The call
        // still succeeds, but under the ".duplicate" name, and the twin is not overwritten.
        QVERIFY(resource->enable(EnableAction::DISABLE));
        QCOMPARE(resource->internalId(), QStringLiteral("a.jar.duplicate"));
        QVERIFY(QFile::exists(dir.filePath("a.jar.disabled")));

        // The enabled name is taken.
        make(dir, "a.jar");
        // Enabling is stricter than disabling: with "a.jar" taken it fails and leaves the id
        // unchanged, rather than picking another name.
        QVERIFY(!twin->enable(EnableAction::ENABLE));
        QCOMPARE(twin->internalId(), QStringLiteral("a.jar.disabled"));

        // Folders cannot be switched on or off, so even a toggle gives false.
        QVERIFY(!make(dir, "folder/")->enable(EnableAction::TOGGLE));
    }

    void metadataDecidesNameVersionAndProvider()
    {
        QTemporaryDir dir;
        const auto resource = make(dir, "sodium.jar");
        QCOMPARE(resource->version(), QStringLiteral("Unknown"));
        QCOMPARE(resource->provider(), QStringLiteral("Unknown"));
        QVERIFY(resource->homepage().isEmpty());

        // Set beforehand to show that receiving metadata lifts NO_METADATA to INSTALLED.
        resource->setStatus(ResourceStatus::NO_METADATA);
        auto metadata = ResourceTests::metadataFor("sodium", "sodium.jar");
        // The capital letter tells the metadata's name from the one taken from the file, which
        // would be "sodium".
        metadata.name = QStringLiteral("Sodium");
        metadata.updateLocked = true;
        resource->setMetadata(std::make_shared<Packwiz::V1::Mod>(metadata));
        QCOMPARE(resource->status(), ResourceStatus::INSTALLED);
        QCOMPARE(resource->name(), QStringLiteral("Sodium"));
        QCOMPARE(resource->version(), QStringLiteral("1.0"));
        QCOMPARE(resource->provider(), QStringLiteral("Modrinth"));
        // The address is built from the project id, which metadataFor() makes as the slug plus
        // "-id", and not from the slug itself.
        QCOMPARE(resource->homepage(), QStringLiteral("https://modrinth.com/mod/sodium-id"));
        QVERIFY(resource->lockUpdate());

        const auto orphan = make(dir, "orphan.jar");
        // NOT_INSTALLED has to survive setMetadata(): metadata without its file does not make the
        // resource installed.
        orphan->setStatus(ResourceStatus::NOT_INSTALLED);
        orphan->setMetadata(std::make_shared<Packwiz::V1::Mod>(metadata));
        QCOMPARE(orphan->status(), ResourceStatus::NOT_INSTALLED);
    }

    void issues_data()
    {
        QTest::addColumn<QStringList>("gameVersions");
        QTest::addColumn<bool>("metadata");
        QTest::addColumn<int>("issues");
        // Versions are compared whole, so "1.20" does not cover an instance on 1.20.1.
        QTest::newRow("lacks the instance's version") << QStringList{"1.19.2", "1.20"} << true << 1;
        QTest::newRow("lists it") << QStringList{"1.20.1"} << true << 0;
        // An empty list says nothing about compatibility and must not be reported as a mismatch.
        QTest::newRow("lists no versions") << QStringList{} << true << 0;
        QTest::newRow("without metadata") << QStringList{"1.19.2"} << false << 0;
    }
    void issues()
    {
        QFETCH(QStringList, gameVersions);
        QFETCH(bool, metadata);
        QFETCH(int, issues);
        QTemporaryDir dir;
        ResourceTests::TestInstance instance(dir.path());
        instance.setGameVersion("1.20.1");
        const auto resource = make(dir, "a.jar");
        if (metadata)
            resource->setMetadata(std::make_shared<Packwiz::V1::Mod>(ResourceTests::metadataFor("a", "a.jar", gameVersions)));
        resource->updateIssues(&instance);
        // The second call must not add the same issue again; the expected count stays at 1.
        resource->updateIssues(&instance);
        QCOMPARE(resource->issues().size(), issues);
        if (issues)
            QCOMPARE(resource->issues().first(), QStringLiteral("Not marked as compatible with the instance's game version."));
    }

    void destroyRemovesEntryAndMetadata()
    {
        QTemporaryDir dir;
        const QDir index(dir.filePath(".index"));
        const auto resource = make(dir, "a.jar");
        Packwiz::V1::updateModIndex(index, ResourceTests::metadataFor("a", "a.jar"));
        // The record is written to the index and read back, so the resource holds what is really
        // on disk when destroy() has to remove it.
        resource->setMetadata(std::make_shared<Packwiz::V1::Mod>(Packwiz::V1::getIndexForMod(index, "a")));
        // The last argument chooses the trash, as the link test below shows. With false before it,
        // the index entry goes together with the file.
        QVERIFY(resource->destroy(index, false, false));
        QVERIFY(!resource->valid());
        QVERIFY(!resource->metadata());
        QVERIFY(!QFile::exists(dir.filePath("a.jar")));
        QVERIFY(index.isEmpty());
    }

    // A linked entry goes as a link: what it points to stays, whether trashed or deleted.
    void destroyLeavesTheLinkTarget_data()
    {
        QTest::addColumn<bool>("trash");
        QTest::newRow("deleted") << false;
        QTest::newRow("trashed") << true;
    }
    void destroyLeavesTheLinkTarget()
    {
        QFETCH(bool, trash);
        QTemporaryDir outside;
        QTemporaryDir instance;
        QVERIFY(TestSupport::writeFile(outside.filePath("pack/pack.mcmeta"), "{}"));
        QVERIFY(QDir().mkpath(instance.filePath("resourcepacks")));
        QVERIFY(QFile::link(outside.filePath("pack"), instance.filePath("resourcepacks/pack")));
        // The link is followed to find the type, so a link to a folder is a FOLDER. That is why
        // removal has to take care not to descend into the target.
        Resource resource{QFileInfo(instance.filePath("resourcepacks/pack"))};
        QCOMPARE(resource.type(), ResourceType::FOLDER);
        QVERIFY(resource.isSymLinkUnder(instance.path()));

        QVERIFY(resource.destroy(QDir(instance.filePath("resourcepacks/.index")), true, trash));
        // Both checks are needed: exists() follows links, so a link left behind with its target
        // gone would also look missing.
        QVERIFY(!QFileInfo(instance.filePath("resourcepacks/pack")).isSymLink());
        QVERIFY(!QFileInfo::exists(instance.filePath("resourcepacks/pack")));
        QCOMPARE(TestSupport::readFile(outside.filePath("pack/pack.mcmeta")), QByteArray("{}"));
    }

    void links()
    {
        QTemporaryDir dir;
        const auto plain = make(dir, "instance/mods/plain.jar");
        QVERIFY(!plain->isSymLinkUnder(dir.filePath("instance")));
        QVERIFY(!plain->isMoreThanOneHardLink());

        // The mods folder itself is a link into another place.
        make(dir, "elsewhere/linked.jar");
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("instance/shared")));
        const Resource throughLink{QFileInfo(dir.filePath("instance/shared/linked.jar"))};
        // The file itself is an ordinary one. The answer is true because "shared", on the way from
        // the instance to the file, is a link.
        QVERIFY(throughLink.isSymLinkUnder(dir.filePath("instance")));

        // QFile::link() makes symbolic links, so the system call is used to give the same file a
        // second name, raising its link count from 1 to 2.
        QCOMPARE(::link(QFile::encodeName(dir.filePath("instance/mods/plain.jar")).constData(),
                        QFile::encodeName(dir.filePath("second.jar")).constData()),
                 0);
        // The resource was built when the file had one name, so it is parsed again before being
        // asked about the new count.
        plain->parseFile();
        QVERIFY(plain->isMoreThanOneHardLink());

        // A folder's link count counts its sub-folders, not other names of it.
        make(dir, "pack/a/");
        make(dir, "pack/b/");
        // On many Unix file systems "pack" has a link count of 4 here: its own name, its ".", and
        // the ".." of "a" and of "b".
        QVERIFY(!make(dir, "pack/")->isMoreThanOneHardLink());
    }

    void filter()
    {
        QTemporaryDir dir;
        const auto resource = make(dir, "sodium-fabric.jar");
        auto metadata = ResourceTests::metadataFor("sodium", "sodium-fabric.jar");
        metadata.name = QStringLiteral("Sodium");
        resource->setMetadata(std::make_shared<Packwiz::V1::Mod>(metadata));
        // The filter passes when either name matches. "^Sod" fits only the metadata name, as the
        // file starts with a small letter, and the next pattern fits only the file name.
        QVERIFY(resource->applyFilter(QRegularExpression("^Sod")));
        QVERIFY(resource->applyFilter(QRegularExpression("fabric\\.jar")));
        QVERIFY(!resource->applyFilter(QRegularExpression("quilt")));
    }

    void debugNames()
    {
        QString text;
        // QDebug puts a space after each value, so the expected text ends in one. The number 9 has
        // no name of its own and is printed as UNKNOWN.
        QDebug(&text) << ResourceType::UNKNOWN << ResourceType::ZIPFILE << ResourceType::SINGLEFILE << ResourceType::FOLDER
                      << ResourceType::LITEMOD << ResourceType(9);
        QCOMPARE(text, QStringLiteral("UNKNOWN ZIPFILE SINGLEFILE FOLDER LITEMOD UNKNOWN "));
        text.clear();
        QDebug(&text) << ResourceStatus::INSTALLED << ResourceStatus::NOT_INSTALLED << ResourceStatus::NO_METADATA
                      << ResourceStatus::UNKNOWN << ResourceStatus(7);
        QCOMPARE(text, QStringLiteral("INSTALLED NOT_INSTALLED NO_METADATA UNKNOWN UNKNOWN "));
    }
};

// No pixmaps or windows are used, so the tests run without a display.
QTEST_GUILESS_MAIN(ResourceTest)
#include "ResourceTest.moc"
