/*
 * Checks the component form of a version file, which holds the vendor keys and adds identity,
 * requirements, jar mods, agents and Java runtimes. Texts pass through read() or readOk() into a
 * VersionFile, whose fields and recorded problems are compared, and written() shows what the
 * writer keeps. Three outcomes are told apart throughout: an error that refuses the file, a
 * problem recorded on a file that still reads, and a value that is quietly ignored. Older keys are
 * read but written back in their current form, so reading and writing also upgrades a file. Whole
 * vendor files with an added identity make the same trip at the end.
 */
#include "versionfiles/OneSixVersionFormat.h"

#include "ComponentsTestSupport.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>

using namespace ComponentsTestSupport;

namespace {

// The order field matters to a few cases only, so requireOrder is off unless a test asks for it.
std::expected<VersionFile::Ptr, QString> read(const QByteArray& text, bool requireOrder = false)
{
    return OneSixVersionFormat::versionFileFromJson(document(text), "test.json", requireOrder);
}

// Ends the test program with the reader's error when the text is refused. A file with recorded
// problems still counts as read, so callers that care have to look at descriptions() themselves.
VersionFile::Ptr readOk(const QByteArray& text, bool requireOrder = false)
{
    auto file = read(text, requireOrder);
    if (!file)
        qFatal("does not read: %s", qPrintable(file.error()));
    return *file;
}

QJsonObject written(const VersionFile::Ptr& file)
{
    return OneSixVersionFormat::versionFileToJson(file).object();
}

// Makes each requirement comparable as uid=equals~suggests: a uid b that only suggests 2 becomes
// "b=~2". The set is walked in uid order, so expected lists must be sorted by uid and not as in
// the JSON.
QStringList requirementTexts(const Meta::RequireSet& set)
{
    QStringList result;
    for (const Meta::Require& requirement : set)
        result.append(requirement.uid + '=' + requirement.equals + '~' + requirement.suggests);
    return result;
}

// The text of the problem stored in the file. The log line that comes with it is worded
// differently and goes on with the uid, so uidPattern() matches the two separately.
const QString illegalUid = "The component's 'uid' contains illegal characters! This can cause security issues.";

// A vendor file as the metadata service serves it: with the component's identity.
QJsonObject servedVendorFile(const QString& version)
{
    QJsonObject object = QJsonDocument::fromJson(vendorFixture(version)).object();
    // This uid also makes the reader derive a main jar, which the round trip below relies on.
    object["uid"] = "net.minecraft";
    object["version"] = version;
    // The writer puts out format version 1, so the original needs the same number for the two to
    // compare equal.
    object["formatVersion"] = 1;
    return object;
}

}  // namespace

// Nearly all texts here carry 'uid':'a', the shortest legal identity. Without it the reader would
// add a uid problem and a critical log line to each case, and comparisons of descriptions() would
// fail.
class OneSixVersionFormatTest : public QObject {
    Q_OBJECT

private slots:
    // Only 0 and 1 are supported, and an absent key is accepted as well. A key that is present
    // with null is not treated as absent: it is refused as not being a number.
    void formatVersions_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("absent") << QByteArray("{'uid':'a'}") << "";
        QTest::newRow("0") << QByteArray("{'uid':'a','formatVersion':0}") << "";
        QTest::newRow("1") << QByteArray("{'uid':'a','formatVersion':1}") << "";
        // QJsonValue::toInt() falls back to its default for a number with a fraction, so 1.5 ends
        // up as 0 and is accepted, not rounded to 1 or refused.
        QTest::newRow("fraction counts as 0") << QByteArray("{'uid':'a','formatVersion':1.5}") << "";
        QTest::newRow("2") << QByteArray("{'uid':'a','formatVersion':2}") << "format version is not supported";
        QTest::newRow("-1") << QByteArray("{'uid':'a','formatVersion':-1}") << "format version is not supported";
        QTest::newRow("text") << QByteArray("{'uid':'a','formatVersion':'1'}") << "format version is not a number";
        QTest::newRow("null") << QByteArray("{'uid':'a','formatVersion':null}") << "format version is not a number";
    }

    void formatVersions()
    {
        QFETCH(QByteArray, json);
        QTEST(errorOf(read(json)), "error");
    }

    void orderOnlyWhenAsked()
    {
        // Without requireOrder the field is not looked at, so even a text in its place does no
        // harm and order stays 0.
        QCOMPARE(readOk("{'uid':'a','order':'x'}")->order, 0);
        QCOMPARE(readOk("{'uid':'a','order':7}", true)->order, 7);
        // Once asked for, a wrong value is an error. As with other integers, the type is checked
        // first and the fraction second.
        QCOMPARE(errorOf(read("{'uid':'a','order':'x'}", true)), "Value is not a double");
        QCOMPARE(errorOf(read("{'uid':'a','order':1.5}", true)), "Value is not an integer");
        // A missing order is milder than a wrong one: it is logged as critical, yet the file reads
        // with order 0. The case fails if this message is not logged.
        QTest::ignoreMessage(QtCriticalMsg, "\"test.json\" doesn't contain an order field");
        QCOMPARE(readOk("{'uid':'a'}", true)->order, 0);
    }

    // Dots may only stand between parts that are not empty, so two dots in a row and a dot at the
    // end are illegal, as is a blank. Dashes, underscores and digits are fine.
    void uidPattern_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("legal");
        QTest::newRow("game") << QByteArray("{'uid':'net.minecraft'}") << "net.minecraft" << true;
        QTest::newRow("dashes and underscores")
            << QByteArray("{'uid':'org.quiltmc.quilt-loader_2'}") << "org.quiltmc.quilt-loader_2" << true;
        QTest::newRow("two dots") << QByteArray("{'uid':'net..minecraft'}") << "net..minecraft" << false;
        QTest::newRow("ending in a dot") << QByteArray("{'uid':'net.minecraft.'}") << "net.minecraft." << false;
        QTest::newRow("blank") << QByteArray("{'uid':'net minecraft'}") << "net minecraft" << false;
        QTest::newRow("climbing") << QByteArray("{'uid':'../../evil'}") << "../../evil" << false;
        QTest::newRow("empty") << QByteArray("{'uid':''}") << "" << false;
        // A missing uid and one that is not text both end up empty and are reported like an
        // illegal uid, not as a separate error.
        QTest::newRow("missing") << QByteArray("{'name':'x'}") << "" << false;
        QTest::newRow("not text") << QByteArray("{'uid':5}") << "" << false;
        // 'fileId' is the older name of the key and is used when there is no 'uid'; with both
        // present it is ignored.
        QTest::newRow("older key") << QByteArray("{'fileId':'org.example'}") << "org.example" << true;
        QTest::newRow("uid wins over the older key") << QByteArray("{'uid':'org.new','fileId':'org.old'}") << "org.new" << true;
    }

    // An illegal uid does not stop the reading. The uid is kept as it was written and the problem
    // is recorded, so code that uses the uid has to look at the problems first.
    void uidPattern()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, legal);
        // Announced for the illegal rows only, because an expected message that never comes fails
        // the test. A pattern is used since the real line goes on with the uid.
        if (!legal)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("The component's 'uid' contains illegal characters! UID:"));
        const VersionFile::Ptr file = readOk(json);
        QTEST(file->uid, "uid");
        QCOMPARE(descriptions(*file), legal ? QStringList{} : QStringList{illegalUid});
    }

    // Entries of 'libraries' come before those of '+libraries', although the text names them the
    // other way round. Having both adds a warning and keeps all three libraries. The writer puts
    // them under 'libraries'.
    void librariesOfBothForms()
    {
        const VersionFile::Ptr file =
            readOk("{'uid':'a','+libraries':[{'name':'x:plus:1'}],'libraries':[{'name':'x:one:1'},{'name':'x:two:1'}]}");
        QCOMPARE(names(file->libraries), (QStringList{"x:one:1", "x:two:1", "x:plus:1"}));
        QCOMPARE(descriptions(*file), QStringList{"Version file has both '+libraries' and 'libraries'. This is no longer supported."});
        QCOMPARE(file->getProblemSeverity(), ProblemSeverity::Warning);
        QCOMPARE(names(readOk("{'uid':'a','+libraries':[{'name':'x:plus:1'}]}")->libraries), QStringList{"x:plus:1"});
        QVERIFY(!written(file).contains("+libraries"));
    }

    // '+jarMods' is the older form and counts only when 'jarMods' is absent: here old.jar is
    // dropped without being merged.
    void oldJarMods()
    {
        const VersionFile::Ptr both = readOk("{'uid':'a','jarMods':[{'name':'x:new:1'}],'+jarMods':[{'name':'old.jar'}]}");
        QCOMPARE(names(both->jarMods), QStringList{"x:new:1"});

        // Each old entry becomes a local library. Its file name moves to the filename override,
        // and a new name is built from a fixed group, a generated UUID and version 1.
        const VersionFile::Ptr upgraded =
            readOk("{'uid':'a','name':'Fancy (jar mod)','+jarMods':[{'name':'fancy.jar'},{'name':'shown.jar','originalName':'Shown'}]}");
        QCOMPARE(upgraded->jarMods.size(), 2);
        const Library::Ptr first = upgraded->jarMods[0];
        QCOMPARE(first->name().group(), "org.tarvoss.jarmods");
        // fromString() gives a null UUID for a text that is not one, so this checks the form
        // without knowing the value, which is new on every read.
        QVERIFY(!QUuid::fromString(first->name().artifact()).isNull());
        QCOMPARE(first->name().version(), "1");
        // Both entries share group and version, so only the artifact keeps their names apart.
        QVERIFY(first->name().artifact() != upgraded->jarMods[1]->name().artifact());
        QCOMPARE(first->filenameOverride(), "fancy.jar");
        QVERIFY(first->isLocal());
        // An entry without 'originalName' is shown under the component's name with the suffix cut
        // off: 'Fancy (jar mod)' becomes 'Fancy'. The second entry brings its own name and keeps
        // it.
        QCOMPARE(first->displayNameOverride(), "Fancy");
        QCOMPARE(upgraded->jarMods[1]->displayNameOverride(), "Shown");
        // The upgrade is written under the current key, so the generated names stay the same once
        // the file has been saved and read again.
        QVERIFY(!written(upgraded).contains("+jarMods"));
        QCOMPARE(written(upgraded)["jarMods"].toArray().size(), 2);

        // 'originalName' is for display only and cannot stand in for the missing file name.
        QCOMPARE(errorOf(read("{'uid':'a','+jarMods':[{'originalName':'x'}]}")),
                 "test.json contains a jarmod that doesn't have a 'name' field");
    }

    // The misspelt 'TVS-absulute_url' is an old key that must stay readable. It is written back as
    // 'TVS-absoluteUrl', and when a library has both, the correctly spelt one wins. Correcting the
    // spelling in this text would remove the case.
    void libraryKeysOfTheComponentForm()
    {
        const VersionFile::Ptr file = readOk(
            "{'uid':'a','libraries':[{'name':'x:old:1','TVS-absulute_url':'https://old.example/x.jar'},"
            "{'name':'x:both:1','TVS-absoluteUrl':'https://new.example/x.jar','TVS-absulute_url':'https://old.example/x.jar'},"
            "{'name':'x:all:1','TVS-hint':'local','TVS-filename':'f.jar','TVS-displayname':'Shown'}]}");
        QCOMPARE(file->libraries[0]->absoluteUrl(), "https://old.example/x.jar");
        QCOMPARE(file->libraries[1]->absoluteUrl(), "https://new.example/x.jar");
        const QJsonArray libraries = written(file)["libraries"].toArray();
        QCOMPARE(libraries[0].toObject(), object("{'name':'x:old:1','TVS-absoluteUrl':'https://old.example/x.jar'}"));
        QCOMPARE(libraries[2].toObject(), object("{'name':'x:all:1','TVS-hint':'local','TVS-filename':'f.jar','TVS-displayname':'Shown'}"));
        QCOMPARE(errorOf(read("{'uid':'a','libraries':[{'name':'x:a:1','TVS-hint':1}]}")), "Value is not a string");
    }

    // A net.minecraft component without a 'mainJar' gets one named after its id, so 1.12.2 gives
    // com.mojang:minecraft:1.12.2:client. Its artifact comes from the client download.
    void mainJarFromTheClientDownload()
    {
        const VersionFile::Ptr file =
            readOk("{'uid':'net.minecraft','id':'1.12.2','downloads':{'client':{'sha1':'ab','size':5,'url':'https://d.example/c.jar'}}}");
        QVERIFY(file->mainJar);
        QCOMPARE(file->mainJar->name().serialize(), "com.mojang:minecraft:1.12.2:client");
        // Compares pointers, not contents: the main jar shares the download object with the file's
        // list and does not hold a copy, so a change to one shows in the other.
        QCOMPARE(file->mainJar->downloads()->artifact.get(), file->downloads["client"].get());
        QVERIFY(file->getProblems().isEmpty());
        QCOMPARE(written(file)["mainJar"].toObject(), object("{'name':'com.mojang:minecraft:1.12.2:client','downloads':{'artifact':{'sha1':"
                                                             "'ab','size':5,'url':'https://d.example/c.jar'}}}"));

        // With no client download the jar is still made, but it has no address to load from, which
        // is recorded as a problem on the file.
        const VersionFile::Ptr withoutClient = readOk("{'uid':'net.minecraft','id':'1.2.5'}");
        QVERIFY(withoutClient->mainJar);
        QCOMPARE(withoutClient->mainJar->name().serialize(), "com.mojang:minecraft:1.2.5:client");
        QCOMPARE(descriptions(*withoutClient),
                 QStringList{"URL for the main jar could not be determined - Mojang removed the server that we used as fallback."});

        // Other components get no main jar by themselves, and a 'mainJar' that is given is used as
        // it stands, even with an 'id' beside it.
        QVERIFY(!readOk("{'uid':'a'}")->mainJar);
        QCOMPARE(readOk("{'uid':'a','id':'1','mainJar':{'name':'x:jar:2'}}")->mainJar->name().serialize(), "x:jar:2");
        QCOMPARE(errorOf(read("{'uid':'a','mainJar':[]}")), "'mainJar' is not an object");
    }

    // Expected requirements are in the form made by requirementTexts(): uid, equals after '=',
    // suggests after '~'. Rows that end in an error give an empty list, which is not compared.
    void requirements_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("requires");
        QTest::addColumn<QString>("error");
        // The old 'mcVersion' key is turned into a requirement of net.minecraft with exactly that
        // version. The next row shows that it is dropped when 'requires' already names the game.
        QTest::newRow("old game version key") << QByteArray("{'uid':'a','mcVersion':'1.12.2'}") << QStringList{"net.minecraft=1.12.2~"}
                                              << "";
        QTest::newRow("requires wins over the old key")
            << QByteArray("{'uid':'a','mcVersion':'1.12.2','requires':[{'uid':'net.minecraft','equals':'1.20.1'}]}")
            << QStringList{"net.minecraft=1.20.1~"} << "";
        // The set holds one entry per uid and keeps the first. Of the two for b, suggests 2 stays
        // and equals 3 is dropped without an error; a.x moves to the front because of the uid
        // order.
        QTest::newRow("first of one uid wins")
            << QByteArray("{'uid':'a','requires':[{'uid':'b','suggests':'2'},{'uid':'a.x'},{'uid':'b','equals':'3'}]}")
            << QStringList{"a.x=~", "b=~2"} << "";
        // Only the uid of a requirement is strict. An 'equals' that is not text is treated as not
        // given, which leaves a requirement for any version of b.
        QTest::newRow("equals of the wrong kind")
            << QByteArray("{'uid':'a','requires':[{'uid':'b','equals':3}]}") << QStringList{"b=~"} << "";
        QTest::newRow("not an array") << QByteArray("{'uid':'a','requires':{}}") << QStringList{} << "'requires' is not an array";
        QTest::newRow("element not an object") << QByteArray("{'uid':'a','requires':['b']}") << QStringList{} << "Value is not an object";
        QTest::newRow("without uid") << QByteArray("{'uid':'a','requires':[{'equals':'1'}]}") << QStringList{}
                                     << "'uid' is missing from its parent object";
        QTest::newRow("uid not text") << QByteArray("{'uid':'a','requires':[{'uid':1}]}") << QStringList{} << "'uid' is not a string";
        QTest::newRow("conflicts not an array")
            << QByteArray("{'uid':'a','conflicts':1}") << QStringList{} << "'conflicts' is not an array";
    }

    void requirements()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        auto file = read(json);
        // Compared first, so that a read that failed or succeeded against expectation is reported
        // as such before the requirements are looked at.
        QCOMPARE(errorOf(file), error);
        if (file)
            QTEST(requirementTexts((*file)->requirements), "requires");
    }

    // It is enough for one of these keys to be present: text, number and empty arrays are all
    // reported alike. The file still reads, with a problem of severity Error for each key. The
    // problems come in the reader's own order, not in that of the text, and this list has to
    // follow it.
    void unsupportedKeys()
    {
        const VersionFile::Ptr file =
            readOk("{'uid':'a','+minecraftArguments':'x','tweakers':[],'-minecraftArguments':1,'-tweakers':[],'-libraries':[]}");
        QCOMPARE(descriptions(*file), (QStringList{"Version file contains unsupported element 'tweakers'",
                                                   "Version file contains unsupported element '-libraries'",
                                                   "Version file contains unsupported element '-tweakers'",
                                                   "Version file contains unsupported element '-minecraftArguments'",
                                                   "Version file contains unsupported element '+minecraftArguments'"}));
        QCOMPARE(file->getProblemSeverity(), ProblemSeverity::Error);
        QCOMPARE(descriptions(*readOk("{'uid':'a','-tweakers':[]}")), QStringList{"Version file contains unsupported element '-tweakers'"});
    }

    // Covers the keys of the component form; the vendor keys have their own table in
    // MojangVersionFormatTest, with one row here to show that their errors come through. As there,
    // messages are compared in full.
    void failsWithTheFirstError_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray("") << "test.json is empty or null";
        QTest::newRow("not an object") << QByteArray("['a']") << "test.json is not an object";
        QTest::newRow("vendor key") << QByteArray("{'uid':'a','type':[]}") << "Value is not a string";
        QTest::newRow("applet class") << QByteArray("{'uid':'a','appletClass':1}") << "Value is not a string";
        QTest::newRow("tweakers not an array") << QByteArray("{'uid':'a','+tweakers':'x'}") << "Value is not an array";
        QTest::newRow("trait not a string") << QByteArray("{'uid':'a','+traits':[1]}") << "Value is not a string";
        QTest::newRow("jvm args not an array") << QByteArray("{'uid':'a','+jvmArgs':{}}") << "Value is not an array";
        QTest::newRow("jar mod not an object") << QByteArray("{'uid':'a','jarMods':['x']}") << "Value is not an object";
        QTest::newRow("old jar mod not an object") << QByteArray("{'uid':'a','+jarMods':[1]}") << "Value is not an object";
        QTest::newRow("mods not an array") << QByteArray("{'uid':'a','mods':{}}") << "Value is not an array";
        // The message speaks of a library because 'mavenFiles' entries are read as libraries,
        // unlike the old jar mods, which have a message of their own.
        QTest::newRow("maven file without name")
            << QByteArray("{'uid':'a','mavenFiles':[{}]}") << "test.json contains a library that doesn't have a 'name' field";
        QTest::newRow("agent argument") << QByteArray("{'uid':'a','+agents':[{'name':'x:a:1','argument':1}]}") << "Value is not a string";
        QTest::newRow("agents not an array") << QByteArray("{'uid':'a','+agents':'x'}") << "Value is not an array";
        QTest::newRow("volatile") << QByteArray("{'uid':'a','volatile':'yes'}") << "'volatile' is not a bool";
        // Inside a runtime, a 'checksum' or 'version' of the wrong type is an error, although a
        // runtime that is no object at all is let through; see javaRuntimes().
        QTest::newRow("runtime checksum") << QByteArray("{'uid':'a','runtimes':[{'name':'jre','checksum':'abc'}]}")
                                          << "'checksum' is not an object";
        QTest::newRow("runtime version") << QByteArray("{'uid':'a','runtimes':[{'version':17}]}") << "'version' is not an object";
    }

    void failsWithTheFirstError()
    {
        QFETCH(QByteArray, json);
        QTEST(errorOf(read(json)), "error");
    }

    void javaRuntimes()
    {
        // Three entries: a complete one, a bare number, and one whose download type differs from a
        // real one only in case.
        const VersionFile::Ptr file = readOk(
            "{'uid':'net.minecraft.java','runtimes':[{'name':'java-runtime-gamma','vendor':'mojang','url':'https://r.example/m.json',"
            "'releaseTime':'2023-01-02T03:04:05+00:00','downloadType':'manifest','packageType':'jre','runtimeOS':'linux-x64',"
            "'checksum':{'type':'sha1','hash':'ab'},'version':{'name':'17.0.8','major':17,'minor':0,'security':8,'build':7}},"
            "5,{'downloadType':'Archive'}]}");
        QCOMPARE(file->runtimes.size(), 3);
        const Java::Metadata& first = *file->runtimes[0];
        QCOMPARE(first.name(), "java-runtime-gamma");
        QCOMPARE(first.downloadType(), Java::DownloadType::Manifest);
        QCOMPARE(first.runtimeOS(), "linux-x64");
        QCOMPARE(first.checksumHash(), "ab");
        QCOMPARE(first.version().major(), 17);
        QCOMPARE(first.version().security(), 8);
        QVERIFY(first.releaseTime().isValid());
        // The number 5 is read like an empty object. It is not skipped, so it takes up a place in
        // the list and has default values such as the system "unknown".
        QCOMPARE(file->runtimes[1]->runtimeOS(), "unknown");
        // Download types are matched with regard to case, and one that is not recognised becomes
        // Unknown without an error.
        QCOMPARE(file->runtimes[2]->downloadType(), Java::DownloadType::Unknown);
        // A 'runtimes' value that is not an array counts as empty, whereas 'mavenFiles' or 'mods'
        // of the wrong type refuse the file.
        QVERIFY(readOk("{'uid':'a','runtimes':{}}")->runtimes.isEmpty());
        // Runtimes are read but not written, so saving such a file through this format loses them.
        QVERIFY(!written(file).contains("runtimes"));
    }

    // Puts a different entry into each list, so a list written under the wrong key would show in
    // the comparison. The repeated JVM argument must survive as two entries, and the traits are
    // given out of order on purpose.
    void writesEachListUnderItsOwnKey()
    {
        const QJsonObject source = object(
            "{'formatVersion':1,'uid':'org.example.loader','name':'Loader','version':'2.0','order':5,'mainClass':'org.example.Main',"
            "'appletClass':'org.example.Applet','+tweakers':['t.A','t.B'],'+traits':['z-trait','a-trait'],'+jvmArgs':['-Xss2M','-Xss2M'],"
            "'compatibleJavaMajors':[17,21],'compatibleJavaName':'java-runtime-gamma',"
            "'+agents':[{'name':'x:agent:1','argument':'opt=1'},{'name':'x:bare-agent:1'}],"
            "'libraries':[{'name':'x:lib:1','url':'https://m.example/'}],'mavenFiles':[{'name':'x:maven:1'}],"
            "'jarMods':[{'name':'x:jar:1','TVS-hint':'local','TVS-filename':'j.jar'}],'mods':[{'name':'x:mod:1'}],"
            "'mainJar':{'name':'x:main:1'},'requires':[{'uid':'net.minecraft','equals':'1.20.1'},{'uid':'b','suggests':'3'}],"
            "'conflicts':[{'uid':'c'}],'volatile':true}");
        const VersionFile::Ptr file = readOk(json(QJsonDocument(source).toJson()));
        QJsonObject expected = source;
        // The order is not written. It was not read either, since readOk() leaves requireOrder off
        // here.
        expected.remove("order");
        // Traits are kept as a set and come out sorted, while tweakers and JVM arguments keep the
        // order and number they were given in.
        expected["+traits"] = QJsonArray{"a-trait", "z-trait"};
        // Requirements are kept and written in uid order.
        expected["requires"] = QJsonArray{object("{'uid':'b','suggests':'3'}"), object("{'uid':'net.minecraft','equals':'1.20.1'}")};
        QCOMPARE(written(file), expected);

        // Values that equal the default are left out: a file that is not volatile has no
        // 'volatile' key, and an empty list has no key at all. The jar mods must not be touched by
        // emptying the mods.
        file->isVolatile = false;
        file->mods.clear();
        const QJsonObject changed = written(file);
        QVERIFY(!changed.contains("volatile"));
        QVERIFY(!changed.contains("mods"));
        QCOMPARE(changed["jarMods"].toArray().size(), 1);
        // Format version 0 is read but always written as 1, so a file is upgraded when it is
        // saved.
        QCOMPARE(written(readOk("{'uid':'a','formatVersion':0}")), object("{'uid':'a','formatVersion':1}"));
    }

    // Vendor files as the metadata service serves them read through this format and write back unchanged,
    // with the game jar added.
    void servedVendorFilesWriteBack_data()
    {
        QTest::addColumn<QString>("version");
        for (const char* version : {"1.5.2", "1.7.10", "1.12.2", "1.20.1"})
            QTest::newRow(version) << QString(version);
    }

    void servedVendorFilesWriteBack()
    {
        QFETCH(QString, version);
        const QJsonObject original = servedVendorFile(version);
        auto file = OneSixVersionFormat::versionFileFromJson(QJsonDocument(original), version, false);
        QVERIFY2(file, qPrintable(errorOf(file)));
        QVERIFY((*file)->mainJar);
        // Again the same object and not an equal one. For these files the main jar was derived
        // while reading, as they do not bring their own.
        QCOMPARE((*file)->mainJar->downloads()->artifact.get(), (*file)->downloads["client"].get());
        QCOMPARE((*file)->libraries.size(), original["libraries"].toArray().size());

        const QJsonObject copy = written(*file);
        // Keys this reader skips as well. They have to be missing from the copy, while each other
        // key must keep its value.
        const QStringList unread = {"arguments", "complianceLevel", "javaVersion", "logging"};
        for (const QString& key : original.keys())
            QVERIFY2(unread.contains(key) ? !copy.contains(key) : copy.value(key) == original.value(key), qPrintable(key));
        QCOMPARE(copy["mainJar"].toObject()["name"].toString(), "com.mojang:minecraft:" + version + ":client");
        // The copy now holds the 'mainJar' that was derived in the first pass, so this time it is
        // read from its key. Both ways have to lead to the same JSON, or a file would change each
        // time it is saved.
        auto again = OneSixVersionFormat::versionFileFromJson(QJsonDocument(copy), version, false);
        QVERIFY(again);
        QCOMPARE(written(*again), copy);
    }

    // Includes older and unsupported keys, since those have their own paths through the reader.
    // Vendor keys get the same treatment in MojangVersionFormatTest.
    void survivesValuesOfEveryKind_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* key :
             {"formatVersion", "order",     "name",      "uid",      "fileId",    "version",    "appletClass", "+tweakers", "+traits",
              "+jvmArgs",      "jarMods",   "+jarMods",  "mods",     "libraries", "+libraries", "mavenFiles",  "+agents",   "mainJar",
              "requires",      "mcVersion", "conflicts", "volatile", "runtimes",  "tweakers",   "-libraries"})
            QTest::newRow(key) << QString(key);
    }

    void survivesValuesOfEveryKind()
    {
        QFETCH(QString, key);
        // Critical messages are silenced too, because a broken uid or a missing order is logged at
        // that level. The rules are separated by a line break, and the guard resets them even when
        // a check returns early.
        QLoggingCategory::setFilterRules("default.critical=false\ndefault.warning=false");
        const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        const QJsonObject original = servedVendorFile("1.12.2");
        // The last two are shaped to get further into the reader: an array of objects whose 'name'
        // and 'uid' have the wrong types, and an object that is a valid library, which 'mainJar'
        // can accept.
        const QJsonValue values[] = {QJsonValue(),
                                     QJsonValue(false),
                                     QJsonValue(2.5),
                                     QJsonValue("text"),
                                     QJsonArray{1, "a", QJsonValue()},
                                     QJsonArray{QJsonObject{}, QJsonObject{{"name", 3}, {"uid", QJsonArray{}}}},
                                     QJsonObject{{"name", "x:y:1"}}};
        for (const QJsonValue& value : values) {
            // The order field is examined only when it is required, so both settings are needed to
            // reach that code. Each key is thus read 14 times, seven values with two settings.
            for (bool requireOrder : {false, true}) {
                QJsonObject changed = original;
                changed[key] = value;
                auto file = OneSixVersionFormat::versionFileFromJson(QJsonDocument(changed), "changed.json", requireOrder);
                // Refusing the value needs an error text; accepting it means the result must also
                // be writable. Which of the two happens is left open.
                if (!file)
                    QVERIFY(!file.error().isEmpty());
                else
                    written(*file);
            }
        }
    }
};

// Defines a main() of its own, so this file and MojangVersionFormatTest.cpp have to be built as
// separate programs.
QTEST_GUILESS_MAIN(OneSixVersionFormatTest)
#include "OneSixVersionFormatTest.moc"
