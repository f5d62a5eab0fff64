#pragma once

#include "accounts/OAuthTokenAnswer.h"

#include <QOAuthHttpServerReplyHandler>

// Takes the browser's redirect on a small HTTP server on a free port of 127.0.0.1 (never on other
// interfaces) and answers it with a page that sends the browser on to the login success page.
class LoggingOAuthHttpServerReplyHandler : public QOAuthHttpServerReplyHandler {
    Q_OBJECT

public:
    LoggingOAuthHttpServerReplyHandler(const QString& loginSuccessUrl, QObject* parent = nullptr);

Q_SIGNALS:
    // The token request ended without tokens; this Qt reports such an end nowhere else.
    void tokenRequestFailed(const OAuthTokenAnswer& answer);

protected:
    void networkReplyFinished(QNetworkReply* reply) override;
};
