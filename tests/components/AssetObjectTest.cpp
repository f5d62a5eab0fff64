/*
 * Covers a single asset object: the path and address derived from its hash, the decision whether
 * it has to be downloaded, and the checked download itself. Tests that touch the disk create a
 * DataDir first, because local paths are relative to the working directory. The download test
 * serves bytes from a local HTTP server and points the resource address setting at it.
 * getDownloadAction() is the centre of the later tests: it gives no request when the stored file
 * is acceptable, and otherwise one that the test runs to its end.
 */
#include "components/AssetObject.h"

#include "../net/NetTestSupport.h"
#include "AssetsTestSupport.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "buildconfig/BuildConfig.h"

#include <QFileInfo>
#include <QTest>

using namespace AssetsTestSupport;
using Reply = TestHttpServer::Reply;

class AssetObjectTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;

    // The override lives in m_environment and outlasts the test that sets it, so a test that
    // depends on the address has to set its own.
    void useResourceServer(const QString& override) { m_environment.addressOverrides.insert("ResourceURLOverride", override); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void relativePath_data()
    {
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("relative");
        QTest::newRow("full hash") << "0d000710b71ca9aafabd8f587768431d0b560b32"
                                   << "0d/0d000710b71ca9aafabd8f587768431d0b560b32";
        // The folder is the first two characters of the hash. A hash of two characters, or of one,
        // therefore serves whole as both folder and file name.
        QTest::newRow("two characters") << "ab"
                                        << "ab/ab";
        QTest::newRow("one character") << "a"
                                       << "a/a";
    }
    void relativePath()
    {
        QFETCH(QString, hash);
        QFETCH(QString, relative);
        const AssetObject object{hash, 1};
        QCOMPARE(object.getRelPath(), relative);
        QCOMPARE(object.getLocalPath(), "assets/objects/" + relative);
    }

    void addressFollowsTheSetting_data()
    {
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("base");
        // An empty override means the built-in address applies.
        QTest::newRow("no override") << QString() << BuildConfig.resourceBaseUrl;
        QTest::newRow("mirror") << "http://127.0.0.1:9/mirror/"
                                << "http://127.0.0.1:9/mirror/";
    }
    void addressFollowsTheSetting()
    {
        QFETCH(QString, override);
        QFETCH(QString, base);
        DataDir data;
        useResourceServer(override);
        const AssetObject object{"0d000710b71ca9aafabd8f587768431d0b560b32", 546};
        QCOMPARE(object.getUrl(), QUrl(base + "0d/0d000710b71ca9aafabd8f587768431d0b560b32"));
        // The relative path is joined to the base without a separator, so a base lacking the final
        // slash would give a wrong address.
        QVERIFY(base.endsWith('/'));
    }

    // A stored file is trusted when it is a regular file of the index's size, whatever it holds.
    void plansOnlyMissingOrIncompleteFiles_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("asFolder");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("planned");
        // A null array means that no file is written. The "empty file of size zero" row passes
        // QByteArray("") instead, which is empty but not null, so an empty file does get written.
        QTest::newRow("missing") << QByteArray() << false << qint64(6) << true;
        QTest::newRow("right size, other content") << QByteArray("abcdef") << false << qint64(6) << false;
        QTest::newRow("shorter") << QByteArray("abc") << false << qint64(6) << true;
        QTest::newRow("longer") << QByteArray("abcdefg") << false << qint64(6) << true;
        QTest::newRow("empty file of size zero") << QByteArray("") << false << qint64(0) << false;
        // A size of -1 stands for an unknown size: there is nothing to compare, and any stored
        // file is accepted.
        QTest::newRow("no size in the index") << QByteArray("abc") << false << qint64(-1) << false;
        // A folder at the object's path does not count as the stored file, so a download is still
        // planned.
        QTest::newRow("a folder") << QByteArray() << true << qint64(6) << true;
    }
    void plansOnlyMissingOrIncompleteFiles()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, asFolder);
        QFETCH(qint64, size);
        QFETCH(bool, planned);
        DataDir data;
        const AssetObject object{sha1Of("object"), size};
        if (asFolder)
            QVERIFY(QDir().mkpath(object.getLocalPath()));
        else if (!stored.isNull())
            QVERIFY(TestSupport::writeFile(object.getLocalPath(), stored));

        const auto request = object.getDownloadAction();
        QCOMPARE(bool(request), planned);
        // The expected total is known before the request starts, taken from the object's size. An
        // object without a size has no such figure to check.
        if (request && size >= 0)
            QCOMPARE(request->getTotalProgress(), size);
    }

    // A wrong-sized stored file is replaced only by a download whose SHA-1 is the object's.
    void downloadIsCheckedBeforeItReplaces_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("the object") << QByteArray("the object") << true;
        // Both served bodies are ten bytes long, so the size cannot tell them apart and only the
        // checksum can refuse this one.
        QTest::newRow("other bytes") << QByteArray("not object") << false;
    }
    void downloadIsCheckedBeforeItReplaces()
    {
        QFETCH(QByteArray, served);
        QFETCH(bool, succeeds);
        DataDir data;
        useResourceServer(m_server.url("/resources/").toString());
        const QByteArray content = "the object";
        const AssetObject object{sha1Of(content), content.size()};
        // Three bytes where the object has ten, which is what makes getDownloadAction() return a
        // request.
        QVERIFY(TestSupport::writeFile(object.getLocalPath(), "cut"));
        m_server.serve("/resources/" + object.getRelPath(), Reply::ok(served));

        const auto request = object.getDownloadAction();
        QVERIFY(request);
        // This only says that the request finished; whether it succeeded is checked separately on
        // the next line.
        QVERIFY(NetTests::runToEnd(*request));
        QCOMPARE(request->wasSuccessful(), succeeds);
        // A refused download must leave the old file exactly as it was, not emptied or removed.
        QCOMPARE(TestSupport::readFile(object.getLocalPath()), succeeds ? content : QByteArray("cut"));
        if (!succeeds)
            QVERIFY2(request->failReason().contains("Checksum mismatch"), qPrintable(request->failReason()));
    }
};

QTEST_GUILESS_MAIN(AssetObjectTest)
#include "AssetObjectTest.moc"
