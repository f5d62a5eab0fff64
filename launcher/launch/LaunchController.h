#pragma once

#include "accounts/MinecraftAccount.h"
#include "launch/LaunchMode.h"
#include "launch/MinecraftTarget.h"
#include "tasks/Task.h"

#include <QPointer>
#include <QWidget>

class BaseProfilerFactory;
class MinecraftInstance;

// Stand-in for the launch controller: it takes what the application hands it, logs the launch and
// ends as the environment variable QUOR_TEST_LAUNCH_OUTCOME says: "succeed", "fail", or "hold" (keeps
// running until finishHeldLaunch() or abort()). Without it the launch fails, since no game can be
// started yet. Account choice, sign-in and the game process come with the launch pipeline.
class LaunchController : public Task {
    Q_OBJECT

public:
    LaunchController();

    void setInstance(MinecraftInstance* instance);
    MinecraftInstance* instance() const;
    void setLaunchMode(LaunchMode mode);
    LaunchMode launchMode() const;
    void setProfiler(BaseProfilerFactory* profiler);
    BaseProfilerFactory* profiler() const;
    void setTargetToJoin(MinecraftTarget::Ptr target);
    MinecraftTarget::Ptr targetToJoin() const;
    void setAccountToUse(MinecraftAccountPtr account);
    MinecraftAccountPtr accountToUse() const;
    void setOfflineName(const QString& name);
    QString offlineName() const;
    // The widget its dialogs belong to; may be unset. A window that goes away is no longer used.
    void setParentWidget(QWidget* widget);
    QWidget* parentWidget() const;

    // Ends a launch held running, as the game ending would.
    void finishHeldLaunch(bool succeeded);

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private:
    void endLaunch();

    MinecraftInstance* m_instance = nullptr;
    LaunchMode m_launchMode = LaunchMode::Normal;
    BaseProfilerFactory* m_profiler = nullptr;
    MinecraftTarget::Ptr m_targetToJoin;
    MinecraftAccountPtr m_accountToUse;
    QString m_offlineName;
    QPointer<QWidget> m_parentWidget;
};
