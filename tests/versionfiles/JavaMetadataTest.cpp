/*
 * Checks how Java runtime descriptions are read from JSON by Java::parseJavaMeta, and how the
 * results are ordered for display. The helpers turn short quoted texts into runtimes; the tests
 * then look at single members, at defaults, at refused input and at the comparison operators.
 * Reading is lenient with plain values and strict with nested objects. The ordering tests build up
 * to sortJavas, which depends on the same comparison of version, release time and name.
 */
#include "versionfiles/JavaMetadata.h"

#include "TestSupport.h"

#include "NamedVersion.h"

#include <QJsonDocument>
#include <QTest>

#include <algorithm>

// The enum is used as a test data column, and columns are stored in a QVariant, which needs a
// registered type.
Q_DECLARE_METATYPE(Java::DownloadType)

using TestSupport::errorOf;

namespace {

// Single quotes stand for double quotes.
QJsonObject object(const char* json)
{
    // Text that is not valid JSON gives an empty object here, so a typo in a test's JSON behaves
    // like {} instead of failing.
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}

Java::MetadataPtr runtime(const char* json)
{
    // QVERIFY returns without a value on failure and so cannot be used in a function that returns
    // one; qFatal stops the run instead.
    auto parsed = Java::parseJavaMeta(object(json));
    if (!parsed)
        qFatal("%s", qPrintable(parsed.error()));
    return *parsed;
}

// A runtime of that name, version and release day.
Java::MetadataPtr runtime(const QString& name, int security, int day = 1)
{
    // The day is padded to two digits, so 5 gives 2024-01-05, as the ISO date format requires.
    // Major is fixed at 17, so tests vary the version through security alone.
    const QString json = QStringLiteral("{'name':'%1','releaseTime':'2024-01-%2T00:00:00Z','version':{'major':17,'security':%3}}")
                             .arg(name)
                             .arg(day, 2, 10, QLatin1Char('0'))
                             .arg(security);
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid during the call.
    return runtime(json.toUtf8().constData());
}

}  // namespace

class JavaMetadataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryMember()
    {
        // The unknown member 'extra' must not make the parse fail.
        const auto meta = runtime(
            "{'name':'java-runtime-gamma','vendor':'mojang','url':'https://r.example/m.json','releaseTime':'2023-01-02T03:04:05+00:00',"
            "'downloadType':'manifest','packageType':'jre','runtimeOS':'linux-x64','checksum':{'type':'sha1','hash':'ab'},"
            "'version':{'name':'17.0.8','major':17,'minor':0,'security':8,'build':0},'extra':1}");
        QCOMPARE(meta->name(), "java-runtime-gamma");
        QCOMPARE(meta->typeString(), "mojang");
        QCOMPARE(meta->url(), "https://r.example/m.json");
        QCOMPARE(meta->releaseTime(), QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5), Qt::UTC));
        QCOMPARE(meta->downloadType(), Java::DownloadType::Manifest);
        QCOMPARE(meta->packageType(), "jre");
        QCOMPARE(meta->runtimeOS(), "linux-x64");
        QCOMPARE(meta->checksumType(), "sha1");
        QCOMPARE(meta->checksumHash(), "ab");
        QCOMPARE(meta->descriptor(), "17.0.8");
        QCOMPARE(meta->version().versionName(), "17.0.8");
    }

    void defaultsForMissingAndMistypedMembers()
    {
        // Values of the wrong type count as missing: the text '17' is not converted to a number,
        // and 'yesterday' gives an invalid time.
        for (const char* json : {"{}", "{'name':1,'runtimeOS':2,'releaseTime':'yesterday','version':{'major':'17','build':1.5}}"}) {
            const auto meta = runtime(json);
            QCOMPARE(meta->name(), "");
            QCOMPARE(meta->runtimeOS(), "unknown");
            QVERIFY(!meta->releaseTime().isValid());
            QCOMPARE(meta->downloadType(), Java::DownloadType::Unknown);
            QCOMPARE(meta->version().major(), 0);
        }
        // A version without any numbers is described by an empty text, not by 0.
        QCOMPARE(runtime("{}")->descriptor(), "");
    }

    void refusesMembersThatAreNoObjects_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // A nested member of the wrong type fails the whole parse, unlike a mistyped plain value,
        // which falls back to its default.
        QTest::newRow("checksum") << QByteArray("{'checksum':'abc'}") << "'checksum' is not an object";
        QTest::newRow("version") << QByteArray("{'version':17}") << "'version' is not an object";
    }

    void refusesMembersThatAreNoObjects()
    {
        QFETCH(QByteArray, json);
        QTEST(errorOf(Java::parseJavaMeta(object(json.constData()))), "error");
    }

    void downloadTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Java::DownloadType>("type");
        QTest::addColumn<QString>("written");
        QTest::newRow("manifest") << "manifest" << Java::DownloadType::Manifest << "manifest";
        QTest::newRow("archive") << "archive" << Java::DownloadType::Archive << "archive";
        // Type names are matched by exact case. The original text is not kept, so what is written
        // back is unknown.
        QTest::newRow("capital letter") << "Archive" << Java::DownloadType::Unknown << "unknown";
        QTest::newRow("empty") << "" << Java::DownloadType::Unknown << "unknown";
    }

    void downloadTypes()
    {
        QFETCH(QString, text);
        QFETCH(Java::DownloadType, type);
        QCOMPARE(Java::parseDownloadType(text), type);
        QTEST(Java::downloadTypeToString(type), "written");
    }

    // Three keys decide in turn: version, then release time, then name. The checks hold the
    // stronger keys equal to reach a weaker one.
    void order()
    {
        // Same version and time: natural name order.
        QVERIFY(*runtime("jre-9", 8) < *runtime("jre-10", 8));
        QVERIFY(*runtime("jre-10", 8) > *runtime("jre-9", 8));
        // Same version: the later release is greater.
        QVERIFY(*runtime("a", 8, 1) < *runtime("a", 8, 2));
        // The version decides before the time.
        QVERIFY(*runtime("a", 9, 1) > *runtime("a", 8, 2));
        // Equal version and name are equal whatever the time, so neither is greater.
        const auto early = runtime("a", 8, 1);
        const auto late = runtime("a", 8, 2);
        QVERIFY(*early == *late);
        QVERIFY(!(*late > *early));
        QVERIFY(!(*early > *late));
    }

    void againstAnotherKindByName()
    {
        const auto meta = runtime("m-runtime", 8);
        NamedVersion other("z-other");
        // Going through the base class selects the comparison that accepts another kind of
        // version; for one that is no Java runtime only the names are left to compare.
        BaseVersion& base = *meta;
        QVERIFY(base < other);
        QVERIFY(!(base > other));
        // Held, so the reference does not outlive the runtime.
        const auto sameVersionOtherName = runtime("a", 8);
        // Both are 17.0.8 from the same day, so the names decide, and m-runtime is greater than a.
        QVERIFY(base > static_cast<BaseVersion&>(*sameVersionOtherName));
    }

    void sortJavasPutsTheGreatestFirst()
    {
        // The version 17.0.9 comes first. Of the three with 17.0.8, the one released on day 5
        // leads, and the two from day 1 follow by natural name order, jre-10 before jre-9.
        QList<BaseVersion::Ptr> list{runtime("jre-9", 8), runtime("a", 9), runtime("jre-10", 8), runtime("a", 8, 5)};
        std::sort(list.begin(), list.end(), Java::sortJavas);
        QStringList order;
        for (const auto& entry : list)
            order.append(entry->name() + QLatin1Char('@') + entry->descriptor());
        QCOMPARE(order, QStringList({"a@17.0.9", "a@17.0.8", "jre-10@17.0.8", "jre-9@17.0.8"}));
    }
};

QTEST_GUILESS_MAIN(JavaMetadataTest)
#include "JavaMetadataTest.moc"
