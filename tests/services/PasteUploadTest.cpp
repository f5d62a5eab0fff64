/*
 * Uploads a log text with each of the paste kinds 0 to 3 to a local server, then compares the
 * request that arrived and the link or error taken from the reply. A test registers a reply for
 * the path the kind will use, calls upload(), which builds the request and runs it in a job, and
 * then reads the recorded request. The addresses are also compared without sending anything. The
 * clock is state shared between tests, so cleanup() resets it after each one.
 */
#include "services/PasteUpload.h"

#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/NetJob.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

using Reply = TestHttpServer::Reply;

// What a form decoder of a web service makes of a URL-encoded body: "+" is a space, then percent-decoding.
QHash<QString, QString> decodeForm(QByteArray body)
{
    QHash<QString, QString> fields;
    for (const QByteArray& pair : body.split('&')) {
        // The first "=" separates key and value; one that belongs to the text arrives as %3D and
        // does not disturb the split.
        const qsizetype equals = pair.indexOf('=');
        // The plus signs have to go first. "C%2B%2B+in" gives "C++ in" this way; after
        // percent-decoding, the real plus signs would be turned into spaces as well.
        auto decoded = [](QByteArray part) { return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' '))); };
        fields.insert(decoded(pair.left(equals)), decoded(pair.mid(equals + 1)));
    }
    return fields;
}

// The defaults describe a failed upload without a link or a reason, which is what a timeout
// returns.
struct Upload {
    bool succeeded = false;
    QString link;
    QString failure;
};

}  // namespace

class PasteUploadTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;

    Upload upload(quint8 kind, const QString& text, const QString& base)
    {
        // The link is filled from the reply, so it is read only after the job has finished.
        auto [request, link] = PasteUpload::Type(kind).make(text, base);
        NetJob job(QStringLiteral("Log Upload"), m_environment.network());
        job.addNetAction(request);
        QSignalSpy finished(&job, &Task::finished);
        QString failure;
        connect(&job, &Task::failed, this, [&failure](const QString& reason) { failure = reason; });
        job.start();
        // Waits in an event loop for up to ten seconds.
        if (!finished.wait(10000))
            return {};
        return {job.wasSuccessful(), *link, failure};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }
    void init() { m_server.clearReceived(); }
    // Runs after a failed test too, so a fixed time set by one test does not reach the next.
    void cleanup() { PasteUpload::setClock({}); }

    // The request each kind sends, and what it reads from the service's reply.
    void uploads_data()
    {
        // The server's address is known only at run time. In the expected texts BASE therefore
        // stands for the base address and URL for the full request address; uploads() fills them
        // in. A row with an error expects no link.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("basePath");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("error");

        // For kind 0 the reply body is the link itself, without the blanks and the line break
        // around it.
        QTest::newRow("0: the base itself, trimmed text")
            << 0 << "/up"
            << "/up" << QByteArray("multipart/form-data") << QByteArray("  https://x.st/abc.txt \n") << "https://x.st/abc.txt"
            << "";
        // For kind 0 an empty body is not an error: the upload succeeds and its link is empty.
        QTest::newRow("0: an empty reply is an empty link") << 0 << "/up"
                                                            << "/up" << QByteArray("multipart/form-data") << QByteArray() << ""
                                                            << "";
        // The link is not in the reply but is joined from the base and the key, here "abc".
        QTest::newRow("1: the documents of the base")
            << 1 << "/h"
            << "/h/documents" << QByteArray("text/plain") << QByteArray("{\"key\":\"abc\"}") << "BASE/abc"
            << "";
        // The key has to be a JSON string; the number 1 is not converted to text.
        QTest::newRow("1: a number key is malformed") << 1 << "/h"
                                                      << "/h/documents" << QByteArray("text/plain") << QByteArray("{\"key\":1}") << ""
                                                      << "Error: URL returned a malformed response body";
        // An array is valid JSON, but the reply has to be an object.
        QTest::newRow("1: an array is malformed") << 1 << "/h"
                                                  << "/h/documents" << QByteArray("text/plain") << QByteArray("[]") << ""
                                                  << "Error: URL returned a malformed response body";
        // A base other than the default gets /api/v1/pastes appended, and the link is built on
        // that same base.
        QTest::newRow("2: another base than the default")
            << 2 << "/pgg"
            << "/pgg/api/v1/pastes" << QByteArray("application/json") << QByteArray("{\"status\":\"success\",\"result\":{\"id\":\"x1\"}}")
            << "BASE/p/anonymous/x1"
            << "";
        // An upper-case status together with an error code counts as a refusal. The reply has no
        // message, which is reported as "none".
        QTest::newRow("2: the service's error") << 2 << "/pgg"
                                                << "/pgg/api/v1/pastes" << QByteArray("application/json")
                                                << QByteArray("{\"status\":\"SUCCESS\",\"error\":\"bad_request\"}") << ""
                                                << "Error: URL returned an error code: bad_request\nError message: none";
        QTest::newRow("2: a number status is malformed")
            << 2 << "/pgg"
            << "/pgg/api/v1/pastes" << QByteArray("application/json") << QByteArray("{\"status\":1}") << ""
            << "Error: URL returned a malformed response body";
        QTest::newRow("3: the log service") << 3 << "/mc"
                                            << "/mc/1/log" << QByteArray("application/x-www-form-urlencoded")
                                            << QByteArray("{\"success\":true,\"url\":\"https://mclo.gs/abc\"}") << "https://mclo.gs/abc"
                                            << "";
        QTest::newRow("3: the service's refusal") << 3 << "/mc"
                                                  << "/mc/1/log" << QByteArray("application/x-www-form-urlencoded")
                                                  << QByteArray("{\"success\":false,\"error\":\"too long\"}") << ""
                                                  << "Error: URL returned an error: too long";
        // The expected text stops after "Error: " because the parser's own message follows, and
        // the comparison looks at the beginning only.
        QTest::newRow("3: no JSON") << 3 << "/mc"
                                    << "/mc/1/log" << QByteArray("application/x-www-form-urlencoded") << QByteArray("<html>") << ""
                                    << "Failed to parse response from mclo.gs server: expected JSON but got an invalid response. Error: ";
    }

    void uploads()
    {
        QFETCH(int, kind);
        QFETCH(QString, basePath);
        QFETCH(QString, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, reply);
        QFETCH(QString, link);
        QFETCH(QString, error);
        m_server.serve(path, Reply::ok(reply));
        const QString base = m_server.url(basePath).toString();
        const QString requestUrl = m_server.url(path).toString();

        const Upload result = upload(quint8(kind), QStringLiteral("a log"), base);
        // A failed request is tried again.
        QVERIFY(m_server.hits(path) >= 1);
        // Takes the first request, as a failing row may have sent more than one.
        const auto received = m_server.received(path).first();
        QCOMPARE(received.method, QByteArray("POST"));
        // Only the start is compared, since a multipart type is followed by its boundary.
        QVERIFY2(received.header("Content-Type").startsWith(contentType), received.header("Content-Type").constData());
        if (error.isEmpty()) {
            QVERIFY2(result.succeeded, qPrintable(result.failure));
            // For the "abc" key the expected link becomes the server's address followed by /h/abc.
            QCOMPARE(result.link, QString(link).replace(QLatin1String("BASE"), base));
        } else {
            QVERIFY(!result.succeeded);
            // A failed upload must not leave a link that a caller could show.
            QVERIFY(result.link.isEmpty());
            QVERIFY2(result.failure.startsWith(QString(error).replace(QLatin1String("URL"), requestUrl)), qPrintable(result.failure));
        }
    }

    // Each kind's body carries the scrubbed text as the service reads it.
    void bodies()
    {
        // An empty object is enough as a reply: the outcome of these uploads is ignored, and the
        // recorded requests are what counts.
        m_server.serve(QStringLiteral("/b"), Reply::ok("{}"));
        const QString base = m_server.url(QStringLiteral("/b")).toString();
        const QString text = QStringLiteral("C++ in /home/alice/x\na+b=c&d 100% \u00e9");
        // Only the user name in the home path is replaced. The plus signs, the other form
        // characters, the line break and the accented letter must arrive unchanged.
        const QString scrubbed = QStringLiteral("C++ in /home/********/x\na+b=c&d 100% \u00e9");

        upload(0, text, base);
        // The record keeps the requests of earlier uploads, so the latest one is at the end.
        const QByteArray multipart = m_server.received().last().body;
        QVERIFY(multipart.contains("Content-Disposition: form-data; name=\"file\"; filename=\"log.txt\""));
        QVERIFY(multipart.contains("Content-Type: text/plain"));
        QVERIFY(multipart.contains(scrubbed.toUtf8()));

        m_server.serve(QStringLiteral("/b/documents"), Reply::ok("{}"));
        upload(1, text, base);
        // Kind 1 sends the text alone, with nothing around it.
        QCOMPARE(m_server.received().last().body, scrubbed.toUtf8());

        // Fixes the time so that the expiry can be compared exactly. It lies 100 days ahead: 2024
        // is a leap year, so 1 January plus 91 days is 1 April, and nine more give 10 April.
        PasteUpload::setClock([] { return QDateTime::fromString(QStringLiteral("2024-01-01T00:00:00Z"), Qt::ISODate); });
        m_server.serve(QStringLiteral("/b/api/v1/pastes"), Reply::ok("{}"));
        upload(2, text, base);
        const QJsonObject paste = QJsonDocument::fromJson(m_server.received().last().body).object();
        QCOMPARE(paste.value("expires").toString(), QStringLiteral("2024-04-10T00:00:00Z"));
        const QJsonObject file = paste.value("files").toArray().first().toObject();
        QCOMPARE(file.value("name").toString(), QStringLiteral("log.txt"));
        QCOMPARE(file.value("content").toObject().value("format").toString(), QStringLiteral("text"));
        QCOMPARE(file.value("content").toObject().value("value").toString(), scrubbed);

        m_server.serve(QStringLiteral("/b/1/log"), Reply::ok("{}"));
        upload(3, text, base);
        const QHash<QString, QString> form = decodeForm(m_server.received().last().body);
        // A single key shows that the "&" in the text was escaped; unescaped, it would have
        // started a second field.
        QCOMPARE(form.keys(), QStringList{QStringLiteral("content")});
        QCOMPARE(form.value(QStringLiteral("content")), scrubbed);
    }

    // Only the "+" is encoded; a text without one gives the body Qt writes.
    void aFormWithoutPlusIsWrittenAsQtWritesIt()
    {
        m_server.serve(QStringLiteral("/f/1/log"), Reply::ok("{}"));
        const QString text = QStringLiteral("a=b&c 100% [x] #1\n\t\u00e9");
        upload(3, text, m_server.url(QStringLiteral("/f")).toString());
        // QUrlQuery leaves a plus as it is, which a form decoder reads as a space. This text has
        // none, so its output can serve as the exact expectation, and the other special characters
        // are shown to get no extra treatment.
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("content"), text);
        QCOMPARE(m_server.received().last().body, query.query().toUtf8());
    }

    void addresses_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        // An empty base selects the default of the kind.
        QTest::newRow("0 default") << 0 << "" << PasteUpload::Type(0).defaultBase();
        QTest::newRow("1 default") << 1 << "" << PasteUpload::Type(1).defaultBase() + "/documents";
        // The slash at the end of the base is kept, so the address has two in a row.
        QTest::newRow("1 double slash after a trailing slash") << 1 << "http://127.0.0.1:1/"
                                                               << "http://127.0.0.1:1//documents";
        // With the default base, kind 2 uses a separate host whose path has no /api in front.
        QTest::newRow("2 default: the API host") << 2 << ""
                                                 << "https://api.paste.gg/v1/pastes";
        // The default is recognised only by an exact match. One added slash makes it an ordinary
        // base, so the path is appended to it and the API host is not used.
        QTest::newRow("2 default with a slash")
            << 2 << PasteUpload::Type(2).defaultBase() + "/" << PasteUpload::Type(2).defaultBase() + "//api/v1/pastes";
        QTest::newRow("3 default") << 3 << "" << PasteUpload::Type(3).defaultBase() + "/1/log";
    }

    void addresses()
    {
        QFETCH(int, kind);
        QFETCH(QString, base);
        QFETCH(QString, url);
        // Only the address of the built request is read; nothing is sent.
        QCOMPARE(PasteUpload::Type(quint8(kind)).make(QStringLiteral("x"), base).first->url(), QUrl(url));
    }

    void aKindOutsideTheTableIsRefused()
    {
        // A kind outside 0 to 3 can be constructed and has an empty name; the exception comes when
        // a request is to be made.
        QVERIFY(PasteUpload::Type(4).displayName().isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, PasteUpload::Type(4).make(QStringLiteral("x"), QString()));
    }
};

QTEST_GUILESS_MAIN(PasteUploadTest)
#include "PasteUploadTest.moc"
