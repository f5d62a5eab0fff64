/*
 * Feeds small JSON documents to the readers for format versions, requirements, indexes, version
 * lists and single versions, and checks the values they produce as well as the state they leave
 * after an error. In the table-driven tests a _data function fills rows and the function of the
 * same name runs once per row; where a row can succeed, an empty error text means success. Error
 * texts are largely compared word for word, so rewording a message breaks rows here. A failed read
 * of an index, list or version leaves the object as it was, whereas parseRequires keeps the
 * elements it read before the error.
 */
#include "meta/JsonFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "MetaTestSupport.h"
#include "meta/Index.h"
#include "meta/Version.h"
#include "meta/VersionList.h"

using namespace MetaTests;

namespace {

// Malformed text yields a null document and so an empty object, not a failure: a typo in a test's
// JSON behaves like "{}" and shows up as an error about a missing key.
QJsonObject parseObject(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// Writes each requirement as uid=equals~suggests, leaving absent parts empty: a bare uid "a"
// becomes "a=~", and "b" with equals "1" becomes "b=1~". The order is that of the set, which sorts
// by uid.
QStringList uidsOf(const Meta::RequireSet& set)
{
    QStringList uids;
    for (const Meta::Require& requirement : set)
        uids.append(requirement.uid + '=' + requirement.equals + '~' + requirement.suggests);
    return uids;
}

}  // namespace

class JsonFormatTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatVersion_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("error");

        QTest::newRow("1") << QByteArray(R"({"formatVersion": 1})") << true << QString();
        QTest::newRow("0") << QByteArray(R"({"formatVersion": 0})") << true << QString();
        // QJsonValue::toInt() gives its default of 0 for a number that is not whole, so 1.5 is
        // accepted just as 0 is.
        QTest::newRow("fraction counts as 0") << QByteArray(R"({"formatVersion": 1.5})") << true << QString();
        QTest::newRow("2") << QByteArray(R"({"formatVersion": 2})") << true << "format version is not supported";
        QTest::newRow("-1") << QByteArray(R"({"formatVersion": -1})") << true << "format version is not supported";
        QTest::newRow("text") << QByteArray(R"({"formatVersion": "1"})") << true << "format version is not a number";
        QTest::newRow("missing, required") << QByteArray("{}") << true << "format version is missing";
        // An absent key is an error only when the caller requires it; otherwise the document
        // counts as version 1.
        QTest::newRow("missing, optional") << QByteArray("{}") << false << QString();
    }
    void formatVersion()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, required);
        QFETCH(QString, error);
        const auto read = Meta::parseFormatVersion(parseObject(document), required);
        QCOMPARE(read ? QString() : read.error(), error);
        // Each accepted input, including 0 and the absent key, is reported as version 1, so
        // callers need to handle one value only.
        if (read)
            QCOMPARE(*read, 1);
    }

    void requirementErrors_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("kept");

        QTest::newRow("not an array") << QByteArray(R"({"requires": {}})") << "'requires' is not an array" << QStringList();
        // The elements before the bad one stay in the set, so a caller that wants all or nothing
        // has to read into a temporary set.
        QTest::newRow("element not an object") << QByteArray(R"({"requires": [{"uid": "a"}, 3]})") << "Value is not an object"
                                               << QStringList{"a=~"};
        QTest::newRow("uid missing") << QByteArray(R"({"requires": [{"equals": "1"}]})") << "'uid' is missing from its parent object"
                                     << QStringList();
        QTest::newRow("uid not a string") << QByteArray(R"({"requires": [{"uid": 1}]})") << "'uid' is not a string" << QStringList();
        // The key asked for is "requires", so its absence is no error and the malformed
        // "conflicts" is not looked at.
        QTest::newRow("key absent") << QByteArray(R"({"conflicts": 1})") << QString() << QStringList();
        // The set holds one requirement per uid, so the second "b" is dropped and equals stays
        // "1". The numeric "suggests" of "a" is read as empty instead of being reported.
        QTest::newRow("first of a uid wins") << QByteArray(R"({"requires": [{"uid": "b", "equals": "1"}, {"uid": "a", "suggests": 2},)"
                                                           R"( {"uid": "b", "equals": "2"}]})")
                                             << QString() << QStringList{"a=~", "b=1~"};
    }
    void requirementErrors()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, error);
        QFETCH(QStringList, kept);
        Meta::RequireSet set;
        const auto read = Meta::parseRequires(parseObject(document), &set, "requires");
        QCOMPARE(read ? QString() : read.error(), error);
        QCOMPARE(uidsOf(set), kept);
    }

    void requirementsWriteBackWhatTheyHold()
    {
        // The second "b" carries no equals or suggests; if it replaced the first one, the values
        // expected below would be lost.
        Meta::RequireSet set;
        QVERIFY(Meta::parseRequires(
            parseObject(R"({"requires": [{"uid": "b", "equals": "1", "suggests": "2"}, {"uid": "a"}, {"uid": "b"}]})"), &set, "requires"));
        // A set with content replaces the old value of the key. The output is ordered by uid, and
        // empty equals and suggests are left out, so "a" is written with its uid alone.
        QJsonObject object{{"requires", "old"}};
        Meta::serializeRequires(object, &set, "requires");
        QCOMPARE(object.value("requires").toArray(),
                 (QJsonArray{QJsonObject{{"uid", "a"}}, QJsonObject{{"uid", "b"}, {"equals", "1"}, {"suggests", "2"}}}));

        // An empty set and a null pointer both leave the object alone. Writing into an object that
        // already has the key therefore does not clear an outdated value.
        QJsonObject untouched{{"conflicts", "old"}};
        Meta::RequireSet empty;
        Meta::serializeRequires(untouched, &empty, "conflicts");
        Meta::serializeRequires(untouched, nullptr, "conflicts");
        QCOMPARE(untouched.value("conflicts").toString(), "old");
    }

    void requirementSetsTravelInVariantsAndCompareByUid()
    {
        // The first two sets differ in equals, "1" against "2", yet count as the same because only
        // the uids are compared. Code that looks for changes by comparing sets will not notice a
        // changed equals. The third set begins like the first and is longer, which makes the first
        // one less.
        const Meta::RequireSet one{{"a", "1", {}}};
        const Meta::RequireSet other{{"a", "2", {}}};
        const Meta::RequireSet more{{"a", "1", {}}, {"b", {}, {}}};
        QVERIFY(QVariant::fromValue(one) == QVariant::fromValue(other));
        QVERIFY(QVariant::fromValue(one) != QVariant::fromValue(more));
        QVERIFY(QVariant::compare(QVariant::fromValue(one), QVariant::fromValue(more)) == QPartialOrdering::Less);
    }

    void indexReading_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("uids");

        QTest::newRow("two packages") << QByteArray(R"({"formatVersion": 1, "packages": [{"uid": "a", "name": "A"}, {"uid": "b"}]})")
                                      << QString() << QStringList{"a", "b"};
        // A value of the wrong type reads as an empty array without an error, while an absent key,
        // in the next row, is reported.
        QTest::newRow("packages not an array") << QByteArray(R"({"formatVersion": 1, "packages": {"uid": "a"}})") << QString()
                                               << QStringList();
        QTest::newRow("packages missing") << QByteArray(R"({"formatVersion": 1})") << "'packages' is missing from its parent object"
                                          << QStringList();
        // The message names the array and not the offending element. Package "a" was readable, but
        // it must not appear in the index.
        QTest::newRow("package not an object") << QByteArray(R"({"formatVersion": 1, "packages": [{"uid": "a"}, "b"]})")
                                               << "'packages' is not an object" << QStringList();
        // The first package is complete and still gives no row: the whole document is read before
        // the index is changed.
        QTest::newRow("uid missing merges nothing") << QByteArray(R"({"formatVersion": 1, "packages": [{"uid": "a"}, {"name": "B"}]})")
                                                    << "'uid' is missing from its parent object" << QStringList();
        QTest::newRow("format version missing") << QByteArray(R"({"packages": []})") << "format version is missing" << QStringList();
    }
    void indexReading()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, error);
        QFETCH(QStringList, uids);
        Meta::Index index;
        const auto read = index.parse(parseObject(document));
        QCOMPARE(read ? QString() : read.error(), error);
        QStringList found;
        // Rows of a fresh index follow the order of the packages in the document, so the
        // comparison is by position.
        for (int row = 0; row < index.rowCount(); row++)
            found.append(index.data(index.index(row), Meta::Index::ListUidRole).toString());
        QCOMPARE(found, uids);
    }

    void indexEntriesCarryNameAndDigest()
    {
        Meta::Index index;
        QVERIFY(index.parse(indexDocument({package("a", "Alpha", "ab12"), package("b")})));
        QCOMPARE(index.get("a")->name(), "Alpha");
        QCOMPARE(index.get("a")->expectedSha256(), "ab12");
        // A package that gives no name or digest is accepted, and both come out as empty strings.
        QVERIFY(index.get("b")->name().isEmpty());
        QVERIFY(index.get("b")->expectedSha256().isEmpty());
    }

    void failedListReadKeepsTheList()
    {
        Meta::VersionList list("org.example");
        QVERIFY(list.parse(listDocument("org.example", {versionEntry("1.0", 100)}, "Example")));
        // The spies are attached after the successful parse, so they count signals of the failing
        // one only.
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);

        // "2.0" is valid and stands before "3.0", which has no releaseTime. Neither "2.0" nor the
        // new name may reach the list, so entries cannot be applied while the rest is still being
        // read.
        QJsonObject broken = listDocument("org.example", {versionEntry("2.0", 200), QJsonObject{{"version", "3.0"}}}, "Renamed");
        const auto read = list.parse(broken);
        QVERIFY(!read);
        QCOMPARE(read.error(), "'releaseTime' is missing from its parent object");
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.name(), "Example");
        QVERIFY(!list.hasVersion("2.0"));
        QCOMPARE(reset.count() + inserted.count(), 0);
    }

    void listReadingErrors_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("error");

        QTest::newRow("uid missing") << QByteArray(R"({"formatVersion": 1, "versions": []})") << "'uid' is missing from its parent object";
        QTest::newRow("versions missing") << QByteArray(R"({"formatVersion": 1, "uid": "a"})")
                                          << "'versions' is missing from its parent object";
        QTest::newRow("version not a string") << QByteArray(R"({"formatVersion": 1, "uid": "a", "versions": [{"version": 1}]})")
                                              << "'version' is not a string";
        // The list has its own uid, so the message here stems from the empty object inside
        // "conflicts": errors of nested requirements are passed up unchanged and fail the whole
        // list.
        QTest::newRow("bad requirement") << QByteArray(R"({"formatVersion": 1, "uid": "a", "versions": [{"version": "1",)"
                                                       R"( "releaseTime": "2020-01-01T00:00:00Z", "conflicts": [{}]}]})")
                                         << "'uid' is missing from its parent object";
        QTest::newRow("format 2") << QByteArray(R"({"formatVersion": 2, "uid": "a", "versions": []})") << "format version is not supported";
    }
    void listReadingErrors()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, error);
        Meta::VersionList list("a");
        const auto read = list.parse(parseObject(document));
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
    }

    void listEntriesAreRead()
    {
        Meta::VersionList list("org.example");
        QJsonObject entry = versionEntry("1.0", 0, "snapshot");
        // The .999 is cut off, not rounded up: the result is 1700000000, the same as for the plain
        // entry without a fraction.
        entry["releaseTime"] = "2023-11-14T22:13:20.999Z";
        entry["recommended"] = true;
        entry["volatile"] = true;
        entry["sha256"] = "00ff";
        entry["requires"] = QJsonArray{requirement("net.minecraft", "1.20.1")};
        QJsonObject plain = versionEntry("0.9", 0, QString());
        plain["releaseTime"] = "2023-11-14T22:13:20Z";
        plain["recommended"] = "yes";
        QVERIFY(list.parse(listDocument("org.example", {entry, plain})));

        const Meta::Version::Ptr first = list.getVersion("1.0");
        QCOMPARE(first->rawTime(), 1700000000);
        QCOMPARE(first->type(), "snapshot");
        QVERIFY(first->isRecommended());
        QVERIFY(first->isVolatile());
        QCOMPARE(first->expectedSha256(), "00ff");
        QCOMPARE(uidsOf(first->requiredSet()), QStringList{"net.minecraft=1.20.1~"});
        // After reading from a list document the version reports that the list provides
        // recommendations; one read from its own document does not.
        QVERIFY(first->providesRecommendations());

        // Within the same second the times compare equal; a non-boolean counts as false.
        const Meta::Version::Ptr second = list.getVersion("0.9");
        QCOMPARE(second->rawTime(), first->rawTime());
        QVERIFY(!second->isRecommended());
        QVERIFY(second->type().isEmpty());
        QCOMPARE(list.count(), 2);
    }

    void releaseTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");

        QTest::newRow("utc") << "2023-11-14T22:13:20Z" << qint64(1700000000);
        // 23:13:20 at one hour ahead of UTC is 22:13:20 UTC, the same moment as in the row above.
        QTest::newRow("offset") << "2023-11-14T23:13:20+01:00" << qint64(1700000000);
        QTest::newRow("milliseconds dropped") << "2023-11-14T22:13:20.750+00:00" << qint64(1700000000);
        // Half a second before the epoch is -500 ms, and integer division by 1000 gives 0.
        // Rounding down would give -1.
        QTest::newRow("before the epoch truncates toward zero") << "1969-12-31T23:59:59.500Z" << qint64(0);
        // The expected value is computed in the local zone of the machine, so the row holds
        // wherever the test runs.
        QTest::newRow("no zone is local time") << "2023-11-14T22:13:20"
                                               << QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::LocalTime).toSecsSinceEpoch();
        // An unreadable date does not fail the parse; the time becomes 0, which cannot be told
        // apart from the epoch itself.
        QTest::newRow("not a date") << "yesterday" << qint64(0);
    }
    void releaseTimes()
    {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        Meta::VersionList list("a");
        QJsonObject entry = versionEntry("1", 0);
        entry["releaseTime"] = text;
        // The parse has to succeed for each row, including the text that is no date.
        QVERIFY(list.parse(listDocument("a", {entry})));
        QCOMPARE(list.getVersion("1")->rawTime(), seconds);
    }

    void versionDocumentFillsTheVersion()
    {
        Meta::Version version("org.example", "1.0");
        QJsonObject document = versionDocument("org.example", "1.0", 1700000000, "Example");
        document["requires"] = QJsonArray{requirement("net.minecraft", "1.20.1")};
        document["order"] = 5;
        QVERIFY(version.parse(document));
        // data() is null until a version document has been read successfully, as the error test
        // below shows, so it is checked before being dereferenced.
        QVERIFY(version.data());
        QCOMPARE(version.name(), "Example");
        QCOMPARE(version.data()->order, 5);
        QCOMPARE(version.rawTime(), 1700000000);
        QCOMPARE(uidsOf(version.requiredSet()), QStringList{"net.minecraft=1.20.1~"});
        // Versions read from their own document do not speak for the list's recommendations.
        QVERIFY(!version.providesRecommendations());
    }

    void versionDocumentErrors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("error");

        // Only the start of this message is given, which is why the test looks for the text inside
        // the error instead of comparing the two.
        QTest::newRow("order not a number") << "order" << QJsonValue("first") << "Value is not a";
        // Undefined marks a key that the test removes from the otherwise complete document.
        QTest::newRow("uid missing") << "uid" << QJsonValue(QJsonValue::Undefined) << "'uid' is missing from its parent object";
        QTest::newRow("format missing") << "formatVersion" << QJsonValue(QJsonValue::Undefined) << "format version is missing";
        QTest::newRow("release time missing") << "releaseTime" << QJsonValue(QJsonValue::Undefined)
                                              << "'releaseTime' is missing from its parent object";
    }
    void versionDocumentErrors()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, error);
        QJsonObject document = versionDocument("org.example", "1.0", 100, "Example");
        if (value.isUndefined())
            document.remove(key);
        else
            document.insert(key, value);

        Meta::Version version("org.example", "1.0");
        // Set beforehand so that the last check can tell whether the failed parse touched the
        // version's fields.
        version.setType("old");
        const auto read = version.parse(document);
        QVERIFY(!read);
        QVERIFY2(read.error().contains(error), qPrintable(read.error()));
        QVERIFY(!version.data());
        QCOMPARE(version.type(), "old");
    }
};

QTEST_GUILESS_MAIN(JsonFormatTest)
#include "JsonFormatTest.moc"
