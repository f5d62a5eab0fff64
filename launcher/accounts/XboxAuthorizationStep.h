#pragma once

#include "accounts/AuthRequestStep.h"

// Exchanges the Xbox Live user token for an XSTS token addressed to one relying party, and explains
// every refusal of the XSTS service.
class XboxAuthorizationStep : public AuthRequestStep {
    Q_OBJECT

public:
    // The token is the record's token to fill; the service name labels the texts.
    XboxAuthorizationStep(AccountData* data, Token* token, QString relyingParty, QString serviceName);

    QString describe() override;

public Q_SLOTS:
    void perform() override;

protected Q_SLOTS:
    void onRequestDone(QByteArray* reply) override;

private:
    // True when the answer was an XSTS refusal (HTTP 401) and has been reported.
    bool processSTSError(const QByteArray& reply);

    Token* m_token;
    QString m_relyingParty;
    QString m_serviceName;
};
