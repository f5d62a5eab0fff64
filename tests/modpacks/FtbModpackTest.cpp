// The FTB modpack API records and what is read of the FTB application's files: settings, instance
// folders and logos.

#include "ImageFixtures.h"
#include "TestSupport.h"
#include "modpacks/ftb/AppModpack.h"
#include "modpacks/ftb/Modpack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Malformed text yields a null document and so an empty object. A slip in a fixture therefore
// shows up as a missing member in the reader's error, not as a parse error here.
QJsonObject object(const QByteArray& json)
{
    // A top-level array would also come out as an empty object, so this suits only texts that
    // begin with a brace.
    return QJsonDocument::fromJson(json).object();
}

// The complete record that the error and option tests start from. Each of them changes or removes
// members of a fresh copy, so a failure can be put down to that change alone.
QJsonObject fullPack()
{
    // "installs" is written 10.0 on purpose: a number with a decimal point but no fraction still
    // reads as the integer 10. The art entry has no "size", which the reader must accept.
    return object(
        "{\"id\": 7, \"name\": \"My Pack 2!\", \"synopsis\": \"Short\", \"description\": \"# Long\", \"type\": \"modpack\","
        "\"featured\": true, \"installs\": 10.0, \"plays\": 3, \"updated\": 1700000000, \"refreshed\": 5,"
        "\"art\": [{\"id\": 1, \"url\": \"http://logo\", \"type\": \"square\", \"width\": 64, \"height\": 64, \"compressed\": false,"
        "\"sha1\": \"ab\", \"updated\": 1}],"
        "\"authors\": [{\"id\": 2, \"name\": \"A\", \"type\": \"team\", \"website\": \"http://a\", \"updated\": 1}],"
        "\"versions\": [{\"id\": 3, \"name\": \"1.0\", \"type\": \"release\", \"updated\": 1,"
        "\"specs\": {\"id\": 1, \"minimum\": 2048, \"recommended\": 4096}}],"
        "\"tags\": [{\"id\": 4, \"name\": \"tech\"}]}");
}

// Creates the folders above the file first, so callers can name nested paths such as
// ".ftbapp/logo". Opening for writing truncates, so a second call replaces the earlier content. A
// failed QVERIFY returns from this helper only; the calling test is marked as failed but runs on.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The instance file of the FTB application with one variable member. An empty modLoader gives
// "modLoader": "", which is how the rows for older instances are made.
QByteArray instanceJson(const QByteArray& modLoader)
{
    // The replacement heeds letter case, so the key "modLoader" is left alone and just the capital
    // placeholder is filled in.
    return QByteArray(
               "{\"uuid\": \"u-1\", \"id\": 42, \"versionId\": 9, \"name\": \"My Pack\", \"version\": \"1.2\", \"mcVersion\": \"1.20.1\","
               "\"totalPlayTime\": 1000, \"modLoader\": \"LOADER\", \"jvmArgs\": [\"-Xmx2G\"]}")
        .replace("LOADER", modLoader);
}

}  // namespace

class FtbModpackTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    // The home folder is redirected before the first test runs, because the settings are looked up
    // below it. Without this the results would depend on what the machine running the tests has in
    // its own home folder.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
    }

    // Reads one complete record and samples a member from each nested list, so a list that is
    // skipped or read into the wrong place is noticed.
    void fullPackReads()
    {
        FTB::Modpack pack;
        QVERIFY(FTB::loadModpack(pack, fullPack()));
        QCOMPARE(pack.id, 7);
        QCOMPARE(pack.name, QStringLiteral("My Pack 2!"));
        // The file name is the pack's name in lower case with just its letters and digits kept,
        // plus ".png": "My Pack 2!" loses two spaces and the exclamation mark and becomes
        // "mypack2.png".
        QCOMPARE(pack.safeName, QStringLiteral("mypack2.png"));
        QCOMPARE(pack.installs, 10);
        QCOMPARE(pack.updated, 1700000000);
        QCOMPARE(pack.refreshed, 5);
        QCOMPARE(pack.art.size(), 1);
        QCOMPARE(pack.art[0].type, QStringLiteral("square"));
        // The art entry carries no "size"; it reads as 0 instead of failing the whole pack.
        QCOMPARE(pack.art[0].size, 0);
        QCOMPARE(pack.authors[0].website, QStringLiteral("http://a"));
        QCOMPARE(pack.versions[0].name, QStringLiteral("1.0"));
        QCOMPARE(pack.versions[0].specs.recommended, 4096);
        QCOMPARE(pack.tags[0].name, QStringLiteral("tech"));
    }

    // Each row changes one member of the full record and names the exact error expected. Together
    // they cover a missing member, a wrong type, a number with a fraction and faults inside nested
    // lists.
    void packErrors_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("error");
        // Undefined stands for "remove the member". A default QJsonValue would be null, which is a
        // member that is present with a wrong type, and that is a different case.
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("id") << "id" << absent << "'id' is missing from its parent object";
        QTest::newRow("synopsis") << "synopsis" << absent << "'synopsis' is missing from its parent object";
        QTest::newRow("featured") << "featured" << QJsonValue(1) << "'featured' is not a bool";
        QTest::newRow("installs text") << "installs" << QJsonValue("10") << "'installs' is not a double";
        // The counterpart of the 10.0 in the full record: 10.5 is a number, so the type check
        // passes, and it is the integer check that refuses it.
        QTest::newRow("installs fraction") << "installs" << QJsonValue(10.5) << "'installs' is not an integer";
        QTest::newRow("updated") << "updated" << absent << "'updated' is missing from its parent object";
        QTest::newRow("art") << "art" << QJsonValue("x") << "'art' is not an array";
        // An array element has no key of its own, so the message speaks of a "Value" instead of
        // naming a member.
        QTest::newRow("version not an object") << "versions" << QJsonValue(QJsonArray{1}) << "Value is not an object";
        QTest::newRow("version without specs") << "versions"
                                               << QJsonValue(
                                                      QJsonArray{QJsonObject{{"id", 1}, {"name", "1"}, {"type", "r"}, {"updated", 1}}})
                                               << "'specs' is missing from its parent object";
        QTest::newRow("tags") << "tags" << absent << "'tags' is missing from its parent object";
    }

    // Applies the row's change to a fresh record and compares the whole error text, so the wording
    // of the messages is part of what is fixed here.
    void packErrors()
    {
        QFETCH(QString, change);
        QFETCH(QJsonValue, value);
        QFETCH(QString, error);
        QJsonObject json = fullPack();
        // An undefined value takes the removal branch; other values replace the existing member,
        // since inserting under a present key overwrites it.
        if (value.isUndefined())
            json.remove(change);
        else
            json.insert(change, value);
        FTB::Modpack pack;
        auto read = FTB::loadModpack(pack, json);
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
    }

    // With both "name" and "type" gone, only "name" is reported: reading stops at the first fault,
    // and "name" is read before "type". Reordering the reads would change the message users see.
    void readingOrderNamesTheFirstFault()
    {
        QJsonObject json = fullPack();
        json.remove(QStringLiteral("name"));
        json.remove(QStringLiteral("type"));
        FTB::Modpack pack;
        QCOMPARE(FTB::loadModpack(pack, json).error(), QStringLiteral("'name' is missing from its parent object"));
    }

    // Two independent rules share the rows. A missing or unusable "refreshed" becomes 0 without an
    // error, unlike "installs", and the file name is derived from whatever the pack is called.
    void optionalRefreshedAndSafeName_data()
    {
        QTest::addColumn<QJsonValue>("refreshed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("expectedRefreshed");
        QTest::addColumn<QString>("safeName");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "Sky Factory 4" << qint64(0) << "skyfactory4.png";
        // A name without a letter or digit leaves nothing but the extension.
        QTest::newRow("fraction") << QJsonValue(1.5) << "!!!" << qint64(0) << ".png";
        // A letter outside ASCII is dropped, not turned into a plain one: "ÄB c" gives "bc.png".
        // The text "5" is not converted to a number, so "refreshed" stays 0.
        QTest::newRow("text") << QJsonValue("5") << "ÄB c" << qint64(0) << "bc.png";
        QTest::newRow("number") << QJsonValue(12) << "A" << qint64(12) << "a.png";
        // A lone surrogate made a pattern give up and keep the name whole.
        QTest::newRow("lone surrogate") << QJsonValue(12) << QStringLiteral("../../A") + QChar(0xD800) + QStringLiteral(" B!") << qint64(12)
                                        << "ab.png";
    }

    void optionalRefreshedAndSafeName()
    {
        QFETCH(QJsonValue, refreshed);
        QFETCH(QString, name);
        QFETCH(qint64, expectedRefreshed);
        QFETCH(QString, safeName);
        QJsonObject json = fullPack();
        json.insert(QStringLiteral("name"), name);
        if (refreshed.isUndefined())
            json.remove(QStringLiteral("refreshed"));
        else
            json.insert(QStringLiteral("refreshed"), refreshed);
        FTB::Modpack pack;
        QVERIFY(FTB::loadModpack(pack, json));
        QCOMPARE(pack.refreshed, expectedRefreshed);
        QCOMPARE(pack.safeName, safeName);
        // Only the derived file name is reduced; the name shown to the user stays as the record
        // gave it.
        QCOMPARE(pack.name, name);
    }

    // Reads a version manifest with the smallest file entry, then with a fuller one, then with one
    // that lacks a required member.
    void versionManifestReadsTargetsAndFiles()
    {
        const QByteArray file =
            "{\"id\": 1, \"type\": \"mod\", \"path\": \"mods/\", \"name\": \"a.jar\", \"version\": \"1\", SHA \"clientonly\": false,"
            "\"serveronly\": false, \"optional\": true, \"updated\": 2 EXTRA}";
        // Builds a manifest around one file entry. The inserted pieces bring their own commas: the
        // first ends with one, the second begins with one, and both may be empty. The template is
        // copied before the replacements, so each call starts from the placeholders.
        auto manifest = [&file](const QByteArray& sha, const QByteArray& extra) {
            QByteArray files = QByteArray(file).replace("SHA", sha).replace("EXTRA", extra);
            return object(
                QByteArray(
                    "{\"id\": 5, \"parent\": 7, \"name\": \"2.0\", \"type\": \"release\", \"installs\": 1, \"plays\": 1,"
                    "\"updated\": 3, \"specs\": {\"id\": 1, \"minimum\": 1, \"recommended\": 2},"
                    "\"targets\": [{\"id\": 1, \"name\": \"forge\", \"type\": \"modloader\", \"version\": \"47.2.0\", \"updated\": 1}],"
                    "\"files\": [FILES]}")
                    .replace("FILES", files));
        };
        FTB::Version plain;
        // An empty "sha1" counts as present and is accepted. The missing "url" and "curseforge"
        // leave an empty text and zeros behind, which are the values meaning "not given".
        const QJsonObject plainManifest = manifest("\"sha1\": \"\",", "");
        QVERIFY(FTB::loadVersion(plain, plainManifest));
        QCOMPARE(plain.refreshed, 0);
        QCOMPARE(plain.targets.size(), 1);
        QCOMPARE(plain.targets[0].version, QStringLiteral("47.2.0"));
        QCOMPARE(plain.files[0].url, QString());
        QCOMPARE(plain.files[0].curseforgeProjectId, 0);
        QCOMPARE(plain.files[0].curseforgeFileId, 0);
        QVERIFY(plain.files[0].optional);

        FTB::Version full;
        // The "curseforge" object names a project but no file, so the file id stays 0 while the
        // project id is read; half of the pair is not an error.
        const QJsonObject fullManifest =
            manifest("\"sha1\": \"ff\", \"url\": \"http://f\", \"size\": 9,", ", \"curseforge\": {\"project\": 12}");
        QVERIFY(FTB::loadVersion(full, fullManifest));
        QCOMPARE(full.files[0].url, QStringLiteral("http://f"));
        QCOMPARE(full.files[0].size, 9);
        QCOMPARE(full.files[0].curseforgeProjectId, 12);
        QCOMPARE(full.files[0].curseforgeFileId, 0);

        // Unlike the empty one above, an absent "sha1" fails the whole manifest.
        FTB::Version noSha;
        QCOMPARE(FTB::loadVersion(noSha, manifest("", "")).error(), QStringLiteral("'sha1' is missing from its parent object"));
    }

    // Goes through the lookup in order: no settings file, the one in "bin" alone, both, and
    // finally a "storage" file without the needed member.
    void settingsFileGivesTheInstanceFolder()
    {
        const QString storage = m_home.filePath(QStringLiteral(".ftba/storage/settings.json"));
        const QString bin = m_home.filePath(QStringLiteral(".ftba/bin/settings.json"));
        QFile::remove(storage);
        QFile::remove(bin);
        // The text must match the logged warning letter for letter, and the test fails if the
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "The ftb app setings doesn't exist.");
        QCOMPARE(FTBImportAPP::getDynamicPath(), QString());

        write(bin, "{\"instanceLocation\": \"/from/bin\"}");
        QCOMPARE(FTBImportAPP::getDynamicPath(), QStringLiteral("/from/bin"));
        // The "bin" file is still there with another folder, so this answer shows that "storage"
        // goes first.
        write(storage, "{\"instanceLocation\": \"/from/storage\"}");
        QCOMPARE(FTBImportAPP::getDynamicPath(), QStringLiteral("/from/storage"));

        // A "storage" file that lacks the member gives an empty path. There is no falling back to
        // "bin", although that file still names "/from/bin".
        write(storage, "{\"other\": 1}");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Could not read ftb settings file:.*instanceLocation")));
        QCOMPARE(FTBImportAPP::getDynamicPath(), QString());
        // The home folder is shared by the whole class, so no settings file may be left for later
        // tests.
        QFile::remove(storage);
        QFile::remove(bin);
    }

    // Each row gives the loader text of the instance file and, optionally, the older version file
    // beside it. An expected loader of -1 means that none is set, while 0 means one is set but
    // matches no known type.
    void instanceFolders_data()
    {
        QTest::addColumn<QByteArray>("modLoader");
        QTest::addColumn<QByteArray>("versionFile");
        QTest::addColumn<int>("loader");
        QTest::addColumn<QString>("loaderVersion");
        QTest::newRow("forge") << QByteArray("forge-47.2.0") << QByteArray() << int(ModLoaderType::Forge) << "47.2.0";
        QTest::newRow("name lower-cased") << QByteArray("Fabric-0.16.5") << QByteArray() << int(ModLoaderType::Fabric) << "0.16.5";
        // The text is split at the dashes and the second part is the version, so
        // "forge-1.20.1-47.2.0" gives "1.20.1" and the rest is ignored.
        QTest::newRow("third part ignored") << QByteArray("forge-1.20.1-47.2.0") << QByteArray() << int(ModLoaderType::Forge) << "1.20.1";
        // A loader name that is not known still yields its version and a loader value of 0,
        // instead of counting as no loader.
        QTest::newRow("unknown name") << QByteArray("cauldron-1") << QByteArray() << 0 << "1";
        // With an empty loader text the targets in the version file are searched. "minecraft" is
        // passed over and "fabric" supplies both type and version.
        QTest::newRow("older version file")
            << QByteArray("")
            << QByteArray(
                   "{\"targets\": [{\"name\": \"minecraft\", \"version\": \"1.20.1\"}, {\"name\": \"fabric\", \"version\": \"0.15\"}]}")
            << int(ModLoaderType::Fabric) << "0.15";
        // "rift" is not among the loaders searched for in the targets, so neither a type nor a
        // version is set.
        QTest::newRow("older file without the four")
            << QByteArray("") << QByteArray("{\"targets\": [{\"name\": \"rift\", \"version\": \"1\"}]}") << -1 << "";
        // Without a dash there is no version to split off, and there is no version file to turn
        // to.
        QTest::newRow("no loader anywhere") << QByteArray("vanilla") << QByteArray() << -1 << "";
    }

    // Writes the folder of one row and reads it back. The fixed members are compared in each row,
    // so a change in the loader handling cannot quietly disturb the others.
    void instanceFolders()
    {
        QFETCH(QByteArray, modLoader);
        QFETCH(QByteArray, versionFile);
        QFETCH(int, loader);
        QFETCH(QString, loaderVersion);
        QTemporaryDir folder;
        write(folder.filePath(QStringLiteral("instance.json")), instanceJson(modLoader));
        if (!versionFile.isEmpty())
            write(folder.filePath(QStringLiteral(".ftbapp/version.json")), versionFile);
        auto pack = FTBImportAPP::parseDirectory(folder.path());
        QVERIFY2(pack, qPrintable(TestSupport::errorOf(pack)));
        QCOMPARE(pack->path, folder.path());
        QCOMPARE(pack->uuid, QStringLiteral("u-1"));
        QCOMPARE(pack->id, 42);
        QCOMPARE(pack->versionId, 9);
        QCOMPARE(pack->name, QStringLiteral("My Pack"));
        QCOMPARE(pack->mcVersion, QStringLiteral("1.20.1"));
        QCOMPARE(pack->totalPlayTime, 1000);
        QCOMPARE(pack->jvmArgs.toStringList(), QStringList{"-Xmx2G"});
        // Whether the optional is filled is checked before its value is read, because the rows
        // with -1 have no value to read.
        QCOMPARE(pack->loaderType.has_value(), loader >= 0);
        if (loader >= 0)
            QCOMPARE(int(pack->loaderType->value()), loader);
        QCOMPARE(pack->loaderVersion, loaderVersion);
        // The folder holds neither "folder.jpg" nor a logo, and that leaves the icon null without
        // failing the instance.
        QVERIFY(pack->icon.isNull());
    }

    // Breaks one folder in several ways, one after the other. Each step depends on the state the
    // previous one left.
    void brokenInstanceFolders()
    {
        QTemporaryDir folder;
        QCOMPARE(FTBImportAPP::parseDirectory(folder.path()).error(), QStringLiteral("Couldn't find ftb instance json"));
        // A folder of that name is treated like a missing file, since there is nothing in it to
        // read as JSON.
        QDir(folder.path()).mkdir(QStringLiteral("instance.json"));
        QCOMPARE(FTBImportAPP::parseDirectory(folder.path()).error(), QStringLiteral("Couldn't find ftb instance json"));
        // The folder must go first, or the file below could not be created under the same name.
        QDir(folder.path()).rmdir(QStringLiteral("instance.json"));
        write(folder.filePath(QStringLiteral("instance.json")),
              instanceJson("forge-1").replace("\"totalPlayTime\": 1000", "\"totalPlayTime\": 1.5"));
        QCOMPARE(FTBImportAPP::parseDirectory(folder.path()).error(), QStringLiteral("'totalPlayTime' is not an integer"));
        write(folder.filePath(QStringLiteral("instance.json")), "not json");
        // Just the beginning is compared; the rest of the message is left open.
        QVERIFY(FTBImportAPP::parseDirectory(folder.path()).error().startsWith(QStringLiteral("FTB_APP instance JSON file")));
    }

    // Checks where the icon comes from and how it is written out again. The icon read from the
    // logo is kept in fromLogo, so it can still be saved after "folder.jpg" has taken precedence.
    void icons()
    {
        QTemporaryDir folder;
        write(folder.filePath(QStringLiteral("instance.json")), instanceJson("forge-1"));
        // A logo file is one type byte followed by the picture. The byte is made with an explicit
        // length, because a zero byte would end a plain C string.
        write(folder.filePath(QStringLiteral(".ftbapp/logo")), QByteArray(1, '\0') + TestSupport::solidImage(QSize(8, 8), Qt::blue));
        auto fromLogo = FTBImportAPP::parseDirectory(folder.path());
        QCOMPARE(fromLogo->icon.pixmap(8, 8).toImage().pixelColor(2, 2), QColor(Qt::blue));
        // "folder.jpg" goes before the logo.
        write(folder.filePath(QStringLiteral("folder.jpg")), TestSupport::solidImage(QSize(16, 16), Qt::red, "jpg"));
        auto fromFolder = FTBImportAPP::parseDirectory(folder.path());
        // JPEG is lossy, so the red is tested against a threshold and not for equality as the PNG
        // blue is.
        QCOMPARE(fromFolder->icon.pixmap(16, 16).toImage().pixelColor(8, 8).red() > 200, true);

        // The saved picture is 8 by 8, the size of the logo, which shows that it was not scaled on
        // the way.
        const QString saved = FTBImportAPP::saveIconToTempFile(fromLogo->icon);
        QVERIFY(saved.startsWith(QDir::tempPath() + QStringLiteral("/icon")));
        QVERIFY(saved.endsWith(QStringLiteral(".png")));
        QCOMPARE(QImage(saved).size(), QSize(8, 8));
        // The saved file outlives the call, so whoever asked for it has to remove it.
        QFile::remove(saved);
        // A null icon has nothing to save and gives an empty path.
        QCOMPARE(FTBImportAPP::saveIconToTempFile(QIcon()), QString());
    }

    // Contents that must give no icon, each with the start of the message that explains why: no
    // type byte, a type byte that is not known, and a known type followed by no picture.
    void logoFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "Missing FTB image type header at";
        // A hex escape takes in all hex digits that follow it. "r" here and "g" in the next row
        // are not hex digits, so the type byte ends where it should; a text starting with "a" to
        // "f" would not work.
        QTest::newRow("unknown type") << QByteArray("\x07rest") << "Don't recognize FTB image type 0x7";
        QTest::newRow("not an image") << QByteArray("\x01garbage") << "The FTB image at";
    }

    void logoFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir folder;
        write(folder.filePath(QStringLiteral("logo")), content);
        // The path follows in the message and differs in each run, so only the start is matched.
        // The escape keeps the punctuation in the message from acting as pattern syntax.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(message)));
        QVERIFY(FTBImportAPP::loadFTBIcon(folder.filePath(QStringLiteral("logo"))).isNull());
        QVERIFY(FTBImportAPP::loadFTBIcon(folder.filePath(QStringLiteral("missing"))).isNull());
    }
};

// The icon tests need a GUI application object, which this macro creates before the tests run. The
// moc file is included because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(FtbModpackTest)
#include "FtbModpackTest.moc"
