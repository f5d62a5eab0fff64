/*
 * Checks ModUtils against archives written on the spot: which metadata file decides a mod's
 * details, what is refused, and how icons are loaded. The tests write entries to a temporary
 * folder, build a Mod on the file, run ModUtils::process() and compare its result with the details
 * it left in the Mod; validate() and loadIconFile() are called on paths in the same way. Entry
 * order matters, since the walk may stop at the first metadata it finds. An expected warning is
 * announced with ignoreMessage() before the call, and the test fails if it does not come.
 */
#include "resources/ModUtils.h"

#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "ModJars.h"
#include "archive/ZipDirectory.h"
#include "resources/Mod.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Names the list for Qt's meta-type system, through which addColumn() and QFETCH pass the values
// of a column.
Q_DECLARE_METATYPE(ModJars::Entries)

namespace {

// The lines end in CR LF, so the version must come out as "1.2.3" without a carriage return.
const QByteArray Manifest = "Manifest-Version: 1.0\r\nImplementation-Title: examplemod\r\nImplementation-Version: 1.2.3\r\n\r\n";
// A style sheet that does name a mod, for the rows where that name must not be used.
const QByteArray NilCss = "@nilmod {\n  name: \"Nil\";\n}\n";

QByteArray pngOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A nested mod jar: the walk must never look inside it.
QByteArray nestedJar(const QTemporaryDir& dir)
{
    // The jar is written to disk and read back as bytes, to be stored as an entry of another jar.
    // An empty result means that it could not be written, which the caller checks.
    const QString path = dir.filePath("nested.jar");
    if (!ModJars::write(path, {{"fabric.mod.json", ModJars::fabricModJson("nested")}}))
        return {};
    return TestSupport::readFile(path);
}

}  // namespace

class ModUtilsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walk_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ModJars::Entries>("entries");
        QTest::addColumn<bool>("found");
        // The number of the loader value. In the rows 1 goes with neoforge.mods.toml, 2 with
        // mods.toml, mcmod.info and the Forge jar, 3 with litemod.json, 4 with fabric.mod.json, 5
        // with quilt.mod.json, and 0 means that no loader was set.
        QTest::addColumn<int>("loader");
        QTest::addColumn<QString>("modId");
        QTest::addColumn<QString>("version");
        // This one carries the placeholder "${file.jarVersion}", to be filled from the manifest;
        // the other has a version of its own and needs no manifest.
        const QByteArray toml = ModJars::forgeModsToml();
        const QByteArray fixedToml = ModJars::forgeModsToml("2.0");
        // The manifest comes first here and last in the next row. Both must give 1.2.3, so a
        // version met early has to be remembered, and the walk has to go on past a mods.toml that
        // still lacks one.
        QTest::newRow("manifest before mods.toml")
            << "a.jar" << ModJars::Entries{{"META-INF/MANIFEST.MF", Manifest}, {"META-INF/mods.toml", toml}} << true << 2 << "examplemod"
            << "1.2.3";
        QTest::newRow("manifest after mods.toml")
            << "a.jar" << ModJars::Entries{{"META-INF/mods.toml", toml}, {"META-INF/MANIFEST.MF", Manifest}} << true << 2 << "examplemod"
            << "1.2.3";
        QTest::newRow("manifest key in lower case")
            << "a.jar" << ModJars::Entries{{"META-INF/mods.toml", toml}, {"META-INF/MANIFEST.MF", "implementation-version: 4.5\n"}} << true
            << 2 << "examplemod"
            << "4.5";
        // A manifest without a version turns the placeholder into "NONE". With no manifest at all,
        // the placeholder stays as it is, as a later row shows.
        QTest::newRow("manifest without the line")
            << "a.jar" << ModJars::Entries{{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"}, {"META-INF/mods.toml", toml}} << true << 2
            << "examplemod"
            << "NONE";
        // The line is there, but its value is the description of a Gradle property and not a
        // version, so it counts as missing.
        QTest::newRow("version the build tool left unfilled")
            << "a.jar"
            << ModJars::Entries{{"META-INF/mods.toml", toml},
                                {"META-INF/MANIFEST.MF", "Implementation-Version: task ':jar' property 'archiveVersion'\n"}}
            << true << 2 << "examplemod"
            << "NONE";
        QTest::newRow("no manifest keeps the placeholder")
            << "a.jar" << ModJars::Entries{{"META-INF/mods.toml", toml}} << true << 2 << "examplemod"
            << "${file.jarVersion}";
        QTest::newRow("neoforge.mods.toml") << "a.jar" << ModJars::Entries{{"META-INF/neoforge.mods.toml", fixedToml}} << true << 1
                                            << "examplemod"
                                            << "2.0";
        // With a fixed version the first metadata file ends the walk. This row and the next hold
        // the same two files in opposite order and expect opposite loaders, 4 and 2.
        QTest::newRow("fabric.mod.json before mods.toml")
            << "a.jar" << ModJars::Entries{{"fabric.mod.json", ModJars::fabricModJson()}, {"META-INF/mods.toml", fixedToml}} << true << 4
            << "modid"
            << "1.0.0";
        QTest::newRow("mods.toml before fabric.mod.json")
            << "a.jar" << ModJars::Entries{{"META-INF/mods.toml", fixedToml}, {"fabric.mod.json", ModJars::fabricModJson()}} << true << 2
            << "examplemod"
            << "2.0";
        // The placeholder keeps the walk going in search of a manifest, so it still reaches
        // fabric.mod.json, whose details then replace those of mods.toml.
        QTest::newRow("placeholder mods.toml replaced by a later fabric.mod.json")
            << "a.jar" << ModJars::Entries{{"META-INF/mods.toml", toml}, {"fabric.mod.json", ModJars::fabricModJson()}} << true << 4
            << "modid"
            << "1.0.0";
        // Resolved, the second name would be mcmod.info at the root. Names are compared as they
        // are stored, so neither entry counts and nothing is found.
        QTest::newRow("metadata named through \"..\" is not looked at")
            << "a.jar"
            << ModJars::Entries{{"../fabric.mod.json", ModJars::fabricModJson()}, {"META-INF/../mcmod.info", R"([{"modid": "old"}])"}}
            << false << 0 << ""
            << "";
        QTest::newRow("mcmod.info in a sub-folder is not looked at")
            << "a.jar" << ModJars::Entries{{"assets/mcmod.info", R"([{"modid": "old"}])"}} << false << 0 << ""
            << "";
        QTest::newRow("mcmod.info") << "a.zip" << ModJars::Entries{{"mcmod.info", R"([{"modid": "old", "version": "0.1"}])"}} << true << 2
                                    << "old"
                                    << "0.1";
        // Both files would do; the Quilt one stands first and wins.
        QTest::newRow("quilt.mod.json") << "a.jar"
                                        << ModJars::Entries{{"quilt.mod.json",
                                                             R"({"schema_version": 1, "quilt_loader": {"id": "q", "version": "3"}})"},
                                                            {"fabric.mod.json", ModJars::fabricModJson()}}
                                        << true << 5 << "q"
                                        << "3";
        // The version is put together from the four properties in order: 14, 23, 5 and 2860 give
        // "14.23.5.2860".
        QTest::newRow("Forge universal jar") << "forge.jar"
                                             << ModJars::Entries{{"net/minecraftforge/Forge.class", "code"},
                                                                 {"forgeversion.properties",
                                                                  "forge.major.number=14\nforge.minor.number=23\nforge.revision.number=5\n"
                                                                  "forge.build.number=2860\n"}}
                                             << true << 2 << "Forge"
                                             << "14.23.5.2860";
        // The walk counts the file as found even though it cannot be parsed. It returns true with
        // empty details, and the fabric.mod.json behind it is not used.
        QTest::newRow("broken mods.toml still ends the walk")
            << "a.jar" << ModJars::Entries{{"META-INF/mods.toml", "[[mods]\n"}, {"fabric.mod.json", ModJars::fabricModJson()}} << true << 0
            << ""
            << "";
        // The style sheet holds no name to read, so the id is the entry name without
        // ".nilmod.css", and the version is "?".
        QTest::newRow("NilLoader style sheet and mapping")
            << "a.jar" << ModJars::Entries{{"foo.nilmod.css", "nothing here"}, {"META-INF/nil/mappings.json", "{}"}} << true << 0 << "foo"
            << "?";
        // Here fabric.mod.json supplies neither id nor loader: the mapping decides, and with no
        // style sheet to name the mod the id stays empty.
        QTest::newRow("the mapping wins over what stopped the walk")
            << "a.jar" << ModJars::Entries{{"META-INF/nil/mappings.json", "{}"}, {"fabric.mod.json", ModJars::fabricModJson()}} << true << 0
            << ""
            << "?";
        QTest::newRow("a style sheet without a mapping is no NilLoader mod")
            << "a.jar" << ModJars::Entries{{"foo.nilmod.css", NilCss}} << false << 0 << ""
            << "";
        // The mapping alone still makes this a found mod, but with an empty id: neither
        // "nilloader" nor the "Nil" in the sheet may appear.
        QTest::newRow("NilLoader's own style sheet is never taken")
            << "a.jar" << ModJars::Entries{{"nilloader.nilmod.css", NilCss}, {"META-INF/nil/mappings.json", "{}"}} << true << 0 << ""
            << "?";
        QTest::newRow("litemod") << "a.litemod" << ModJars::Entries{{"litemod.json", R"({"name": "Lite", "version": "1"})"}} << true << 3
                                 << "Lite"
                                 << "1";
        // The suffix of the archive selects what is looked for: the same entry is read in
        // a.litemod and passed over in a.jar.
        QTest::newRow("litemod.json inside a jar is not read")
            << "a.jar" << ModJars::Entries{{"litemod.json", R"({"name": "Lite", "version": "1"})"}} << false << 0 << ""
            << "";
        QTest::newRow("no metadata") << "a.jar" << ModJars::Entries{{"a/B.class", "code"}} << false << 0 << ""
                                     << "";
    }
    void walk()
    {
        QFETCH(QString, file);
        QFETCH(ModJars::Entries, entries);
        QFETCH(bool, found);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        QVERIFY(ModJars::write(path, entries));
        Mod mod{QFileInfo(path)};
        QCOMPARE(ModUtils::process(mod), found);
        // The details are compared even when nothing was found; those rows expect loader 0 and
        // empty texts.
        QTEST(int(mod.details().loader.value()), "loader");
        QTEST(mod.details().modId, "modId");
        QTEST(mod.details().version, "version");
    }

    // Jars the zip directory reader does not take are read through libarchive, as they always were.
    void jarsLeftToLibarchiveStillRead_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("otherName");
        using ArchiveFixtures::Format;
        QTest::newRow("zip64") << int(Format::Zip64) << QByteArray() << QByteArray("a/B.class");
        // The offsets in a zip count from the start of the archive, so text put in front shifts
        // each entry away from where the directory says it is.
        QTest::newRow("behind a script") << int(Format::Zip) << QByteArray("#!/bin/sh\nexec java -jar \"$0\"\n") << QByteArray("a/B.class");
        // The byte E9 followed by a dot is no valid UTF-8 sequence.
        QTest::newRow("a name not in UTF-8") << int(Format::Zip) << QByteArray() << QByteArray("a/caf\xe9.class");
    }
    void jarsLeftToLibarchiveStillRead()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, otherName);
        QTemporaryDir dir;
        const QString path = dir.filePath("mod.jar");
        // The other entry goes in first, so the reader has to get past it to reach the metadata.
        ArchiveFixtures::write(
            path, {ArchiveFixtures::makeFile(otherName, "code"), ArchiveFixtures::makeFile("fabric.mod.json", ModJars::fabricModJson())},
            ArchiveFixtures::Format(format));
        // Reads the whole jar, goes back to the start and writes the prefix and the jar over it.
        // The new content is longer than the old, so nothing of the old file is left at the end.
        if (!prefix.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QByteArray jar = file.readAll();
            QVERIFY(file.seek(0));
            QVERIFY(file.write(prefix + jar) == prefix.size() + jar.size());
        }
        // Makes sure that the row really tests the fallback: the zip directory reader must fail at
        // opening, finding or reading. Otherwise the success below would say nothing about
        // libarchive.
        auto directory = TVSZip::ZipDirectory::open(path);
        const auto* metadata = directory ? directory->find("fabric.mod.json") : nullptr;
        QVERIFY(!metadata || !directory->read(*metadata, ModUtils::MetadataReadLimit));
        // Announced for this row alone, since the other two give no such warning and an announced
        // message that does not come fails the test.
        if (!otherName.isValidUtf8())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Reading archive entry header: .*UTF-8"));
        Mod mod{QFileInfo(path)};
        QVERIFY(ModUtils::process(mod));
        QCOMPARE(mod.details().modId, "modid");
    }

    void nestedJarsAreNeverRead()
    {
        QTemporaryDir dir;
        const QByteArray nested = nestedJar(dir);
        QVERIFY(!nested.isEmpty());
        const QString path = dir.filePath("outer.jar");
        // The nested jar stands first and has the id "nested", so looking inside it would show up
        // as the wrong id.
        QVERIFY(ModJars::write(path, {{"META-INF/jars/nested.jar", nested}, {"fabric.mod.json", ModJars::fabricModJson("outer")}}));
        Mod mod{QFileInfo(path)};
        QVERIFY(ModUtils::process(mod));
        QCOMPARE(mod.details().modId, "outer");
    }

    void notArchivesAreNotRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("typeName");
        QTest::newRow("folder") << "extra" << true << "FOLDER";
        QTest::newRow("single file") << "notes.txt" << false << "SINGLEFILE";
    }
    void notArchivesAreNotRead()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(QString, typeName);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(folder ? QDir().mkpath(path) : TestSupport::writeFile(path));
        Mod mod{QFileInfo(path)};
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Invalid type %1 for mod parse task!").arg(typeName)));
        QVERIFY(!ModUtils::process(mod));
        // One announcement covers one message, and validate() has to give the same warning again.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Invalid type %1 for mod parse task!").arg(typeName)));
        QVERIFY(!ModUtils::validate(QFileInfo(path)));
    }

    void validate()
    {
        QTemporaryDir dir;
        const QString mod = dir.filePath("mod.jar");
        QVERIFY(ModJars::write(mod, {{"fabric.mod.json", ModJars::fabricModJson()}}));
        QVERIFY(ModUtils::validate(QFileInfo(mod)));
        // The JSON is well formed and has a name, but without an id the mod is not valid.
        const QString noId = dir.filePath("noid.jar");
        QVERIFY(ModJars::write(noId, {{"fabric.mod.json", R"({"schemaVersion": 1, "name": "Nameless"})"}}));
        QVERIFY(!ModUtils::validate(QFileInfo(noId)));
    }

    // Archives come from strangers: each read is bounded, and what is too large reads as nothing found.
    void oversizedEntriesGiveNothing_data()
    {
        QTest::addColumn<ModJars::Entries>("entries");
        // Five mebibytes of "#" form one long comment, which is valid TOML. Only its size can get
        // the mods.toml row refused.
        const QByteArray comments = QByteArray(5 * 1024 * 1024, '#');
        QTest::newRow("mods.toml") << ModJars::Entries{{"META-INF/mods.toml", ModJars::forgeModsToml("1") + "\n" + comments}};
        // The mods.toml behind the manifest is small and readable, yet the oversized manifest
        // makes the whole mod come out as nothing.
        QTest::newRow("manifest") << ModJars::Entries{{"META-INF/MANIFEST.MF", comments}, {"META-INF/mods.toml", ModJars::forgeModsToml()}};
        QTest::newRow("fabric.mod.json") << ModJars::Entries{
            {"fabric.mod.json", ModJars::fabricModJson() + QByteArray(5 * 1024 * 1024, ' ')}};
        // Unclosed, it would keep the style sheet's lazy pattern busy for a long time.
        QTest::newRow("style sheet") << ModJars::Entries{{"META-INF/nil/mappings.json", "{}"},
                                                         {"a.nilmod.css", "@nilmod {" + QByteArray(100 * 1024, ' ')}};
    }
    void oversizedEntriesGiveNothing()
    {
        QFETCH(ModJars::Entries, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath("bomb.jar");
        QVERIFY(ModJars::write(path, entries));
        // The repeated bytes compress to a small file, so it is the unpacked size of the entry
        // that runs into the limit and not the size of the archive.
        QVERIFY(QFileInfo(path).size() < 512 * 1024);
        Mod mod{QFileInfo(path)};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not parse mod zip: Entry .* is larger than the \\d+ bytes"));
        QVERIFY(!ModUtils::process(mod));
        // A refused archive must leave no half-filled details behind.
        QVERIFY(mod.details().modId.isEmpty());
        QCOMPARE(mod.details().loader.value(), 0);
    }

    void damagedArchives_data()
    {
        // From 0 up this is the length in bytes to keep; a negative value is a divisor, so -2
        // keeps half of the file.
        QTest::addColumn<qint64>("keep");
        QTest::addColumn<bool>("warns");
        QTest::newRow("cut in the middle") << qint64(-2) << true;
        QTest::newRow("only the start") << qint64(30) << true;
        // An empty file is an archive without entries.
        QTest::newRow("empty") << qint64(0) << false;
    }
    void damagedArchives()
    {
        QFETCH(qint64, keep);
        QFETCH(bool, warns);
        QTemporaryDir dir;
        const QString path = dir.filePath("damaged.jar");
        ModJars::Entries entries;
        // Filler, so that the metadata added after the loop lies behind twenty other entries. The
        // letters run from "a" to "t", one for each entry.
        for (int i = 0; i < 20; ++i)
            entries.append({QStringLiteral("a/C%1.class").arg(i), QByteArray(4096, char('a' + i))});
        entries.append({"fabric.mod.json", ModJars::fabricModJson()});
        QVERIFY(ModJars::write(path, entries));
        QFile file(path);
        // Both cuts take away the end of the file, where a zip keeps its central directory.
        QVERIFY(file.resize(keep >= 0 ? keep : file.size() / -keep));
        Mod mod{QFileInfo(path)};
        // The empty file gives no warning, but like the others it yields no mod.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not parse mod zip: .+"));
        QVERIFY(!ModUtils::process(mod));
        QVERIFY(mod.details().modId.isEmpty());
    }

    void icons_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("icon");
        QTest::addColumn<QString>("iconPath");
        QTest::addColumn<QString>("reason");
        QImage small(16, 16, QImage::Format_ARGB32);
        small.fill(Qt::blue);
        // At one byte a pixel this is 17,640,000 bytes once decoded, while the single grey keeps
        // the PNG itself small.
        QImage huge(4200, 4200, QImage::Format_Grayscale8);
        huge.fill(Qt::gray);
        QTest::newRow("png") << "a.jar" << pngOf(small) << "icon.png"
                             << "";
        QTest::newRow("missing entry") << "a.jar" << pngOf(small) << "other.png"
                                       << "Failed to set 'other.png' as current file in zip archive";
        QTest::newRow("not an image") << "a.jar" << QByteArray("not a picture") << "icon.png"
                                      << "invalid png image";
        QTest::newRow("larger than the decoding limit") << "a.jar" << pngOf(huge) << "icon.png"
                                                        << "invalid png image";
        // The archive holds a good icon, but the kind of mod alone rules it out.
        QTest::newRow("litemod") << "a.litemod" << pngOf(small) << "icon.png"
                                 << "litemods do not have icons";
        // The content is a zip here as well; the suffix makes it a single file, which is refused
        // before any icon is looked for.
        QTest::newRow("single file") << "a.txt" << pngOf(small) << "icon.png"
                                     << "Invalid type for mod, can not load icon.";
    }
    void icons()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, icon);
        QFETCH(QString, iconPath);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        // The entry has the same name in each row, so a row asks for a missing icon by giving
        // another path.
        QVERIFY(ModJars::write(path, {{"icon.png", icon}}));
        const Mod mod{QFileInfo(path)};
        // Qt's own image reader warns first in this row, in addition to the warning from ModUtils
        // announced next.
        if (QByteArray(QTest::currentDataTag()) == "larger than the decoding limit")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("exceeds the current allocation limit"));
        if (!reason.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Mod at %1 does not have a valid icon: %2").arg(path, reason)));
        const QImage image = ModUtils::loadIconFile(mod.type(), path, iconPath);
        // The image is null exactly when a reason is expected, so a failure cannot pass with a
        // warning and a picture together.
        QCOMPARE(image.isNull(), !reason.isEmpty());
        if (reason.isEmpty())
            QCOMPARE(image.size(), QSize(16, 16));
    }
};

// QImage works without a GUI application, so this test can run guiless although it writes and
// reads pictures.
QTEST_GUILESS_MAIN(ModUtilsTest)
#include "ModUtilsTest.moc"
