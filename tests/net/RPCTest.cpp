/*
 * Runs calls built by Net::RPC::make against a local HTTP server and checks how an answer reaches
 * the caller. make takes a request spec and a parser and returns a pair: the request to run and a
 * pointer to the result, which is filled from the parser's value when the run succeeds. A test
 * keeps both, runs the request alone or inside a NetJob, and then looks at the outcome and the
 * result separately. The server and the environment are shared by the slots, so the server has to
 * be started first and each slot serves paths of its own.
 */
#include "net/RPC.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "../tasks/LogCapture.h"
#include "NetTestSupport.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/ChecksumValidator.h"
#include "net/NetJob.h"

using namespace NetTests;
using Reply = TestHttpServer::Reply;
using Net::Request;

namespace {

struct Project {
    QString id;
    QString title;
};

// Only a body that is not a JSON object is an error. Bytes that cannot be parsed give a null
// document and end there too, while a missing member just becomes an empty string: {"id":"good"}
// parses with an empty title.
std::expected<Project, QString> parseProject(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::unexpected(QString("project answer is not an object"));
    return Project{document.object().value("id").toString(), document.object().value("title").toString()};
}

}  // namespace

class RPCTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;

    Request::Spec get(const QString& path) const { return {Request::Method::GET, m_server.url(path), {}, {}, {}}; }

private Q_SLOTS:
    // Qt Test calls this before the other slots and runs none of them if it fails, so they can
    // count on a listening server.
    void initTestCase() { QVERIFY(m_server.start()); }

    void invalidCallsMakeNothing()
    {
        // First the address is missing, then the parser. Both halves of the pair are null each
        // time, so a caller may test either one.
        const auto noUrl = Net::RPC::make<Project>({Request::Spec{}, parseProject});
        QVERIFY(!noUrl.first);
        QVERIFY(!noUrl.second);
        const auto noParser = Net::RPC::make<Project>({get("/p"), {}});
        QVERIFY(!noParser.first);
        QVERIFY(!noParser.second);
    }

    void parsedResultIsFilled()
    {
        m_server.serve("/project", Reply::ok(R"({"id":"abc","title":"Sodium"})"));
        auto [request, project] = Net::RPC::make<Project>({get("/project"), parseProject});
        // The spec asked for neither option; make switches them on itself.
        QVERIFY(request->options().testFlag(Request::Option::AutoRetry));
        QVERIFY(request->options().testFlag(Request::Option::ApiHeaders));
        auto job = makeShared<NetJob>("project", m_environment.network());
        job->addNetAction(request);
        QVERIFY(runToEnd(*job));
        QVERIFY(job->wasSuccessful());
        QCOMPARE(project->id, "abc");
        QCOMPARE(project->title, "Sodium");
    }

    void parseErrorFailsAndKeepsTheEarlierValue()
    {
        m_server.serve("/not-json", Reply::ok("<html>maintenance</html>"));
        auto [request, project] = Net::RPC::make<Project>({get("/not-json"), parseProject});
        // The result object exists before the run. Writing to it beforehand shows that a failed
        // parse leaves it as it was, rather than clearing it.
        project->id = "prefilled";
        LogCapture log;
        QVERIFY(runToEnd(*request));
        QVERIFY(!request->wasSuccessful());
        // The parser's error text becomes the reason for the failure unchanged.
        QCOMPARE(request->failReason(), "project answer is not an object");
        QCOMPARE(project->id, "prefilled");
    }

    void failingValidatorSkipsTheParse()
    {
        m_server.serve("/tampered", Reply::ok(R"({"id":"evil"})"));
        bool parsed = false;
        auto [request, project] = Net::RPC::make<Project>({get("/tampered"), [&parsed](const QByteArray& body) {
                                                               parsed = true;
                                                               return parseProject(body);
                                                           }});
        // Sixty-four hexadecimal digits are the right length for SHA-256, so the request fails
        // over the differing digest and not over a malformed one.
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha256, QString(64, 'a')));
        LogCapture log;
        QVERIFY(runToEnd(*request));
        QVERIFY(!request->wasSuccessful());
        QVERIFY(request->failReason().startsWith("Checksum mismatch: expected aaaa"));
        QVERIFY(!parsed);
        QCOMPARE(project->id, QString());
    }

    void emptyBodyIsTheParsersToJudge()
    {
        m_server.serve("/empty", Reply::ok());
        // This start value tells a parser that was called with an empty body from one that was not
        // called at all.
        QByteArray seen = "unset";
        auto [request, ok] = Net::RPC::make<bool>({get("/empty"), [&seen](const QByteArray& body) -> std::expected<bool, QString> {
                                                       seen = body;
                                                       return true;
                                                   }});
        // Before the run the result holds the default value of its type, which is false for bool.
        QCOMPARE(*ok, false);
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QCOMPARE(seen, QByteArray(""));
        QCOMPARE(*ok, true);
    }

    void callsWaitOutRateLimitsAndCarryApiHeaders()
    {
        // The API address is pointed at the test server, so that the path /v2/search falls under
        // it and the request gets that API's headers.
        m_environment.addresses.modrinthApiUrl = m_server.url("/v2").toString();
        m_environment.modrinthToken = "mrp_test";
        // The replies are handed out in order: a 429 that asks for one second, then the JSON. That
        // makes two received requests, and the check on the last one shows that the repeated send
        // carries the token as well.
        m_server.serve("/v2/search", {Reply::tooManyRequests("1"), Reply::ok(R"({"id":"found"})")});
        auto [request, project] = Net::RPC::make<Project>({get("/v2/search"), parseProject});
        LogCapture log;
        QVERIFY(runToEnd(*request));
        QVERIFY(request->wasSuccessful());
        QCOMPARE(project->id, "found");
        const auto received = m_server.received("/v2/search");
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.last().header("Authorization"), "mrp_test");
    }

    void succeededCallsKeepTheirResultInAFailedJob()
    {
        // The environment is shared and nothing in this class resets the value, so a slot added
        // after this one would inherit it.
        m_environment.retryLimit = 0;
        m_server.serve("/good", Reply::ok(R"({"id":"good"})"));
        m_server.serve("/bad", Reply::ok("nonsense"));
        auto [goodRequest, good] = Net::RPC::make<Project>({get("/good"), parseProject});
        auto [badRequest, bad] = Net::RPC::make<Project>({get("/bad"), parseProject});
        auto job = makeShared<NetJob>("two calls", m_environment.network());
        job->addNetAction(goodRequest);
        job->addNetAction(badRequest);
        LogCapture log;
        QVERIFY(runToEnd(*job));
        QVERIFY(!job->wasSuccessful());
        // The job passes on the reason of its failed request. The good result was filled when its
        // own request ended, and the bad one keeps its empty default.
        QCOMPARE(job->failReason(), "project answer is not an object");
        QCOMPARE(good->id, "good");
        QCOMPARE(bad->id, QString());
    }
};

QTEST_GUILESS_MAIN(RPCTest)
#include "RPCTest.moc"
