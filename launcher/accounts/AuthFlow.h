#pragma once

#include "accounts/AccountData.h"
#include "accounts/AuthStep.h"
#include "tasks/Task.h"

#include <QList>
#include <QString>
#include <QUrl>

// Signs one account record in, or refreshes its tokens, by running the fixed chain of steps over it
// (Microsoft sign-in, Xbox Live user authentication, XSTS authorization, the game services' login,
// profile and skin) and turning each step's report into the task's status, the account's state and
// the task's end. Offline records get no steps. The record outlives the flow.
class AuthFlow : public Task {
    Q_OBJECT

public:
    enum class Action { Refresh, Login, DeviceCode };

    AuthFlow(AccountData* data, Action action);

    AccountTaskState taskState() const { return m_taskState; }
    bool canAbort() const override { return true; }

public Q_SLOTS:
    bool abort() override;
    // Applies a state to the task and the record; true when the chain goes on.
    bool changeState(AccountTaskState state, QString message = QString());

Q_SIGNALS:
    // Open this address in the user's browser.
    void authorizeWithBrowser(const QUrl& url);
    // Show the address and the code, which is valid for that many seconds.
    void authorizeWithBrowserWithExtra(QString verificationUri, QString userCode, int expiresInSeconds);

protected:
    // A flow over a chain of one's own.
    AuthFlow(AccountData* data, QList<AuthStep::Ptr> steps);

    void executeTask() override;

private Q_SLOTS:
    void stepFinished(AccountTaskState state, QString message);

private:
    void nextStep();
    void succeed();

    AccountData* m_data;
    QList<AuthStep::Ptr> m_steps;
    AuthStep::Ptr m_currentStep;
    AccountTaskState m_taskState = AccountTaskState::Waiting;
};
