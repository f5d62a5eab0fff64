/*
 * Sends the skin upload, skin reset and cape requests to a local HTTP server and compares what
 * arrives with the expected method, path, headers and body. init() gives each test a new server
 * and a network environment pointing at it, so requests are made only after it has run. Most tests
 * pass their request through run() and then read it back with onlyRequest().
 */
#include "accounts/SkinRequests.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "FileFixtures.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/NetJob.h"

namespace {

// Shared by the tests, so the Authorization header can be compared with "Bearer " and this text.
const QString token = QStringLiteral("game-token-Yv09cJ");

}  // namespace

class SkinRequestsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<TestNetEnvironment> m_net;

    // Runs the request in a job of its own, as the skin manager does; whether it succeeded.
    bool run(const Net::Request::Ptr& request)
    {
        NetJob job(QStringLiteral("Skin"), m_net->network(), 1);
        // Nobody is there to answer a question about retrying, so a failed request has to end the
        // job.
        job.setAskRetry(false);
        job.addNetAction(request);
        // Reaching the end is not enough, since a failed job ends too; both conditions must hold.
        return TestSupport::runToEnd(job) && job.wasSuccessful();
    }

    TestHttpServer::Received onlyRequest() const
    {
        const auto received = m_server->received();
        // With no request or more than one, the result is an empty Received, so the caller's
        // comparisons fail instead of judging the wrong request.
        return received.size() == 1 ? received.first() : TestHttpServer::Received{};
    }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->start());
        m_net = std::make_unique<TestNetEnvironment>();
        // The paths below are appended to this address, so the requests reach the local server.
        m_net->addresses.minecraftServicesUrl = m_server->url(QString()).toString();
        // With no further attempts, a refused request fails at once and is recorded once.
        m_net->retryLimit = 0;
        for (const char* path : {"/minecraft/profile/skins", "/minecraft/profile/skins/active", "/minecraft/profile/capes/active"})
            m_server->serve(path, TestHttpServer::Reply::ok("{\"id\": \"profile\"}"));
    }
    void cleanup()
    {
        // The client side goes first, so that nothing in it outlives the server it talks to.
        m_net.reset();
        m_server.reset();
    }

    void theUploadIsAMultipartFormWithFileAndVariant()
    {
        QTemporaryDir dir;
        // Not a real picture, just the PNG signature and some text. Its line breaks also show
        // whether the file's bytes arrive unchanged.
        const QByteArray png = "\x89PNG\r\n\x1a\nmy skin";
        QVERIFY(TestSupport::writeFile(dir.filePath("my-skin.png"), png));
        QVERIFY(run(makeSkinUploadRequest(token, dir.filePath("my-skin.png"), QStringLiteral("slim"))));

        const auto request = onlyRequest();
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.url.path(), QStringLiteral("/minecraft/profile/skins"));
        QCOMPARE(request.header("Authorization"), "Bearer " + token.toUtf8());
        // The boundary may stand in quotes or not; the capture holds it without them.
        static const QRegularExpression form(QStringLiteral("^multipart/form-data; boundary=\"?([^\"]+)\"?$"));
        const auto match = form.match(QString::fromLatin1(request.header("Content-Type")));
        QVERIFY2(match.hasMatch(), request.header("Content-Type").constData());
        // In a multipart body each delimiter line is the boundary with two dashes before it, and
        // the last has two more after it.
        const QByteArray boundary = "--" + match.captured(1).toLatin1();

        const QByteArray body = request.body;
        const qsizetype file = body.indexOf("Content-Disposition: form-data; name=\"file\"; filename=\"skin.png\"");
        const qsizetype variant = body.indexOf("Content-Disposition: form-data; name=\"variant\"");
        // The file part comes before the variant. Position 0 would be wrong too, because a
        // delimiter has to come before the first part.
        QVERIFY2(file > 0 && variant > file, body.constData());
        QVERIFY(body.indexOf("Content-Type: image/png") > 0);
        // A part's content starts after an empty line and ends at the line break before the next
        // delimiter, so this finds the whole file with nothing added.
        QVERIFY(body.indexOf("\r\n\r\n" + png + "\r\n" + boundary) > file);
        // The variant goes exactly as given.
        QVERIFY(body.indexOf("\r\n\r\nslim\r\n" + boundary + "--") > variant);
        // The file's local name must not leave the machine; the form names it skin.png.
        QVERIFY(!body.contains("my-skin"));
    }

    void anUploadOfAMissingFileSendsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("gone.png");
        // Run without a job around it, so that failReason() gives the request's own text.
        const auto request = makeSkinUploadRequest(token, path, QStringLiteral("CLASSIC"));
        // The warning is expected; QTest fails the test if it doesn't appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not open file .*gone.png.* for reading:"));
        QVERIFY(!TestSupport::runToEnd(*request) || !request->wasSuccessful());
        // The end of the message is the system's own error text, which varies, so only the path is
        // compared.
        static const QRegularExpression reason(QStringLiteral("^Could not open file (.+) for reading: .+$"));
        const auto match = reason.match(request->failReason());
        QVERIFY2(match.hasMatch(), qPrintable(request->failReason()));
        QCOMPARE(match.captured(1), path);
        QCOMPARE(m_server->received().size(), 0);
    }

    void resetAndCapeRequests_data()
    {
        QTest::addColumn<QString>("capeId");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // The cape id is not used in this row, because reset selects the other request.
        QTest::newRow("reset the skin") << "" << true << QByteArray("DELETE") << "/minecraft/profile/skins/active" << QByteArray();
        QTest::newRow("choose a cape") << "X" << false << QByteArray("PUT") << "/minecraft/profile/capes/active"
                                       << QByteArray("{\"capeId\":\"X\"}");
        // The quote has to be escaped in the JSON: a"b is sent as a\"b, which plain joining of
        // strings would break.
        QTest::newRow("a quote in the id") << "a\"b" << false << QByteArray("PUT") << "/minecraft/profile/capes/active"
                                           << QByteArray("{\"capeId\":\"a\\\"b\"}");
        // An empty id means no cape, and that is a DELETE without a body rather than a PUT with an
        // empty id.
        QTest::newRow("hide the cape") << "" << false << QByteArray("DELETE") << "/minecraft/profile/capes/active" << QByteArray();
    }
    void resetAndCapeRequests()
    {
        QFETCH(QString, capeId);
        QFETCH(bool, reset);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QVERIFY(run(reset ? makeSkinDeleteRequest(token) : makeCapeChangeRequest(token, capeId)));
        const auto request = onlyRequest();
        QCOMPARE(request.method, method);
        QCOMPARE(request.url.path(), path);
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Authorization"), "Bearer " + token.toUtf8());
        // This holds for the PUT as well, although its body is JSON.
        QVERIFY(!request.hasHeader("Content-Type"));
    }

    void aRefusedChangeFailsTheJob()
    {
        // Registered after init() for the same path, so the request meets this 400 instead of the
        // usual answer.
        m_server->serve("/minecraft/profile/capes/active", TestHttpServer::Reply::withStatus(400, "{\"error\": \"bad cape\"}"));
        QVERIFY(!run(makeCapeChangeRequest(token, QStringLiteral("X"))));
    }

    void logsGoToTheSkinsCategory()
    {
        QCOMPARE(QString::fromLatin1(taskMCSkinsLogC().categoryName()), QStringLiteral("launcher.task.minecraft.skins"));
        // Debug messages of this category are on without any logging rules being set.
        QVERIFY(taskMCSkinsLogC().isDebugEnabled());
    }
};

QTEST_MAIN(SkinRequestsTest)
#include "SkinRequestsTest.moc"
