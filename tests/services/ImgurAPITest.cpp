/*
 * Sends album and image requests to a local HTTP server and compares the bytes that arrive, and
 * the fields read back, with fixed values. A test first registers a reply for a path, then has
 * ImgurAPI build a request paired with a result, and passes the request to run(), which drives it
 * to its end. The result is read after that. initTestCase() has to come first, because the base
 * address is made from the running server.
 */
#include "services/ImgurAPI.h"

#include "FileFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/NetJob.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Reply = TestHttpServer::Reply;

// Gives a record as it stands after an upload: deleteHash is set. The image path points at
// nothing, since the album tests compare a body made of hashes.
std::shared_ptr<ScreenShot> uploadedShot(const QString& hash)
{
    auto shot = std::make_shared<ScreenShot>(QFileInfo(QStringLiteral("/nowhere/x.png")));
    shot->deleteHash = hash;
    return shot;
}

}  // namespace

class ImgurAPITest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;
    QTemporaryDir m_dir;

    // Runs the request alone; the failure reason, empty on success.
    QString run(const Net::Request::Ptr& request)
    {
        NetJob job(QStringLiteral("Imgur"), m_environment.network());
        job.addNetAction(request);
        QString failure;
        // Connected before start(), so that a reason reported early is not missed.
        connect(&job, &Task::failed, this, [&failure](const QString& reason) { failure = reason; });
        QSignalSpy finished(&job, &Task::finished);
        job.start();
        // Runs an event loop for up to ten seconds. On a timeout the returned text makes the
        // caller's comparison fail with a readable reason.
        if (!finished.wait(10000))
            return QStringLiteral("timed out");
        return job.wasSuccessful() ? QString() : failure;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_environment.retryLimit = 0;
        // Paths registered by the tests start with /3/ for this reason: an album request arrives
        // at /3/album.
        m_environment.addresses.imgurBaseUrl = m_server.url(QStringLiteral("/3/")).toString();
        m_environment.addresses.imgurClientId = QStringLiteral("0123456789abcde");
    }
    void init() { m_server.clearReceived(); }

    void albumBodyCarriesEachHashAsOneValue_data()
    {
        QTest::addColumn<QStringList>("hashes");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("two") << QStringList({"H1", "H2"})
                             << QByteArray("deletehashes=H1&deletehashes=H2&title=Minecraft%20Screenshots&privacy=hidden");
        // Without hashes the key is still sent, with an empty value.
        QTest::newRow("none") << QStringList() << QByteArray("deletehashes=&title=Minecraft%20Screenshots&privacy=hidden");
        // Characters with a meaning in a form are escaped: & becomes %26, = becomes %3D, + becomes
        // %2B and % becomes %25. The hash stays one value and cannot add a second privacy field.
        QTest::newRow("form characters") << QStringList({"a&privacy=public+b%"})
                                         << QByteArray(
                                                "deletehashes=a%26privacy%3Dpublic%2Bb%25&title=Minecraft%20Screenshots&privacy=hidden");
    }
    void albumBodyCarriesEachHashAsOneValue()
    {
        QFETCH(QStringList, hashes);
        QFETCH(QByteArray, body);

        QList<std::shared_ptr<ScreenShot>> shots;
        for (const QString& hash : hashes)
            shots.append(uploadedShot(hash));
        m_server.serve("/3/album", Reply::ok("{\"success\":true,\"data\":{\"id\":\"A1\",\"deletehash\":\"D1\"}}"));
        auto [request, result] = ImgurAPI::makeAlbum(shots);
        QCOMPARE(run(request), QString());
        const auto received = m_server.received("/3/album");
        QCOMPARE(received.size(), 1);
        // Compared byte for byte, so the field order and the escaping both count.
        QCOMPARE(received.first().body, body);
        QCOMPARE(received.first().header("Authorization"), QByteArray("Client-ID 0123456789abcde"));
        QCOMPARE(result->id, QStringLiteral("A1"));
        QCOMPARE(result->deleteHash, QStringLiteral("D1"));
    }

    void albumRepliesThatFail_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("id");

        QTest::newRow("not json") << QByteArray("oops") << "Invalid json reply" << QString();
        QTest::newRow("not successful") << QByteArray("{\"success\":false}") << "Failed to create album" << QString();
        // A reply that reports success but has no data passes as a success with an empty id, so an
        // empty failure does not prove that there is an id.
        QTest::newRow("no data") << QByteArray("{\"success\":true}") << QString() << QString();
    }
    void albumRepliesThatFail()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, failure);
        QFETCH(QString, id);

        m_server.serve("/3/album", Reply::ok(reply));
        auto [request, result] = ImgurAPI::makeAlbum({uploadedShot("H")});
        QCOMPARE(run(request), failure);
        QCOMPARE(result->id, id);
    }

    void anUploadFillsTheRecord()
    {
        const QString path = QDir(m_dir.path()).filePath("2024-05-01_12.00.00.png");
        QVERIFY(TestSupport::writeFile(path, "png bytes"));
        m_server.serve(
            "/3/image",
            Reply::ok("{\"success\":true,\"data\":{\"id\":\"I1\",\"link\":\"https://i.example/I1.png\",\"deletehash\":\"H1\"}}"));
        auto shot = std::make_shared<ScreenShot>(QFileInfo(path));
        auto [request, link] = ImgurAPI::makeUpload(shot);
        QCOMPARE(run(request), QString());
        QCOMPARE(*link, QStringLiteral("https://i.example/I1.png"));
        QCOMPARE(shot->url, *link);
        QCOMPARE(shot->imageId, QStringLiteral("I1"));
        QCOMPARE(shot->deleteHash, QStringLiteral("H1"));
        const QByteArray body = m_server.received("/3/image").first().body;
        QVERIFY(body.contains("png bytes"));
        // The file's content is sent, but the local directory it came from must not be.
        QVERIFY(!body.contains(QFile::encodeName(m_dir.path())));

        // A reply without success leaves the record as it was.
        m_server.serve("/3/image", Reply::ok("{\"data\":{\"id\":\"I2\"}}"));
        // Uses the same record, which still holds I1. The new reply has the id I2 but no success
        // flag; if the id were copied before the flag is checked, the last comparison would find
        // I2.
        auto again = ImgurAPI::makeUpload(shot);
        QCOMPARE(run(again.first), QStringLiteral("Screenshot was not uploaded successfully"));
        QCOMPARE(shot->imageId, QStringLiteral("I1"));
    }
};

QTEST_GUILESS_MAIN(ImgurAPITest)
#include "ImgurAPITest.moc"
