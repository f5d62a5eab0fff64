/*
 * Checks which extra request headers Net::ApiHeaderProxy yields for a URL, given the key, token
 * and service addresses held in one shared TestNetEnvironment. The addresses are set before the
 * first test; headersByHost then sets the key and token from its data row, builds a proxy with
 * fixed download details and compares the result as "name: value" lines. Nothing is sent, since a
 * QNetworkRequest is only a description of a request. A separate data-driven test covers how
 * ModrinthDownloadMeta turns its fields into JSON.
 */
#include "net/ApiHeaderProxy.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "TestNetEnvironment.h"

namespace {

// Keeps the order of the pairs, so the comparisons also pin header order. An empty list means that
// the proxy added nothing.
QStringList describe(const QList<Net::HeaderPair>& pairs)
{
    QStringList lines;
    for (const auto& pair : pairs)
        lines.append(QString::fromUtf8(pair.name + ": " + pair.value));
    return lines;
}

}  // namespace

class ApiHeaderProxyTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;

private Q_SLOTS:
    // QtTest runs this once before the first test, and credentialsReachLoopbackTestServers calls
    // it again to restore these values. The names end in .test, a domain reserved for testing.
    void initTestCase()
    {
        Net::ServiceAddresses& addresses = m_environment.addresses;
        addresses.flameApiBaseUrl = "https://api.curseforge.test/v1";
        addresses.flameCdnHost = "edge.forgecdn.test";
        addresses.modrinthApiUrl = "https://api.modrinth.test/v2";
        addresses.modrinthStagingUrl = "https://staging-api.modrinth.test/v2";
        addresses.modrinthCdnHost = "cdn.modrinth.test";
    }

    void headersByHost_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("flameKey");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("expected");
        const QString key = "$2a$10$key";
        QTest::newRow("curseforge api") << "https://api.curseforge.test/v1/mods/1" << key << ""
                                        << "" << QStringList{"x-api-key: " + key};
        QTest::newRow("curseforge cdn") << "https://edge.forgecdn.test/files/1/2/a.jar" << key << ""
                                        << "" << QStringList{"x-api-key: " + key};
        // A token is present while the key is empty, so this row also shows that the Modrinth
        // token does not go to the CurseForge host.
        QTest::newRow("curseforge without a key") << "https://api.curseforge.test/v1/mods/1"
                                                  << ""
                                                  << "tok"
                                                  << "" << QStringList{};
        QTest::newRow("curseforge cdn without a key") << "https://edge.forgecdn.test/files/1"
                                                      << ""
                                                      << ""
                                                      << "" << QStringList{};
        // Differs from the first row only in its scheme: over plain http the key has to stay out
        // of the request.
        QTest::newRow("curseforge over plain http") << "http://api.curseforge.test/v1/mods/1" << key << ""
                                                    << "" << QStringList{};
        QTest::newRow("modrinth api") << "https://api.modrinth.test/v2/project/x" << key << "mrp_token"
                                      << "" << QStringList{"Authorization: mrp_token"};
        QTest::newRow("modrinth staging") << "https://staging-api.modrinth.test/v2/project/x"
                                          << ""
                                          << "mrp_token"
                                          << "" << QStringList{"Authorization: mrp_token"};
        QTest::newRow("modrinth without a token") << "https://api.modrinth.test/v2/project/x"
                                                  << ""
                                                  << ""
                                                  << "" << QStringList{};
        QTest::newRow("modrinth over plain http") << "http://api.modrinth.test/v2/project/x"
                                                  << ""
                                                  << "mrp_token"
                                                  << "" << QStringList{};
        // Only the host decides here. The configured address has no port and the path /v2, the
        // request has port 8443 and /other/path, and the token is still expected.
        QTest::newRow("other port and path still match") << "https://api.modrinth.test:8443/other/path"
                                                         << ""
                                                         << "mrp_token"
                                                         << "" << QStringList{"Authorization: mrp_token"};
        // The token is set, yet only the metadata header is expected: the CDN host gets no
        // Authorization. Game version and loader come from the proxy built in headersByHost, and
        // the empty fourth field leaves no key in the JSON.
        QTest::newRow("modrinth cdn with a reason")
            << "https://cdn.modrinth.test/data/a.jar"
            << ""
            << "mrp_token"
            << "dependency"
            << QStringList{"modrinth-download-meta: {\"game_version\":\"1.20.1\",\"loader\":\"fabric\",\"reason\":\"dependency\"}"};
        // The proxy still carries a game version and a loader here, so an empty reason alone
        // suppresses the whole header.
        QTest::newRow("modrinth cdn without a reason") << "https://cdn.modrinth.test/data/a.jar"
                                                       << ""
                                                       << "mrp_token"
                                                       << "" << QStringList{};
        // The Modrinth API host appears only in the path, so a search through the whole URL would
        // wrongly match. Key, token and reason are all set, so a wrong match would show.
        QTest::newRow("other host") << "https://example.test/api.modrinth.test" << key << "mrp_token"
                                    << "dependency" << QStringList{};
    }
    void headersByHost()
    {
        QFETCH(QString, url);
        QFETCH(QString, flameKey);
        QFETCH(QString, token);
        QFETCH(QString, reason);
        QFETCH(QStringList, expected);
        m_environment.flameKey = flameKey;
        m_environment.modrinthToken = token;
        const Net::ApiHeaderProxy proxy(Net::ModrinthDownloadMeta{reason, "1.20.1", "fabric", ""});
        QCOMPARE(describe(proxy.headers(QNetworkRequest(QUrl(url)))), expected);
    }

    void credentialsReachLoopbackTestServers()
    {
        m_environment.addresses.modrinthApiUrl = "http://127.0.0.1:4567/v2";
        m_environment.modrinthToken = "mrp_token";
        const Net::ApiHeaderProxy proxy;
        QCOMPARE(describe(proxy.headers(QNetworkRequest(QUrl("http://127.0.0.1:4567/v2/search")))),
                 QStringList{"Authorization: mrp_token"});
        // Puts the regular addresses back, because m_environment is shared by the whole test
        // object.
        initTestCase();
    }

    void downloadMetaJson_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QStringList{"", "", "", ""} << QByteArray("{}");
        QTest::newRow("three of four") << QStringList{"update", "1.21", "neoforge", ""}
                                       << QByteArray("{\"game_version\":\"1.21\",\"loader\":\"neoforge\",\"reason\":\"update\"}");
        QTest::newRow("only the dependent") << QStringList{"", "", "", "abc"} << QByteArray("{\"dependent_on\":\"abc\"}");
    }
    void downloadMetaJson()
    {
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, json);
        // The fields go in as reason, game version, loader and dependent. The JSON lists its keys
        // alphabetically instead, so "update", "1.21", "neoforge" comes out with game_version
        // first and reason last.
        const Net::ModrinthDownloadMeta meta{fields[0], fields[1], fields[2], fields[3]};
        QCOMPARE(meta.toJson(), json);
    }
};

QTEST_GUILESS_MAIN(ApiHeaderProxyTest)
#include "ApiHeaderProxyTest.moc"
