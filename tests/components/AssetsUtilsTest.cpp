/*
 * Exercises the functions that read an asset index, choose the folder for its named files and fill
 * that folder from the object store. Tests that write files do so in a DataDir, and the code under
 * test uses relative paths, so everything happens below a temporary working directory. The usual
 * order is to store objects under their hashes, write an index that names them, call
 * reconstructAssets() and compare the resulting tree. LogCapture supplies what the return value
 * does not tell, such as the reason for a refusal or the files left over.
 */
#include "components/AssetsUtils.h"

#include "../tasks/LogCapture.h"
#include "AssetsTestSupport.h"
#include "FileFixtures.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QTest>

using namespace AssetsTestSupport;

namespace {

const QByteArray soundData = "sound";
const QByteArray langData = "lang";

// A null flag gives an index with neither layout flag, since an empty object is what indexOf()
// extends.
QJsonObject flagged(const char* flag)
{
    return flag ? QJsonObject{{QLatin1String(flag), true}} : QJsonObject{};
}

// The two assets used by the folder tests, both stored.
QJsonObject storedPairIndex(const char* flag)
{
    // Storing is a side effect of building the index, so a DataDir must exist before this is
    // called. Otherwise the objects would land in whatever directory the test was started from.
    storeObject(soundData);
    storeObject(langData);
    return indexOf({{"sounds/a.ogg", soundData}, {"lang/en_US.lang", langData}}, flagged(flag));
}

}  // namespace

class AssetsUtilsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Uses an index as the game publishes it, which guards against rules in the reader that only
    // the small handmade indexes would satisfy.
    void readsTheRealLegacyIndex()
    {
        AssetsIndex index;
        QVERIFY(AssetsUtils::loadAssetsIndexJson("legacy", TestSupport::fixturePath("real/version/legacy.json"), index));
        QCOMPARE(index.id, "legacy");
        QVERIFY(index.isVirtual);
        QVERIFY(!index.mapToResources);
        QCOMPARE(index.objects.size(), 1120);
        // Names are kept sorted by character code, so the capital "R" comes before every lowercase
        // name.
        QCOMPARE(index.objects.firstKey(), "READ_ME_I_AM_VERY_IMPORTANT.txt");
        QCOMPARE(index.objects.lastKey(), "sounds/tile/piston/out.ogg");
        const AssetObject readMe = index.objects.value("READ_ME_I_AM_VERY_IMPORTANT.txt");
        QCOMPARE(readMe.hash, "0d000710b71ca9aafabd8f587768431d0b560b32");
        QCOMPARE(readMe.size, 546);
        QCOMPARE(index.objects.value("sounds/ambient/cave/cave1.ogg").getRelPath(), "29/29d4dccf3353334c7aa2a49cb6fed3780a51a1ba");
    }

    void readsFlagsAndEntries_data()
    {
        const QString hash = sha1Of("x");
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("isVirtual");
        QTest::addColumn<bool>("mapToResources");
        QTest::addColumn<int>("objects");
        QTest::addColumn<qint64>("size");

        const QJsonObject one{{"a.txt", entry(hash, 7)}};
        QTest::newRow("no flags") << QJsonObject{{"objects", one}} << false << false << 1 << qint64(7);
        QTest::newRow("virtual") << QJsonObject{{"virtual", true}, {"objects", one}} << true << false << 1 << qint64(7);
        QTest::newRow("resources") << QJsonObject{{"map_to_resources", true}, {"objects", one}} << false << true << 1 << qint64(7);
        // The text "true" and the number 1 are not JSON booleans. They are read as false and do
        // not make the index invalid.
        QTest::newRow("flags that are not booleans")
            << QJsonObject{{"virtual", "true"}, {"map_to_resources", 1}, {"objects", one}} << false << false << 1 << qint64(7);
        // A missing size is stored as -1, the value for which any stored file is accepted.
        QTest::newRow("no size") << QJsonObject{{"objects", QJsonObject{{"a.txt", QJsonObject{{"hash", hash}}}}}} << false << false << 1
                                 << qint64(-1);
        // A missing "objects" member is not an error: loading succeeds with no entries, while the
        // flags are still read.
        QTest::newRow("no objects") << QJsonObject{{"virtual", true}} << true << false << 0 << qint64(0);
        QTest::newRow("objects not an object") << QJsonObject{{"objects", QJsonArray{1, 2}}} << false << false << 0 << qint64(0);
    }
    void readsFlagsAndEntries()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, isVirtual);
        QFETCH(bool, mapToResources);
        QFETCH(int, objects);
        QFETCH(qint64, size);
        DataDir data;
        QVERIFY(writeIndex("x", json));

        AssetsIndex index;
        QVERIFY(AssetsUtils::loadAssetsIndexJson("x", "assets/indexes/x.json", index));
        QCOMPARE(index.isVirtual, isVirtual);
        QCOMPARE(index.mapToResources, mapToResources);
        QCOMPARE(index.objects.size(), objects);
        // Rows without entries have no first object to look at, so their size column is not used.
        if (objects)
            QCOMPARE(index.objects.first().size, size);
    }

    // Names and hashes become paths: anything that could leave the store refuses the whole index.
    void refusesBadIndexes_data()
    {
        const QString hash = sha1Of("x");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("logged");

        // Builds an index with one entry, so that the name or the value in each row is the only
        // thing wrong with it.
        const auto withEntry = [](const QString& name, const QJsonValue& value) {
            return QJsonDocument(QJsonObject{{"objects", QJsonObject{{name, value}}}}).toJson();
        };
        // The same message is expected in every row: a single bad entry fails the parsing of the
        // whole file instead of being skipped.
        const QString parse = "Failed to parse assets index file:";
        QTest::newRow("not JSON") << QByteArray("{ objects") << parse;
        QTest::newRow("an array") << QByteArray("[]") << parse;
        // "ab" would still make a path, but the hash has to be 40 hexadecimal digits to be
        // accepted.
        QTest::newRow("hash of two characters") << withEntry("a", entry("ab", 1)) << parse;
        QTest::newRow("hash too long") << withEntry("a", entry(hash + "0", 1)) << parse;
        // The length of 40 is right here, so this row tests the digits alone.
        QTest::newRow("hash not hexadecimal") << withEntry("a", entry(QString(40, 'g'), 1)) << parse;
        QTest::newRow("hash with a path") << withEntry("a", entry("../../../../../../../../../../../../../etc", 1)) << parse;
        QTest::newRow("no hash") << withEntry("a", QJsonObject{{"size", 1}}) << parse;
        QTest::newRow("entry not an object") << withEntry("a", 5) << parse;
        QTest::newRow("climbing name") << withEntry("../../evil.txt", entry(hash, 1)) << parse;
        // Starts with an ordinary folder: "sounds" and the first ".." cancel out, and the second
        // ".." leads above the target.
        QTest::newRow("climbing inside the name") << withEntry("sounds/../../evil.txt", entry(hash, 1)) << parse;
        QTest::newRow("absolute name") << withEntry("/tmp/evil.txt", entry(hash, 1)) << parse;
        QTest::newRow("drive name") << withEntry("C:/evil.txt", entry(hash, 1)) << parse;
        // Refused on each platform, not just on those where a backslash separates folders.
        QTest::newRow("backslash name") << withEntry("sounds\\a.ogg", entry(hash, 1)) << parse;
        QTest::newRow("empty name") << withEntry("", entry(hash, 1)) << parse;
    }
    void refusesBadIndexes()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, logged);
        DataDir data;
        QVERIFY(TestSupport::writeFile("index.json", content));

        AssetsIndex index;
        // An entry from before the call shows whether a failed load leaves the caller's index
        // alone.
        index.objects.insert("kept.txt", AssetObject{sha1Of("kept"), 4});
        LogCapture log;
        QVERIFY(!AssetsUtils::loadAssetsIndexJson("x", "index.json", index));
        // Exactly one critical message is expected, so a refusal is neither silent nor reported
        // twice.
        QCOMPARE(log.count(QtCriticalMsg, logged), 1);
        QCOMPARE(index.objects.keys(), QStringList{"kept.txt"});
        QVERIFY(!index.isVirtual);
    }

    void missingFileIsNotRead()
    {
        DataDir data;
        AssetsIndex index;
        LogCapture log;
        QVERIFY(!AssetsUtils::loadAssetsIndexJson("x", "assets/indexes/x.json", index));
        // A file that cannot be opened has its own message, distinct from the one for content that
        // cannot be parsed.
        QCOMPARE(log.count(QtCriticalMsg, "Failed to read assets index file"), 1);
    }

    void laterIndexReplacesEntries()
    {
        DataDir data;
        const QString oldHash = sha1Of("old");
        const QString newHash = sha1Of("new");
        AssetsIndex index;
        index.objects.insert("a.txt", AssetObject{oldHash, 3});
        // Not named in the file loaded below, so it must survive with its old hash. Loading adds
        // to the index it is given, and a caller who wants only the contents of the file has to
        // pass an empty one.
        index.objects.insert("b.txt", AssetObject{oldHash, 3});
        QVERIFY(writeIndex("x", QJsonObject{{"objects", QJsonObject{{"a.txt", entry(newHash, 3)}}}}));
        QVERIFY(AssetsUtils::loadAssetsIndexJson("x", "assets/indexes/x.json", index));
        QCOMPARE(index.objects.value("a.txt").hash, newHash);
        QCOMPARE(index.objects.value("b.txt").hash, oldHash);
    }

    void assetsFolder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QString>("expected");

        // The index has no entries, because the choice of folder depends on the flags and the id
        // alone.
        const auto json = [](const char* flag) { return QJsonDocument(indexOf({}, flagged(flag))).toJson(); };
        // Gets a path below "assets/virtual" even though reconstructAssets() creates no folder for
        // such an index.
        QTest::newRow("neither flag") << "1.7.10" << json(nullptr) << "assets/virtual/1.7.10";
        QTest::newRow("virtual") << "legacy" << json("virtual") << "assets/virtual/legacy";
        QTest::newRow("resources") << "pre-1.6" << json("map_to_resources") << "resources";
        // When both flags are set, "virtual" wins over "map_to_resources".
        QTest::newRow("both flags") << "both" << QByteArray("{\"virtual\": true, \"map_to_resources\": true}") << "assets/virtual/both";
        QTest::newRow("no index file") << "legacy" << QByteArray() << "assets/virtual/legacy";
        // An index that cannot be read is treated like a missing one. The resources folder is
        // chosen only when the flag has actually been read.
        QTest::newRow("unreadable index") << "pre-1.6" << QByteArray("{") << "assets/virtual/pre-1.6";
        // An id that could lead out of the folder is left off the path, so the result is the
        // parent "assets/virtual" itself.
        QTest::newRow("climbing id") << "../../escape" << QByteArray() << "assets/virtual";
        QTest::newRow("id with a slash") << "a/b" << QByteArray() << "assets/virtual";
    }
    void assetsFolder()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, index);
        QFETCH(QString, expected);
        DataDir data;
        // An empty array means that the row has no index file.
        if (!index.isEmpty())
            QVERIFY(TestSupport::writeFile("assets/indexes/" + id + ".json", index));
        QCOMPARE(AssetsUtils::getAssetsDir(id, "resources").path(), expected);
    }

    void indexOfNeitherKindNeedsNothing()
    {
        DataDir data;
        QVERIFY(writeIndex("1.7.10", storedPairIndex(nullptr)));
        // A file of the user in the folder shows that the call below neither adds to it nor clears
        // it.
        QVERIFY(TestSupport::writeFile("instance/resources/user.txt", "mine"));
        QVERIFY(AssetsUtils::reconstructAssets("1.7.10", "instance/resources"));
        QVERIFY(!QFileInfo::exists("assets/virtual"));
        QCOMPARE(TestSupport::entriesBelow(data.filePath("instance/resources")), QStringList{"user.txt"});
    }

    void resourcesAreFilledWithoutTouchingWhatIsThere()
    {
        DataDir data;
        QVERIFY(writeIndex("pre-1.6", storedPairIndex("map_to_resources")));
        // A file the user changed stays as it is.
        QVERIFY(TestSupport::writeFile("instance/resources/sounds/a.ogg", "changed"));
        // Not named by the index. In the resources folder such a file belongs to the user, so it
        // is not even reported as a leftover, unlike in the virtual folder.
        QVERIFY(TestSupport::writeFile("instance/resources/extra.txt", "mine"));

        LogCapture log;
        QVERIFY(AssetsUtils::reconstructAssets("pre-1.6", "instance/resources"));
        QCOMPARE(TestSupport::readFile("instance/resources/sounds/a.ogg"), "changed");
        QCOMPARE(TestSupport::readFile("instance/resources/lang/en_US.lang"), langData);
        QCOMPARE(TestSupport::readFile("instance/resources/extra.txt"), "mine");
        QCOMPARE(log.count(QtDebugMsg, "Would remove"), 0);
        QVERIFY(!QFileInfo::exists("assets/virtual"));
    }

    void virtualFolderReportsLeftoversAndDeletesNothing()
    {
        DataDir data;
        QVERIFY(writeIndex("legacy", storedPairIndex("virtual")));
        // Both assets of the index are put in place beforehand, so that a correct run finds
        // nothing to copy.
        QVERIFY(TestSupport::writeFile("assets/virtual/legacy/sounds/a.ogg", soundData));
        QVERIFY(TestSupport::writeFile("assets/virtual/legacy/lang/en_US.lang", langData));
        QVERIFY(TestSupport::writeFile("assets/virtual/legacy/old/extra.ogg", "old"));
        // A hidden file is not reported: the check below expects one leftover, and that is
        // "old/extra.ogg".
        QVERIFY(TestSupport::writeFile("assets/virtual/legacy/.hidden", "old"));

        LogCapture log;
        QVERIFY(AssetsUtils::reconstructAssets("legacy", "resources"));
        QCOMPARE(log.count(QtDebugMsg, " Copying"), 0);
        const QStringList leftovers = log.matching(QtDebugMsg, "Would remove");
        QCOMPARE(leftovers.size(), 1);
        QVERIFY2(leftovers.first().contains(data.filePath("assets/virtual/legacy/old/extra.ogg")), qPrintable(leftovers.first()));
        // The report is all that happens; the file it names is still there with its content.
        QCOMPARE(TestSupport::readFile("assets/virtual/legacy/old/extra.ogg"), "old");
    }

    // The real index with a few of its objects stored: exactly those are copied, under every name that
    // shares their hash; the missing ones are skipped.
    void virtualFolderOfTheRealIndex()
    {
        DataDir data;
        QVERIFY(QFile::copy(TestSupport::fixturePath("real/version/legacy.json"), "legacy.json"));
        // QFile::copy() does not create folders, so the target folder has to exist first.
        QVERIFY(QDir().mkpath("assets/indexes"));
        QVERIFY(QFile::copy("legacy.json", "assets/indexes/legacy.json"));
        AssetsIndex index;
        QVERIFY(AssetsUtils::loadAssetsIndexJson("legacy", "legacy.json", index));
        const QString caveHash = index.objects.value("sounds/ambient/cave/cave1.ogg").hash;
        const QString readMeHash = index.objects.value("READ_ME_I_AM_VERY_IMPORTANT.txt").hash;
        // The stored bytes match neither the hash nor the real content. Filling the folder goes by
        // the object's path and does not check what is in the file: the "read me" object has 7
        // bytes where the index says 546, and it is copied all the same.
        QVERIFY(TestSupport::writeFile(storedPath(caveHash), "cave"));
        QVERIFY(TestSupport::writeFile(storedPath(readMeHash), "read me"));
        QStringList expected;
        for (auto it = index.objects.cbegin(); it != index.objects.cend(); ++it) {
            if (it.value().hash == caveHash || it.value().hash == readMeHash)
                expected.append(it.key());
        }
        // Two hashes were chosen, so more than two names means that at least one object is shared.
        // Without this the test would not cover the copying of one object to several names.
        QVERIFY(expected.size() > 2);

        QVERIFY(AssetsUtils::reconstructAssets("legacy", "resources"));
        QStringList files;
        for (const QString& entry : TestSupport::entriesBelow(data.filePath("assets/virtual/legacy"))) {
            // entriesBelow() also lists folders, while the index names only files.
            if (QFileInfo(data.filePath("assets/virtual/legacy/" + entry)).isFile())
                files.append(entry);
        }
        expected.sort();
        QCOMPARE(files, expected);
        QCOMPARE(TestSupport::readFile("assets/virtual/legacy/sounds/ambient/cave/cave1.ogg"), "cave");
    }

    void missingIndexTouchesNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no index file") << "legacy"
                                       << "No assets index file";
        QTest::newRow("climbing id") << "../../outside"
                                     << "Invalid assets index id";
        // The file exists but is not JSON, which gives a different message from the one for a
        // missing file.
        QTest::newRow("unreadable index") << "broken"
                                          << "Failed to load asset index file";
    }
    void missingIndexTouchesNothing()
    {
        QFETCH(QString, id);
        QFETCH(QString, logged);
        DataDir data;
        // Stores an object so that a run which went ahead by mistake would have something to copy.
        storeObject(soundData);
        QVERIFY(TestSupport::writeFile("assets/indexes/broken.json", "not json"));
        // The climbing id names this file from "assets/indexes", and the folder "outside" as its virtual root.
        QVERIFY(writeIndex("../../outside", storedPairIndex("virtual")));

        LogCapture log;
        QVERIFY(!AssetsUtils::reconstructAssets(id, "resources"));
        QCOMPARE(log.count(QtCriticalMsg, logged), 1);
        // None of the possible targets may be created, not even as an empty folder: the virtual
        // root, the resources folder, and the place the climbing id points to.
        QVERIFY(!QFileInfo::exists("assets/virtual"));
        QVERIFY(!QFileInfo::exists("resources"));
        QVERIFY(!QFileInfo::exists("outside"));
    }

    void failedCopyIsAFailure()
    {
        DataDir data;
        QVERIFY(writeIndex("legacy", storedPairIndex("virtual")));
        // A file where the folder "sounds" must go: that copy cannot be made, the other one still is.
        QVERIFY(TestSupport::writeFile("assets/virtual/legacy/sounds", "in the way"));

        LogCapture log;
        QVERIFY(!AssetsUtils::reconstructAssets("legacy", "resources"));
        // One failed copy does not stop the rest, although it makes the result false.
        QCOMPARE(TestSupport::readFile("assets/virtual/legacy/lang/en_US.lang"), langData);
        // The log line of a copy ends with its result, here 0 for the one that failed.
        QCOMPARE(log.count(QtDebugMsg, "sounds/a.ogg\" 0"), 1);
    }

    void linksBelowTheFolderDoNotLeadOutside()
    {
        DataDir data;
        QVERIFY(writeIndex("pre-1.6", storedPairIndex("map_to_resources")));
        QVERIFY(QDir().mkpath("elsewhere"));
        QVERIFY(QDir().mkpath("resources"));
        // The link gets an absolute target, since a relative one would be resolved from the folder
        // that holds the link and not from the working directory.
        QVERIFY(QFile::link(data.filePath("elsewhere"), "resources/sounds"));

        // "sounds/a.ogg" would be written through the link into "elsewhere". That copy is refused
        // and the call returns false, while the file in "lang" is still written.
        QVERIFY(!AssetsUtils::reconstructAssets("pre-1.6", "resources"));
        QCOMPARE(TestSupport::entriesBelow(data.filePath("elsewhere")), QStringList());
        QCOMPARE(TestSupport::readFile("resources/lang/en_US.lang"), langData);
    }

    // The counterpart to the test above: when the target folder itself is a link, that is a place
    // the user chose, and the files go where it leads. Only links found below the target are
    // refused.
    void linkedTargetFolderIsFollowed()
    {
        DataDir data;
        QVERIFY(writeIndex("pre-1.6", storedPairIndex("map_to_resources")));
        QVERIFY(QDir().mkpath("other-disk/resources"));
        QVERIFY(QDir().mkpath("instance"));
        QVERIFY(QFile::link(data.filePath("other-disk/resources"), "instance/resources"));

        QVERIFY(AssetsUtils::reconstructAssets("pre-1.6", "instance/resources"));
        // Read through the real folder and not through the link, which shows where the bytes ended
        // up.
        QCOMPARE(TestSupport::readFile("other-disk/resources/sounds/a.ogg"), soundData);
    }
};

QTEST_GUILESS_MAIN(AssetsUtilsTest)
#include "AssetsUtilsTest.moc"
