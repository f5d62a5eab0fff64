/*
 * Checks how a vendor version JSON becomes a VersionFile and turns back into JSON. Short JSON
 * texts go through read() or readOk(), whole vendor files come from vendorFixture(), and written()
 * gives the JSON object the writer makes from the result. Most cases are rows of a table: a slot
 * ending in _data fills it and the slot of the same name runs once per row. The cases cover the
 * values read, the round trip, the exact error texts, the asset indexes derived from a bare name,
 * and input that is reported or dropped rather than refused.
 */
#include "versionfiles/MojangVersionFormat.h"

#include "buildconfig/BuildConfig.h"
#include "utils/TimeUtils.h"
#include "versionfiles/VendorAddresses.h"

#include "ComponentsTestSupport.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTest>

using namespace ComponentsTestSupport;

namespace {

// Hands back the error instead of stopping, so a test can compare it. The fixed name "test.json"
// is part of several expected messages and has to change together with them.
std::expected<VersionFile::Ptr, QString> read(const QByteArray& text)
{
    return MojangVersionFormat::versionFileFromJson(document(text), "test.json");
}

// For texts that must read. QVERIFY returns without a value and so cannot be used in a function
// that returns a pointer; qFatal ends the whole test program instead, after printing the reader's
// error.
VersionFile::Ptr readOk(const QByteArray& text)
{
    auto file = read(text);
    if (!file)
        qFatal("does not read: %s", qPrintable(file.error()));
    return *file;
}

// QJsonDocument::object() gives an empty object when the document holds anything else, so a writer
// that produced an array would show up here as a file with no keys.
QJsonObject written(const VersionFile::Ptr& file)
{
    return MojangVersionFormat::versionFileToJson(file).object();
}

}  // namespace

// Qt Test finds the cases through the meta object, which is why they have to be private slots of a
// Q_OBJECT class. A new table needs a slot with the exact name of its test plus _data.
class MojangVersionFormatTest : public QObject {
    Q_OBJECT

private slots:
    void readsRealFiles_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("mainClass");
        QTest::addColumn<QString>("assets");
        QTest::addColumn<int>("libraries");
        QTest::addColumn<int>("minimumLauncherVersion");
        // Comparing string lists depends on order, so each row names its downloads alphabetically,
        // the order in which keys() returns them.
        QTest::addColumn<QStringList>("downloads");
        QTest::addColumn<QString>("releaseTime");
        // Only the beginning of the argument string is compared, which keeps the long rest of it
        // out of the table.
        QTest::addColumn<QString>("argumentsStart");

        QTest::newRow("1.5.2") << "1.5.2"
                               << "net.minecraft.launchwrapper.Launch"
                               << "pre-1.6" << 13 << 4 << QStringList{"client", "server", "windows_server"} << "2013-04-25T15:45:00+00:00"
                               << "${auth_player_name}";
        QTest::newRow("1.7.10") << "1.7.10"
                                << "net.minecraft.client.main.Main"
                                << "1.7.10" << 33 << 13 << QStringList{"client", "server", "windows_server"} << "2014-05-14T17:29:23+00:00"
                                << "--username";
        QTest::newRow("1.12.2") << "1.12.2"
                                << "net.minecraft.client.main.Main"
                                << "1.12" << 39 << 18 << QStringList{"client", "server"} << "2017-09-18T08:39:46+00:00"
                                << "--username";
        QTest::newRow("1.20.1") << "1.20.1"
                                << "net.minecraft.client.main.Main"
                                << "5" << 88 << 21 << QStringList{"client", "client_mappings", "server", "server_mappings"}
                                << "2023-06-12T13:25:51+00:00"
                                << "";
    }

    void readsRealFiles()
    {
        QFETCH(QString, version);
        // Calls the format directly and not through read(), because a fixture is a complete file
        // and is read under its own name, such as "1.7.10.json".
        auto result = MojangVersionFormat::versionFileFromJson(QJsonDocument::fromJson(vendorFixture(version)), version + ".json");
        QVERIFY2(result, qPrintable(errorOf(result)));
        const VersionFile::Ptr file = *result;
        // These five values are checked outside the table because each row expects them in the
        // same form: id and version both follow the fixture's name, and the rest is identical for
        // the four files.
        QCOMPARE(file->id, version);
        QCOMPARE(file->version, version);
        QCOMPARE(file->uid, "net.minecraft");
        QCOMPARE(file->name, "Minecraft");
        QCOMPARE(file->type, "release");
        QTEST(file->mainClass, "mainClass");
        QTEST(file->assets, "assets");
        // QTEST needs the value to have exactly the type of the column. The column is an int while
        // size() returns a wider type, hence the cast.
        QTEST(int(file->libraries.size()), "libraries");
        QTEST(file->minimumLauncherVersion, "minimumLauncherVersion");
        QTEST(file->downloads.keys(), "downloads");
        QTEST(timeToS3Time(file->releaseTime), "releaseTime");
        QFETCH(QString, argumentsStart);
        QCOMPARE(file->minecraftArguments.left(argumentsStart.size()), argumentsStart);
        // Has to come before the lines below, which follow the pointer. A known index is one that
        // was read from the file; madeUpAssetIndexes() covers the other sort.
        QVERIFY(file->assetIndex && file->assetIndex->known);
        QCOMPARE(file->assetIndex->id, file->assets);
        QCOMPARE(file->assetIndex->sha1.size(), 40);
        // The size is that of the index document alone, while totalSize adds up the assets it
        // lists, so mixing up the two keys would turn this comparison round.
        QVERIFY(file->assetIndex->totalSize > file->assetIndex->size);
        QCOMPARE(file->downloads["client"]->sha1.size(), 40);
        // isNull() is stricter than isEmpty(): a download without a 'path' must keep a null
        // string, and an empty string that is not null would fail here.
        QVERIFY(file->downloads["client"]->path.isNull());
    }

    // Written back, a vendor file keeps every key this format knows, with the same values.
    void writesRealFilesBack_data()
    {
        QTest::addColumn<QString>("version");
        for (const char* version : {"1.5.2", "1.7.10", "1.12.2", "1.20.1"})
            QTest::newRow(version) << QString(version);
    }

    void writesRealFilesBack()
    {
        QFETCH(QString, version);
        const QJsonObject original = QJsonDocument::fromJson(vendorFixture(version)).object();
        const QJsonObject copy = written(*MojangVersionFormat::versionFileFromJson(QJsonDocument(original), version));
        // The reader skips these four keys, so they must be missing from the copy. Once the format
        // learns one of them it has to leave this list, or the rows whose file has that key will
        // fail.
        const QStringList unread = {"arguments", "complianceLevel", "javaVersion", "logging"};
        // This loop finds keys that were lost or changed. A lost key gives an undefined value in
        // the copy, which differs from whatever the original holds, so no separate check for
        // presence is needed.
        for (const QString& key : original.keys()) {
            if (unread.contains(key))
                QVERIFY2(!copy.contains(key), qPrintable(key));
            else
                QVERIFY2(copy.value(key) == original.value(key), qPrintable(key));
        }
        // The other direction: the writer must not invent keys. Without this loop an added 'uid',
        // for example, would go unnoticed.
        for (const QString& key : copy.keys())
            QVERIFY2(original.contains(key), qPrintable(key));
        // And reading the copy gives the same copy again.
        QCOMPARE(written(*MojangVersionFormat::versionFileFromJson(QJsonDocument(copy), version)), copy);
    }

    // Any value of any shape in a known place: an error or a file, never a crash.
    void survivesValuesOfEveryKind_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("inLibrary");
        for (const char* key : {"id", "mainClass", "minecraftArguments", "type", "assets", "assetIndex", "releaseTime", "time",
                                "minimumLauncherVersion", "compatibleJavaMajors", "compatibleJavaName", "downloads", "libraries"})
            QTest::newRow(key) << QString(key) << false;
        // These keys are set inside the libraries. The prefix keeps the row names apart, since
        // 'downloads' also exists at the top level.
        for (const char* key : {"name", "url", "extract", "natives", "rules", "downloads"})
            QTest::newRow(qPrintable(QString("library ") + key)) << QString(key) << true;
    }

    void survivesValuesOfEveryKind()
    {
        QFETCH(QString, key);
        QFETCH(bool, inLibrary);
        // The skipped natives are logged; they are not what this test is about.
        QLoggingCategory::setFilterRules("default.warning=false");
        // Filter rules hold for the whole process. QVERIFY leaves the function early when it
        // fails, so a guard resets them on each way out and later tests still get to see their
        // warnings.
        const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        const QJsonObject original = QJsonDocument::fromJson(vendorFixture("1.7.10")).object();
        // Covers null, bool, number, string, array and object, plus variants that get past a first
        // type check: a fraction, a negative number, an array of mixed elements, and an array
        // whose only element is an empty object.
        const QJsonValue values[] = {QJsonValue(),       QJsonValue(true),   QJsonValue(1.5),           QJsonValue(-3),
                                     QJsonValue("text"), QJsonArray{1, "a"}, QJsonArray{QJsonObject{}}, QJsonObject{{"x", 1}}};
        for (const QJsonValue& value : values) {
            // Starts from the original each time, so that exactly one key is wrong and the damage
            // of one value does not carry over to the next.
            QJsonObject changed = original;
            if (inLibrary) {
                // Qt's JSON classes are values: toArray() and toObject() return copies. Each
                // changed library has to be put back into the array, and the array back into the
                // object, or the reader would see the unchanged file.
                QJsonArray libraries = changed["libraries"].toArray();
                for (int i = 0; i < libraries.size(); ++i) {
                    QJsonObject library = libraries[i].toObject();
                    library[key] = value;
                    libraries[i] = library;
                }
                changed["libraries"] = libraries;
            } else {
                changed[key] = value;
            }
            auto file = MojangVersionFormat::versionFileFromJson(QJsonDocument(changed), "changed.json");
            // Both outcomes are fine. An error must carry a text, and a file that was accepted
            // must also get through the writer, whose result does not matter here.
            if (!file)
                QVERIFY(!file.error().isEmpty());
            else
                written(*file);
        }
    }

    // Each text is complete except for one mistake, so only one error can be meant. Messages are
    // compared in full: some name the key, as in "'size' is not an integer", others say just
    // "Value is not an integer". Rewording a message in the reader means changing it here too.
    void failsWithTheFirstError_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");

        QTest::newRow("not an object") << QByteArray("[1]") << "test.json is not an object";
        QTest::newRow("empty") << QByteArray("") << "test.json is empty or null";
        QTest::newRow("number as main class") << QByteArray("{'mainClass':1}") << "Value is not a string";
        QTest::newRow("asset index not an object") << QByteArray("{'assetIndex':[]}") << "'assetIndex' is not an object";
        QTest::newRow("asset index without total size")
            << QByteArray("{'assetIndex':{'id':'5','sha1':'a','size':1,'url':'u'}}") << "'totalSize' is missing from its parent object";
        QTest::newRow("asset index without sha1")
            << QByteArray("{'assetIndex':{'id':'5','totalSize':1,'size':1,'url':'u'}}") << "'sha1' is missing from its parent object";
        QTest::newRow("asset index id not a string")
            << QByteArray("{'assetIndex':{'id':5,'totalSize':1,'sha1':'a','size':1,'url':'u'}}") << "'id' is not a string";
        QTest::newRow("fractional launcher version") << QByteArray("{'minimumLauncherVersion':1.5}") << "Value is not an integer";
        // Numbers in quotes are not converted. The type is checked before the fraction, so '18' is
        // reported as not a double, while 1.5 gets that far and is reported as not an integer.
        QTest::newRow("text launcher version") << QByteArray("{'minimumLauncherVersion':'18'}") << "Value is not a double";
        QTest::newRow("java majors not an array") << QByteArray("{'compatibleJavaMajors':8}") << "Value is not an array";
        // The valid 8 in front shows that each entry is checked and not just the first.
        QTest::newRow("fractional java major") << QByteArray("{'compatibleJavaMajors':[8,8.5]}") << "Value is not an integer";
        QTest::newRow("java name not a string") << QByteArray("{'compatibleJavaName':1}") << "'compatibleJavaName' is not a string";
        QTest::newRow("downloads not an object") << QByteArray("{'downloads':[]}") << "'downloads' is not an object";
        QTest::newRow("download not an object") << QByteArray("{'downloads':{'client':1}}") << "Value is not an object";
        QTest::newRow("download without url") << QByteArray("{'downloads':{'client':{'sha1':'a','size':1}}}")
                                              << "'url' is missing from its parent object";
        QTest::newRow("fractional download size")
            << QByteArray("{'downloads':{'client':{'sha1':'a','size':1.5,'url':'u'}}}") << "'size' is not an integer";
        QTest::newRow("download path not a string")
            << QByteArray("{'downloads':{'client':{'path':1,'sha1':'a','size':1,'url':'u'}}}") << "Value is not a string";
        QTest::newRow("libraries not an array") << QByteArray("{'libraries':{}}") << "Value is not an array";
        QTest::newRow("library not an object") << QByteArray("{'libraries':['a:b:1']}") << "Value is not an object";
        QTest::newRow("library without name") << QByteArray("{'libraries':[{'url':'u'}]}")
                                              << "test.json contains a library that doesn't have a 'name' field";
        QTest::newRow("library url not a string") << QByteArray("{'libraries':[{'name':'a:b:1','url':1}]}") << "Value is not a string";
        QTest::newRow("extract not an object") << QByteArray("{'libraries':[{'name':'a:b:1','extract':[]}]}") << "Value is not an object";
        // 'extract' may be left out, but once it is there it needs an 'exclude' array. The missing
        // key is reported like a value of the wrong type.
        QTest::newRow("extract without exclude") << QByteArray("{'libraries':[{'name':'a:b:1','extract':{}}]}") << "Value is not an array";
        QTest::newRow("exclude entry not a string")
            << QByteArray("{'libraries':[{'name':'a:b:1','extract':{'exclude':[1]}}]}") << "Value is not a string";
        // A 'natives' value of the wrong type fails the file, whereas a single bad entry inside it
        // is merely skipped; see optionalPartsOfRecords().
        QTest::newRow("natives not an object") << QByteArray("{'libraries':[{'name':'a:b:1','natives':'linux'}]}")
                                               << "Value is not an object";
        QTest::newRow("rules not an array") << QByteArray("{'libraries':[{'name':'a:b:1','rules':{}}]}") << "Value is not an array";
        QTest::newRow("rule not an object") << QByteArray("{'libraries':[{'name':'a:b:1','rules':['allow']}]}") << "Value is not an object";
        QTest::newRow("library downloads not an object")
            << QByteArray("{'libraries':[{'name':'a:b:1','downloads':1}]}") << "'downloads' is not an object";
        QTest::newRow("artifact not an object")
            << QByteArray("{'libraries':[{'name':'a:b:1','downloads':{'artifact':1}}]}") << "'artifact' is not an object";
        QTest::newRow("classifiers not an object")
            << QByteArray("{'libraries':[{'name':'a:b:1','downloads':{'classifiers':[]}}]}") << "'classifiers' is not an object";
        QTest::newRow("classifier not an object")
            << QByteArray("{'libraries':[{'name':'a:b:1','downloads':{'classifiers':{'x':2}}}]}") << "Value is not an object";
        // One bad library fails the whole file. The good one in front of it does not lead to a
        // partial result.
        QTest::newRow("second library fails") << QByteArray("{'libraries':[{'name':'a:b:1'},{'name':'a:c:1','url':[]}]}")
                                              << "Value is not a string";
    }

    void failsWithTheFirstError()
    {
        QFETCH(QByteArray, json);
        QTEST(errorOf(read(json)), "error");
    }

    // A file that names its assets without an 'assetIndex' gets an index derived from that name.
    // It is marked as not known, has no checksum or sizes, and is left out when writing, so the
    // guess never ends up in a stored file.
    void madeUpAssetIndexes()
    {
        const VersionFile::Ptr legacy = readOk("{'assets':'legacy'}");
        QVERIFY(legacy->assetIndex);
        QCOMPARE(legacy->assetIndex->id, "legacy");
        QVERIFY(!legacy->assetIndex->known);
        QCOMPARE(legacy->assetIndex->url, VendorAddresses::legacyAssetIndex());
        // Spells out the end of the address as well, because the comparison above would still pass
        // if VendorAddresses itself were changed by mistake.
        QVERIFY(legacy->assetIndex->url.endsWith("/mc/assets/legacy/c0fd82e8ce9fbc93119e40d96d5a4e62cfa3f729/legacy.json"));
        QVERIFY(legacy->assetIndex->path.isEmpty() && legacy->assetIndex->sha1.isEmpty());
        QCOMPARE(legacy->assetIndex->size, 0);
        QCOMPARE(legacy->assetIndex->totalSize, 0);
        QCOMPARE(written(legacy), object("{'assets':'legacy'}"));

        // Names other than 'legacy' are put into a common pattern: 'pre-1.6' gives an address
        // ending in indexes/pre-1.6.json.
        const VersionFile::Ptr old = readOk("{'assets':'pre-1.6'}");
        QVERIFY(old->assetIndex->url.endsWith("/Minecraft.Download/indexes/pre-1.6.json"));
        QVERIFY(!old->assetIndex->known);
        // The special case is matched with regard to case, so 'Legacy' does not get the legacy
        // address.
        QVERIFY(!readOk("{'assets':'Legacy'}")->assetIndex->url.contains("/mc/assets/legacy/"));

        QVERIFY(!readOk("{'id':'x'}")->assetIndex);
    }

    // 18 is the highest value without a complaint, so the first row sits right on the limit. The
    // expected text contains both numbers literally and takes only the launcher's name from
    // BuildConfig.
    void launcherVersionWarning_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("supported") << 18 << QStringList{};
        QTest::newRow("too new") << 21
                                 << QStringList{
                                        QString("The 'minimumLauncherVersion' value of this version (21) is higher than supported by %1 "
                                                "(18). It might not work properly!")
                                            .arg(BuildConfig.launcherDisplayName)};
    }

    void launcherVersionWarning()
    {
        QFETCH(int, value);
        const VersionFile::Ptr file = readOk(QString("{'minimumLauncherVersion':%1}").arg(value).toUtf8());
        QCOMPARE(file->minimumLauncherVersion, value);
        QTEST(descriptions(*file), "problems");
        // A value that is too high is kept and only warned about; the file still reads. The limit
        // is repeated here and has to move together with the table.
        QCOMPARE(file->getProblemSeverity(), value > 18 ? ProblemSeverity::Warning : ProblemSeverity::None);
    }

    // Times are more lenient than other fields: a number or a text that is no date does not fail
    // the file but leaves the time unset. Unset times are not written, so nothing at all remains
    // of this input.
    void unusableTimesReadAsNull()
    {
        const VersionFile::Ptr file = readOk("{'releaseTime':20230612,'time':'yesterday'}");
        QVERIFY(file->releaseTime.isNull());
        QVERIFY(!file->time.isValid());
        QVERIFY(written(file).isEmpty());
    }

    void optionalPartsOfRecords()
    {
        // Has to be announced before the read that logs it. Qt Test also fails the case if the
        // message does not come, so this line checks that the skipped native is reported.
        QTest::ignoreMessage(QtWarningMsg, "\"test.json\" contains an invalid native (skipping)");
        const VersionFile::Ptr file = readOk(
            "{'downloads':{'client':{'sha1':'a','size':1,'url':'u'}},"
            "'libraries':[{'name':'a:b:1','natives':{'linux':'natives-linux','windows':3}},"
            "{'name':'a:c:1','extract':{'exclude':['META-INF/']}},"
            "{'name':'a:d','rules':[],'downloads':{}}]}");
        QVERIFY(file->downloads["client"]->path.isNull());
        // 'windows' has the number 3 as its classifier and is dropped; 'linux' next to it
        // survives.
        QCOMPARE(file->libraries[0]->natives(), (QMap<QString, QString>{{"linux", "natives-linux"}}));
        QCOMPARE(file->libraries[1]->exclude(), QStringList{"META-INF/"});
        QVERIFY(file->libraries[1]->hasExtract());
        // 'a:d' has no version part, so the name is not valid. The library stays in the list and
        // the file gets a problem of severity Error, which is different from failing to read.
        QVERIFY(!file->libraries[2]->name().valid());
        // A present but empty 'rules' list is told apart from a missing one, and the same goes for
        // the empty 'downloads' object below.
        QVERIFY(file->libraries[2]->hasRules());
        QVERIFY(file->libraries[2]->rules().isEmpty());
        QVERIFY(file->libraries[2]->downloads());
        QCOMPARE(descriptions(*file), QStringList{"Library a:d name is broken and cannot be processed."});
        QCOMPARE(file->getProblemSeverity(), ProblemSeverity::Error);

        // What the writer leaves out: the skipped native, the 'extract' of a library without
        // natives, and an empty 'rules' list. An empty 'downloads' object is written.
        const QJsonObject copy = written(file);
        QCOMPARE(copy["downloads"].toObject()["client"].toObject(), object("{'sha1':'a','size':1,'url':'u'}"));
        const QJsonArray libraries = copy["libraries"].toArray();
        QCOMPARE(libraries[0].toObject(), object("{'name':'a:b:1','natives':{'linux':'natives-linux'}}"));
        QCOMPARE(libraries[1].toObject(), object("{'name':'a:c:1'}"));
        QCOMPARE(libraries[2].toObject(), object("{'name':'a:d','downloads':{}}"));
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The moc output has to be
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(MojangVersionFormatTest)
#include "MojangVersionFormatTest.moc"
