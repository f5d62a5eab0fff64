#pragma once

#include "accounts/AuthRequestStep.h"

// Downloads the active skin's image into the profile; a failed download never fails the sign-in.
class GetSkinStep : public AuthRequestStep {
    Q_OBJECT

public:
    using AuthRequestStep::AuthRequestStep;

    QString describe() override;

public Q_SLOTS:
    void perform() override;

protected Q_SLOTS:
    void onRequestDone(QByteArray* reply) override;
};
