/*
 * Sets up one local server that plays all the sign-in services, told apart by path alone, and
 * gives it the answers of a sign-in that succeeds. A test replaces an answer by serving the same
 * path again before its flow starts. The other functions build answer bodies, play the user's
 * browser and take apart the queries and forms that the launcher sent.
 */
#include "AuthServicesMock.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>

AuthServicesMock::AuthServicesMock()
{
    // Ends the whole test program, since no test could reach a service without the server.
    if (!server.start())
        qFatal("The mock services cannot listen");
    // Read after start(), because the address contains the port the server listens on.
    const QString base = server.url(QString()).toString();
    net.addresses.msaLoginUrl = base;
    net.addresses.xboxUserAuthUrl = base;
    net.addresses.xstsAuthUrl = base;
    net.addresses.minecraftServicesUrl = base;
    net.addresses.texturesUrl = base;
    net.addresses.publicProfileUrl = base;
    // A failed request is not sent again: each test sees exactly the requests of one sign-in.
    net.retryLimit = 0;

    server.serve("/consumers/oauth2/v2.0/token", msaTokenAnswer());
    server.serve("/user/authenticate", json(200, xboxToken(userToken, userHash)));
    server.serve("/xsts/authorize", json(200, xboxToken(xstsToken, userHash)));
    server.serve("/launcher/login",
                 json(200, QStringLiteral(R"({"username": "c4f1a5e2-0d1b-4e6f-9a8b-7c6d5e4f3a2b",)"
                                          R"("roles": [], "access_token": "%1", "token_type": "Bearer", "expires_in": 86400})")
                               .arg(gameToken)
                               .toUtf8()));
    // profile() contains the server's own address, so it too can only be built once the server is
    // running.
    server.serve("/minecraft/profile", json(200, profile()));
    server.serve("/texture/steve", Reply::ok(skinPng).withHeader("Content-Type", "image/png"));
}

QList<QString> AuthServicesMock::issuedSecrets()
{
    // The user hash and profile id are left out, as they identify an account but open nothing. A
    // new token constant has to be added here for the log test to look for it.
    return {msaAccessToken, msaRefreshToken, idToken, authorizationCode, userToken, xstsToken, gameToken, deviceCode};
}

QString AuthServicesMock::closedAddress()
{
    QTcpServer server;
    // Port 0 lets the system choose a free port.
    server.listen(QHostAddress::LocalHost, 0);
    // The text is built while the port is still held. The listener closes when the function
    // returns, and connections to that port are then refused.
    return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
}

TestHttpServer::Reply AuthServicesMock::msaTokenAnswer()
{
    // A single arg() call with three values fills the places in one pass, so a percent sign inside
    // a token would not be taken for another place.
    return json(200, QStringLiteral(R"({"token_type": "Bearer",)"
                                    R"("scope": "XboxLive.signin XboxLive.offline_access", "expires_in": 3600, "ext_expires_in": 3600,)"
                                    R"("access_token": "%1", "refresh_token": "%2", "id_token": "%3"})")
                         .arg(msaAccessToken, msaRefreshToken, idToken)
                         .toUtf8());
}

TestHttpServer::Reply AuthServicesMock::json(int status, const QByteArray& body)
{
    return Reply::withStatus(status, body).withHeader("Content-Type", "application/json");
}

QByteArray AuthServicesMock::xboxToken(const QString& token, const QString& hash)
{
    // The hash sits in the first element of the "xui" array. Building the answer as JSON objects
    // escapes quotes in a token, which one test relies on.
    const QJsonObject claims{{QStringLiteral("uhs"), hash}};
    const QJsonObject answer{{QStringLiteral("IssueInstant"), QStringLiteral("2026-12-27T10:00:00.1234567Z")},
                             {QStringLiteral("NotAfter"), QStringLiteral("2027-01-10T10:00:00.1234567Z")},
                             {QStringLiteral("Token"), token},
                             {QStringLiteral("DisplayClaims"), QJsonObject{{QStringLiteral("xui"), QJsonArray{claims}}}}};
    return QJsonDocument(answer).toJson();
}

QByteArray AuthServicesMock::profile() const
{
    // The skin address points back at this server, so the texture request is recorded along with
    // the others.
    return QStringLiteral(R"({"id": "%1", "name": "Steve",)"
                          R"("skins": [{"id": "skin-1", "state": "ACTIVE", "url": "%2", "variant": "CLASSIC"}], "capes": []})")
        .arg(profileId, server.url(QStringLiteral("/texture/steve")).toString())
        .toUtf8();
}

QByteArray AuthServicesMock::answerInBrowser(const QUrl& authorizationUrl) const
{
    // The state is copied from the authorization address, as a real service does, so that the
    // launcher can match the answer to its own request.
    return visitRedirect(authorizationUrl, {{QStringLiteral("code"), authorizationCode},
                                            {QStringLiteral("state"), queryOf(authorizationUrl).value(QStringLiteral("state"))}});
}

QByteArray AuthServicesMock::visitRedirect(const QUrl& authorizationUrl, const QVariantMap& answer)
{
    QUrl redirect(queryOf(authorizationUrl).value(QStringLiteral("redirect_uri")).toString());
    QUrlQuery query;
    // The values are encoded first because QUrlQuery expects encoded text: an "&" in a value
    // becomes %26 and does not begin a new item.
    for (auto it = answer.begin(); it != answer.end(); ++it)
        query.addQueryItem(it.key(), QString::fromLatin1(QUrl::toPercentEncoding(it.value().toString())));
    redirect.setQuery(query);

    QNetworkAccessManager browser;
    QNetworkReply* reply = browser.get(QNetworkRequest(redirect));
    // The nested loop keeps this thread's events running, so a flow in the same thread can receive
    // the redirect. After ten seconds the loop ends anyway, and the page may then be empty.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray page = reply->readAll();
    // Deleted by hand so that the reply goes before the manager it belongs to.
    delete reply;
    return page;
}

QVariantMap AuthServicesMock::queryOf(const QUrl& url)
{
    QVariantMap values;
    // Percent codes are decoded, but a "+" stays a plus sign. If a name occurs twice, the last
    // value wins.
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        values.insert(name, value);
    return values;
}

QVariantMap AuthServicesMock::formOf(const QByteArray& body)
{
    QVariantMap values;
    // A form body has the syntax of a URL query, so the same parser reads it.
    for (const auto& [name, value] : QUrlQuery(QString::fromUtf8(body)).queryItems(QUrl::FullyDecoded))
        values.insert(name, value);
    return values;
}
