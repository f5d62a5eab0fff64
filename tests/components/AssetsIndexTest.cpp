/*
 * Checks the download job that an index builds for the objects missing from the store. Each test
 * works in its own DataDir, stores some objects, loads an index through load() and asks
 * getDownloadJob() for a job. No job comes back when nothing is missing; otherwise the test runs
 * it against the local server and looks at the stored files. The server and the address setting
 * are shared by all tests, and init() clears the list of received requests between them.
 */
#include "components/AssetsIndex.h"

#include "../net/NetTestSupport.h"
#include "AssetsTestSupport.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "components/AssetsUtils.h"
#include "settings/SettingsObject.h"

#include <QTest>

using namespace AssetsTestSupport;
using Reply = TestHttpServer::Reply;

class AssetsIndexTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;

    // Serves every asset under its hash below "/resources/" and points the setting there.
    void serve(const QMap<QString, QByteArray>& assets)
    {
        // The address ends in a slash because the relative path of the object is appended to it.
        m_environment.addressOverrides.insert("ResourceURLOverride", m_server.url("/resources/").toString());
        for (const QByteArray& data : assets) {
            // Assets with equal content have the same hash and so the same address; serving one
            // twice changes nothing.
            const QString hash = sha1Of(data);
            m_server.serve(QStringLiteral("/resources/%1/%2").arg(hash.left(2), hash), Reply::ok(data));
        }
    }

    // Needs a DataDir in scope, because the index is written to and read from a path relative to
    // the working directory.
    static AssetsIndex load(const QString& id, const QJsonObject& json)
    {
        AssetsIndex index;
        writeIndex(id, json);
        AssetsUtils::loadAssetsIndexJson(id, QStringLiteral("assets/indexes/%1.json").arg(id), index);
        return index;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }
    void init() { m_server.clearReceived(); }

    void nothingToDoWithoutMissingObjects_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("objects");
        QTest::newRow("every object stored") << true << 3;
        // The store is empty here, but so is the index, so there is still nothing to fetch.
        QTest::newRow("no objects") << false << 0;
    }
    void nothingToDoWithoutMissingObjects()
    {
        QFETCH(bool, stored);
        QFETCH(int, objects);
        DataDir data;
        QMap<QString, QByteArray> assets;
        // The contents "0", "1" and "2" all differ, so three names give three separate objects.
        for (int i = 0; i < objects; i++)
            assets.insert(QStringLiteral("sounds/%1.ogg").arg(i), QByteArray::number(i));
        if (stored) {
            for (const QByteArray& blob : assets)
                storeObject(blob);
        }
        const AssetsIndex index = load("1.7.10", indexOf(assets));
        QCOMPARE(index.objects.size(), objects);
        QVERIFY(!index.getDownloadJob());
    }

    // Three of four names are missing, two of them standing for one object: the job fetches each missing
    // object once from the resource server and stores it under its hash.
    void jobFetchesTheMissingObjects()
    {
        DataDir data;
        const QMap<QString, QByteArray> assets{
            {"a/present.ogg", "present"}, {"b/missing.ogg", "missing"}, {"c/other.ogg", "other"}, {"d/missing-again.ogg", "missing"}};
        storeObject("present");
        serve(assets);
        const AssetsIndex index = load("legacy", indexOf(assets));

        const auto job = index.getDownloadJob();
        QVERIFY(job);
        QCOMPARE(job->objectName(), "Assets for legacy");
        // Four names stand for three objects, and "present" is already stored, which leaves two
        // downloads.
        QCOMPARE(job->size(), 2);
        // The job is returned without being started; running it is up to the caller.
        QVERIFY(!job->isRunning());
        QVERIFY(NetTests::runToEnd(*job));
        QVERIFY2(job->wasSuccessful(), qPrintable(job->failReason()));
        QCOMPARE(TestSupport::readFile(storedPath(sha1Of("missing"))), "missing");
        QCOMPARE(TestSupport::readFile(storedPath(sha1Of("other"))), "other");
        QCOMPARE(m_server.hits("/resources/" + index.objects.value("b/missing.ogg").getRelPath()), 1);
        QCOMPARE(m_server.received().size(), 2);
        // Asked again after the run, the same index finds every object in the store and has no job
        // to offer.
        QVERIFY(!index.getDownloadJob());
    }

    void jobFailsOnABadObject()
    {
        DataDir data;
        // With no assets this only points the address setting at the local server.
        serve({});
        const QString hash = sha1Of("expected");
        // "tampered" has eight bytes like "expected", the size given in the index, so only the
        // hash reveals the difference.
        m_server.serve(QStringLiteral("/resources/%1/%2").arg(hash.left(2), hash), Reply::ok("tampered"));
        const AssetsIndex index = load("legacy", QJsonObject{{"objects", QJsonObject{{"a.ogg", entry(hash, 8)}}}});
        m_environment.retryLimit = 1;

        const auto job = index.getDownloadJob();
        QVERIFY(job);
        QVERIFY(NetTests::runToEnd(*job));
        QVERIFY(!job->wasSuccessful());
        QVERIFY2(job->failReason().contains("Checksum mismatch"), qPrintable(job->failReason()));
        // The rejected bytes must not end up under the hash they failed to match.
        QVERIFY(!QFileInfo::exists(storedPath(hash)));
    }
};

QTEST_GUILESS_MAIN(AssetsIndexTest)
#include "AssetsIndexTest.moc"
