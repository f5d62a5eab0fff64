/*
 * Runs LibrariesTask against a local server and checks what ends up in the library store. Each
 * test builds a game description with its main jar, libraries, Maven files, agents or jar mods,
 * loads it through the fixture and runs a new task. The store and the download cache last from one
 * run to the next within a test, so several tests run the task twice and count only the requests
 * of the later run. Other tests cover the failure messages and aborting.
 */
#include "GameFilesTestSupport.h"
#include "components/LibrariesTask.h"

#include "../tasks/LogCapture.h"

#include <QSignalSpy>
#include <QTest>

using GameFilesTests::download;
using GameFilesTests::library;

namespace {

// The contents all differ, so a file stored under another library's path fails the comparison.
const QByteArray gameJar = "the game";
const QByteArray libraryJar = "a library";
const QByteArray mavenJar = "from a maven repository";
const QByteArray agentJar = "an agent";
const QByteArray mavenFile = "a maven file";

}  // namespace

class LibrariesTaskTest : public QObject {
    Q_OBJECT

    GameFilesTests::Fixture m_fixture;

    PackProfile* list() { return m_fixture.list().list(); }

    shared_qobject_ptr<LibrariesTask> makeTask() { return makeShared<LibrariesTask>(m_fixture.instance()); }

    // The game jar, a library and an agent with downloads records, a library and a Maven file from a
    // repository address, each served by the loopback server.
    QJsonObject game()
    {
        m_fixture.serve("/files/game.jar", gameJar);
        m_fixture.serve("/files/lib.jar", libraryJar);
        m_fixture.serve("/files/agent.jar", agentJar);
        m_fixture.serve("/maven/org/example/plain/1.0/plain-1.0.jar", mavenJar);
        m_fixture.serve("/maven/org/example/extra/2/extra-2.jar", mavenFile);
        // The address is used without a trailing slash for the library and with one for the Maven
        // file. Both must lead to the same kind of path, so "org.example:plain:1.0" is fetched
        // from /maven/org/example/plain/1.0/plain-1.0.jar.
        const QString maven = m_fixture.url("/maven").toString();
        return QJsonObject{
            {"mainJar", library("com.mojang:minecraft:1.20.1:client", download(m_fixture.url("/files/game.jar"), gameJar))},
            {"libraries", QJsonArray{library("org.example:lib:1.0", download(m_fixture.url("/files/lib.jar"), libraryJar)),
                                     QJsonObject{{"name", "org.example:plain:1.0"}, {"url", maven}}}},
            {"mavenFiles", QJsonArray{QJsonObject{{"name", "org.example:extra:2"}, {"url", maven + "/"}}}},
            {"+agents",
             QJsonArray{QJsonObject{{"argument", "x"},
                                    {"name", "org.example:agent:3"},
                                    {"downloads", QJsonObject{{"artifact", download(m_fixture.url("/files/agent.jar"), agentJar)}}}}}},
        };
    }

    // The store is laid out like a Maven repository, so the paths passed in follow group, artifact
    // and version.
    QString stored(const QString& path) { return m_fixture.data(QStringLiteral("libraries/") + path); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { QVERIFY(m_fixture.prepare()); }

    // Every kind of library lands in the store, checked against its SHA-1 where it names one; a second
    // run finds them current and asks for nothing.
    void downloadsTheProfilesFiles()
    {
        QVERIFY(m_fixture.loadGame(game()));
        auto task = makeTask();
        // The spy has to exist before the run, since the first status is sent while the task
        // works.
        QSignalSpy status(task.get(), &Task::status);
        QVERIFY(MetaTests::run(task));
        QCOMPARE(status.first().first().toString(), QStringLiteral("Downloading required library files..."));
        QCOMPARE(TestSupport::readFile(stored("com/mojang/minecraft/1.20.1/minecraft-1.20.1-client.jar")), gameJar);
        QCOMPARE(TestSupport::readFile(stored("org/example/lib/1.0/lib-1.0.jar")), libraryJar);
        QCOMPARE(TestSupport::readFile(stored("org/example/plain/1.0/plain-1.0.jar")), mavenJar);
        QCOMPARE(TestSupport::readFile(stored("org/example/extra/2/extra-2.jar")), mavenFile);
        QCOMPARE(TestSupport::readFile(stored("org/example/agent/3/agent-3.jar")), agentJar);
        // One request for each of the five files. A separate request for a checksum or a repeated
        // download would raise the count.
        QCOMPARE(m_fixture.server().received().size(), 5);

        // Forgets the first run's requests, so that the check below sees only those of the second
        // run.
        m_fixture.server().clearReceived();
        QVERIFY(MetaTests::run(makeTask()));
        QVERIFY(m_fixture.server().received().isEmpty());
    }

    void wrongChecksumFailsTheTask()
    {
        // The record is made from one text while the server sends another, so the download arrives
        // but does not match its checksum.
        QJsonObject record = download(m_fixture.url("/files/bad.jar"), "what was promised");
        m_fixture.serve("/files/bad.jar", "something else");
        QVERIFY(m_fixture.loadGame({{"mainJar", library("com.mojang:minecraft:1.20.1:client", record)}}));
        auto task = makeTask();
        QVERIFY(!MetaTests::run(task));
        QVERIFY2(task->failReason().startsWith(
                     QStringLiteral("Game update failed: it was impossible to fetch the required libraries.\nReason:\n")),
                 qPrintable(task->failReason()));
        // Content that fails the check must not reach the store, where a later run could take it
        // for the real jar.
        QVERIFY(!QFileInfo::exists(stored("com/mojang/minecraft/1.20.1/minecraft-1.20.1-client.jar")));
    }

    void withoutAGameJarNothingIsFetched()
    {
        m_fixture.serve("/files/lib.jar", libraryJar);
        // The library is valid and could be fetched, so the empty request list shows that the
        // missing main jar stops the task before any download begins.
        QVERIFY(m_fixture.loadGame(
            {{"libraries", QJsonArray{library("org.example:lib:1.0", download(m_fixture.url("/files/lib.jar"), libraryJar))}}}));
        auto task = makeTask();
        QVERIFY(!MetaTests::run(task));
        QCOMPARE(task->failReason(), QStringLiteral("Null jar is specified in the metadata, aborting."));
        QVERIFY(m_fixture.server().received().isEmpty());
    }

    // Files the user supplies are never downloaded; missing ones are listed, libraries first.
    void missingLocalFilesAreListed()
    {
        QJsonObject localGame = game();
        // Replaces the libraries from game(), but the game jar, Maven file and agent stay
        // downloadable. The empty request list at the end therefore shows that missing local files
        // stop the task before it fetches the others.
        localGame.insert("libraries", QJsonArray{QJsonObject{{"name", "org.local:one:1"}, {"TVS-hint", "local"}},
                                                 QJsonObject{{"name", "org.local:two:1"}, {"TVS-hint", "local"}},
                                                 QJsonObject{{"name", "org.local:here:1"}, {"TVS-hint", "local"}}});
        // A "TVS-filename" sets the file's name, here gone.jar. Without it the name is built from
        // artifact and version, so "org.local:one:1" becomes one-1.jar. Jar mods are looked for in
        // their own folder, not among the local libraries.
        localGame.insert("jarMods",
                         QJsonArray{QJsonObject{{"name", "custom.jarmods:gone:1"}, {"TVS-hint", "local"}, {"TVS-filename", "gone.jar"}}});
        QVERIFY(m_fixture.loadGame(localGame));
        // This file exists and must be absent from the message, which lists only what is missing.
        QVERIFY(TestSupport::writeFile(QDir(m_fixture.instance()->getLocalLibraryPath()).filePath("here-1.jar"), "here"));
        auto task = makeTask();
        QVERIFY(!MetaTests::run(task));
        const QString libraries = m_fixture.instance()->getLocalLibraryPath();
        const QString jarMods = m_fixture.instance()->jarModsDir();
        QCOMPARE(
            task->failReason(),
            QStringLiteral("Some artifacts marked as 'local' are missing their files:\n%1\n%2\n%3\n\nYou need to either add the files, or "
                           "removed the packages that require them.\nYou'll have to correct this problem manually.")
                .arg(QDir(libraries).filePath("one-1.jar"), QDir(libraries).filePath("two-1.jar"), QDir(jarMods).filePath("gone.jar")));
        QVERIFY(m_fixture.server().received().isEmpty());
    }

    // Freshness comes from what the cache remembers and the recorded size; the jars are not hashed at every run.
    void freshnessOfStoredLibraries_data()
    {
        QTest::addColumn<QByteArray>("replacement");
        QTest::addColumn<bool>("keepTime");
        QTest::addColumn<bool>("fetched");
        // "A LIBRARY" has the same 9 bytes as "a library", so with the old time restored nothing
        // reveals the change and the altered file stays.
        QTest::newRow("same size, same time: not read") << QByteArray("A LIBRARY") << true << false;
        // Here 5 bytes stand against the recorded 9, so the size alone is enough to fetch the file
        // again, even though its time is unchanged.
        QTest::newRow("cut short, same time") << QByteArray("a lib") << true << true;
        // A new time makes the task look at the content. It still matches, so no request follows.
        QTest::newRow("touched, same content") << libraryJar << false << false;
        QTest::newRow("other content, new time") << QByteArray("A LIBRARY") << false << true;
    }
    void freshnessOfStoredLibraries()
    {
        QFETCH(QByteArray, replacement);
        QFETCH(bool, keepTime);
        QFETCH(bool, fetched);
        m_fixture.serve("/files/game.jar", gameJar);
        m_fixture.serve("/files/lib.jar", libraryJar);
        QVERIFY(m_fixture.loadGame(
            {{"mainJar", library("com.mojang:minecraft:1.20.1:client", download(m_fixture.url("/files/game.jar"), gameJar))},
             {"libraries", QJsonArray{library("org.example:lib:1.0", download(m_fixture.url("/files/lib.jar"), libraryJar))}}}));
        // The first run fills the store and lets the cache remember the files. The second run is
        // judged against that.
        QVERIFY(MetaTests::run(makeTask()));
        const QString path = stored("org/example/lib/1.0/lib-1.0.jar");
        const QDateTime time = QFileInfo(path).lastModified();
        QVERIFY(TestSupport::writeFile(path, replacement));
        // Writing the file changed its time, so the old one has to be put back for the rows that
        // keep it. The other rows go back a full minute, which gives a different time even if the
        // write fell within the file system's time resolution.
        QVERIFY(GameFilesTests::setModified(path, keepTime ? time : time.addSecs(-60)));

        m_fixture.server().clearReceived();
        QVERIFY(MetaTests::run(makeTask()));
        QCOMPARE(m_fixture.server().hits("/files/lib.jar"), fetched ? 1 : 0);
        // The game jar was not touched, so it must stay current in every row.
        QCOMPARE(m_fixture.server().hits("/files/game.jar"), 0);
        // When fetched, the original content is back. Otherwise the replacement is still there,
        // which in the touched row equals the original.
        QCOMPARE(TestSupport::readFile(path), fetched ? libraryJar : replacement);
    }

    // An "always-stale" library is asked for on every run; a failed answer keeps the file it has.
    void alwaysStaleLibraryIsFetchedEveryTime()
    {
        m_fixture.serve("/files/game.jar", gameJar);
        m_fixture.serve("/files/stale.jar", "fresh");
        QJsonObject stale = library("org.example:stale:1", download(m_fixture.url("/files/stale.jar"), "fresh"));
        // The hint overrides freshness: the stored copy is still correct after the first run, yet
        // the second run asks again.
        stale.insert("TVS-hint", "always-stale");
        QVERIFY(m_fixture.loadGame(
            {{"mainJar", library("com.mojang:minecraft:1.20.1:client", download(m_fixture.url("/files/game.jar"), gameJar))},
             {"libraries", QJsonArray{stale}}}));
        QVERIFY(MetaTests::run(makeTask()));
        QVERIFY(MetaTests::run(makeTask()));
        QCOMPARE(m_fixture.server().hits("/files/stale.jar"), 2);
        // The game jar has no such hint and serves as the comparison, with one request over both
        // runs.
        QCOMPARE(m_fixture.server().hits("/files/game.jar"), 1);

        // From here on the server answers with an error. The task must still succeed, because a
        // stored copy is there to fall back on.
        m_fixture.server().serve("/files/stale.jar", TestHttpServer::Reply::withStatus(500));
        QVERIFY(MetaTests::run(makeTask()));
        QCOMPARE(TestSupport::readFile(stored("org/example/stale/1/stale-1.jar")), QByteArray("fresh"));
    }

    void aborting()
    {
        LogCapture log;
        auto idle = makeTask();
        QVERIFY(idle->canAbort());
        // Aborting a task that was never started returns true but only logs a warning. The task
        // does not count as finished afterwards.
        QVERIFY(idle->abort());
        QVERIFY(!idle->isFinished());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Prematurely aborted LibrariesTask")), 1);

        // The slow answer keeps the download open, so the task is still running when abort() is
        // called.
        m_fixture.server().serve("/files/slow.jar", TestHttpServer::Reply::slow(gameJar, 1, 500));
        QVERIFY(m_fixture.loadGame(
            {{"mainJar", library("com.mojang:minecraft:1.20.1:client", download(m_fixture.url("/files/slow.jar"), gameJar))}}));
        auto task = makeTask();
        QSignalSpy aborted(task.get(), &Task::aborted);
        task->start();
        QVERIFY(task->isRunning());
        QVERIFY(task->abort());
        // The signal may come only after abort() has returned, so the test lets events run until
        // it arrives.
        QTRY_COMPARE(aborted.count(), 1);
        QVERIFY(task->isFinished() && !task->wasSuccessful());
    }
};

QTEST_MAIN(LibrariesTaskTest)
#include "LibrariesTaskTest.moc"
