/*
 * Checks how FlameMod turns the JSON of a file into an IndexedVersion, and an array of such files
 * into the version list of an IndexedPack. Single files go through a table, either taken from
 * fixtures or built by file() from a small valid object with a few keys changed or removed. Two
 * further tests cover the list: its order and loaded flag on success, and an untouched pack when
 * one entry fails. As in a lookup table, results are compared by key through fieldsOf.
 */
#include "platforms/FlameVersionReader.h"

#include <QJsonDocument>
#include <QTest>

#include <algorithm>

#include "FileFixtures.h"
#include "TestSupport.h"

using ModPlatform::IndexedPack;
using ModPlatform::IndexedVersion;

namespace {

QJsonObject document(const QString& path)
{
    return QJsonDocument::fromJson(TestSupport::readFile(TestSupport::fixturePath(path))).object();
}

// Callers pick entries by position: the rows use 1 and 2, and aBadFileLeavesTheList() breaks entry
// 2. Reordering the fixture changes what those tests look at.
QJsonArray writtenFiles()
{
    return document("curseforge/files.json").value("data").toArray();
}

// Builds an object that reads without an error unless the arguments spoil it. Changes are applied
// before removals, so a key named in both ends up absent.
QJsonObject file(const QJsonObject& changes = {}, const QStringList& removed = {})
{
    QJsonObject object{{"id", 2},
                       {"modId", 1},
                       {"fileDate", "2024-01-01T00:00:00Z"},
                       {"displayName", "a"},
                       {"fileName", "a.jar"},
                       {"releaseType", 1},
                       {"gameVersions", QJsonArray{"1.20.1"}}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        object[it.key()] = it.value();
    for (const QString& key : removed)
        object.remove(key);
    return object;
}

// Sorted, so a row does not depend on the order in which the loader flags are walked.
QStringList loaderNames(const IndexedVersion& version)
{
    QStringList names;
    for (ModLoaderType loader : version.loaders)
        names.append(loader.displayName());
    names.sort();
    return names;
}

// Gives strings such as "306612 REQUIRED". The order is kept, so a row also pins the order of the
// dependencies.
QStringList dependenciesOf(const IndexedVersion& version)
{
    QStringList list;
    for (const auto& dependency : version.dependencies)
        list.append(dependency.addonId.toString() + " " + ModPlatform::dependencyTypeToString(dependency.type));
    return list;
}

// The fields the table looks at, by name.
QVariantMap fieldsOf(const IndexedVersion& version)
{
    // The id's type name is listed beside its value so that a row can require a number rather than
    // text.
    return {{"addonId", version.addonId},
            {"fileId", version.fileId},
            {"idType", version.fileId.typeName()},
            {"version", version.version},
            {"date", version.date},
            {"mcVersion", version.mcVersion},
            {"loaders", loaderNames(version)},
            {"side", int(version.side)},
            {"downloadUrl", version.downloadUrl},
            {"fileName", version.fileName},
            {"fileSize", version.fileSize},
            {"versionType", ModPlatform::indexedVersionTypeToString(version.versionType)},
            {"hash", version.hash},
            {"hashType", version.hashType},
            {"dependencies", dependenciesOf(version)},
            {"versionNumber", version.versionNumber},
            {"isPreferred", version.isPreferred},
            {"changelog", version.changelog}};
}

QStringList datesOf(const QList<IndexedVersion>& versions)
{
    QStringList dates;
    // The first ten characters of an ISO date are the day: "2024-01-01T00:00:00Z" becomes
    // "2024-01-01".
    for (const auto& version : versions)
        dates.append(version.date.left(10));
    return dates;
}

}  // namespace

// reads() is driven by the table in reads_data(); the other two slots each run once with their own
// packs.
class FlameVersionReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QVariantMap>("expected");

        // Takes the file object inside the first exact match. A wrong step on this path gives an
        // empty object instead of a crash, and the row then fails on a missing key.
        const QJsonObject documented = document("real/api/curseforge/fingerprint-matches.docs-example.json")
                                           .value("data")
                                           .toObject()
                                           .value("exactMatches")[0]["file"]
                                           .toObject();
        // The one row that lists every key of fieldsOf, so it also pins the fields left empty,
        // versionNumber and changelog. An id of 0 is accepted as an ordinary value.
        QTest::newRow("documented file object") << documented << ""
                                                << QVariantMap{{"addonId", 0},
                                                               {"fileId", 0},
                                                               {"idType", "int"},
                                                               {"version", "string"},
                                                               {"date", "2019-08-24T14:15:22Z"},
                                                               {"mcVersion", QStringList{}},
                                                               {"loaders", QStringList{}},
                                                               {"side", int(ModPlatform::Side::NONE)},
                                                               {"downloadUrl", "string"},
                                                               {"fileName", "string"},
                                                               {"fileSize", qint64(0)},
                                                               {"versionType", "Release"},
                                                               {"hash", "string"},
                                                               {"hashType", "sha1"},
                                                               {"dependencies", QStringList{"0 EMBEDDED"}},
                                                               {"versionNumber", ""},
                                                               {"isPreferred", true},
                                                               {"changelog", ""}};
        // An empty downloadUrl is not an error, so code that uses the version has to allow for
        // one. The game versions come out in the order shown, 1.20.1 before 1.20.
        QTest::newRow("written file with a withheld download")
            << writtenFiles()[1].toObject() << ""
            << QVariantMap{{"addonId", 238222},
                           {"fileId", 5101366},
                           {"mcVersion", QStringList{"1.20.1", "1.20"}},
                           {"loaders", QStringList{"Forge", "NeoForge"}},
                           {"side", int(ModPlatform::Side::BOTH)},
                           {"downloadUrl", ""},
                           {"versionType", "Unknown"},
                           {"hash", "d41d8cd98f00b204e9800998ecf8427e"},
                           {"hashType", "md5"},
                           {"dependencies", QStringList{"306612 REQUIRED", "32274 OPTIONAL"}}};
        // A relation the reader does not know stays in the list as UNKNOWN; the dependency is
        // neither dropped nor a reason to fail.
        QTest::newRow("server only, unknown relation")
            << writtenFiles()[2].toObject() << ""
            << QVariantMap{
                   {"side", int(ModPlatform::Side::SERVER)}, {"versionType", "Beta"}, {"dependencies", QStringList{"306612 UNKNOWN"}}};
        // One mixed list feeds three fields. "Server" and "Client" together give BOTH, "Quilt" and
        // "LEGACY-FABRIC" give loaders whatever their case, and the number 17 is passed over
        // without an error. Nothing in this list counts as a game version, so mcVersion stays
        // empty.
        QTest::newRow("lower-case client is nothing")
            << file({{"gameVersions", QJsonArray{"client", "Quilt", 17, "Server", "Client", "LEGACY-FABRIC"}}}) << ""
            << QVariantMap{{"mcVersion", QStringList{}},
                           {"side", int(ModPlatform::Side::BOTH)},
                           {"loaders", QStringList{"Legacy Fabric", "Quilt"}}};
        // The tab and the slash each turn into "-", so the result is a single name with no folder
        // part.
        QTest::newRow("tab and slash in the file name")
            << file({{"fileName", "a\tb/c.jar"}}) << "" << QVariantMap{{"fileName", "a-b-c.jar"}};
        // Both dots are replaced here, though the row above keeps the dot in "c.jar".
        QTest::newRow("parent folder as the file name") << file({{"fileName", ".."}}) << "" << QVariantMap{{"fileName", "--"}};
        // The expected value is spelled as qint64 to match the type of fileSize, since a QVariant
        // carries its type along.
        QTest::newRow("file length") << file({{"fileLength", 716022}}) << "" << QVariantMap{{"fileSize", qint64(716022)}};
        // A number without a known release type gives Unknown, whereas text in this key is an
        // error, as the last row shows.
        QTest::newRow("release type 0") << file({{"releaseType", 0}}) << "" << QVariantMap{{"versionType", "Unknown"}};
        QTest::newRow("alpha") << file({{"releaseType", 3}}) << "" << QVariantMap{{"versionType", "Alpha"}};
        QTest::newRow("hash without algo") << file({{"hashes", QJsonArray{QJsonObject{{"value", "h"}}}}}) << ""
                                           << QVariantMap{{"hash", "h"}, {"hashType", "sha1"}};
        // An algo that is absent and one that is not recognised both end as sha1, so hashType
        // alone does not prove that the JSON named it.
        QTest::newRow("hash algo 3") << file({{"hashes", QJsonArray{QJsonObject{{"value", "h"}, {"algo", 3}}}}}) << ""
                                     << QVariantMap{{"hashType", "sha1"}};
        // A complete second hash does not make up for the first: the entry without a value fails
        // the whole file instead of being skipped.
        QTest::newRow("first hash without value")
            << file({{"hashes", QJsonArray{QJsonObject{{"algo", 2}}, QJsonObject{{"value", "h"}, {"algo", 1}}}}})
            << "'value' is missing from its parent object" << QVariantMap{};
        // Leaving the relation out is an error, unlike giving a number that is not known.
        QTest::newRow("dependency without relation") << file({{"dependencies", QJsonArray{QJsonObject{{"modId", 3}}}}})
                                                     << "'relationType' is missing from its parent object" << QVariantMap{};
        // The key itself is required, even though a list with no game version in it is accepted.
        QTest::newRow("no game versions") << file({}, {"gameVersions"}) << "'gameVersions' is missing from its parent object"
                                          << QVariantMap{};
        // 2.5 is rejected, not cut to 2.
        QTest::newRow("fractional id") << file({{"id", 2.5}}) << "'id' is not an integer" << QVariantMap{};
        QTest::newRow("no display name") << file({}, {"displayName"}) << "'displayName' is missing from its parent object" << QVariantMap{};
        QTest::newRow("text release type") << file({{"releaseType", "1"}}) << "'releaseType' is not a double" << QVariantMap{};
    }
    void reads()
    {
        QFETCH(QJsonObject, object);
        QFETCH(QString, error);
        QFETCH(QVariantMap, expected);
        // The version is returned by value or replaced by an error, so a failed read leaves no
        // half-filled record to inspect.
        const auto version = FlameMod::loadIndexedPackVersion(object);
        QCOMPARE(TestSupport::errorOf(version), error);
        // There is no version to dereference after an error, which is why the failing rows carry
        // an empty map. The error itself has been compared by now.
        if (!version)
            return;
        const QVariantMap fields = fieldsOf(*version);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(fields.value(it.key()), it.value());
    }

    // Covers the order of a full list and the result for an empty one.
    void listsNewestFirst()
    {
        IndexedPack pack;
        QVERIFY(FlameMod::loadIndexedPackVersions(pack, writtenFiles()));
        QVERIFY(pack.versionsLoaded);
        QCOMPARE(datesOf(pack.versions), (QStringList{"2024-05-01", "2023-11-30", "2023-01-02"}));

        // No files is a success: versionsLoaded is set with an empty list, which lets a caller
        // tell "none exist" from "not read yet".
        IndexedPack empty;
        QVERIFY(FlameMod::loadIndexedPackVersions(empty, {}));
        QVERIFY(empty.versionsLoaded);
        QVERIFY(empty.versions.isEmpty());
    }

    // The list is replaced as a whole or not at all.
    void aBadFileLeavesTheList()
    {
        IndexedPack pack;
        // One earlier entry, so that a cleared list (0) and an appended one (more than 1) would
        // both be noticed.
        pack.versions = {IndexedVersion{}};
        QJsonArray files = writtenFiles();
        // toObject() returns a copy, so the shortened object has to be put back into the array for
        // the removal to count. The entries before it stay intact, which places the failure after
        // two good files.
        QJsonObject third = files[2].toObject();
        third.remove("fileDate");
        files[2] = third;
        QCOMPARE(TestSupport::errorOf(FlameMod::loadIndexedPackVersions(pack, files)), "'fileDate' is missing from its parent object");
        QCOMPARE(pack.versions.size(), 1);
        // The flag must stay off after a failure, or the earlier entry would pass for a finished
        // read.
        QVERIFY(!pack.versionsLoaded);
    }
};

// Supplies main() without a GUI application; the .moc include must follow the class, as it holds
// the generated code for its Q_OBJECT.
QTEST_GUILESS_MAIN(FlameVersionReaderTest)
#include "FlameVersionReaderTest.moc"
