#pragma once

#include "accounts/AuthSession.h"
#include "instances/MinecraftTarget.h"
#include "launch/LaunchStep.h"
#include "launch/LoggedProcess.h"

#include <QMetaObject>

// The game process: Java with our launcher library, the launch script on its standard input and, on the
// go-ahead, "launch" (or "abort"). Game arguments travel only in the script.
class LauncherPartLaunch : public LaunchStep {
    Q_OBJECT

public:
    explicit LauncherPartLaunch(LaunchTask* parent);

    void setWorkingDirectory(const QString& directory);
    void setAuthSession(AuthSessionPtr session) { m_session = std::move(session); }
    void setTargetToJoin(MinecraftTarget::Ptr target) { m_target = std::move(target); }

    bool canAbort() const override { return true; }
    void proceed() override;

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private Q_SLOTS:
    void on_state(LoggedProcess::State state);

private:
    void fail(const QString& console, const QString& reason);
    void endGame();

    LoggedProcess m_process;
    QString m_launchScript;
    AuthSessionPtr m_session;
    MinecraftTarget::Ptr m_target;
    bool m_mayProceed = false;
    QMetaObject::Connection m_closeWatcher;
};
