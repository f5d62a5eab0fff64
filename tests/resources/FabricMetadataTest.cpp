/*
 * Checks how the metadata of Fabric, Quilt and LiteLoader mods is turned into ModDetails. Most
 * tests hand JSON bytes straight to a reader and compare the fields it returns; the last one goes
 * through archives on disk and processLitemod. Table-driven tests cover the fallbacks for names,
 * icons, versions and dependencies. Others pin what is left of the details when the input is
 * malformed, since the readers still return a result then. The tests share no state, so each can
 * run alone.
 */
#include "resources/FabricMetadata.h"

#include "ModJars.h"
#include "resources/Mod.h"

#include <QTemporaryDir>
#include <QTest>

class FabricMetadataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fabricExampleMod()
    {
        const ModDetails details = ModUtils::ReadFabricModInfo(ModJars::fabricModJson());
        QCOMPARE(details.loader, ModLoaderType::Fabric);
        QCOMPARE(details.modId, "modid");
        QCOMPARE(details.name, "Example mod");
        QCOMPARE(details.version, "1.0.0");
        QCOMPARE(details.authors, QStringList{"Me!"});
        QCOMPARE(details.homepage, "https://fabricmc.net/");
        QCOMPARE(details.licenses.size(), 1);
        QCOMPARE(details.licenses.first().id, "CC0-1.0");
        QCOMPARE(details.iconFile, "assets/modid/icon.png");
        // "java" is no mod of a folder, but it is a dependency like any other.
        QCOMPARE(details.dependencies, QStringList{"java"});
    }

    void fabricFields_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("authors");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QStringList>("dependencies");
        // Without schemaVersion the reader stops after the basic fields: the authors and the icon
        // are in this JSON, yet are expected empty.
        QTest::newRow("no schema: only the first fields")
            << QByteArray(R"({"id": "a", "name": "A", "authors": ["x"], "icon": "i.png"})") << "A" << QStringList() << "" << QStringList();
        QTest::newRow("no name: the id") << QByteArray(R"({"schemaVersion": 1, "id": "a"})") << "a" << QStringList() << "" << QStringList();
        // An entry that is neither text nor an object with a name is kept as an empty author, so
        // three entries in give three out.
        QTest::newRow("authors in array order") << QByteArray(R"({"schemaVersion": 1, "id": "a", "authors": [{"name": "P"}, "Q", 3]})")
                                                << "a" << QStringList{"P", "Q", ""} << "" << QStringList();
        // Widths are compared as numbers, taken from the part before any "x": 16, 128 and 32, so
        // "128" wins. Compared as text, "32x32" would come out largest.
        QTest::newRow("widest icon") << QByteArray(R"({"schemaVersion": 1, "id": "a", "icon": {"16": "s", "128": "l", "32x32": "m"}})")
                                     << "a" << QStringList() << "l" << QStringList();
        // Both keys mean a width of 64. The tie goes to "64", which sorts before "64x64", so the
        // choice does not depend on the order in the file.
        QTest::newRow("equal widths: smallest key") << QByteArray(R"({"schemaVersion": 1, "id": "a", "icon": {"64x64": "b", "64": "a"}})")
                                                    << "a" << QStringList() << "a" << QStringList();
        // When no key yields a width, an icon is still chosen instead of leaving the field empty.
        QTest::newRow("no width: first value") << QByteArray(R"({"schemaVersion": 1, "id": "a", "icon": {"small": "s"}})") << "a"
                                               << QStringList() << "s" << QStringList();
        // The loader, the game and fabric-api are left out. The key "fabric" is a different id and
        // stays, so the filter has to match whole names.
        QTest::newRow("depends without the loader's own") << QByteArray(R"({"schemaVersion": 1, "id": "a",
 "depends": {"fabricloader": "*", "minecraft": "*", "fabric-api": "*", "fabric": "*", "sodium": "*"}})")
                                                          << "a" << QStringList() << "" << QStringList{"fabric", "sodium"};
        // The JSON breaks off after the key. The reader must return normally, with the loader set
        // and the other checked fields empty.
        QTest::newRow("not JSON: only the loader") << QByteArray("{\"id\": ") << "" << QStringList() << "" << QStringList();
    }
    void fabricFields()
    {
        QFETCH(QByteArray, json);
        const ModDetails details = ModUtils::ReadFabricModInfo(json);
        // Holds for every row, including the one that is not JSON, so the loader cannot depend on
        // successful parsing.
        QCOMPARE(details.loader, ModLoaderType::Fabric);
        // QTEST compares with the named column of the current row, so the expected values need no
        // QFETCH.
        QTEST(details.name, "name");
        QTEST(details.authors, "authors");
        QTEST(details.iconFile, "icon");
        QTEST(details.dependencies, "dependencies");
    }

    void fabricLicences()
    {
        // A plain string becomes the license's name, and an object fills the separate fields. The
        // number 5 is dropped, so three entries give two licenses, unlike the authors above, where
        // a number leaves an empty entry.
        const ModDetails details = ModUtils::ReadFabricModInfo(
            "{\"schemaVersion\": 1, \"id\": \"a\", \"license\": [\"MIT\", {\"name\": \"Custom\", \"id\": \"LicenseRef-C\", \"url\": "
            "\"https://c.org\", \"description\": \"Mine\"}, 5]}");
        QCOMPARE(details.licenses.size(), 2);
        QCOMPARE(details.licenses.at(0).name, "MIT");
        QCOMPARE(details.licenses.at(1).id, "LicenseRef-C");
        QCOMPARE(details.licenses.at(1).url, "https://c.org");
        QCOMPARE(details.licenses.at(1).description, "Mine");
    }

    void quiltTemplate()
    {
        const ModDetails details = ModUtils::ReadQuiltModInfo(ModJars::quiltModJson());
        QCOMPARE(details.loader, ModLoaderType::Quilt);
        QCOMPARE(details.modId, "example_mod");
        QCOMPARE(details.version, "1.0.0");
        QCOMPARE(details.name, "Mod Name");
        // The names are the keys of the contributors object, as in the "C": "Owner" pair further
        // down, and are expected in alphabetical order.
        QCOMPARE(details.authors, (QStringList{"Another", "Your name here"}));
        QCOMPARE(details.homepage, "https://example.com/");
        QCOMPARE(details.issueTracker, "https://github.com/example/issues");
        QCOMPARE(details.licenses.first().name, "CC0-1.0");
        QCOMPARE(details.iconFile, "assets/example_mod/icon.png");
        QCOMPARE(details.dependencies, QStringList{"quilted_fabric_api"});
    }

    void quiltFields_data()
    {
        QTest::addColumn<QByteArray>("loader");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QStringList>("dependencies");
        // Differs from the Fabric reader: keys that are bare numbers give no icon here, while
        // Fabric accepts "128".
        QTest::newRow("icon widths without a square key")
            << QByteArray(R"("metadata": {"icon": {"32": "s", "64": "l"}})") << "" << QStringList();
        // The square key is taken, and the bare "16" beside it does no harm.
        QTest::newRow("square key") << QByteArray(R"("metadata": {"icon": {"64x64": "l", "16": "s"}})") << "l" << QStringList();
        QTest::newRow("no width: first value") << QByteArray(R"("metadata": {"icon": {"large": "x"}})") << "x" << QStringList();
        // Of five entries only sodium remains. The optional modmenu, minecraft, quilt_base and the
        // nested array are all left out.
        QTest::newRow("depends")
            << QByteArray(
                   R"("depends": ["quilt_base", {"id": "sodium"}, {"id": "modmenu", "optional": true}, {"id": "minecraft"}, ["a", "b"]])")
            << "" << QStringList{"sodium"};
    }
    void quiltFields()
    {
        QFETCH(QByteArray, loader);
        // The row's text is spliced in after a comma, and the two closing braces follow it. Each
        // row must therefore hold at least one complete member without a trailing comma, or the
        // JSON would not parse.
        const ModDetails details =
            ModUtils::ReadQuiltModInfo(R"({"schema_version": 1, "quilt_loader": {"id": "q", "version": "1", )" + loader + "}}");
        QCOMPARE(details.modId, "q");
        // No row gives a name, so the id has to stand in for it.
        QCOMPARE(details.name, "q");
        QTEST(details.iconFile, "icon");
        QTEST(details.dependencies, "dependencies");
    }

    void quiltFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("modId");
        // An empty warning column means that none is expected: an unsupported schema yields empty
        // details, not an error.
        QTest::newRow("schema 2: empty, silently")
            << QByteArray(R"({"schema_version": 2, "quilt_loader": {"id": "q", "version": "1"}})") << ""
            << "";
        QTest::newRow("no loader object") << QByteArray(R"({"schema_version": 1})")
                                          << "Unable to parse mod info: Quilt mod info is not an object"
                                          << "";
        QTest::newRow("numeric id") << QByteArray(R"({"schema_version": 1, "quilt_loader": {"id": 5, "version": "1"}})")
                                    << "Unable to parse mod info: Mod ID is not a string"
                                    << "";
        QTest::newRow("top level not an object") << QByteArray("[]") << "Unable to parse mod info: quilt.mod.json is not an object"
                                                 << "";
    }
    void quiltFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, warning);
        // The expectation has to be registered before the reader runs, and Qt Test fails the case
        // if the message never comes. This proves that the warning was really written.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        const ModDetails details = ModUtils::ReadQuiltModInfo(json);
        QCOMPARE(details.loader, ModLoaderType::Quilt);
        QTEST(details.modId, "modId");
    }

    // Pins the order in which the reader works. It takes id, version, name, description and
    // contributors, then stops at the numeric homepage. The issue tracker, license, icon and
    // dependencies are valid here but come later, so they stay empty. Moving a field to the other
    // side of the homepage in the reader would break this test.
    void quiltNumericHomepageKeepsTheEarlierFields()
    {
        QTest::ignoreMessage(QtWarningMsg, "Unable to parse mod info: Value is not a string");
        const ModDetails details = ModUtils::ReadQuiltModInfo(
            "{\"schema_version\": 1, \"quilt_loader\": {\"id\": \"q\", \"version\": \"2\", \"metadata\": {\"name\": \"Q\", "
            "\"description\": \"D\", \"contributors\": {\"C\": \"Owner\"}, \"contact\": {\"homepage\": 7, \"issues\": \"https://i\"}, "
            "\"license\": \"MIT\", \"icon\": \"i.png\"}, \"depends\": [\"dep\"]}}");
        QCOMPARE(details.modId, "q");
        QCOMPARE(details.version, "2");
        QCOMPARE(details.name, "Q");
        QCOMPARE(details.description, "D");
        QCOMPARE(details.authors, QStringList{"C"});
        QVERIFY(details.homepage.isEmpty());
        QVERIFY(details.issueTracker.isEmpty());
        QVERIFY(details.licenses.isEmpty());
        QVERIFY(details.iconFile.isEmpty());
        QVERIFY(details.dependencies.isEmpty());
    }

    void liteModInfo_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("authors");
        // The revision is used because the version key is absent. The author text is kept whole,
        // so "A, B" is one author and not two.
        QTest::newRow("revision without version")
            << QByteArray(R"({"name": "L", "revision": "42", "author": "A, B"})") << "42" << QStringList{"A, B"};
        // The presence of the version key decides, not its content: an empty version is kept
        // although a revision exists. An empty author gives an empty list, not a list with one
        // empty name.
        QTest::newRow("empty version wins over revision")
            << QByteArray(R"({"name": "L", "version": "", "revision": "42", "author": ""})") << "" << QStringList();
    }
    void liteModInfo()
    {
        QFETCH(QByteArray, json);
        const ModDetails details = ModUtils::ReadLiteModInfo(json);
        QCOMPARE(details.loader, ModLoaderType::LiteLoader);
        // This format is read without a separate id, so the name serves as both.
        QCOMPARE(details.modId, "L");
        QCOMPARE(details.name, "L");
        QTEST(details.version, "version");
        QTEST(details.authors, "authors");
    }

    void litemodArchive()
    {
        // The directory and the archives in it are deleted when this object goes out of scope, so
        // it must outlive the mods made from them.
        QTemporaryDir dir;
        const QString path = dir.filePath("voxel.litemod");
        QVERIFY(ModJars::write(path, {{"litemod.json",
                                       "{\"name\": \"Voxel\", \"version\": \"1.2\", \"mcversion\": \"1.12.2\", \"description\": \"Maps.\", "
                                       "\"url\": \"https://voxel.org\"}"}}));
        Mod mod{QFileInfo(path)};
        QVERIFY(ModUtils::processLitemod(mod));
        QCOMPARE(mod.details().modId, "Voxel");
        QCOMPARE(mod.details().mcVersion, "1.12.2");
        QCOMPARE(mod.details().homepage, "https://voxel.org");

        const QString empty = dir.filePath("empty.litemod");
        QVERIFY(ModJars::write(empty, {{"other.json", "{}"}}));
        Mod without{QFileInfo(empty)};
        // Details are set beforehand so that the failure can be seen to leave them alone. On a
        // fresh mod the last comparison could not tell untouched details from cleared ones.
        without.setDetails(mod.details());
        QVERIFY(!ModUtils::processLitemod(without));
        QCOMPARE(without.details().modId, "Voxel");
    }
};

QTEST_GUILESS_MAIN(FabricMetadataTest)
#include "FabricMetadataTest.moc"
