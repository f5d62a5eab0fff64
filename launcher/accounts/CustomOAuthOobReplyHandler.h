#pragma once

#include "accounts/OAuthTokenAnswer.h"

#include <QMetaObject>
#include <QOAuthOobReplyHandler>

// Takes the browser's redirect to the program's own URL scheme ("<scheme>://oauth/microsoft"), which
// reaches the program as a link and is handed on by the application, for as long as it exists.
class CustomOAuthOobReplyHandler : public QOAuthOobReplyHandler {
    Q_OBJECT

public:
    explicit CustomOAuthOobReplyHandler(QObject* parent = nullptr);
    ~CustomOAuthOobReplyHandler() override;

    QString callback() const override;

Q_SIGNALS:
    // The token request ended without tokens; this Qt reports such an end nowhere else.
    void tokenRequestFailed(const OAuthTokenAnswer& answer);

protected:
    void networkReplyFinished(QNetworkReply* reply) override;

private:
    QMetaObject::Connection m_replies;
};
