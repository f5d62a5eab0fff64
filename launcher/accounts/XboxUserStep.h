#pragma once

#include "accounts/AuthRequestStep.h"

// Exchanges the Microsoft access token for an Xbox Live user token.
class XboxUserStep : public AuthRequestStep {
    Q_OBJECT

public:
    using AuthRequestStep::AuthRequestStep;

    QString describe() override;

public Q_SLOTS:
    void perform() override;

protected Q_SLOTS:
    void onRequestDone(QByteArray* reply) override;
};
