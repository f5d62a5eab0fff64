#pragma once

#include "accounts/AuthRequestStep.h"

// Trades the XSTS token for the game access token.
class LauncherLoginStep : public AuthRequestStep {
    Q_OBJECT

public:
    using AuthRequestStep::AuthRequestStep;

    QString describe() override;

public Q_SLOTS:
    void perform() override;

protected Q_SLOTS:
    void onRequestDone(QByteArray* reply) override;
};
