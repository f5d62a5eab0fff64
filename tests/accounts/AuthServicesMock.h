#pragma once

// For the sign-in tests: a sign-in environment with values the test sets, and one recording server on
// 127.0.0.1 that plays the Microsoft identity platform, Xbox Live user authentication, XSTS, the game
// services and the texture host with their request and answer shapes.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "accounts/AuthEnvironment.h"

class TestAuthEnvironment : public QObject, public AuthEnvironment {
    Q_OBJECT

public:
    explicit TestAuthEnvironment(QNetworkAccessManager* network) : m_network(network) { AuthEnvironment::setCurrent(this); }
    ~TestAuthEnvironment() override { AuthEnvironment::setCurrent(nullptr); }

    QNetworkAccessManager* network() const override { return m_network; }
    QString getMSAClientID() const override { return msaClientIdOverride; }
    bool isPortable() const override { return portable; }
    QString launcherBinaryName() const override { return QStringLiteral("quorlauncher"); }
    QString loginCallbackUrl() const override { return QStringLiteral("https://quorlauncher.org/successful-login"); }
    QMetaObject::Connection connectOAuthReply(QObject* context, std::function<void(const QVariantMap&)> receiver) override
    {
        return connect(this, &TestAuthEnvironment::oauthReplyReceived, context, std::move(receiver));
    }

    // The value of "MSAClientIDOverride"; a made-up GUID.
    QString msaClientIdOverride = QStringLiteral("6a3fb1e2-41c7-4d0e-9b52-0c8e7d9f1a23");
    bool portable = false;

Q_SIGNALS:
    // What the main window hands on of a "quorlauncher://oauth/microsoft?…" link.
    void oauthReplyReceived(const QVariantMap& values);

private:
    QNetworkAccessManager* m_network;
};

class AuthServicesMock {
public:
    using Reply = TestHttpServer::Reply;

    // The values the services issue; none of them may ever reach a log.
    static inline const QString msaAccessToken = QStringLiteral("msa-access-Qx71vT");
    static inline const QString msaRefreshToken = QStringLiteral("msa-refresh-Lk93bW");
    static inline const QString idToken = QStringLiteral("id-token-Pz55rM");
    static inline const QString authorizationCode = QStringLiteral("auth-code-Tg48nA");
    static inline const QString userToken = QStringLiteral("xbl-user-Fz20kS");
    static inline const QString xstsToken = QStringLiteral("xsts-token-Hd66qE");
    static inline const QString gameToken = QStringLiteral("game-token-Yv09cJ");
    static inline const QString deviceCode = QStringLiteral("device-code-Wm31xU");
    static inline const QString userHash = QStringLiteral("2535405290");
    static inline const QString profileId = QStringLiteral("0f7c4b1e9a2d4c3b8e5f6a7b8c9d0e1f");
    static inline const QByteArray skinPng = QByteArrayLiteral("\x89PNG\r\n\x1a\nskin of Steve");

    // Starts the server, points every service address at it and serves the answers of a sign-in that
    // works from start to end.
    AuthServicesMock();

    TestHttpServer server;
    TestNetEnvironment net;
    TestAuthEnvironment auth{net.network()};

    static QList<QString> issuedSecrets();
    // An address on 127.0.0.1 where nothing listens.
    static QString closedAddress();

    static Reply json(int status, const QByteArray& body);
    // The Microsoft token endpoint's answer that grants the tokens above.
    static Reply msaTokenAnswer();
    static QByteArray xboxToken(const QString& token, const QString& userHash);
    QByteArray profile() const;

    // Plays the browser: sends the redirect with the code and the authorization's own state to where
    // the authorization address says; the page it got.
    QByteArray answerInBrowser(const QUrl& authorizationUrl) const;
    // The same with any query.
    static QByteArray visitRedirect(const QUrl& authorizationUrl, const QVariantMap& answer);
    // The query values of the authorization address.
    static QVariantMap queryOf(const QUrl& url);
    // The form fields of a request body.
    static QVariantMap formOf(const QByteArray& body);
};
