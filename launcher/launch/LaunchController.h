#pragma once

#include "accounts/AuthSession.h"
#include "accounts/MinecraftAccount.h"
#include "launch/LaunchMode.h"
#include "launch/MinecraftTarget.h"
#include "tasks/Task.h"

#include <QPointer>
#include <QWidget>

class BaseProfilerFactory;
class LaunchTask;
class MinecraftInstance;

// One launch as the user asked for it: it chooses the account, settles whether the game plays online or
// offline, fills the session, has the instance assemble its launch task and answers the task's requests
// for the user's go-ahead and for progress dialogs. It ends when the launch task ends.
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

    LaunchTask* launchTask() const { return m_launcher; }

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private Q_SLOTS:
    void readyForLaunch();
    void onSucceeded();
    void onFailed(QString reason);
    void onProgressRequested(Task* task) const;

private:
    enum class Decision { Again, Continue, Abort };

    void decideAccount();
    Decision decideLaunchMode();
    QString askOfflineName(const QString& suggestion, bool* ok);
    void login();
    bool reauthenticateAccount(const MinecraftAccountPtr& account, const QString& reason);
    void launchInstance();
    // Waits in a progress dialog for the account's sign-in; false when the user aborted it.
    bool waitForSignIn(const MinecraftAccountPtr& account);

    MinecraftInstance* m_instance = nullptr;
    LaunchMode m_wantedLaunchMode = LaunchMode::Normal;
    LaunchMode m_actualLaunchMode = LaunchMode::Normal;
    BaseProfilerFactory* m_profiler = nullptr;
    QString m_offlineName;
    QPointer<QWidget> m_parentWidget;
    MinecraftAccountPtr m_accountToUse;
    AuthSessionPtr m_session;
    LaunchTask* m_launcher = nullptr;
    MinecraftTarget::Ptr m_targetToJoin;
};
