/*
 * Checks how Modrinth project JSON is turned into an IndexedPack, and how a ResourceType is turned
 * into a project type name. The reader fills a pack passed by reference and returns a result that
 * tests as true on success or carries an error text, so the tests look at both the result and the
 * pack. Recorded answers cover whole objects as they come from the API, while small objects built
 * by project() change a few keys at a time to pin down one rule each. Table tests take their rows
 * from the slot of the same name ending in _data. Tests about warnings hold a LogCapture while the
 * reader runs.
 */
#include "platforms/ModrinthProjectReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"
#include "TestSupport.h"

using ModPlatform::IndexedPack;
using ModPlatform::ResourceType;
using ModPlatform::Side;

namespace {

// Starts from an object that reads without error and lays the changes over it, so a row states
// just the keys it is about. For example, project({{"slug", ""}}) keeps the id, title and type but
// has an empty slug.
QJsonObject project(const QJsonObject& changes = {})
{
    QJsonObject obj{{"project_id", "AANobbMI"}, {"title", "Sodium"}, {"project_type", "mod"}, {"slug", "sodium"}};
    // insert replaces the value of a key that is already there. A key can be changed or added this
    // way but not removed, which is why rows about a missing title or id build their object from
    // scratch.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        obj.insert(it.key(), it.value());
    return obj;
}

QJsonArray readArray(const QString& fixture)
{
    // A text that doesn't parse gives a null document, whose array is empty. Callers therefore
    // need to check the size before looping, or the loop would pass without testing anything.
    return QJsonDocument::fromJson(TestSupport::readFile(TestSupport::fixturePath("real/api/modrinth/" + fixture))).array();
}

}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data isn't run as a test itself but
// fills the table for its partner, which then runs once per row.
class ModrinthProjectReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void searchHit()
    {
        const QJsonObject hits =
            QJsonDocument::fromJson(TestSupport::readFile(TestSupport::fixturePath("real/api/modrinth/search-projects.json"))).object();
        IndexedPack pack;
        // Index 1 is tied to the order of the hits in the recorded answer. at() past the end gives
        // an undefined value and so an empty object, which the reader refuses for lack of a title
        // and id.
        const auto read = Modrinth::Parse::loadIndexedPack(pack, hits.value("hits").toArray().at(1).toObject());
        QVERIFY2(read, qPrintable(TestSupport::errorOf(read)));
        QCOMPARE(pack.addonId, QVariant("AANobbMI"));
        QCOMPARE(pack.provider, ModPlatform::ResourceProvider::MODRINTH);
        QCOMPARE(pack.name, "Sodium");
        QCOMPARE(pack.slug, "sodium");
        QCOMPARE(pack.websiteUrl, "https://modrinth.com/mod/sodium");
        QCOMPARE(pack.logoUrl, "https://cdn.modrinth.com/data/AANobbMI/icon.png");
        // The name is built from the slug and the suffix of the icon address: "sodium" and
        // "icon.png" give "sodium.png".
        QCOMPARE(pack.logoName, "sodium.png");
        QCOMPARE(pack.authors.size(), 1);
        QCOMPARE(pack.authors[0].name, "jellysquid3");
        QCOMPARE(pack.authors[0].url, "https://modrinth.com/user/jellysquid3");
        QCOMPARE(pack.side, Side::CLIENT);
        QCOMPARE(pack.resourceType, ResourceType::MOD);
        // Reading a search hit succeeds without the extra data, so the flag stays false here,
        // while projectAnswer expects it to be true after reading a full project.
        QVERIFY(!pack.extraDataLoaded);
    }

    void projectAnswer()
    {
        const QJsonObject modmenu =
            QJsonDocument::fromJson(TestSupport::readFile(TestSupport::fixturePath("real/api/modrinth/get-project.modmenu.json"))).object();
        IndexedPack pack;
        const auto read = Modrinth::Parse::loadIndexedPack(pack, modmenu);
        QVERIFY2(read, qPrintable(TestSupport::errorOf(read)));
        QCOMPARE(pack.addonId, QVariant("mOgUt4GM"));
        QCOMPARE(pack.name, "Mod Menu");
        QCOMPARE(pack.side, Side::CLIENT);
        QVERIFY(pack.extraDataLoaded);
        QVERIFY(!pack.body.contains("<br>"));
    }

    void bulkAnswer()
    {
        const QJsonArray projects = readArray("get-projects-bulk.json");
        // Guards the loop below: an empty or shortened fixture stops the test here.
        QCOMPARE(projects.size(), 6);
        QStringList slugs;
        QList<Side> sides;
        for (const QJsonValue& value : projects) {
            IndexedPack pack;
            const auto read = Modrinth::Parse::loadIndexedPack(pack, value.toObject());
            QVERIFY2(read, qPrintable(TestSupport::errorOf(read)));
            slugs.append(pack.slug);
            sides.append(pack.side);
        }
        // The lists are compared whole, so both the values and their order have to match the
        // fixture.
        QCOMPARE(slugs, (QStringList{"fabric-api", "sodium", "iris", "lithium", "modmenu", "cloth-config"}));
        QCOMPARE(sides, (QList<Side>{Side::BOTH, Side::CLIENT, Side::CLIENT, Side::BOTH, Side::CLIENT, Side::BOTH}));
    }

    void fields_data()
    {
        QTest::addColumn<QJsonObject>("obj");
        QTest::addColumn<QString>("field");
        // The expected value is a QVariant because the fields differ in type. Enum values need
        // QVariant::fromValue, and the field column has to match a key of the map in fields().
        QTest::addColumn<QVariant>("value");
        QTest::newRow("id from id") << QJsonObject{{"id", "abc"}, {"title", "t"}} << "addonId" << QVariant("abc");
        // A project_id that isn't a string counts as an empty one, so the reader falls back to id
        // and takes "abc" instead of failing.
        QTest::newRow("number project_id reads as empty")
            << QJsonObject{{"project_id", 5}, {"id", "abc"}, {"title", "t"}} << "addonId" << QVariant("abc");
        QTest::newRow("shader") << project({{"project_type", "shader"}}) << "resourceType"
                                << QVariant::fromValue(ResourceType::SHADER_PACK);
        // Type names are matched with their case: "Mod" isn't "mod", and the result is UNKNOWN
        // rather than an error.
        QTest::newRow("type in another case") << project({{"project_type", "Mod"}}) << "resourceType"
                                              << QVariant::fromValue(ResourceType::UNKNOWN);
        // The project_type is still "mod" here; a datapack entry in loaders wins over it, and the
        // next row shows the same for all_project_types.
        QTest::newRow("datapack loader") << project({{"loaders", QJsonArray{"datapack"}}}) << "resourceType"
                                         << QVariant::fromValue(ResourceType::DATA_PACK);
        QTest::newRow("datapack project type") << project({{"all_project_types", QJsonArray{"mod", "datapack"}}}) << "resourceType"
                                               << QVariant::fromValue(ResourceType::DATA_PACK);
        // Without a slug there is nothing to build a page address from, so it stays empty instead
        // of ending in a bare slash.
        QTest::newRow("empty slug") << project({{"slug", ""}, {"icon_url", "https://cdn.example/icon.png"}}) << "websiteUrl"
                                    << QVariant("");
        QTest::newRow("empty slug logo") << project({{"slug", ""}, {"icon_url", "https://cdn.example/icon.png"}}) << "logoName"
                                         << QVariant(".png");
        QTest::newRow("webp icon") << project({{"icon_url", "https://cdn.modrinth.com/data/AANobbMI/icon.webp"}}) << "logoName"
                                   << QVariant("sodium.webp");
        // The dot between slug and suffix is kept even when the address has no suffix, hence
        // "sodium." with nothing after it.
        QTest::newRow("icon without suffix") << project({{"icon_url", "https://cdn.example/icon"}}) << "logoName" << QVariant("sodium.");
        // With neither slug nor suffix just the joining dot is left, and a name made of dots alone
        // has them turned into dashes. The slug "." further down gives two dots and so "--".
        QTest::newRow("no slug, no icon") << project({{"slug", ""}}) << "logoName" << QVariant("-");
        // Slashes become dashes, so the name can't lead into another folder: "../../x" with suffix
        // "png" gives "..-..-x.png". The dots survive because the name has other characters too.
        QTest::newRow("slug with a path") << project({{"slug", "../../x"}, {"icon_url", "https://cdn.example/i.png"}}) << "logoName"
                                          << QVariant("..-..-x.png");
        QTest::newRow("slug with a backslash") << project({{"slug", "..\\x"}, {"icon_url", "https://cdn.example/i.png"}}) << "logoName"
                                               << QVariant("..-x.png");
        QTest::newRow("slug of dots") << project({{"slug", "."}}) << "logoName" << QVariant("--");
        QTest::newRow("both sides") << project({{"client_side", "required"}, {"server_side", "optional"}}) << "side"
                                    << QVariant::fromValue(Side::BOTH);
        // "required" and "optional" count as support for a side, "unknown" and "unsupported"
        // don't. Here that leaves the server alone.
        QTest::newRow("server side") << project({{"client_side", "unknown"}, {"server_side", "required"}}) << "side"
                                     << QVariant::fromValue(Side::SERVER);
        QTest::newRow("no side") << project({{"client_side", "unsupported"}}) << "side" << QVariant::fromValue(Side::NONE);
        // The line break tag is removed in lower case and kept in upper case, so "a<br>b<BR>"
        // becomes "ab<BR>".
        QTest::newRow("body") << project({{"body", "a<br>b<BR>"}}) << "body" << QVariant("ab<BR>");
        // The flag depends on the body after the tags are removed: "<br>" shrinks to nothing, so
        // no extra data counts as loaded.
        QTest::newRow("only a line break") << project({{"body", "<br>"}}) << "extraDataLoaded" << QVariant(false);
        QTest::newRow("issues url") << project({{"issues_url", "https://x/issues/"}}) << "issuesUrl" << QVariant("https://x/issues");
        QTest::newRow("discord url") << project({{"discord_url", "https://d/x/"}}) << "discordUrl" << QVariant("https://d/x");
    }
    void fields()
    {
        QFETCH(QJsonObject, obj);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        LogCapture log;
        IndexedPack pack;
        const auto read = Modrinth::Parse::loadIndexedPack(pack, obj);
        QVERIFY2(read, qPrintable(TestSupport::errorOf(read)));
        // A field name used in a row needs an entry here. value() gives an invalid QVariant for an
        // unknown key, so the comparison would be made against that and not against the pack.
        const QMap<QString, QVariant> fields{
            {"addonId", pack.addonId},
            {"resourceType", QVariant::fromValue(pack.resourceType)},
            {"websiteUrl", pack.websiteUrl},
            {"logoName", pack.logoName},
            {"side", QVariant::fromValue(pack.side)},
            {"body", pack.body},
            {"extraDataLoaded", pack.extraDataLoaded},
            {"issuesUrl", pack.issuesUrl},
            {"discordUrl", pack.discordUrl},
        };
        QCOMPARE(fields.value(field), value);
    }

    void unknownTypeWarns()
    {
        // The capture has to exist before the read, since the warning is logged during it.
        LogCapture log;
        IndexedPack pack;
        QVERIFY(Modrinth::Parse::loadIndexedPack(pack, project({{"project_type", "Mod"}})));
        QCOMPARE(log.count(QtWarningMsg, "Invalid resource type for Modrinth API!"), 1);
    }

    void authorsAndDonations()
    {
        IndexedPack pack;
        // The pack is filled beforehand to show what a second read does to lists. Without an
        // author in the JSON the old one stays, while donation links are added after those already
        // there, giving two.
        pack.authors = {{"old", "u"}};
        pack.donate = {{"a", "A", "u"}};
        QVERIFY(Modrinth::Parse::loadIndexedPack(pack, project({{"donation_urls", QJsonArray{QJsonObject{{"id", "kofi"}}}}})));
        QCOMPARE(pack.authors.size(), 1);
        QCOMPARE(pack.authors[0].name, "old");
        QCOMPARE(pack.donate.size(), 2);
        QCOMPARE(pack.donate[1].id, "kofi");
        // A donation entry without a platform is accepted and leaves that member empty.
        QCOMPARE(pack.donate[1].platform, QString());

        // Same pack again, now with an author: the list is replaced, not extended, so "old" is
        // gone and the size is still 1.
        QVERIFY(Modrinth::Parse::loadIndexedPack(pack, project({{"author", "jelly"}})));
        QCOMPARE(pack.authors.size(), 1);
        QCOMPARE(pack.authors[0].name, "jelly");
    }

    void errors_data()
    {
        QTest::addColumn<QJsonObject>("obj");
        QTest::addColumn<QString>("error");
        QTest::newRow("no title") << QJsonObject{{"project_id", "a"}} << "'title' is missing from its parent object";
        // With project_id missing too, the message names id, the key tried last.
        QTest::newRow("no id") << QJsonObject{{"title", "t"}} << "'id' is missing from its parent object";
        QTest::newRow("string donation") << project({{"donation_urls", QJsonArray{"https://ko-fi.com/x"}}}) << "Value is not an object";
    }
    void errors()
    {
        QFETCH(QJsonObject, obj);
        QFETCH(QString, error);
        IndexedPack pack;
        const auto read = Modrinth::Parse::loadIndexedPack(pack, obj);
        // Has to come before error() is read, since asking for the error of a successful result
        // isn't allowed. QVERIFY leaves the function when it fails.
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
    }

    void failureKeepsWhatWasWritten()
    {
        IndexedPack pack;
        pack.status = "before";
        // The number in donation_urls makes the read fail halfway. The issues address is already
        // written by then, with its trailing slash cut, while status comes later and keeps
        // "before". A caller must not take a pack as untouched after a failure.
        QVERIFY(!Modrinth::Parse::loadIndexedPack(
            pack, project({{"issues_url", "https://i/"}, {"status", "approved"}, {"donation_urls", QJsonArray{1}}})));
        QCOMPARE(pack.issuesUrl, "https://i");
        QCOMPARE(pack.status, "before");
        QVERIFY(!pack.extraDataLoaded);

        IndexedPack noId;
        QVERIFY(!Modrinth::Parse::loadIndexedPack(noId, QJsonObject{{"title", "t"}}));
        // When the id is missing, addonId still ends up as an empty string, so the returned result
        // is what tells failure from success.
        QCOMPARE(noId.addonId, QVariant(QString()));
    }

    void resourceTypeParameter_data()
    {
        QTest::addColumn<ResourceType>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("mod") << ResourceType::MOD << "mod";
        QTest::newRow("resource pack") << ResourceType::RESOURCE_PACK << "resourcepack";
        QTest::newRow("shader pack") << ResourceType::SHADER_PACK << "shader";
        QTest::newRow("data pack") << ResourceType::DATA_PACK << "datapack";
        QTest::newRow("modpack") << ResourceType::MODPACK << "modpack";
        // A world has no project type name: the answer is empty and one warning is logged, where
        // the rows above expect none.
        QTest::newRow("world") << ResourceType::WORLD << "";
    }
    void resourceTypeParameter()
    {
        QFETCH(ResourceType, type);
        QFETCH(QString, name);
        LogCapture log;
        QCOMPARE(Modrinth::Parse::resourceTypeParameter(type), name);
        QCOMPARE(log.count(QtWarningMsg, "Invalid resource type for Modrinth API! 5"), type == ResourceType::WORLD ? 1 : 0);
    }
};

// Provides main() with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ModrinthProjectReaderTest)
#include "ModrinthProjectReaderTest.moc"
