#pragma once

#include "accounts/AuthStep.h"
#include "accounts/OAuthTokenAnswer.h"

#include <QByteArray>
#include <QMultiMap>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QUrl>
#include <QVariantMap>

class QAbstractOAuthReplyHandler;

// The Microsoft sign-in: interactively the OAuth authorization-code grant in the user's browser, with
// the redirect coming back to a local HTTP server or through the program's URL scheme; silently the
// exchange of the stored refresh token. Either way the Microsoft token goes into the record.
class MSAStep : public AuthStep {
    Q_OBJECT

public:
    MSAStep(AccountData* data, bool silent);

    QString describe() override;

public Q_SLOTS:
    void perform() override;
    // Stops listening: a sign-in the user finishes in the browser afterwards never reaches the record.
    void abort() override;

Q_SIGNALS:
    void authorizeWithBrowser(const QUrl& url);

private:
    void performInteractive();
    void performSilent();
    void guardRedirects();
    void addSignInParameters(QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* parameters) const;
    void onRedirect(const QVariantMap& values);
    void onGranted();
    void onRequestFailed(QAbstractOAuth::Error error);
    void onTokenRequestFailed(const OAuthTokenAnswer& answer);
    void onServerError(const QString& error, const QString& errorDescription, const QUrl& uri);

    bool m_silent;
    QString m_clientID;
    QOAuth2AuthorizationCodeFlow m_oauth2;
    QAbstractOAuthReplyHandler* m_replyHandler = nullptr;
    // PKCE: the secret the token request proves the authorization request came from.
    QByteArray m_codeVerifier;
};
