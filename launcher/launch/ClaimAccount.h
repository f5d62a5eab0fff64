#pragma once

#include "accounts/AuthSession.h"
#include "accounts/MinecraftAccount.h"
#include "launch/LaunchStep.h"

#include <memory>

// The account of an online launch is marked in use until the launch ends.
class ClaimAccount : public LaunchStep {
    Q_OBJECT

public:
    ClaimAccount(LaunchTask* parent, const AuthSessionPtr& session);
    void finalize() override;
    bool canAbort() const override { return false; }

protected:
    void executeTask() override;

private:
    MinecraftAccountPtr m_account;
    std::unique_ptr<ScopedUse> m_use;
};
