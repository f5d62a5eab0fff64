/*
 * Runs a table of JSON project objects through Flame::Parse::loadIndexedPack and checks the error
 * text and the resulting IndexedPack. The reader writes into a record owned by the caller, so
 * reads() first fills one with earlier values; a row can then show what was replaced and what was
 * left alone. The record is flattened by fieldsOf into a map with string keys, and a row lists
 * just the keys it is about. Fields are compared after a failed read too, which pins how far the
 * reader got before it stopped.
 */
#include "platforms/FlameProjectReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "FileFixtures.h"
#include "TestSupport.h"

using ModPlatform::IndexedPack;

namespace {

// A document that does not parse, or whose root is not an object, comes back as an empty object,
// so a broken fixture shows up later as a missing key in the reader's error.
QJsonObject written(const QString& name)
{
    return QJsonDocument::fromJson(TestSupport::readFile(TestSupport::fixturePath("curseforge/" + name))).object();
}

// A record that held something before the read.
IndexedPack earlierRecord(const QString& body)
{
    IndexedPack pack;
    // The id is text with the same digits as the one in mod.json. The reader stores a number, so
    // addonIdType tells a fresh id from this leftover.
    pack.addonId = QStringLiteral("238222");
    pack.name = QStringLiteral("earlier");
    pack.authors = {{QStringLiteral("earlier author"), QStringLiteral("https://example.test/a")}};
    pack.body = body;
    return pack;
}

// The fields the table looks at, by name.
QVariantMap fieldsOf(const IndexedPack& pack)
{
    QStringList authors;
    // Authors become "name url" strings, which lets a row compare them as a plain QStringList.
    for (const auto& author : pack.authors)
        authors.append(author.name + " " + author.url);
    // Enums are cast to int so that both sides of the comparison hold a plain QVariant type. The
    // expected maps must use the same casts.
    return {{"addonId", pack.addonId},
            {"addonIdType", pack.addonId.typeName()},
            {"provider", int(pack.provider)},
            {"name", pack.name},
            {"slug", pack.slug},
            {"description", pack.description},
            {"websiteUrl", pack.websiteUrl},
            {"issuesUrl", pack.issuesUrl},
            {"sourceUrl", pack.sourceUrl},
            {"wikiUrl", pack.wikiUrl},
            {"logoName", pack.logoName},
            {"logoUrl", pack.logoUrl},
            {"authors", authors},
            {"resourceType", int(pack.resourceType)},
            {"extraDataLoaded", pack.extraDataLoaded}};
}

}  // namespace

// Qt Test calls reads() once for each row that reads_data() adds, pairing the two by the _data
// suffix.
class FlameProjectReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_data()
    {
        // Names and types here must match the QFETCH lines in reads(), and each row must stream
        // its values in this column order.
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QVariantMap>("expected");

        // An object with just these three keys reads without an error; the rows below change one
        // key at a time.
        const QJsonObject base{{"id", 1}, {"name", "A"}, {"slug", "a"}};
        // Works on a copy of base, so one row's change does not leak into the next.
        auto with = [&base](const QString& key, const QJsonValue& value) {
            QJsonObject object = base;
            object[key] = value;
            return object;
        };
        auto without = [&base](const QString& key) {
            QJsonObject object = base;
            object.remove(key);
            return object;
        };

        // Lists every key of fieldsOf, so a new field there should get its expected value here as
        // well.
        QTest::newRow("written project")
            << written("mod.json").value("data").toObject() << ""
            << ""
            << QVariantMap{{"addonId", 238222},
                           {"addonIdType", "int"},
                           {"provider", int(ModPlatform::ResourceProvider::FLAME)},
                           {"name", "Just Enough Items (JEI)"},
                           {"slug", "jei"},
                           {"description", "View Items and Recipes"},
                           {"websiteUrl", "https://www.curseforge.com/minecraft/mc-mods/jei"},
                           {"issuesUrl", "https://github.com/mezz/JustEnoughItems/issues"},
                           {"sourceUrl", "https://github.com/mezz/JustEnoughItems"},
                           {"wikiUrl", ""},
                           {"logoName", "635838945588716414.jpeg"},
                           {"logoUrl", "https://media.forgecdn.net/avatars/thumbnails/29/69/256/256/635838945588716414.jpeg"},
                           {"authors", QStringList{"mezz https://www.curseforge.com/members/17072262-mezz?username=mezz"}},
                           {"resourceType", int(ModPlatform::ResourceType::MOD)},
                           {"extraDataLoaded", false}};
        QTest::newRow("no links") << base << ""
                                  << "" << QVariantMap{{"websiteUrl", ""}, {"issuesUrl", ""}, {"sourceUrl", ""}, {"wikiUrl", ""}};
        // One slash at most is cut from the end: "/i//" becomes "/i/" and "/s/" becomes "/s". A
        // link that is not text, such as 5, reads as empty and raises no error.
        QTest::newRow("two trailing slashes keep one")
            << with("links", QJsonObject{{"issuesUrl", "https://x.test/i//"}, {"sourceUrl", "https://x.test/s/"}, {"wikiUrl", 5}}) << ""
            << "" << QVariantMap{{"issuesUrl", "https://x.test/i/"}, {"sourceUrl", "https://x.test/s"}, {"wikiUrl", ""}};
        QTest::newRow("empty thumbnail gives the logo")
            << with("logo", QJsonObject{{"title", "l.png"}, {"thumbnailUrl", ""}, {"url", "https://x.test/l.png"}}) << ""
            << "" << QVariantMap{{"logoName", "l.png"}, {"logoUrl", "https://x.test/l.png"}};
        QTest::newRow("no logo") << base << ""
                                 << "" << QVariantMap{{"logoName", ""}, {"logoUrl", ""}};
        // An empty array does not clear the list, while the first row shows that a filled one
        // replaces it.
        QTest::newRow("empty authors keep the earlier ones")
            << with("authors", QJsonArray{}) << ""
            << "" << QVariantMap{{"authors", QStringList{"earlier author https://example.test/a"}}};
        // The first author is already stored when the second fails, so the record ends with "n u"
        // and the earlier author is gone.
        QTest::newRow("author without url") << with("authors",
                                                    QJsonArray{QJsonObject{{"name", "n"}, {"url", "u"}}, QJsonObject{{"name", "m"}}})
                                            << ""
                                            << "'url' is missing from its parent object" << QVariantMap{{"authors", QStringList{"n u"}}};
        QTest::newRow("author not an object") << with("authors", QJsonArray{"mezz"}) << ""
                                              << "Value is not an object" << QVariantMap{};
        // The id is read before anything is written, so this failure leaves the record as it was.
        QTest::newRow("no id changes nothing") << without("id") << ""
                                               << "'id' is missing from its parent object"
                                               << QVariantMap{{"addonId", "238222"}, {"name", "earlier"}};
        QTest::newRow("text id") << with("id", "1") << ""
                                 << "'id' is not a double" << QVariantMap{};
        // Here id, provider and name are already overwritten when the read fails. A caller that
        // gets an error can therefore hold a mix of new and earlier values.
        QTest::newRow("no slug fails after the name")
            << without("slug") << ""
            << "'slug' is missing from its parent object"
            << QVariantMap{{"addonId", 1}, {"provider", int(ModPlatform::ResourceProvider::FLAME)}, {"name", "A"}};
        // The body comes from the record, not from the JSON: text already there is enough to turn
        // extraDataLoaded on.
        QTest::newRow("a body marks the extra data") << base << "long text"
                                                     << "" << QVariantMap{{"extraDataLoaded", true}};
        QTest::newRow("modpack class") << with("classId", 4471) << ""
                                       << "" << QVariantMap{{"resourceType", int(ModPlatform::ResourceType::MODPACK)}};
        QTest::newRow("unknown class") << with("classId", 5) << ""
                                       << "" << QVariantMap{{"resourceType", int(ModPlatform::ResourceType::UNKNOWN)}};
        // A class that is not a whole number raises no error and ends as UNKNOWN, just as the
        // unlisted class 5 does.
        QTest::newRow("fractional class") << with("classId", 6.5) << ""
                                          << "" << QVariantMap{{"resourceType", int(ModPlatform::ResourceType::UNKNOWN)}};
    }
    void reads()
    {
        QFETCH(QJsonObject, object);
        QFETCH(QString, body);
        QFETCH(QString, error);
        QFETCH(QVariantMap, expected);
        IndexedPack pack = earlierRecord(body);
        const auto read = Flame::Parse::loadIndexedPack(pack, object);
        // QCOMPARE leaves the function on a mismatch, so the fields are looked at only when the
        // error is the expected one.
        QCOMPARE(TestSupport::errorOf(read), error);
        const QVariantMap fields = fieldsOf(pack);
        // Walks the expected keys, not the record's, so unlisted fields go unchecked. A key that
        // fieldsOf does not know yields an invalid QVariant and fails the row.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(fields.value(it.key()), it.value());
    }
};

// Runs without a GUI application. The .moc include after it is needed because a Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(FlameProjectReaderTest)
#include "FlameProjectReaderTest.moc"
