#pragma once

#include <QMetaObject>
#include <QNetworkReply>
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
    // The token request failed; this Qt reports such a failure nowhere else.
    void tokenRequestFailed(QNetworkReply::NetworkError error);

protected:
    void networkReplyFinished(QNetworkReply* reply) override;

private:
    QMetaObject::Connection m_replies;
};
