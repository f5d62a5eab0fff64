// The ATLauncher version manifest reader: keyword mappings, the Forge jar turned into a loader mod,
// lenient optional groups, and the first failure as the error.

#include "TestSupport.h"
#include "modpacks/atlauncher/PackVersion.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace ATLauncher;

namespace {

// Splices the members into the text after two fixed keys and parses the whole. They must be
// comma-separated JSON pairs without outer braces: "mods": [] gives an object with version,
// minecraft and mods. Text that does not parse becomes an empty object here, not an error, so a
// typo in a row shows up only in what the loader then reports.
QJsonObject manifest(const QByteArray& members)
{
    // The brace stays open until the return, so that the members land inside the same object.
    QByteArray json = R"({"version": "1.0", "minecraft": "1.12.2")";
    // Without members the comma has to go too, since JSON allows no trailing comma.
    if (!members.isEmpty())
        json += ", " + members;
    return QJsonDocument::fromJson(json + "}").object();
}

// Gives a mods array with one entry that already has the common keys. The fixed text ends in a
// comma, so the members must not be empty.
QByteArray modWith(const QByteArray& members)
{
    return R"("mods": [{"name": "A", "version": "1", "url": "a.jar", "file": "a.jar", "download": "server", )" + members + "}]";
}

}  // namespace

// The slots with a _data partner are tables: Qt Test runs the partner first and then the slot once
// for each row. All of them go through manifest() and loadVersion(), whose result holds either the
// version or the error text.
class AtlPackVersionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failures_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("error");
        // The first element is accepted and the second stops the read. An array element has no
        // key, so the message says "Value" instead of naming "depends".
        QTest::newRow("depends with a number") << modWith(R"("type": "mods", "depends": ["a", 1])") << "Value is not a string";
        QTest::newRow("quilt loader") << QByteArray(R"("loader": {"type": "quilt", "metadata": {}})") << "Unknown loader: quilt";
        QTest::newRow("liteloader loader") << QByteArray(R"("loader": {"type": "liteloader", "metadata": {}})")
                                           << "Unknown loader: liteloader";
        // Loader types are matched by exact case: "forge" is read in loaders(), while this
        // spelling is an error.
        QTest::newRow("capital Forge") << QByteArray(R"("loader": {"type": "Forge", "metadata": {}})") << "Unknown loader: Forge";
        // An empty type means no loader, yet the metadata object is still required beside it.
        QTest::newRow("loader without metadata")
            << QByteArray(R"("loader": {"type": ""})") << "'metadata' is missing from its parent object";
        // Two checks follow each other: 10.5 is a number and fails only as not whole, while the
        // text "10" in the next row already fails as not a number.
        QTest::newRow("fractional filesize") << QByteArray(R"("configs": {"filesize": 10.5, "sha1": "x"})")
                                             << "'filesize' is not an integer";
        QTest::newRow("text filesize") << QByteArray(R"("configs": {"filesize": "10", "sha1": "x"})") << "'filesize' is not a double";
        // A wrong value inside the colours object is an error, although colours that are no object
        // at all are tolerated, as leastManifestAndLenientGroups() shows.
        QTest::newRow("numeric colour") << QByteArray(R"("colours": {"red": 5})") << "colour is not a string";
        QTest::newRow("decomp without file") << modWith(R"("type": "decomp", "decompType": "mods")")
                                             << "'decompFile' is missing from its parent object";
        // The mods get no such leniency: when the key is there, it must hold an array.
        QTest::newRow("mods not an array") << QByteArray(R"("mods": {})") << "'mods' is not an array";
    }
    void failures()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, error);
        const auto version = loadVersion(manifest(members));
        // A failed QVERIFY leaves the slot, so error() is read only from a result that holds no
        // value.
        QVERIFY(!version);
        QCOMPARE(version.error(), error);
    }

    // The expected type travels as int, which QCOMPARE can print when a row fails. typeText is
    // checked beside it because the two can carry different information.
    void modKeywords_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typeText");
        // Both spellings give the same type, but typeText keeps the spelling that was read.
        QTest::newRow("depandency") << modWith(R"("type": "depandency")") << int(ModType::Dependency) << "depandency";
        QTest::newRow("dependency") << modWith(R"("type": "dependency")") << int(ModType::Dependency) << "dependency";
        // An unmatched keyword is no failure, unlike an unknown loader: the type becomes Unknown
        // and the text survives in typeText.
        QTest::newRow("capital Mods") << modWith(R"("type": "Mods")") << int(ModType::Unknown) << "Mods";
        QTest::newRow("other jar") << modWith(R"("type": "jar")") << int(ModType::Jar) << "jar";
        QTest::newRow("millenaire") << modWith(R"("type": "millenaire")") << int(ModType::Millenaire) << "millenaire";
        // A jar entry with this name becomes Forge, and typeText is rewritten to "forge", so
        // typeText is not always what the manifest said. The row before shows a plain jar staying
        // Jar.
        QTest::newRow("forge jar")
            << QByteArray(
                   R"("mods": [{"name": "Minecraft Forge", "version": "1", "url": "f.jar", "file": "f.jar", "download": "server", "type": "jar"}])")
            << int(ModType::Forge) << "forge";
    }
    void modKeywords()
    {
        QFETCH(QByteArray, members);
        const auto version = loadVersion(manifest(members));
        QVERIFY2(version, qPrintable(TestSupport::errorOf(version)));
        QFETCH(int, type);
        QFETCH(QString, typeText);
        QCOMPARE(int(version->mods.at(0).type), type);
        QCOMPARE(version->mods.at(0).typeText, typeText);
    }

    // Checks the values that are converted or filled in for one mod, beyond the plain copies.
    void modFields()
    {
        const auto version = loadVersion(manifest(modWith(
            R"("type": "extract", "extractTo": "mods", "extractFolder": "%s%mods%s%", "library": true, "depends": ["B"], "download": "browser")")));
        QVERIFY2(version, qPrintable(TestSupport::errorOf(version)));
        const VersionMod& mod = version->mods.at(0);
        // Each "%s%" stands for a slash, so "%s%mods%s%" turns into "/mods/".
        QCOMPARE(mod.extractFolder, QStringLiteral("/mods/"));
        QCOMPARE(mod.extractTo, ModType::Mods);
        // md5, description and client are not in the entry; they default to empty texts and false.
        QVERIFY(mod.md5.isEmpty());
        QVERIFY(mod.description.isEmpty());
        QVERIFY(!mod.client);
        // The entry has no member about being hidden, but its library member is true, and that is
        // enough to list it as hidden.
        QVERIFY(mod.listedHidden);
        QCOMPARE(mod.depends, QStringList{"B"});
    }

    // The metadata key that holds the version depends on the loader. Where a row has both keys,
    // the wrong one holds "x", so reading it would fail the comparison.
    void loaders_data()
    {
        QTest::addColumn<QByteArray>("loader");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("loaderVersion");
        // Fabric takes "loader", giving 0.14; forge in the next row takes "version", giving 14.23.
        QTest::newRow("fabric") << QByteArray(R"({"type": "fabric", "metadata": {"loader": "0.14", "version": "x"}})")
                                << int(ModLoaderType::Fabric) << "0.14";
        QTest::newRow("forge") << QByteArray(R"({"type": "forge", "choose": true, "metadata": {"version": "14.23", "loader": "x"}})")
                               << int(ModLoaderType::Forge) << "14.23";
        QTest::newRow("neoforge") << QByteArray(R"({"type": "neoforge", "metadata": {"version": "20.4"}})") << int(ModLoaderType::NeoForge)
                                  << "20.4";
        // No loader is type 0 with an empty version, the same state as a manifest without the
        // loader key.
        QTest::newRow("none") << QByteArray(R"({"type": "", "metadata": {}})") << 0 << "";
    }
    void loaders()
    {
        QFETCH(QByteArray, loader);
        const auto version = loadVersion(manifest(R"("loader": )" + loader));
        QVERIFY2(version, qPrintable(TestSupport::errorOf(version)));
        QFETCH(int, type);
        QFETCH(QString, loaderVersion);
        QCOMPARE(int(version->loader.type.value()), type);
        QCOMPARE(version->loader.version, loaderVersion);
    }

    void leastManifestAndLenientGroups()
    {
        auto version = loadVersion(manifest({}));
        QVERIFY2(version, qPrintable(TestSupport::errorOf(version)));
        QCOMPARE(version->minecraft, QStringLiteral("1.12.2"));
        QVERIFY(!version->noConfigs && version->mods.isEmpty() && version->libraries.isEmpty());
        QCOMPARE(version->configs.filesize, 0);
        QVERIFY(version->configs.sha1.isEmpty());
        QCOMPARE(version->loader.type.value(), 0);

        // Three groups of the wrong JSON kind, an array, a text and a number, stand beside two
        // good ones. The load must succeed and still read the good ones.
        version = loadVersion(manifest(R"("colours": ["red"], "messages": "x", "keeps": 4,)"
                                       R"( "deletes": {"files": [{"base": "root", "target": "a.txt"}]}, "warnings": {"w": "Careful"})"));
        QVERIFY2(version, qPrintable(TestSupport::errorOf(version)));
        QVERIFY(version->colours.isEmpty());
        QCOMPARE(version->deletes.files.size(), 1);
        QCOMPARE(version->deletes.files.at(0).target, QStringLiteral("a.txt"));
        QCOMPARE(version->warnings.value("w"), QStringLiteral("Careful"));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc include after it
// is required because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(AtlPackVersionTest)
#include "AtlPackVersionTest.moc"
