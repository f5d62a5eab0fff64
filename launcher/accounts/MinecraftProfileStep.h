#pragma once

#include "accounts/AuthRequestStep.h"

// Fetches the game profile: player id, name, active skin and capes. An account without one goes on
// without a profile.
class MinecraftProfileStep : public AuthRequestStep {
    Q_OBJECT

public:
    using AuthRequestStep::AuthRequestStep;

    QString describe() override;

public Q_SLOTS:
    void perform() override;

protected Q_SLOTS:
    void onRequestDone(QByteArray* reply) override;
};
