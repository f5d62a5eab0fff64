#pragma once

#include "accounts/AuthStep.h"
#include "net/NetJob.h"
#include "net/Request.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QVariantMap>

// The device-code answer; a missing key or one of another type reads as empty text or 0.
struct DeviceAuthorizationResponse {
    QString device_code;
    QString user_code;
    QString verification_uri;
    int expires_in = 0;
    int interval = 0;
    QString error;
    QString error_description;
};

// The token answer; extra holds the whole answer.
struct AuthenticationResponse {
    QString access_token;
    QString token_type;
    QString refresh_token;
    int expires_in = 0;
    QString error;
    QString error_description;
    QVariantMap extra;
};

DeviceAuthorizationResponse parseDeviceAuthorizationResponse(const QByteArray& data);
AuthenticationResponse parseAuthenticationResponse(const QByteArray& data);

// The Microsoft sign-in by device code: asks for a code, hands the user code and the address to
// whoever shows the sign-in, and polls until the user has approved it on any device. A fresh code is
// asked for whenever the next poll would come after the code's end.
class MSADeviceCodeStep : public AuthStep {
    Q_OBJECT

public:
    explicit MSADeviceCodeStep(AccountData* data);

    QString describe() override;

public Q_SLOTS:
    void perform() override;
    // Stops polling; the step reports nothing.
    void abort() override;

Q_SIGNALS:
    void authorizeWithBrowser(QString verificationUri, QString userCode, int expiresInSeconds);

private Q_SLOTS:
    void deviceAuthorizationFinished(QByteArray* answer);
    void startPoolTimer();
    void authenticateUser();
    void authenticationFinished(QByteArray* answer);

private:
    // A form POST to the sign-in host whose JSON answer is collected whole.
    std::pair<Net::Request::Ptr, QByteArray*> makeRequest(const QString& path,
                                                          const QList<std::pair<QString, QString>>& fields,
                                                          Net::Request::Options options) const;

    QString m_clientID;
    QString m_deviceCode;
    int m_interval = 5;
    bool m_aborted = false;
    QTimer m_poolTimer;
    QTimer m_expiryTimer;
    Net::Request::Ptr m_request;
    NetJob::Ptr m_task;
};
