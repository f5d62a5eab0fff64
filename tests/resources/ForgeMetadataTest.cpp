/*
 * Feeds literal mods.toml, mcmod.info and version properties text to the ModUtils readers and
 * compares the ModDetails they return. Slots ending in _data fill a table of rows, and Qt Test
 * then runs the slot of the same name once per row. Input that can't be read is expected to give
 * details with a loader value of 0 and an empty modId.
 */
#include "resources/ForgeMetadata.h"

#include "ModJars.h"

#include <QTest>

Q_DECLARE_METATYPE(ModDetails)

class ForgeMetadataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modsTomlOfTheTemplate()
    {
        const ModDetails details = ModUtils::ReadMCModTOML(ModJars::forgeModsToml());
        QCOMPARE(details.loader, ModLoaderType::Forge);
        QCOMPARE(details.modId, "examplemod");
        // The placeholder comes back unexpanded, since the reader is given nothing but the TOML
        // text.
        QCOMPARE(details.version, "${file.jarVersion}");
        QCOMPARE(details.name, "Example Mod");
        // The line break at the end of the description is kept, not trimmed.
        QCOMPARE(details.description, "An example mod.\n");
        // One string stays one author: it isn't split at the comma, so the list has a single
        // element.
        QCOMPARE(details.authors, QStringList{"Alice, Bob"});
        QCOMPARE(details.homepage, "http://example.com/examplemod");
        QCOMPARE(details.issueTracker, "https://github.com/example/examplemod/issues");
        // The size is checked first because QCOMPARE leaves the slot on failure, and first() must
        // not be called on an empty list.
        QCOMPARE(details.licenses.size(), 1);
        QCOMPARE(details.licenses.first().name, "All rights reserved");
        QCOMPARE(details.iconFile, "examplemod.png");
        // Forge and the game are never dependencies.
        QVERIFY(details.dependencies.isEmpty());
    }

    void modsTomlDependencies_data()
    {
        QTest::addColumn<QByteArray>("dependencies");
        QTest::addColumn<QStringList>("expected");
        // An entry counts if its type is exactly "required" or its mandatory flag is true. Of
        // these five, "typed" passes by its type and "mandatory" by its flag, while "REQUIRED" in
        // capitals doesn't match.
        QTest::newRow("type required or mandatory true") << QByteArray(R"(
[[dependencies.a]]
modId="typed"
type="required"
[[dependencies.a]]
modId="mandatory"
mandatory=true
[[dependencies.a]]
modId="optional"
mandatory=false
[[dependencies.a]]
modId="typed-optional"
type="optional"
[[dependencies.a]]
modId="capital-type"
type="REQUIRED"
)") << QStringList{"typed", "mandatory"};
        // Ids are compared with their case, so "minecraft" is dropped and "Minecraft" stays. An
        // empty id is dropped even when it is mandatory.
        QTest::newRow("loader and game ids skipped") << QByteArray(R"(
[[dependencies.a]]
modId=""
mandatory=true
[[dependencies.a]]
modId="forge"
mandatory=true
[[dependencies.a]]
modId="neoforge"
type="required"
[[dependencies.a]]
modId="minecraft"
type="required"
[[dependencies.a]]
modId="Minecraft"
type="required"
)") << QStringList{"Minecraft"};
        // Nothing is keyed by the mod's own id "a", so the table under another id is used instead.
        QTest::newRow("table keyed by another id") << QByteArray(R"(
[[dependencies.other]]
modId="jei"
mandatory=true
)") << QStringList{"jei"};
        // "0first" sorts before "a", so taking whichever table comes first would give "wrong". The
        // table of the mod's own id wins and the other isn't merged into it.
        QTest::newRow("own id before others") << QByteArray(R"(
[[dependencies.0first]]
modId="wrong"
mandatory=true
[[dependencies.a]]
modId="right"
mandatory=true
)") << QStringList{"right"};
        // Here dependencies is itself the array, without a level of mod ids in between.
        QTest::newRow("top-level array of tables") << QByteArray(R"(
[[dependencies]]
modId="geckolib"
type="required"
)") << QStringList{"geckolib"};
        // The string and the number are skipped without ending the loop, so the table after them
        // is still found.
        QTest::newRow("non-table elements ignored") << QByteArray(R"(
[dependencies]
a = [ "x", 1, { modId = "y", mandatory = true } ]
)") << QStringList{"y"};
    }
    void modsTomlDependencies()
    {
        QFETCH(QByteArray, dependencies);
        // The mod's id has to be "a", because the rows key their own tables by it. Headers in the
        // appended text are absolute in TOML, so they leave the [[mods]] entry again.
        const ModDetails details = ModUtils::ReadMCModTOML("[[mods]]\nmodId=\"a\"\nversion=\"1\"\n" + dependencies);
        QTEST(details.dependencies, "expected");
    }

    void modsTomlKeysAtTopLevelOrInTheEntry_data()
    {
        QTest::addColumn<QByteArray>("top");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("homepage");
        QTest::newRow("top level first") << QByteArray("logoFile=\"top.png\"\ndisplayURL=\"https://top\"")
                                         << QByteArray("logoFile=\"entry.png\"\ndisplayURL=\"https://entry\"") << "top.png"
                                         << "https://top";
        QTest::newRow("entry when absent at the top")
            << QByteArray() << QByteArray("logoFile=\"entry.png\"\ndisplayURL=\"ftp://entry\"") << "entry.png"
            << "ftp://entry";
        // The name of the key outranks its place: iconFile in the entry beats logoFile at the top
        // level, although the top level otherwise goes first.
        QTest::newRow("iconFile before logoFile")
            << QByteArray("logoFile=\"logo.png\"") << QByteArray("iconFile=\"icon.png\"") << "icon.png"
            << "";
        // A value of the wrong type doesn't hide the entry's: logoFile=1 falls through to
        // "entry.png". With no displayURL in the entry, the homepage stays empty.
        QTest::newRow("values that are not strings are absent")
            << QByteArray("logoFile=1\ndisplayURL=true") << QByteArray("logoFile=\"entry.png\"") << "entry.png"
            << "";
    }
    void modsTomlKeysAtTopLevelOrInTheEntry()
    {
        QFETCH(QByteArray, top);
        QFETCH(QByteArray, entry);
        // The top-level keys must stand before the first [[mods]] header, since TOML gives keys
        // after a header to that table. The second entry shows that only the first one is read.
        const ModDetails details = ModUtils::ReadMCModTOML(top + "\n[[mods]]\nmodId=\"a\"\n" + entry + "\n[[mods]]\nmodId=\"second\"\n");
        QCOMPARE(details.modId, "a");
        QTEST(details.iconFile, "icon");
        QTEST(details.homepage, "homepage");
    }

    void brokenModsToml_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("warning");
        // An empty warning means that the row demands no particular message.
        QTest::newRow("not TOML") << QByteArray("[[mods]\nmodId=") << "";
        QTest::newRow("no mods array") << QByteArray("modLoader=\"javafml\"") << "Corrupted mods.toml? Couldn't find [[mods]] array!";
        QTest::newRow("mods not an array") << QByteArray("mods=\"x\"") << "Corrupted mods.toml? Couldn't find [[mods]] array!";
        QTest::newRow("empty array") << QByteArray("mods=[]") << "Corrupted mods.toml? [[mods]] didn't have an element at index 0!";
        QTest::newRow("first not a table") << QByteArray("mods=[1]") << "Corrupted mods.toml? [[mods]] was not a table!";
        // toml++ reads dotted parts recursively: tens of thousands of them overflow the stack.
        QTest::newRow("deeply dotted header") << "[" + QByteArray("a.").repeated(50000) + "b]\n[[mods]]\nmodId=\"a\"\n"
                                              << "";
        // The id stands before the deep key, yet modId is expected to be empty: the whole text is
        // refused, not just the part after the key.
        QTest::newRow("deeply dotted key") << "[[mods]]\nmodId=\"a\"\n" + QByteArray("a.").repeated(50000) + "b=1\n"
                                           << "";
        // Quoted parts count towards the depth like bare ones, also inside an inline table.
        QTest::newRow("deeply dotted quoted key") << "[[mods]]\nmodId=\"a\"\nx={" + QByteArray("'a'.").repeated(50000) + "b=1}\n"
                                                  << "";
    }
    void brokenModsToml()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, warning);
        // ignoreMessage() also fails the test when the message doesn't arrive, so it is called
        // only for rows that name one.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        const ModDetails details = ModUtils::ReadMCModTOML(contents);
        QCOMPARE(details.loader.value(), 0);
        QVERIFY(details.modId.isEmpty());
    }

    // Dots in strings and comments are no key's parts.
    void dotsOutsideKeysAreRead()
    {
        // Twice as many dots as the refused rows above have, so counting dots without regard to
        // strings and comments would refuse this text.
        const QByteArray dots = QByteArray(".").repeated(100000);
        // The dots stand in a comment, a multi-line string and a plain string, next to short
        // dotted keys that must still be accepted.
        const ModDetails details = ModUtils::ReadMCModTOML("# " + dots + "\n[[mods]]\nmodId=\"a\"\ndescription='''" + dots +
                                                           "'''\n[a.b.c]\nx.y = \"" + dots + "\"\n");
        QCOMPARE(details.modId, QStringLiteral("a"));
        QCOMPARE(details.description, QString::fromLatin1(dots));
    }

    void mcmodInfoVersionOne()
    {
        const ModDetails details = ModUtils::ReadMCModInfo(
            "[{\"modid\": \"mod_Example\", \"name\": \"Example Mod\", \"description\": \"Old.\", \"version\": \"1.0\","
            " \"url\": \" example.com \", \"authorList\": [\"A\"], \"authors\": [\"B\"], \"logoFile\": \"logo.png\","
            " \"requiredMods\": [\"Forge\", \"mod_MinecraftForge\", \"after:mod_Foo@[1,)\", \"before:Forge@[10,)\", \"Bar\"],"
            " \"dependencies\": [\"Baz\"]}, {\"modid\": \"second\"}]");
        QCOMPARE(details.loader, ModLoaderType::Forge);
        // The "mod_" prefix is cut from the id.
        QCOMPARE(details.modId, "Example");
        // This reader drops the name "Example Mod", which the mods.toml reader keeps.
        QVERIFY(details.name.isEmpty());
        QCOMPARE(details.version, "1.0");
        QCOMPARE(details.description, "Old.");
        QCOMPARE(details.homepage, "http://example.com");
        // authorList goes before authors; the next test has an empty authorList and gets authors.
        QCOMPARE(details.authors, QStringList{"A"});
        QCOMPARE(details.iconFile, "logo.png");
        // "Forge" and "mod_MinecraftForge" are dropped as written. "after:mod_Foo@[1,)" loses its
        // order word, prefix and range and becomes "Foo"; "before:Forge@[10,)" becomes "Forge" in
        // the same way and is kept. "Baz" is missing because requiredMods is used before
        // dependencies.
        QCOMPARE(details.dependencies, (QStringList{"Foo", "Forge", "Bar"}));
    }

    void mcmodInfoVersionTwo()
    {
        const QByteArray contents = R"({"modListVersion": 2, "modList": [{"modid": "two", "name": "Two", "authorList": [], "authors": ["B"],
 "url": "https://two.org", "dependencies": ["Dep"]}]})";
        const ModDetails details = ModUtils::ReadMCModInfo(contents);
        QCOMPARE(details.modId, "two");
        QCOMPARE(details.name, "Two");
        QCOMPARE(details.homepage, "https://two.org");
        QCOMPARE(details.authors, QStringList{"B"});
        QCOMPARE(details.dependencies, QStringList{"Dep"});
    }

    void mcmodInfoOfAnotherListVersionIsReadAfterWarnings()
    {
        const QByteArray contents = R"({"modListVersion": 1, "modList": [{"modid": "one"}]})";
        // A list version other than 2 only warns, and the list is still read. The last of the
        // three messages is the input itself, so it must match byte for byte.
        QTest::ignoreMessage(QtWarningMsg, R"(The value of 'modListVersion' is "1" (expected "2")! The file may be corrupted.)");
        QTest::ignoreMessage(QtWarningMsg, "The contents of 'mcmod.info' are as follows:");
        QTest::ignoreMessage(QtWarningMsg, contents.constData());
        QCOMPARE(ModUtils::ReadMCModInfo(contents).modId, "one");
    }

    void unreadableMcmodInfo_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("not JSON") << QByteArray("[{\"modid\": ");
        // Only the first element is looked at, so the readable object after it changes nothing.
        QTest::newRow("first element not an object") << QByteArray("[\"x\", {\"modid\": \"a\"}]");
        QTest::newRow("empty array") << QByteArray("[]");
        QTest::newRow("list not an array") << QByteArray("{\"modinfoversion\": 2, \"modlist\": {}}");
    }
    void unreadableMcmodInfo()
    {
        QFETCH(QByteArray, contents);
        const ModDetails details = ModUtils::ReadMCModInfo(contents);
        QCOMPARE(details.loader.value(), 0);
        QVERIFY(details.modId.isEmpty());
    }

    void forgeVersionProperties_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("version");
        QTest::newRow("universal jar")
            << QByteArray("forge.major.number=14\nforge.minor.number=23\nforge.revision.number=5\nforge.build.number=2860\n")
            << "14.23.5.2860";
        QTest::newRow("missing parts are 0") << QByteArray("forge.major.number=10\nforge.minor.number=13\n") << "10.13.0.0";
    }
    void forgeVersionProperties()
    {
        QFETCH(QByteArray, contents);
        const ModDetails details = ModUtils::ReadForgeInfo(contents);
        QCOMPARE(details.loader, ModLoaderType::Forge);
        // Id and name are the same for both rows, whatever the properties hold.
        QCOMPARE(details.modId, "Forge");
        QCOMPARE(details.name, "Minecraft Forge");
        QVERIFY(details.homepage.startsWith("http://"));
        QTEST(details.version, "version");
    }
};

QTEST_GUILESS_MAIN(ForgeMetadataTest)
#include "ForgeMetadataTest.moc"
