/*
 * Runs the whole asset update of a game against a local server: fetch the index, read it, then
 * fetch the objects it names. The fixture supplies the instance, the server, the cache and the
 * data directory, and init() prepares it anew before each test and each data row. A test first
 * calls loadGame() to publish an index and a game that refers to it, then serveObjects(), and only
 * then runs a task from makeTask(). The results are read back from the files in the store, the
 * requests the server received and the failure reason of the task.
 */
#include "GameFilesTestSupport.h"
#include "buildconfig/BuildConfig.h"
#include "components/AssetUpdateTask.h"
#include "components/AssetsUtils.h"
#include "net/HttpMetaCache.h"
#include "settings/SettingsObject.h"

#include <QSignalSpy>
#include <QTest>

using GameFilesTests::assetObjectPath;
using GameFilesTests::sha1;

namespace {

// Two names of one object and one of another.
const QByteArray sound = "a sound";
const QByteArray text = "some text";

// Hash and size are those of the real content, so a served body that differs from it fails the
// check.
QJsonObject object(const QByteArray& content)
{
    return QJsonObject{{"hash", sha1(content)}, {"size", content.size()}};
}

// The layout is the name of a flag in the index, such as "virtual" or "map_to_resources". An empty
// layout adds no flag, which leaves the objects stored by hash only.
QByteArray index(const QString& layout)
{
    QJsonObject root{
        {"objects", QJsonObject{{"sounds/a.ogg", object(sound)}, {"sounds/copy.ogg", object(sound)}, {"lang/en.txt", object(text)}}}};
    if (!layout.isEmpty())
        root.insert(layout, true);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

}  // namespace

class AssetUpdateTaskTest : public QObject {
    Q_OBJECT

    GameFilesTests::Fixture m_fixture;

    // Each call makes a new task for the fixture's instance, so a second run in the same test
    // starts without the state of the first.
    shared_qobject_ptr<AssetUpdateTask> makeTask() { return makeShared<AssetUpdateTask>(m_fixture.instance()); }

    // The game names the index "test" at /indexes/test.json, served with the content and an ETag.
    bool loadGame(const QByteArray& content,
                  const QString& id = QStringLiteral("test"),
                  const QString& checksum = QStringLiteral("of content"))
    {
        m_fixture.server().serve("/indexes/test.json", TestHttpServer::Reply::ok(content).withHeader("ETag", "\"index\""));
        // The default "of content" is a marker replaced by the real SHA-1 of the content. Any
        // other value goes into the record as it is, including an empty string, which gives an
        // index without a checksum.
        const QJsonObject record{{"id", id},
                                 {"sha1", checksum == QLatin1String("of content") ? sha1(content) : checksum},
                                 {"size", content.size()},
                                 {"totalSize", 0},
                                 {"url", m_fixture.url("/indexes/test.json").toString()}};
        return m_fixture.loadGame({{"assetIndex", record}});
    }

    // The body is served at the address of the real sound whatever it contains. Passing other
    // bytes therefore produces an object that does not match its hash.
    void serveObjects(const QByteArray& soundBody = sound)
    {
        m_fixture.serve(assetObjectPath(sound), soundBody);
        m_fixture.serve(assetObjectPath(text), text);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init()
    {
        QVERIFY(m_fixture.prepare());
        // The setting needs the port of the running server, so it can be made only after
        // initTestCase() has started the fixture.
        m_fixture.list().service().setAddressOverride(QStringLiteral("ResourceURLOverride"), m_fixture.url("/objects/").toString());
    }

    void resourceAddress()
    {
        QCOMPARE(AssetUpdateTask::resourceUrl(), m_fixture.url("/objects/").toString());
        // An empty override brings back the built-in address. The next init() sets the local one
        // again, so later tests do not reach out to the public server.
        m_fixture.list().service().setAddressOverride(QStringLiteral("ResourceURLOverride"), QString());
        QCOMPARE(AssetUpdateTask::resourceUrl(), BuildConfig.resourceBaseUrl);
    }

    // The index and each object once, checked by SHA-1; then the by-name folders the layout asks for.
    void downloadsAndLaysOutTheAssets_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("checksum");
        QTest::addColumn<QString>("byName");
        QTest::newRow("virtual") << "virtual"
                                 << "of content"
                                 << "assets/virtual/test";
        // "resources" is resolved in the test to the resources folder of the instance, whose path
        // is not known when the rows are built.
        QTest::newRow("legacy, in the resources folder") << "map_to_resources"
                                                         << "of content"
                                                         << "resources";
        QTest::newRow("by hash only") << ""
                                      << "of content"
                                      << "";
        // With an empty checksum there is nothing to compare the index with, and the task must
        // still succeed.
        QTest::newRow("index without a checksum") << ""
                                                  << ""
                                                  << "";
    }
    void downloadsAndLaysOutTheAssets()
    {
        QFETCH(QString, layout);
        QFETCH(QString, checksum);
        QFETCH(QString, byName);
        QVERIFY(loadGame(index(layout), QStringLiteral("test"), checksum));
        serveObjects();
        auto task = makeTask();
        // Connected before the run, as a spy records only the signals emitted after it is made.
        QSignalSpy status(task.get(), &Task::status);
        QVERIFY(MetaTests::run(task));
        // The message names the host alone, without the port or the path of the address.
        QCOMPARE(status.last().first().toString(), QStringLiteral("Getting the asset files from 127.0.0.1..."));
        QCOMPARE(TestSupport::readFile(m_fixture.data("assets/indexes/test.json")), index(layout));
        QCOMPARE(TestSupport::readFile(m_fixture.data("assets" + assetObjectPath(sound))), sound);
        QCOMPARE(TestSupport::readFile(m_fixture.data("assets" + assetObjectPath(text))), text);
        // Two names in the index share this object, yet it is requested once.
        QCOMPARE(m_fixture.server().hits(assetObjectPath(sound)), 1);

        const QString resources = m_fixture.instance()->resourcesDir();
        // Works from the index and the objects that the task has just stored; it takes only the id
        // and the folder for the legacy layout.
        QVERIFY(AssetsUtils::reconstructAssets(QStringLiteral("test"), resources));
        // Without a layout flag the call above still reports success, but neither of the two
        // folders may appear.
        if (byName.isEmpty()) {
            QVERIFY(!QFileInfo::exists(m_fixture.data("assets/virtual/test")));
            QVERIFY(!QFileInfo::exists(resources));
            return;
        }
        const QString folder = byName == QLatin1String("resources") ? resources : m_fixture.data(byName);
        QCOMPARE(TestSupport::readFile(QDir(folder).filePath("sounds/a.ogg")), sound);
        QCOMPARE(TestSupport::readFile(QDir(folder).filePath("sounds/copy.ogg")), sound);
        QCOMPARE(TestSupport::readFile(QDir(folder).filePath("lang/en.txt")), text);
        // The folder reported for the game has to be the one that was filled. Absolute paths are
        // compared because either side could be given in relative form.
        QCOMPARE(AssetsUtils::getAssetsDir(QStringLiteral("test"), resources).absolutePath(), QDir(folder).absolutePath());
    }

    // The index is asked for on every run, conditionally; present objects are not.
    void presentObjectsAreNotFetchedAgain()
    {
        QVERIFY(loadGame(index("virtual")));
        serveObjects();
        QVERIFY(MetaTests::run(makeTask()));
        // Drops the requests of the first run, which filled the store, so that the list below
        // holds those of the second run alone.
        m_fixture.server().clearReceived();

        auto task = makeTask();
        QSignalSpy status(task.get(), &Task::status);
        QVERIFY(MetaTests::run(task));
        const auto requests = m_fixture.server().received();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().url.path(), QStringLiteral("/indexes/test.json"));
        // The ETag that loadGame() attached to the first answer comes back here, so the server can
        // reply that the index is unchanged.
        QCOMPARE(requests.first().header("If-None-Match"), QByteArray("\"index\""));
        // With no object missing, the download step must not be announced at all.
        for (const auto& signal : status)
            QVERIFY(!signal.first().toString().startsWith(QStringLiteral("Getting the asset files")));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("checksum");
        QTest::addColumn<QByteArray>("soundBody");
        QTest::addColumn<QString>("failure");
        // The record carries the hash of different content, so the index is rejected on arrival
        // and never gets as far as being read.
        QTest::newRow("index checksum") << index("") << sha1("another index") << sound << "Failed to download the assets index:\n";
        // The checksum is that of the truncated text, so the download itself succeeds and the
        // failure comes from reading it.
        QTest::newRow("index not JSON") << QByteArray("{\"objects\": ") << "of content" << sound << "Failed to read the assets index!";
        // Hash and size fit the nine bytes of "some text", which leaves the climbing name as the
        // only reason to refuse this index.
        QTest::newRow("index naming a file outside the store")
            << QByteArray("{\"objects\": {\"../../escape\": {\"hash\": \"") + sha1(text).toUtf8() + "\", \"size\": 9}}}"
            << "of content" << sound << "Failed to read the assets index!";
        // "a SOUND" is as long as "a sound", so it is the checksum that fails and not the size.
        QTest::newRow("object checksum") << index("") << "of content" << QByteArray("a SOUND") << "Failed to download assets:\n";
    }
    void failures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, checksum);
        QFETCH(QByteArray, soundBody);
        QFETCH(QString, failure);
        QVERIFY(loadGame(content, QStringLiteral("test"), checksum));
        serveObjects(soundBody);
        auto task = makeTask();
        QVERIFY(!MetaTests::run(task));
        QVERIFY2(task->failReason().startsWith(failure), qPrintable(task->failReason()));
        if (failure == QLatin1String("Failed to read the assets index!")) {
            const auto entry = m_fixture.cache()->getEntry(QStringLiteral("asset_indexes"), QStringLiteral("test.json"));
            // An index that arrived intact but could not be read must leave its cache entry stale,
            // so that it does not pass for a good copy.
            QVERIFY(entry && entry->stale);
            QVERIFY(!QFileInfo::exists(m_fixture.data("escape")));
        }
        // Holds for every row: either the objects are never reached, or the bad body is thrown
        // away instead of being stored.
        QVERIFY(!QFileInfo::exists(m_fixture.data("assets" + assetObjectPath(sound))));
    }

    // The id becomes "<id>.json" in the store: one that would lead elsewhere is refused before any request.
    void indexIdThatCannotNameAFile_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("climbs") << "../../escape";
        QTest::newRow("a path") << "sub/test";
        QTest::newRow("backslash") << "sub\\test";
        // Contains no separator, so a check for slashes alone would let it through.
        QTest::newRow("dots") << "..";
    }
    void indexIdThatCannotNameAFile()
    {
        QFETCH(QString, id);
        // The index is served and valid, so the empty request list at the end shows that the id
        // alone stopped the task.
        QVERIFY(loadGame(index("virtual"), id));
        auto task = makeTask();
        QVERIFY(!MetaTests::run(task));
        QCOMPARE(task->failReason(), QStringLiteral("The asset index id \"%1\" cannot name a file of the asset store.").arg(id));
        QVERIFY(m_fixture.server().received().isEmpty());
    }
};

QTEST_MAIN(AssetUpdateTaskTest)
#include "AssetUpdateTaskTest.moc"
