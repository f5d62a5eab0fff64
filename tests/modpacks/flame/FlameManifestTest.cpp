// The "manifest.json" of a CurseForge pack: what is required, what defaults, and the real manifest of a
// published pack.

#include "FileFixtures.h"
#include "TestSupport.h"
#include "modpacks/flame/FlameManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A well-formed manifest with the members replaced or added as given; a null value leaves the member out.
QByteArray manifestWith(const QJsonObject& changes, const QJsonObject& minecraftChanges = {})
{
    // The minecraft object has its own set of changes because a "minecraft" member in the other
    // set would replace it whole.
    QJsonObject minecraft{{"version", "1.20.1"}, {"modLoaders", QJsonArray{QJsonObject{{"id", "forge-47.2.0"}, {"primary", true}}}}};
    for (auto it = minecraftChanges.begin(); it != minecraftChanges.end(); ++it) {
        // Null serves as the mark for removal, so this helper cannot produce a manifest with a
        // literal null in it.
        if (it->isNull())
            minecraft.remove(it.key());
        else
            minecraft.insert(it.key(), *it);
    }
    // The minecraft object is copied in here, so its changes have to be finished before this
    // point.
    QJsonObject manifest{{"manifestType", "minecraftModpack"},
                         {"manifestVersion", 1},
                         {"name", "Pack"},
                         {"version", "1.0"},
                         {"author", "Someone"},
                         {"overrides", "overrides"},
                         {"minecraft", minecraft},
                         {"files", QJsonArray{QJsonObject{{"projectID", 10}, {"fileID", 100}, {"required", true}}}}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it->isNull())
            manifest.remove(it.key());
        else
            manifest.insert(it.key(), *it);
    }
    return QJsonDocument(manifest).toJson();
}

}  // namespace

// Most tests build a manifest text with manifestWith() and pass it through load(). The tables
// separate members whose faults end the load from those that fall back to a default.
class FlameManifestTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // loadManifest() reads from a path, so the content goes through a file that each call
    // overwrites. A failed write comes back as an error of its own, which matches no expected text
    // in failures().
    std::expected<void, QString> load(Flame::Manifest& manifest, const QByteArray& content)
    {
        const QString path = m_dir.filePath(QStringLiteral("manifest.json"));
        if (!TestSupport::writeFile(path, content))
            return std::unexpected(QStringLiteral("could not write the fixture"));
        return Flame::loadManifest(manifest, path);
    }

private Q_SLOTS:
    void failures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        // The type is compared by exact case; the accepted spelling is minecraftModpack.
        QTest::newRow("other manifest type") << manifestWith({{"manifestType", "MinecraftModpack"}}) << "Not a modpack manifest!";
        // The version passes three checks in turn: "1" fails as not a number, 1.5 as not whole,
        // and 2 as a whole number other than 1, which the message quotes.
        QTest::newRow("version 2") << manifestWith({{"manifestVersion", 2}}) << "Unknown manifest version (2)";
        QTest::newRow("version as text") << manifestWith({{"manifestVersion", "1"}}) << "'manifestVersion' is not a double";
        QTest::newRow("version not whole") << manifestWith({{"manifestVersion", 1.5}}) << "'manifestVersion' is not an integer";
        // QJsonValue() is null, so this removes the game version, which has no default.
        QTest::newRow("no game version") << manifestWith({}, {{"version", QJsonValue()}}) << "'version' is missing from its parent object";
        QTest::newRow("loader without id") << manifestWith({}, {{"modLoaders", QJsonArray{QJsonObject{{"primary", true}}}}})
                                           << "'id' is missing from its parent object";
        QTest::newRow("file without file id") << manifestWith({{"files", QJsonArray{QJsonObject{{"projectID", 1}}}}})
                                              << "'fileID' is missing from its parent object";
        QTest::newRow("file that is no object") << manifestWith({{"files", QJsonArray{3}}}) << "Value is not an object";
        // The expected text is only the beginning of the message; the rest depends on the JSON
        // parser.
        QTest::newRow("not JSON") << QByteArray("{ nope") << "Document: Error parsing JSON at: ";
        // The leading "qbjs" marks Qt's old binary format, which gets its own message instead of a
        // parse error.
        QTest::newRow("old binary JSON") << QByteArray("qbjs....") << "Document: Invalid JSON. Binary JSON unsupported";
    }
    void failures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        Flame::Manifest manifest;
        const auto loaded = load(manifest, content);
        QVERIFY(!loaded);
        // The parser's own words follow its offset.
        QVERIFY2(loaded.error().startsWith(error), qPrintable(loaded.error()));
        // The manifest may be partly filled after a failure, so isLoaded is what tells a complete
        // one.
        QVERIFY(!manifest.isLoaded);
    }

    // The type is stored before it is checked, so a rejected manifest still shows what it claimed
    // to be.
    void aTypeThatDiffersOnlyInCaseIsKeptAsRead()
    {
        Flame::Manifest manifest;
        QVERIFY(!load(manifest, manifestWith({{"manifestType", "MinecraftModpack"}})));
        QCOMPARE(manifest.manifestType, QStringLiteral("MinecraftModpack"));
    }

    // The texts are listed in the order in which defaults() gathers them, so both places must
    // change together.
    void defaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("texts");  // name, author, overrides, version
        QTest::addColumn<int>("recommendedRam");
        QTest::newRow("missing texts") << manifestWith({{"name", QJsonValue()}, {"author", QJsonValue()}, {"overrides", QJsonValue()}})
                                       << QStringList{"Unnamed", "Anonymous", "overrides", "1.0"} << 0;
        // A value of the wrong type counts as missing: the name 3 becomes "Unnamed". The version
        // has no placeholder and becomes empty. The null author is removed by manifestWith().
        QTest::newRow("texts of other types") << manifestWith({{"name", 3}, {"author", QJsonValue::Null}, {"version", true}})
                                              << QStringList{"Unnamed", "Anonymous", "overrides", ""} << 0;
        // An empty text is still a text, so the placeholder does not replace it.
        QTest::newRow("empty name stays empty") << manifestWith({{"name", ""}}) << QStringList{"", "Someone", "overrides", "1.0"} << 0;
        QTest::newRow("memory") << manifestWith({}, {{"recommendedRam", 4096}}) << QStringList{"Pack", "Someone", "overrides", "1.0"}
                                << 4096;
        // 4096.5 falls back to 0 here, whereas a manifestVersion that is not whole fails the load.
        QTest::newRow("memory not whole") << manifestWith({}, {{"recommendedRam", 4096.5}})
                                          << QStringList{"Pack", "Someone", "overrides", "1.0"} << 0;
    }
    void defaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, texts);
        QFETCH(int, recommendedRam);
        Flame::Manifest manifest;
        QVERIFY(load(manifest, content));
        QVERIFY(manifest.isLoaded);
        // The extra parentheses keep the commas of the list from being read as separate macro
        // arguments.
        QCOMPARE((QStringList{manifest.name, manifest.author, manifest.overrides, manifest.version}), texts);
        QCOMPARE(manifest.minecraft.recommendedRam, recommendedRam);
    }

    void filesAndLoaders()
    {
        // Three elements with two file ids: 300 appears twice, first without "required" and later
        // with it set to false.
        const QJsonArray files{QJsonObject{{"projectID", 1}, {"fileID", 300}},
                               QJsonObject{{"projectID", 2}, {"fileID", 100}, {"required", "false"}},
                               QJsonObject{{"projectID", 3}, {"fileID", 300}, {"required", false}}};
        // One loader lacks "primary" and the other has a text there. Both must read as not
        // primary, as only true in JSON counts.
        const QJsonArray loaders{QJsonObject{{"id", "neoforge-47.1.3"}}, QJsonObject{{"id", "fabric-0.15.0"}, {"primary", "yes"}}};
        Flame::Manifest manifest;
        QVERIFY(load(manifest, manifestWith({{"files", files}}, {{"modLoaders", loaders}})));
        // The files are kept by ascending id, not in the order of the manifest.
        QCOMPARE(manifest.files.keys(), (QList<int>{100, 300}));
        // The later element of a file id wins.
        QCOMPARE(manifest.files.value(300).projectId, 3);
        QVERIFY(!manifest.files.value(300).required);
        // Only a JSON boolean says a file is optional.
        QVERIFY(manifest.files.value(100).required);
        // as_const keeps the loop from detaching the shared container.
        for (const Flame::File& file : std::as_const(manifest.files)) {
            // Loading sets only this default folder. The project and version details stay empty
            // until FileResolvingTask fills them in.
            QCOMPARE(file.targetFolder, QStringLiteral("mods"));
            QVERIFY(file.pack.name.isEmpty() && file.version.fileName.isEmpty());
        }
        QCOMPARE(manifest.minecraft.modLoaders.size(), 2);
        QCOMPARE(manifest.minecraft.modLoaders.at(0).id, QStringLiteral("neoforge-47.1.3"));
        QVERIFY(!manifest.minecraft.modLoaders.at(0).primary);
        QVERIFY(!manifest.minecraft.modLoaders.at(1).primary);
    }

    // Both lists may be missing altogether and then load as empty, while a malformed element
    // inside them fails the load.
    void withoutFilesAndLoaders()
    {
        Flame::Manifest manifest;
        QVERIFY(load(manifest, manifestWith({{"files", QJsonValue()}}, {{"modLoaders", QJsonValue()}})));
        QVERIFY(manifest.files.isEmpty());
        QVERIFY(manifest.minecraft.modLoaders.isEmpty());
    }

    void realManifest()
    {
        Flame::Manifest manifest;
        QVERIFY(Flame::loadManifest(manifest, TestSupport::fixturePath(QStringLiteral("real/modpack/curseforge/nomi-ceu.manifest.json"))));
        QCOMPARE(manifest.name, QStringLiteral("nomi-ceu"));
        QCOMPARE(manifest.version, QStringLiteral("0.5.3"));
        QCOMPARE(manifest.author, QStringLiteral("__tracer"));
        QCOMPARE(manifest.minecraft.version, QStringLiteral("1.12.2"));
        QCOMPARE(manifest.minecraft.modLoaders.size(), 1);
        QCOMPARE(manifest.minecraft.modLoaders.first().id, QStringLiteral("forge-14.23.5.2860"));
        QVERIFY(manifest.minecraft.modLoaders.first().primary);
        // This counts distinct file ids, since a repeated id would have replaced its earlier
        // entry.
        QCOMPARE(manifest.files.size(), 148);
        QVERIFY(std::all_of(manifest.files.cbegin(), manifest.files.cend(), [](const Flame::File& file) { return file.required; }));
        // The files are keyed by file id, so finding one by project takes a search through the
        // values.
        const auto first =
            std::find_if(manifest.files.cbegin(), manifest.files.cend(), [](const Flame::File& file) { return file.projectId == 32274; });
        // The end iterator must be ruled out before it is dereferenced below.
        QVERIFY(first != manifest.files.cend());
        QCOMPARE(first->fileId, 5172461);
        QCOMPARE(manifest.overrides, QStringLiteral("overrides"));
    }
};

QTEST_GUILESS_MAIN(FlameManifestTest)
#include "FlameManifestTest.moc"
