#pragma once

#include "accounts/AuthSession.h"
#include "instances/MinecraftTarget.h"
#include "launch/LaunchStep.h"

// The machine and the instance's launch description at the top of the console.
class PrintInstanceInfo : public LaunchStep {
    Q_OBJECT

public:
    PrintInstanceInfo(LaunchTask* parent, AuthSessionPtr session, MinecraftTarget::Ptr targetToJoin)
        : LaunchStep(parent), m_session(std::move(session)), m_targetToJoin(std::move(targetToJoin))
    {
    }

    bool canAbort() const override { return false; }

protected:
    void executeTask() override;

private:
    AuthSessionPtr m_session;
    MinecraftTarget::Ptr m_targetToJoin;
};
