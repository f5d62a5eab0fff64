/*
 * Runs LegacyFMLLibrariesTask on a prepared instance, with its downloads pointed at the fixture's
 * own server. Before each test, init() renews the fixture and sets the address override. The task
 * tests then load a game, place files in the instance's library folder or the download cache, and
 * run the task. Results are read from the task's state, the folder's content and the requests the
 * server saw.
 */
#include "GameFilesTestSupport.h"
#include "buildconfig/BuildConfig.h"
#include "components/LegacyFMLLibrariesTask.h"
#include "settings/SettingsObject.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// What Forge on 1.4.6 expects, in order.
const QStringList fml146{"argo-2.25.jar", "guava-12.0.1.jar", "asm-all-4.0.jar", "bcprov-jdk15on-147.jar"};

// The defaults describe a game that does need the files once Forge is added. The rows of
// succeedsWithoutWork_data() each take away one of the conditions: the trait, the version, Forge
// or the missing files.
QJsonObject legacyGame(const QString& version = QStringLiteral("1.4.6"), bool trait = true)
{
    QJsonObject game{{"version", version}};
    if (trait)
        game.insert("+traits", QJsonArray{"legacyFML"});
    return game;
}

const QJsonObject forge{{"formatVersion", 1}, {"uid", "net.minecraftforge"}, {"version", "6.6.2"}};

}  // namespace

class LegacyFMLLibrariesTaskTest : public QObject {
    Q_OBJECT

    GameFilesTests::Fixture m_fixture;

    shared_qobject_ptr<LegacyFMLLibrariesTask> makeTask() { return makeShared<LegacyFMLLibrariesTask>(m_fixture.instance()); }
    // Without a name this gives the folder's own path, which libraryFolderThatCannotBeMade() uses
    // to put a plain file there.
    QString lib(const QString& name = {})
    {
        return name.isEmpty() ? m_fixture.instance()->libDir() : QDir(m_fixture.instance()->libDir()).filePath(name);
    }

    // Puts a file into the download cache as a current, never expiring copy.
    bool cache(const QString& name, const QByteArray& content)
    {
        auto entry = m_fixture.cache()->resolveEntry(QStringLiteral("fmllibs"), name);
        if (!TestSupport::writeFile(entry->getFullPath(), content))
            return false;
        // The entry has to describe the file just written, so the checksum comes from the same
        // content and the time is read back from disk after the write. A mismatch could make the
        // cache treat the copy as outdated and cause a request.
        entry->md5sum = Hashing::hash(content, Hashing::Algorithm::Md5);
        entry->localChangedTimestamp = QFileInfo(entry->getFullPath()).lastModified().toMSecsSinceEpoch();
        entry->eternal = true;
        entry->stale = false;
        return m_fixture.cache()->updateEntry(entry);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init()
    {
        QVERIFY(m_fixture.prepare());
        // Set again for every test, because baseAddress() clears the override.
        m_fixture.list().service().setAddressOverride(QStringLiteral("LegacyFMLLibsURLOverride"), m_fixture.url("/fmllibs/").toString());
    }

    void baseAddress()
    {
        QCOMPARE(LegacyFMLLibrariesTask::baseUrl(), m_fixture.url("/fmllibs/").toString());
        // An empty override means no override, so the address falls back to the one built into the
        // program.
        m_fixture.list().service().setAddressOverride(QStringLiteral("LegacyFMLLibsURLOverride"), QString());
        QCOMPARE(LegacyFMLLibrariesTask::baseUrl(), BuildConfig.fmlLibsBaseUrl);
    }

    // Nothing to fetch: the task succeeds at once and asks nobody.
    void succeedsWithoutWork_data()
    {
        QTest::addColumn<QJsonObject>("game");
        QTest::addColumn<bool>("withForge");
        QTest::addColumn<bool>("allPresent");
        QTest::newRow("no legacy trait") << legacyGame("1.4.6", false) << true << false;
        QTest::newRow("a version without FML libraries") << legacyGame("1.6.4") << true << false;
        QTest::newRow("no Forge") << legacyGame() << false << false;
        QTest::newRow("every file present") << legacyGame() << true << true;
    }
    void succeedsWithoutWork()
    {
        QFETCH(QJsonObject, game);
        QFETCH(bool, withForge);
        QFETCH(bool, allPresent);
        QVERIFY(m_fixture.loadGame(game, withForge ? QList<QJsonObject>{forge} : QList<QJsonObject>{}));
        if (allPresent) {
            for (const QString& name : fml146)
                QVERIFY(TestSupport::writeFile(lib(name), "present"));
        }
        auto task = makeTask();
        task->start();
        // Checked straight after start() with no event loop in between, so the task has to finish
        // inside start() when there is nothing to do.
        QVERIFY(task->wasSuccessful());
        QVERIFY(m_fixture.server().received().isEmpty());
        // Also shows that the task adds no files of its own: four remain if they were there
        // before, otherwise none.
        QCOMPARE(QDir(lib()).entryList(QDir::Files).size(), allPresent ? fml146.size() : 0);
    }

    // Only the files the instance lacks are asked for, and each is checked against the table's SHA-1.
    void missingFilesAreFetchedAndChecked()
    {
        QVERIFY(m_fixture.loadGame(legacyGame(), {forge}));
        QVERIFY(TestSupport::writeFile(lib("argo-2.25.jar"), "present"));
        QVERIFY(TestSupport::writeFile(lib("guava-12.0.1.jar"), "present"));
        // All four files are served, even the two already present, so zero hits for those means
        // that the task did not ask. The served text does not match the expected checksums, which
        // makes the two real downloads fail.
        for (const QString& name : fml146)
            m_fixture.serve("/fmllibs/" + name, "not the real file");
        auto task = makeTask();
        QVERIFY(!MetaTests::run(task));
        QCOMPARE(m_fixture.server().hits("/fmllibs/argo-2.25.jar"), 0);
        QCOMPARE(m_fixture.server().hits("/fmllibs/guava-12.0.1.jar"), 0);
        // Only a lower bound is checked, so the test does not depend on how often a failed
        // download is tried again.
        QVERIFY(m_fixture.server().hits("/fmllibs/asm-all-4.0.jar") > 0);
        QVERIFY(m_fixture.server().hits("/fmllibs/bcprov-jdk15on-147.jar") > 0);
        const QString reason = task->failReason();
        QVERIFY2(reason.startsWith(QStringLiteral("Failed to download the following files:\n")), qPrintable(reason));
        QVERIFY(reason.contains(m_fixture.url("/fmllibs/asm-all-4.0.jar").toString()));
        QVERIFY(reason.contains(m_fixture.url("/fmllibs/bcprov-jdk15on-147.jar").toString()));
        QVERIFY(reason.endsWith(QStringLiteral("\nPlease try again.")));
        // The rejected downloads must leave nothing in the instance. entryList() sorts by name by
        // default, so the expected list is in alphabetical order.
        QCOMPARE(QDir(lib()).entryList(QDir::Files), (QStringList{"argo-2.25.jar", "guava-12.0.1.jar"}));
    }

    void cachedFilesAreCopiedIn()
    {
        QVERIFY(m_fixture.loadGame(legacyGame(), {forge}));
        QVERIFY(TestSupport::writeFile(lib("argo-2.25.jar"), "present"));
        QVERIFY(TestSupport::writeFile(lib("guava-12.0.1.jar"), "present"));
        // These short texts are not the real jars, yet they are accepted: a current cache entry is
        // used as it is, without a request.
        QVERIFY(cache("asm-all-4.0.jar", "asm"));
        QVERIFY(cache("bcprov-jdk15on-147.jar", "bcprov"));
        auto task = makeTask();
        QSignalSpy progress(task.get(), &Task::progress);
        QVERIFY(MetaTests::run(task));
        QVERIFY(m_fixture.server().received().isEmpty());
        QCOMPARE(TestSupport::readFile(lib("asm-all-4.0.jar")), QByteArray("asm"));
        QCOMPARE(TestSupport::readFile(lib("bcprov-jdk15on-147.jar")), QByteArray("bcprov"));
        // A file the instance already had keeps its content and is not replaced.
        QCOMPARE(TestSupport::readFile(lib("argo-2.25.jar")), QByteArray("present"));
        QList<QPair<qint64, qint64>> steps;
        // Each signal carries the current and the total count. Two files are missing, so the last
        // three steps run from 0 of 2 to 2 of 2.
        for (const auto& signal : progress)
            steps.append({signal.at(0).toLongLong(), signal.at(1).toLongLong()});
        // After the job's own progress, the copying counts the files.
        QCOMPARE(steps.mid(steps.size() - 3), (QList<QPair<qint64, qint64>>{{0, 2}, {1, 2}, {2, 2}}));
    }

    void libraryFolderThatCannotBeMade()
    {
        QVERIFY(m_fixture.loadGame(legacyGame(), {forge}));
        // With every file in the cache, no download can be the cause of the failure. Only the step
        // that creates the folder is left to fail.
        for (const QString& name : fml146)
            QVERIFY(cache(name, name.toUtf8()));
        // A plain file takes the folder's path, so the directory cannot be created there.
        QVERIFY(TestSupport::writeFile(lib(), "a file where the folder belongs"));
        auto task = makeTask();
        QVERIFY(!MetaTests::run(task));
        QCOMPARE(task->failReason(), QStringLiteral("Failed creating FML library folder inside the instance."));
    }
};

QTEST_MAIN(LegacyFMLLibrariesTaskTest)
#include "LegacyFMLLibrariesTaskTest.moc"
